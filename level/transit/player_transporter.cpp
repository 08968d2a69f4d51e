/*
 * Carries its object along a path of scene points at a steady speed. SetPath gives the points;
 * MoveToNextPoint picks the next group, works out the travel time and starts MoveRoutine, which
 * moves the transform frame by frame, keeps the cannon visual turned during the journey and
 * reports the arrival. The path index links the calls, as each move begins after the group taken
 * by the one before.
 */
#include "level/transit/player_transporter.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "level/transit/transported_cannon.h"

namespace level {

namespace {

// Reads data[key] into `value` when it is a finite number that `usable` accepts.
template <class Usable>
void ReadFloat(const nlohmann::json& data, const char* key, float& value, Usable usable) {
  // A missing key keeps the default silently; only a value that is present but unusable is logged.
  auto it = data.find(key);
  if (it == data.end()) return;
  if (it->is_number()) {
    const float v = it->get<float>();
    if (std::isfinite(v) && usable(v)) {
      value = v;
      return;
    }
  }
  engine::log::Error("PlayerTransporter settings: {} = {} cannot be used, {} is kept", key,
                     it->dump(), value);
}

}  // namespace

PlayerTransporterSettings PlayerTransporterSettings::FromJson(const nlohmann::json& data) {
  PlayerTransporterSettings s;
  if (!data.is_object()) {
    engine::log::Error("PlayerTransporter settings are not an object: the defaults are used");
    return s;
  }
  ReadFloat(data, "m_RotateDuration", s.m_RotateDuration, [](float v) { return v >= 0.0f; });
  // Zero is refused here, unlike for the other two, because travel times are divided by this
  // speed.
  ReadFloat(data, "m_MoveSpeed", s.m_MoveSpeed, [](float v) { return v > 0.0f; });
  ReadFloat(data, "m_RotateLerpSpeed", s.m_RotateLerpSpeed, [](float v) { return v >= 0.0f; });
  if (auto it = data.find("m_RotationOffset"); it != data.end()) {
    bool ok = it->is_array() && it->size() == 3;
    float e[3] = {0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; ok && i < 3; ++i) {
      ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<float>());
      if (ok) e[i] = (*it)[i].get<float>();
    }
    // The offset is assigned only when all three numbers are good, so it is never half read.
    if (ok) {
      s.m_RotationOffset = {e[0], e[1], e[2]};
    } else {
      engine::log::Error(
          "PlayerTransporter settings: m_RotationOffset = {} is not three numbers, no turn is kept",
          it->dump());
    }
  }
  return s;
}

void PlayerTransporter::Inject(engine::di::Container& container) {
  // The settings are copied, so later changes to the container's object have no effect here.
  if (auto* settings = container.TryResolve<PlayerTransporterSettings>()) m_Settings = *settings;
}

void PlayerTransporter::TurnVisual(engine::Vector3 euler) {
  ICannonVisual* visual = m_Spawner ? m_Spawner->CurrentVisual() : nullptr;
  if (visual) visual->RotateWithoutCannon(euler, m_Settings.m_RotateDuration);
}

void PlayerTransporter::Reinitialize() {
  // The move is stopped before the transform is reset, or its next frame would write over the
  // reset. Its onArrived then does not run.
  if (m_Move.IsRunning()) StopCoroutine(m_Move);
  m_Move = {};
  m_CurrentPathIndex = 0;
  if (ICannonVisual* visual = m_Spawner ? m_Spawner->CurrentVisual() : nullptr) visual->Reset();
  GetTransform().SetPosition(engine::Vector3::Zero());
  GetTransform().SetRotation(engine::Quaternion::Identity());
}

// The path index is left as it is; Reinitialize is what returns it to 0.
void PlayerTransporter::SetPath(const std::vector<engine::Transform*>& path) {
  m_Path.clear();
  for (engine::Transform* point : path) m_Path.emplace_back(point);
}

