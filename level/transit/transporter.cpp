/*
 * Drives a platform back and forth along a knotted path and keeps the gaps beside it filled. Each
 * fixed step turns the game clock into a ping-pong phase, shapes it by the curve and hands it to
 * ApplyRatio, which places the target and then refits the gap colliders and their doors. Position
 * and tangent both come from one arc-length search, so they agree on the segment in use.
 */
#include "level/transit/transporter.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace level {

void TransporterDoor::Awake() {
  if (!m_Anim) m_Anim = GetComponent<engine::anim::Animator>();
}

void TransporterDoor::SetDoor(bool active) {
  if (active == m_IsOpen) return;
  // The flag goes straight into the "IsClosed" parameter, so true closes the door. It is
  // remembered even when there is no animator.
  if (engine::anim::Animator* anim = m_Anim.Get()) anim->SetBool(kIsClosedParameter, active);
  m_IsOpen = active;
}

float TransporterPath::Length() const {
  float length = 0.0f;
  for (std::size_t i = 1; i < m_Knots.size(); ++i) {
    length += engine::Vector3::Distance(m_Knots[i - 1], m_Knots[i]);
  }
  return length;
}

namespace {

// The segment holding `ratio` of the path's length and the fraction into it; -1 when the path
// has no length.
int Locate(const std::vector<engine::Vector3>& knots, float ratio, float length, float& into) {
  into = 0.0f;
  if (knots.size() < 2 || !(length > 0.0f)) return -1;
  ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
  float remaining = ratio * length;
  for (std::size_t i = 1; i < knots.size(); ++i) {
    const float segment = engine::Vector3::Distance(knots[i - 1], knots[i]);
    // Repeated knots are skipped, which avoids a division by zero and a tangent without direction.
    if (segment <= 0.0f) continue;
    // Knots at z 0, 2 and 8 with ratio 0.5 leave 4 units to walk: 2 use up the first segment, the
    // other 2 end a third of the way into the second, at z 4. The last segment also takes any
    // rounding excess.
    if (remaining <= segment || i + 1 == knots.size()) {
      into = remaining / segment;
      into = into > 1.0f ? 1.0f : into;
      return static_cast<int>(i - 1);
    }
    remaining -= segment;
  }
  return -1;
}

}  // namespace

engine::Vector3 TransporterPath::LocalPosition(float ratio) const {
  if (m_Knots.empty()) return engine::Vector3::Zero();
  float into = 0.0f;
  const int i = Locate(m_Knots, ratio, Length(), into);
  if (i < 0) return m_Knots.front();
  return engine::Vector3::Lerp(m_Knots[i], m_Knots[i + 1], into);
}

engine::Vector3 TransporterPath::LocalTangent(float ratio) const {
  float into = 0.0f;
  const int i = Locate(m_Knots, ratio, Length(), into);
  if (i < 0) return engine::Vector3::Forward();
  return (m_Knots[i + 1] - m_Knots[i]).Normalized();
}

// Dereferences three handles unchecked, so callers test IsSetUp first; only the door is optional.
void Transporter::ScalableCollider::Update() {
  const engine::Vector3 ground = m_GroundAnchor->Position();
  const engine::Vector3 v = m_PlatformAnchor->Position() - ground;
  const float gap = v.Magnitude();
  TransporterDoor* door = m_Door.Get();
  if (gap < c_Margin) {
    m_Collider->GetGameObject().SetActive(false);
    if (door) door->SetDoor(false);
    return;
  }
  m_Collider->GetGameObject().SetActive(true);
  if (door) door->SetDoor(true);
  // With the ground anchor at z 0 and the platform's at z 3, the collider sits at 1.5 with a z
  // scale of 3.
  m_Collider->SetPosition(ground + v / 2.0f);
  engine::Vector3 scale = m_Collider->LocalScale();
  scale.z = gap;
  m_Collider->SetLocalScale(scale);
}

void Transporter::OnEnable() {
  m_StartPosTime = m_StartPosition * m_MoveDuration;
}

void Transporter::ApplyRatio(float ratio) {
  m_Ratio = ratio;
  if (engine::Transform* target = m_Target.Get()) {
    const engine::Transform& self = GetTransform();
    // The target moves before the colliders are updated, so anchors carried by it are measured at
    // their new places.
    target->SetPosition(self.TransformPoint(m_Path.LocalPosition(ratio)));
    const engine::Vector3 tangent = self.TransformDirection(m_Path.LocalTangent(ratio));
    target->SetRotation(engine::Quaternion::LookRotation(tangent) *
                        engine::Quaternion::AngleAxis(-90.0f, engine::Vector3::Up()));
  }
  for (ScalableCollider& collider : m_ScalableColliders) {
    if (collider.IsSetUp()) collider.Update();
  }
}

void Transporter::FixedUpdate() {
  if (!IsMoving) return;
  if (!(m_MoveDuration > 0.0f) || !std::isfinite(m_MoveDuration)) {
    if (!m_ReportedDuration) {
      m_ReportedDuration = true;
      engine::log::Error("Transporter on '{}': a move duration of {} cannot run, it holds still",
                         GetGameObject().Name(), m_MoveDuration);
    }
    return;
  }
  // Ping-pong of the game time between 0 and the one-way duration.
  const float t = static_cast<float>(GetTime().FixedTime()) + m_StartPosTime;
  // The phase comes from the clock, not from a running sum, so clearing IsMoving and setting it
  // again makes the platform jump to where the clock puts it. With a duration of 2, t = 3 gives 2
  // - |3 - 2| = 1, halfway along on the way back.
  const float cycle = std::fmod(t, 2.0f * m_MoveDuration);
  const float wrapped = cycle < 0.0f ? cycle + 2.0f * m_MoveDuration : cycle;
  const float pingPong = m_MoveDuration - std::fabs(wrapped - m_MoveDuration);
  ApplyRatio(m_MoveCurve.Evaluate(pingPong / m_MoveDuration));
}

}  // namespace level
