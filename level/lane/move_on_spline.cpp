/*
 * Moves a lane part along a measured polyline, with its place worked out from the clock instead of
 * added up step by step. Loading keeps the authored offsets, Awake turns them into world points
 * and builds the path, and each fixed step turns elapsed time into a ratio, then into a position
 * and a rotation. Stopping stores the elapsed time and restarting shifts the start time back by
 * it, so the two must keep startMoveTime and lastDuration in step. A path without length leaves
 * the part where it is.
 */
#include "level/lane/move_on_spline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "level/generation/authored_fields.h"

namespace level {

PolylinePath::PolylinePath(std::vector<engine::Vector3> points) : m_Points(std::move(points)) {
  m_Distances.reserve(m_Points.size());
  float total = 0.0f;
  for (std::size_t i = 0; i < m_Points.size(); ++i) {
    // Running length up to each point, so the distances never decrease: segments of 3 and 4 give
    // 0, 3, 7.
    if (i > 0) total += (m_Points[i] - m_Points[i - 1]).Magnitude();
    m_Distances.push_back(total);
  }
  m_Length = total;
}

std::size_t PolylinePath::SegmentAt(float distance) const {
  // The segment [i, i + 1] that holds the distance; the last one past the end.
  auto it = std::upper_bound(m_Distances.begin(), m_Distances.end(), distance);
  std::size_t i = it == m_Distances.begin() ? 0 : static_cast<std::size_t>(it - m_Distances.begin()) - 1;
  // Needs at least two points, which callers ensure through IsValid. With distances 0, 3, 7, a
  // distance of 3 gives segment 1, while 7 gives index 2, capped to 1.
  return std::min(i, m_Points.size() - 2);
}

engine::Vector3 PolylinePath::EvaluatePosition(float t) const {
  if (m_Points.empty()) return {};
  if (!IsValid()) return m_Points.front();
  const float d = std::clamp(t, 0.0f, 1.0f) * m_Length;
  const std::size_t i = SegmentAt(d);
  const float span = m_Distances[i + 1] - m_Distances[i];
  // Repeated points make a span of zero, which must not be divided by.
  const float k = span > 0.0f ? (d - m_Distances[i]) / span : 0.0f;
  return m_Points[i] + (m_Points[i + 1] - m_Points[i]) * k;
}

engine::Vector3 PolylinePath::EvaluateTangent(float t) const {
  if (!IsValid()) return {0.0f, 0.0f, 1.0f};
  std::size_t i = SegmentAt(std::clamp(t, 0.0f, 1.0f) * m_Length);
  // A segment of no length has no direction: take the next one that has.
  while (i + 2 < m_Points.size() && m_Distances[i + 1] == m_Distances[i]) ++i;
  return (m_Points[i + 1] - m_Points[i]).Normalized();
}

void MoveOnSpline::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_Speed", m_Speed, *this, "MoveOnSpline");
  detail::ReadAuthored(data, "m_StartPosition", m_StartPosition, *this, "MoveOnSpline");
  m_Offsets.clear();
  auto it = data.find("m_Points");
  if (it == data.end()) return;
  bool usable = it->is_array();
  if (usable) {
    for (const auto& p : *it) {
      if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
          !p[2].is_number()) {
        usable = false;
        break;
      }
      m_Offsets.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
  }
  if (!usable) {
    engine::log::Error("MoveOnSpline on '{}': m_Points must be a list of [x, y, z]; it stays put",
                       Name());
    // Drops the entries read before the bad one, so a broken list does not yield half a path.
    m_Offsets.clear();
  }
}

void MoveOnSpline::Awake() {
  startMoveTime = GetTime().TimeSinceStart();
  if (m_Offsets.empty()) return;
  const engine::Transform& t = GetTransform();
  const engine::Transform* parent = t.Parent();
  std::vector<engine::Vector3> points;
  for (const engine::Vector3& offset : m_Offsets) {
    // Offsets are added in the parent's space and converted once, so the path stays fixed in the
    // world if the parent moves later.
    const engine::Vector3 local = t.LocalPosition() + offset;
    points.push_back(parent ? parent->TransformPoint(local) : local);
  }
  m_Path = PolylinePath(std::move(points));
  if (!m_Path.IsValid()) {
    engine::log::Error("MoveOnSpline on '{}': its path has no length; it stays put", Name());
  }
}

float MoveOnSpline::PingPong(float p) {
  return (std::cos(p * std::numbers::pi_v<float> - std::numbers::pi_v<float>) + 1.0f) * 0.5f;
}

float MoveOnSpline::RatioNow() const {
  // Subtracted in double before narrowing, which keeps precision late in a session. Callers check
  // the path first, since its length is the divisor. With speed 5, length 10 and start 0.5, one
  // second gives p = 1, the far end.
  const float elapsed = static_cast<float>(GetTime().TimeSinceStart() - startMoveTime);
  return PingPong(m_StartPosition + m_Speed * elapsed / m_Path.Length());
}

void MoveOnSpline::FixedUpdate() {
  if (!m_IsMoving || !m_Path.IsValid()) return;
  ratio = RatioNow();
  MoveToRatio(ratio);
}

void MoveOnSpline::MoveToRatio(float t) {
  if (!m_Path.IsValid()) return;
  engine::Transform& tr = GetTransform();
  tr.SetPosition(m_Path.EvaluatePosition(t));
  // Facing along the path on the ground plane, turned a quarter to the left: the parts are
  // modelled across their direction of travel.
  const engine::Vector3 d = m_Path.EvaluateTangent(t);
  constexpr float kDegrees = 57.29578f;
  const float yaw = std::atan2(d.x, d.z) * kDegrees;
  // Rounding can push a unit vector's y just past 1, where asin has no result.
  const float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kDegrees;
  tr.SetRotation(engine::Quaternion::Euler(pitch, yaw - 90.0f, 0.0f));
}

void MoveOnSpline::Stop() {
  // A second stop keeps the place of the first, so the part resumes where it halted.
  if (!m_IsMoving) return;
  m_IsMoving = false;
  lastDuration = GetTime().TimeSinceStart() - startMoveTime;
}

void MoveOnSpline::Restart() {
  m_IsMoving = true;
  // A part started at 10 and stopped at 13 that restarts at 20 gets a start time of 17, so its
  // elapsed time is 3 again.
  startMoveTime = GetTime().TimeSinceStart() - lastDuration;
  if (!m_Path.IsValid()) return;
  ratio = RatioNow();
  MoveToRatio(ratio);
}

void MoveOnSpline::Restart(float delay) {
  if (m_PendingRestart.IsRunning()) StopCoroutine(m_PendingRestart);
  m_PendingRestart = StartCoroutine(DelayedRestart(delay));
}

engine::Routine MoveOnSpline::DelayedRestart(float delay) {
  co_await engine::WaitForSeconds{delay};
  Restart();
}

}  // namespace level
