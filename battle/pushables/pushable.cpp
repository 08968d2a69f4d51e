/*
 * Runs a tug of war on the physics step: the powers written by the bridge become a whole-unit
 * difference at each refresh, and that difference drives movement, progress, text and the winning
 * side until the next one. Progress outside 0..1 starts the death, which ends in Die.
 * PushableBlock supplies the motion along its forward, the progress between two path ends, the
 * sounds, and a sinking phase run from Update between the start of the death and Die.
 */
#include "battle/pushables/pushable.h"

#include <algorithm>
#include <cmath>

#include "battle/pushables/pushable_bridge.h"
#include "battle/structures/attackable.h"
#include "battle/triggers/authored_json.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/time/time.h"

namespace battle {

// Floor rounds towards negative infinity, so a fraction counts for the enemy side: 250 against 100
// is 1.5 and gives 1, while 100 against 250 is -1.5 and gives -2. A lead of 50 stored units gives
// 0 to the ally but -1 to the enemy.
int Pushable::Difference(std::int32_t allyPower, std::int32_t enemyPower) {
  constexpr float kMultiplier = static_cast<float>(FakeHealthMultiplier::Multiplier);
  const float ally = static_cast<float>(allyPower) / kMultiplier;
  const float enemy = static_cast<float>(enemyPower) / kMultiplier;
  return static_cast<int>(std::floor(ally - enemy));
}

void Pushable::Load(const nlohmann::json& data) {
  authored::Read(data, "m_RefreshRate", m_RefreshRate, *this, "Pushable");
  authored::Read(data, "m_VelocityByPusher", m_VelocityByPusher, *this, "Pushable");
  authored::Read(data, "m_DeathDuration", m_DeathDuration, *this, "Pushable");
  authored::Read(data, "m_AllyTriggerArea", m_AllyTriggerPath, *this, "Pushable");
  authored::Read(data, "m_EnemyTriggerArea", m_EnemyTriggerPath, *this, "Pushable");
  if (m_RefreshRate < 0.0f) {
    engine::log::Error("Pushable on '{}': a refresh rate below 0 is refused; 0.25 kept", Name());
    m_RefreshRate = 0.25f;
  }
}

void Pushable::Inject(engine::di::Container& container) {
  m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
}

void Pushable::Awake() {
  auto face = [this](const std::string& path, const char* field) -> GeoRectangleTrigger* {
    engine::GameObject* go = authored::Find(*this, path, "Pushable", field);
    return go ? go->GetComponent<GeoRectangleTrigger>() : nullptr;
  };
  // A face assigned before waking wins over the authored path. Both must be resolved before the
  // bridge's Init below, which copies the two pointers and tries to register at once.
  if (!AllyTriggerArea) AllyTriggerArea = face(m_AllyTriggerPath, "m_AllyTriggerArea");
  if (!EnemyTriggerArea) EnemyTriggerArea = face(m_EnemyTriggerPath, "m_EnemyTriggerArea");
  mPushableBridge = GetGameObject().GetComponent<PushableBridge>();
  if (mPushableBridge) {
    mPushableBridge->Init(*this);
  } else {
    engine::log::Error("Failed to find a PushableBridge Component on {}", GetGameObject().Name());
  }
}

void Pushable::OnDisable() {}

void Pushable::Report(const char* how) {
  // Nothing is logged for a pushable that was never pushed. The count is cleared after a report,
  // so leaving the chunk and being destroyed later do not report the same pushes twice.
  if (m_Pushes == 0) return;
  engine::log::Info("Lane: pushable {} pushed {} times, {} at {:.0f}% of its travel",
                    GetGameObject().Name(), m_Pushes, how, m_ElapsedPercent * 100.0f);
  m_Pushes = 0;
}

void Pushable::ActivateInChunk(bool activate) {
  if (!activate) Report("left");
  if (mPushableBridge) mPushableBridge->ActivateInChunk(activate);
}

void Pushable::FixedUpdate() {
  if (m_IsDying) return;
  // Movement comes before the refresh check because it runs on every physics step, using the
  // difference of the last evaluation. With a refresh rate of 0.25 s, a change in the powers can
  // therefore take up to about that long to alter the speed.
  UpdateMovement(m_Diff);
  const double now = GetTime().TimeSinceStart();
  if (now < m_RefreshTimer) return;
  m_RefreshTimer = now + m_RefreshRate;
  m_Diff = Difference(AllyPower, EnemyPower);
  m_ElapsedPercent = GetElapsedPercent();
  if (m_Diff != 0) ++m_Pushes;
  OnEvaluated(m_Diff);
  // Exactly 0 and exactly 1 are still on the path. The flag is set before the death starts and
  // stops FixedUpdate from then on, so a death lasting several frames is neither moved nor started
  // again.
  if (m_ElapsedPercent < 0.0f || m_ElapsedPercent > 1.0f) {
    m_IsDying = true;
    StartDeathAnimation();
    return;
  }
  UpdateVisuals(m_Diff);
}

void Pushable::UpdateVisuals(int unitDiff) {
  m_DiffText = std::to_string(std::abs(unitDiff));
  // A difference of 0 matches neither branch, so a tie keeps the side that was winning last.
  if (m_AllySide && unitDiff < 0) {
    m_AllySide = false;
  } else if (!m_AllySide && unitDiff > 0) {
    m_AllySide = true;
  }
}

void Pushable::StartDeathAnimation() { Die(); }

void Pushable::Die() {
  Report("pushed off");
  OnDied();
  // Deactivating the object unregisters its bridge.
  GetGameObject().SetActive(false);
}

void PushableBlock::Load(const nlohmann::json& data) {
  Pushable::Load(data);
  authored::Read(data, "m_PushPathStart", m_StartPath, *this, "PushableBlock");
  authored::Read(data, "m_PushPathEnd", m_EndPath, *this, "PushableBlock");
  authored::Read(data, "m_DeathYPos", m_DeathYPos, *this, "PushableBlock");
  authored::Read(data, "m_UnitsDifferenceThresholdForSound", m_UnitsDifferenceThresholdForSound,
                 *this, "PushableBlock");
  authored::Read(data, "m_MovementStartedEvent", m_MovementStartedEvent, *this, "PushableBlock");
  authored::Read(data, "m_MovementStoppedEvent", m_MovementStoppedEvent, *this, "PushableBlock");
}

void PushableBlock::Awake() {
  auto end = [this](const std::string& path, const char* field) -> engine::Transform* {
    engine::GameObject* go = authored::Find(*this, path, "PushableBlock", field);
    return go ? &go->GetTransform() : nullptr;
  };
  if (!m_PushPathStart) m_PushPathStart = end(m_StartPath, "m_PushPathStart");
  if (!m_PushPathEnd) m_PushPathEnd = end(m_EndPath, "m_PushPathEnd");
  if (m_PushPathStart && m_PushPathEnd &&
      (m_PushPathEnd->Position() - m_PushPathStart->Position()).SqrMagnitude() <= 0.0f) {
    engine::log::Error("PushableBlock on '{}': its path ends are at the same place; the block "
                       "keeps a progress of 0 and never dies",
                       Name());
    m_PushPathStart = m_PushPathEnd = nullptr;
  }
  // The base comes last: it hands this object to the bridge, which may register it immediately, so
  // the path ends are settled first.
  Pushable::Awake();
}

void PushableBlock::PostSound(const std::string& eventName) {
  if (m_Audio && !eventName.empty()) m_Audio->PostEvent(eventName, GetGameObject().Name());
}

void PushableBlock::UpdateMovement(int unitsDifference) {
  engine::Transform& t = GetTransform();
  t.SetPosition(t.Position() + t.Forward() * (m_VelocityByPusher *
                                              static_cast<float>(unitsDifference) *
                                              GetTime().FixedDeltaTime()));
  // The comparison is strict and affects sound only: with the threshold at 1, a difference of 1
  // slides the block silently and 2 starts the sound. Events are posted on the change of state,
  // not on every step.
  const bool moving = std::abs(unitsDifference) > m_UnitsDifferenceThresholdForSound;
  if (moving && !m_WasMoving) PostSound(m_MovementStartedEvent);
  if (!moving && m_WasMoving) PostSound(m_MovementStoppedEvent);
  m_WasMoving = moving;
}

float PushableBlock::GetElapsedPercent() {
  if (!m_PushPathStart || !m_PushPathEnd) return 0.0f;
  const engine::Vector3 s = m_PushPathStart->Position();
  const engine::Vector3 e = m_PushPathEnd->Position();
  const engine::Vector3 p = GetTransform().Position();
  const engine::Vector3 ps = p - s;
  const engine::Vector3 es = e - s;
  const float dot = ps.x * es.x + ps.y * es.y + ps.z * es.z;
  // The dot product tells whether the block is ahead of the start or behind it, which the distance
  // alone cannot. With a path of length 10, a block 12 ahead gives 1.2 and one 1 behind gives
  // -0.1; both end the travel.
  const float sign = dot < 0.0f ? -1.0f : 1.0f;
  return sign * ps.Magnitude() / es.Magnitude();
}

void PushableBlock::StartDeathAnimation() {
  // UpdateMovement is no longer called once the block is dying, so the running sound has to be
  // stopped here.
  if (m_WasMoving) {
    PostSound(m_MovementStoppedEvent);
    m_WasMoving = false;
  }
  m_SinkStart = GetTransform().Position();
  m_SinkEnd = {m_SinkStart.x, m_DeathYPos, m_SinkStart.z};
  m_SinkTimer = 0.0f;
  m_Sinking = true;
}

void PushableBlock::Update() {
  if (!m_Sinking) return;
  // The timer is tested before it advances, so a duration of 0 dies on the first Update without
  // sinking.
  if (m_SinkTimer >= m_DeathDuration) {
    m_Sinking = false;
    Die();
    return;
  }
  const float k = m_DeathDuration > 0.0f ? std::clamp(m_SinkTimer / m_DeathDuration, 0.0f, 1.0f)
                                         : 1.0f;
  GetTransform().SetPosition(m_SinkStart + (m_SinkEnd - m_SinkStart) * k);
  m_SinkTimer += GetTime().DeltaTime();
}

void PushableBlock::OnDisable() {
  m_Sinking = false;
  if (m_WasMoving) {
    PostSound(m_MovementStoppedEvent);
    m_WasMoving = false;
  }
  Pushable::OnDisable();
}

}  // namespace battle
