#pragma once
// The parties of a played chunk as the level states drive them: the player's cannon carrier,
// shot and crowd, the opponents of the current chunk, and the player's defence line. The
// cannon, opponent and defence features implement it; the states only call it.

#include <functional>
#include <string>

#include "battle/bridge/i_mobs_manager.h"
#include "battle/champions/i_champion_ultimates.h"
#include "battle/champions/i_champions_manager.h"
#include "engine/event.h"

namespace level {

struct OpponentUnitMultipliers {
  float FlowDifficulty = 1.0f;
  float MobSpawnMultiplier = 1.0f;
  float PlayerCannonFactor = 0.0f;
};

enum class PlayerCrowdMode { Normal, AIGame, BonusLevel };

class IChunkParticipants {
 public:
  virtual ~IChunkParticipants() = default;

  // Player side.
  virtual void SetPlayerCrowdMode(PlayerCrowdMode mode) = 0;
  virtual void ClearPlayerUnits() = 0;
  // Transition mode of the carrier: centred, not steerable.
  virtual void SetCarrierCenter(bool center) = 0;
  virtual void ReInitializeCarrier() = 0;
  virtual void SetPlayerInput(bool enabled) = 0;
  virtual void SetFreezeShot(bool freeze) = 0;
  // Both crowds (player and main opponent) show or hide their death effects.
  virtual void SetDeathTheatrics(bool enabled) = 0;
  // The units both sides spawn from now on.
  virtual void SetUpMobs(const battle::GameplayMobsConfiguration& mobs) = 0;
  // The player's champion: the fever fires it, or a giant with the given statistics when the
  // parameters say a giant takes its place. Nothing where the scene has no champions.
  virtual void SetUpChampions(const battle::GameplayChampionsConfiguration&) {}
  // The unit-speed configuration the units spawned from now on move by (empty: the default).
  virtual void SelectUnitSpeedConfiguration(const std::string& /*name*/) {}
  // The scene's champion ultimates, or null when it has none.
  virtual battle::IChampionUltimates* Ultimates() { return nullptr; }

  // Opponents of the whole level (main controller and every chunk's secondary ones).
  virtual void InitializeOpponents() = 0;
  virtual void DeInitializeOpponents() = 0;
  // Opponents of the current chunk.
  virtual void ActivateOpponents(const OpponentUnitMultipliers& multipliers,
                                 std::function<void()> onDefeatedAll,
                                 bool lastOpponentShouldStay) = 0;
  virtual void DisableOpponents() = 0;
  virtual bool AnyOpponentActive() const = 0;

  // The first press on the screen, an enemy unit of the main opponent dying, and an enemy
  // unit crossing the player's line.
  engine::Event<void()> OnInputDown;
  engine::Event<void()> OnEnemyUnitDie;
  engine::Event<void()> OnLineCrossed;
};

}  // namespace level
