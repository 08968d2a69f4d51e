#pragma once
// One side's crowd: adds the units its side fires, clears them, says how long its dead units'
// bodies stay, plays the death and gate-copy effects and raises onUnitDie for every mob of its
// team that leaves the simulation. Units fired while the main menu shows are previews, removed
// 1.5 s later. It keeps no list of its units: the simulation's team registry is the record.

#include <cstdint>
#include <map>
#include <vector>

#include "battle/bridge/i_crowd_controls.h"
#include "battle/core/battle_math.h"
#include "battle/core/unit_types.h"
#include "engine/event.h"
#include "engine/scene/component.h"
#include "game/progress/game_phase.h"

namespace foundation {
struct GeneralSettings;
}
namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace battle {

class GameController;
class GameControllerBridge;
class UnitBridgeBase;

class CrowdController : public engine::Component, public ICrowdControls {
 public:
  static constexpr float kPreviewLifetime = 1.5f;

  // With a dispatcher, the crowd follows its phase and sub-phase events while it lives.
  CrowdController(GameControllerBridge& engineBridge, GameController& controller, int teamId,
                  float timeBeforeDeath = 0.2f,
                  game::IGameEventsDispatcher* gameEventsDispatcher = nullptr);

  float m_TimeBeforeDeath;
  int m_TeamID;
  bool DisableDeathTheatrics = false;
  float CurrentTimeBeforeDeath;
  // Gameplay particles of this crowd; they play only while the quality settings' switch (when
  // given) is on too, read at each effect.
  bool GameplayParticles = true;
  void SetGeneralSettings(const foundation::GeneralSettings* settings) { m_Settings = settings; }
  engine::Event<void()> onUnitDie;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The new unit's id, or 0 when nothing was spawned (refused during a round transition).
  int AddUnit(const Vector3& position, const Vector3& direction, UnitType type);
  void ClearUnits() override;
  int CurrentUnitCount() const;
  // ICrowdControls
  int CrowdTeamId() const override { return m_TeamID; }
  void SetDeathTheatrics(bool enabled) override { DisableDeathTheatrics = !enabled; }
  void SetNormalGameMode() override { CurrentTimeBeforeDeath = m_TimeBeforeDeath; }
  void SetAIGameMode() override { CurrentTimeBeforeDeath = 0.2f; }
  void SetBonusLevelMode() override { CurrentTimeBeforeDeath = 0.0f; }

  void OnUnitDeath(UnitBridgeBase& unit);
  void OnUnitMultiply(UnitBridgeBase& unit);

  // From the game events bus.
  void OnGamePhaseChanged(game::GamePhase phase);
  void OnGameSubPhaseChanged(game::GameSubPhase subPhase);

  int DeathEffectsPlayed() const { return m_DeathEffects; }
  int MultiplyEffectsPlayed() const { return m_MultiplyEffects; }
  std::size_t PreviewUnitCount() const { return m_PreviewUnits.size(); }

 private:
  void PlayEffect(UnitBridgeBase& unit, int& counter);
  void DespawnPreviewUnits();
  float Now() const;

  GameControllerBridge* m_EngineBridge;
  const foundation::GeneralSettings* m_Settings = nullptr;
  GameController* m_Controller;
  game::IGameEventsDispatcher* m_GameEventsDispatcher;
  engine::EventToken m_PhaseToken = 0;
  engine::EventToken m_SubPhaseToken = 0;
  std::map<int, float> m_PreviewUnits;
  std::vector<int> m_UnitsToDie;
  game::GameSubPhase m_GameSubPhase = game::GameSubPhase::NONE;
  game::GamePhase m_GamePhase = game::GamePhase::MAIN_MENU;
  int m_DeathEffects = 0;
  int m_MultiplyEffects = 0;
};

}  // namespace battle
