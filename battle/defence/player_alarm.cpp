/*
 * Turns unit touches into a danger glow that follows the nearest threat. ActivateInChunk registers
 * the alarm with the simulation, OnUnitTouch records entity ids and starts a single checker
 * routine, and that routine recomputes the level until no threat is left or StopAlarm ends it. The
 * threat list and the running flag are shared by the routine, the frame updates and the phase
 * handler. Update also passes changes of the trigger's shape on to the simulation.
 */
#include "battle/defence/player_alarm.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/core/game_controller.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "game/progress/game_phase.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace battle {
namespace {

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// The way a unit faces: where it is going, else where it was sent.
Vector3 FacingOf(const UnitOpti& unit) {
  if (!unit.Movement) return Vector3::Zero();
  const Vector3 d = unit.Movement->Direction;
  if (!IsZeroVector(d)) return d.Normalized();
  const Vector3 fallback = unit.Movement->DefaultDirection;
  return IsZeroVector(fallback) ? Vector3::Zero() : fallback.Normalized();
}

}  // namespace

PlayerAlarm::PlayerAlarm(GameController& controller,
                         game::IGameEventsDispatcher* gameEventsDispatcher)
    : m_Controller(controller), m_GameEventsDispatcher(gameEventsDispatcher) {}

void PlayerAlarm::Awake() {
  if (!m_Trigger) {
    engine::log::Error("PlayerAlarm on {} has no GeoRectangleTrigger: no unit can raise it",
                       Name());
  }
  if (!m_PlayerLineTransform.IsAlive()) {
    engine::log::Error("PlayerAlarm on {} has no player line: it never raises its level", Name());
  }
  // Debug mode never subscribes to phase changes; it only puts the sprites into their hidden
  // state.
  if (m_IsDebugMode) {
    StopAlarm();
    return;
  }
  if (m_GameEventsDispatcher) {
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add(
        [this](game::GamePhase phase) { OnGamePhaseChanged(phase); });
  }
}

void PlayerAlarm::OnDestroy() {
  // The handler captures this, so it must leave the dispatcher before the component is gone.
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
  Unregister();
}

void PlayerAlarm::OnDisable() {
  Unregister();
}

void PlayerAlarm::OnGamePhaseChanged(game::GamePhase phase) {
  if (phase != game::GamePhase::FAILURE) StopAlarm();
}

void PlayerAlarm::StopAlarm() {
  m_Threats.clear();
  for (const engine::Handle<DefenceSprite>& sprite : m_DangerSprites) {
    if (DefenceSprite* s = sprite.Get()) s->Alpha = 0.0f;
  }
  if (DefenceSprite* line = m_DeathLine.Get()) line->Alpha = 0.0f;
  m_AlarmIsRunning = false;
  if (m_Checker.IsRunning()) StopCoroutine(m_Checker);
  m_Checker = {};
}

void PlayerAlarm::ActivateInChunk(bool active) {
  m_ChunkActive = active;
  if (active) {
    Register();
  } else {
    Unregister();
  }
}

void PlayerAlarm::Register() {
  // Chunk starts repeat, so a call while registered keeps both the registration and the threats
  // gathered under it.
  if (m_Registered) return;
  if (!m_Trigger) return;  // logged when created; the simulation would get no shape
  // The id of an earlier registration is passed back in, and the returned one is what
  // UpdateTrigger and the unregistering use from then on.
  m_EntityId = m_Controller.RegisterUnitTouchListener(m_EntityId, *this);
  m_Registered = true;
  m_Threats.clear();
}

// Ends the listening only: recorded threats and a running alarm stay until StopAlarm, or until the
// next Register empties the list.
void PlayerAlarm::Unregister() {
  if (!m_Registered) return;
  m_Controller.UnRegisterUnitTouchListener(m_EntityId);
  m_Registered = false;
}

const IGeoTriggerBridge* PlayerAlarm::Trigger() const {
  return m_Trigger;
}