float PlayerTransporter::MoveToNextPoint(std::function<void()> onArrived, float delay) {
  m_NextPoints.clear();
  // The search starts one past the index, so path point 0 is not a target from index 0. If
  // POINTS_COUNT were 2, the first move would take points 1 and 2 and the next 3 and 4.
  for (int i = 1; i <= POINTS_COUNT; ++i) {
    const long long index = static_cast<long long>(m_CurrentPathIndex) + i;
    if (index < 0 || index >= static_cast<long long>(m_Path.size())) break;
    const engine::Handle<engine::Transform>& point = m_Path[static_cast<std::size_t>(index)];
    if (!point) {
      engine::log::Error("PlayerTransporter: path point {} is gone and is left out", index);
      continue;
    }
    m_NextPoints.push_back(point);
  }
  if (m_NextPoints.empty()) {
    engine::log::Warning("PlayerTransporter: no path point after index {}: the move arrives at once",
                         m_CurrentPathIndex);
  }
  // Advances by a full group even when points were left out or the path ended, so later groups
  // keep their places.
  m_CurrentPathIndex += POINTS_COUNT;

  float distance = 0.0f;
  engine::Vector3 from = GetTransform().Position();
  for (const auto& point : m_NextPoints) {
    const engine::Vector3 to = point->Position();
    distance += engine::Vector3::Distance(from, to);
    from = to;
  }
  // A distance of 12 at speed 4 gives 3 seconds. The delay is not part of the returned time.
  const float duration = distance / m_Settings.m_MoveSpeed;
  if (m_Move.IsRunning()) StopCoroutine(m_Move);
  m_Move = StartCoroutine(MoveRoutine(delay, duration, m_NextPoints, std::move(onArrived)));
  return duration;
}

// The points are taken by value because the coroutine runs on after the call, while the next move
// clears m_NextPoints.
engine::Routine PlayerTransporter::MoveRoutine(
    float delay, float duration, std::vector<engine::Handle<engine::Transform>> points,
    std::function<void()> onArrived) {
  if (delay > 0.0f) co_await engine::WaitForSeconds{delay};
  engine::Transform& self = GetTransform();
  float elapsed = 0.0f;
  bool turned = false;
  if (!points.empty()) {
    TurnVisual(m_Settings.m_RotationOffset);
    turned = true;
  }
  engine::Handle<engine::Transform> last;
  for (const auto& point : points) {
    if (!point) continue;  // gone while travelling
    const engine::Vector3 start = self.Position();
    const engine::Vector3 target = point->Position();
    const float segmentTime = engine::Vector3::Distance(start, target) / m_Settings.m_MoveSpeed;
    float clock = 0.0f;
    // The clock never exceeds the segment time inside the loop, so the ratio stays within 1. A 1
    // second segment with 0.4 second frames is drawn at 0, 0.4 and 0.8, then placed on its end.
    while (clock <= segmentTime) {
      const float dt = GetTime().DeltaTime();
      // Two points in one place have no length to divide: the segment is done at once.
      const float ratio = segmentTime > 0.0f ? clock / segmentTime : 1.0f;
      const engine::Vector3 position = engine::Vector3::Lerp(start, target, ratio);
      self.SetPosition(position);
      const engine::Vector3 ahead = target - position;
      // Almost at the target the remaining vector is too short to give a direction, so the
      // rotation is kept.
      if (ahead.SqrMagnitude() > 1e-10f) {
        self.SetRotation(engine::Quaternion::Slerp(self.Rotation(), engine::Quaternion::LookRotation(ahead),
                                             m_Settings.m_RotateLerpSpeed * dt));
      }
      // The turn back starts early enough to end with the journey: with a duration of 3, a turn of
      // 0.5 and a frame of 0.1 it begins at 2.4 seconds.
      if (turned && elapsed >= duration - m_Settings.m_RotateDuration - dt) {
        TurnVisual(engine::Vector3::Zero());
        turned = false;
      }
      co_yield nullptr;
      // Read again after the yield, because a new frame has begun.
      const float step = GetTime().DeltaTime();
      elapsed += step;
      clock += step;
    }
    // The last frame of a segment may fall short of its end by up to a frame's travel.
    self.SetPosition(target);
    last = point;
  }
  // Covers a journey that ended before the turn back was due, as when points vanish on the way.
  if (turned) TurnVisual(engine::Vector3::Zero());
  if (last) self.SetRotation(last->Rotation());
  if (onArrived) onArrived();
}

}  // namespace level
