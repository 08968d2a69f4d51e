/*
 * Finds the shot once on creation, subscribes to its volley event and restarts the animator state
 * at each volley. The shot is kept as a handle, so the removal on destruction skips a shot that is
 * already gone.
 */
#include "level/cannon/shoot_animation.h"

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "level/cannon/shoot.h"
#include "level/generation/authored_fields.h"

namespace level {

void ShootAnimation::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_AnimatorSpeed", m_AnimatorSpeed, *this, "ShootAnimation");
}

void ShootAnimation::Awake() {
  // An animator given beforehand wins over the one on this object.
  if (!m_Animator) m_Animator = GetComponent<engine::anim::Animator>();
  engine::Transform* parent = GetTransform().Parent();
  // The search starts at the parent, so an object without a parent gets no shot.
  Shoot* shot = parent ? parent->GetGameObject().GetComponentInChildren<Shoot>(true) : nullptr;
  if (!shot) {
    engine::log::Error("ShootAnimation on '{}' finds no Shoot beside it; it plays nothing", Name());
    return;
  }
  m_Shoot = shot;
  m_FireToken = shot->OnFireUnits.Add([this] { OnFireUnits(); });
}

void ShootAnimation::OnEnable() {
  if (m_Animator) m_Animator->SetSpeed(m_AnimatorSpeed);
}

void ShootAnimation::OnDestroy() {
  if (Shoot* shot = m_Shoot.Get()) shot->OnFireUnits.Remove(m_FireToken);
  m_Shoot = nullptr;
}

void ShootAnimation::OnFireUnits() {
  if (m_Animator) m_Animator->Play(kShootState, 0, 0.0f);
}

}  // namespace level
