/*
 * Turns spawn requests for one team into simulation units, and puts a deadline on those spawned
 * while the main menu shows. The team id ties it together: Awake registers the crowd with the
 * bridge under that id, and units are spawned, counted and cleared through the GameController by
 * it. Phase and sub-phase events, when a dispatcher is given, decide what AddUnit allows and drop
 * the previews at each change; Update removes the previews whose time has run out.
 */
#include "battle/bridge/crowd_controller.h"

#include "battle/bridge/game_controller_bridge.h"
#include "battle/bridge/unit_bridge_base.h"
#include "battle/core/game_controller.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "foundation/settings/general_settings.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace battle {

CrowdController::CrowdController(GameControllerBridge& engineBridge, GameController& controller,
                                 int teamId, float timeBeforeDeath,
                                 game::IGameEventsDispatcher* gameEventsDispatcher)
    : m_TimeBeforeDeath(timeBeforeDeath),
      m_TeamID(teamId),
      CurrentTimeBeforeDeath(timeBeforeDeath),
      m_EngineBridge(&engineBridge),
      m_Controller(&controller),
      m_GameEventsDispatcher(gameEventsDispatcher) {}

void CrowdController::Awake() {
  CurrentTimeBeforeDeath = m_TimeBeforeDeath;
  m_EngineBridge->RegisterCrowdController(*this);
  if (m_GameEventsDispatcher) {
    m_PhaseToken = m_GameEventsDispatcher->OnGamePhaseChanged.Add(
        [this](game::GamePhase phase) { OnGamePhaseChanged(phase); });
    m_SubPhaseToken = m_GameEventsDispatcher->OnGameSubPhaseChanged.Add(
        [this](game::GameSubPhase subPhase) { OnGameSubPhaseChanged(subPhase); });
  }
}

// Theatrics go off before the units are cleared, so a death reported during the clearing plays no
// effect.
void CrowdController::OnDestroy() {
  DisableDeathTheatrics = true;
  ClearUnits();
  if (m_GameEventsDispatcher) {
    m_GameEventsDispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
    m_GameEventsDispatcher->OnGameSubPhaseChanged.Remove(m_SubPhaseToken);
  }
}

float CrowdController::Now() const {
  return static_cast<float>(GetTime().TimeSinceStart());
}

int CrowdController::AddUnit(const Vector3& position, const Vector3& direction, UnitType type) {
  if (m_GameSubPhase == game::GameSubPhase::ROUND_TRANSITION) return 0;
  const int id = m_Controller->SpawnUnit(type, m_TeamID, position, direction);
  // An id of 0 is no unit and gets no deadline. A preview spawned at 10.0 s is kept with 11.5 and
  // goes at the first Update that reads 11.5 or later.
  if (id != 0 && m_GamePhase == game::GamePhase::MAIN_MENU) {
    m_PreviewUnits[id] = Now() + kPreviewLifetime;
  }
  return id;
}

void CrowdController::ClearUnits() {
  m_Controller->DespawnAllUnits(m_TeamID);
}

int CrowdController::CurrentUnitCount() const {
  return m_Controller->GetUnitCount(m_TeamID);
}

void CrowdController::Update() {
  if (m_PreviewUnits.empty()) return;
  const float now = Now();
  // Expired ids are gathered first, because erasing from the map inside this loop would invalidate
  // the iterator it stands on.
  for (const auto& [id, removeAt] : m_PreviewUnits) {
    if (removeAt <= now) m_UnitsToDie.push_back(id);
  }
  for (int id : m_UnitsToDie) {
    m_PreviewUnits.erase(id);
    m_Controller->DespawnUnit(id);
  }
  m_UnitsToDie.clear();
}

void CrowdController::DespawnPreviewUnits() {
  std::map<int, float> preview;
  // The member map is emptied before the first despawn, so this loop walks a local map that no
  // callback can change.
  preview.swap(m_PreviewUnits);
  for (const auto& entry : preview) m_Controller->DespawnUnit(entry.first);
}

void CrowdController::OnGamePhaseChanged(game::GamePhase phase) {
  m_GamePhase = phase;
  DespawnPreviewUnits();
}

void CrowdController::OnGameSubPhaseChanged(game::GameSubPhase subPhase) {
  m_GameSubPhase = subPhase;
  DespawnPreviewUnits();
}

void CrowdController::PlayEffect(UnitBridgeBase& unit, int& counter) {
  if (!GameplayParticles || (m_Settings && !m_Settings->GameplayParticles)) return;
  if (unit.IsDestroying()) return;  // the unit's object is going: nothing to play on
  ++counter;
}

void CrowdController::OnUnitDeath(UnitBridgeBase& unit) {
  // The switch silences the effect alone: onUnitDie is raised either way.
  if (!DisableDeathTheatrics) PlayEffect(unit, m_DeathEffects);
  if (!onUnitDie.Empty()) onUnitDie.Invoke();
}

void CrowdController::OnUnitMultiply(UnitBridgeBase& unit) {
  PlayEffect(unit, m_MultiplyEffects);
}

}  // namespace battle