void PlayerAlarm::OnUnitTouch(UnitOpti& unit) {
  // A repeated touch by the same unit adds no second entry, and a running alarm gets no second
  // checker.
  if (std::find(m_Threats.begin(), m_Threats.end(), unit.EntityId) == m_Threats.end()) {
    m_Threats.push_back(unit.EntityId);
  }
  if (!m_AlarmIsRunning) {
    m_AlarmIsRunning = true;
    m_Checker = StartCoroutine(AlarmChecker());
  }
}

engine::Routine PlayerAlarm::AlarmChecker() {
  while (m_AlarmIsRunning) {
    SetAlarmLevel();
    co_await engine::WaitForSeconds{m_AlarmTimer};
  }
}

void PlayerAlarm::DropGoneThreats() {
  std::erase_if(m_Threats, [this](int id) {
    std::shared_ptr<UnitOpti> unit = m_Controller.GetUnit(id);
    return !unit || !unit->IsSpawned;
  });
}

void PlayerAlarm::SetAlarmLevel() {
  // Has to come first: the loop below dereferences each unit without a null check and relies on
  // the ids that no longer resolve being gone.
  DropGoneThreats();
  const engine::Transform* line = m_PlayerLineTransform.Get();
  if (m_Threats.empty() || !line) {
    m_ThreatLevel = 0.0f;
    StopAlarm();
    return;
  }
  if (engine::GameObject* root = m_DangerSpriteRoot.Get()) root->SetActive(true);
  const Vector3 linePosition = line->Position();
  float closest = std::numeric_limits<float>::max();
  for (int id : m_Threats) {
    std::shared_ptr<UnitOpti> unit = m_Controller.GetUnit(id);
    // Measures along the unit's facing, so a sideways offset does not count: with the line at the
    // origin, a unit at (3, 0, 6) facing (0, 0, -1) is 6 away. A unit without any direction gets
    // distance 0 and so counts as being at the line.
    const float d = std::fabs(Vector3::Dot(linePosition - unit->Position, FacingOf(*unit)));
    closest = std::min(closest, d);
  }
  // With the default range 5, offset 2 and linear curve, a threat 1 away gives 1 - 3/5 = 0.4, and
  // one 3 away gives 0. The range must not be zero.
  m_ThreatLevel = m_FadeInCurve.Evaluate(1.0f - (closest + m_ThreatOffset) / m_ThreatRange);
  const float alpha = std::clamp(m_ThreatLevel, 0.0f, 1.0f);
  for (const engine::Handle<DefenceSprite>& sprite : m_DangerSprites) {
    if (DefenceSprite* s = sprite.Get()) s->Alpha = alpha;
  }
}

void PlayerAlarm::Update() {
  if (!m_Registered) return;
  // A unit that left the simulation is never counted again, even if its pooled body is back
  // on the lane under another unit.
  DropGoneThreats();
  if (m_AlarmIsRunning && m_LineMaterial) {
    const double t = GetTime().TimeSinceStart() * m_ScrollSpeed;
    // Keeping just the fraction holds the offset between 0 and 1, so precision is not lost as time
    // grows: 2.3 seconds at speed 5 is 11.5, stored as 0.5.
    m_LineMaterial->MainTextureOffset = {static_cast<float>(t - std::floor(t)), 0.0f};
  }
  if (m_Trigger && m_Trigger->HasBeenUpdated) {
    m_Trigger->HasBeenUpdated = false;
    m_Controller.UpdateTrigger(m_EntityId, true, &m_Trigger->Data());
  }
}

void PlayerAlarm::LateUpdate() {
  if (!m_AlarmIsRunning || m_ThreatLevel > 0.0f) return;
  const float step = m_FadeOutSpeed * GetTime().DeltaTime();
  for (const engine::Handle<DefenceSprite>& sprite : m_DangerSprites) {
    if (DefenceSprite* s = sprite.Get()) s->Alpha = MoveTowards(s->Alpha, 0.0f, step);
  }
}

}  // namespace battle
