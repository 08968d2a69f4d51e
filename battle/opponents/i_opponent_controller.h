#pragma once
// One enemy crowd (one team) of a level: the level's main controller, and a secondary one per
// extra faction of a chunk. The chunk states activate it at the player's first touch of a
// chunk and disable it when the chunk ends; it calls back once all of its opponents are down.
//
//   controller.Initialize(currentChunk);
//   controller.ActivateOpponents({flow, mobRate, cannonFactor}, [&] { OnChunkWon(); }, false);
//   ...
//   controller.DisableOpponents();

#include <functional>
#include <vector>

#include "engine/scene/component.h"

namespace battle {

class IOpponent;
class IAIPlayer;
class IOpponentBrain;

// The round's scaling of the enemy's shots, filled by the chunk state.
struct UnitMultipliers {
  float FlowDifficulty = 1.0f;
  float MobSpawnMultiplier = 1.0f;
  float PlayerCannonFactor = 1.0f;
};

// What a controller needs of the chunk being played: its opponents and AI players in template
// order, and its own average gate multiplication when it overrides the tuning's.
struct OpponentChunk {
  std::vector<IOpponent*> Opponents;
  std::vector<IAIPlayer*> AIPlayers;
  bool OverrideDefaultAverageMultiplier = false;
  float OverrideAverageMultiplier = 0.0f;
};

class IOpponentController : public engine::Component {
 public:
  // The chunk being played, asked at each activation.
  using CurrentChunkSource = std::function<OpponentChunk()>;

  // Once per level, when the crowds are set up.
  virtual void Initialize(CurrentChunkSource currentChunk) = 0;
  // Clears the enemy crowd and disables the opponents.
  virtual void DeInitialize() = 0;
  // Enables the living opponents of this controller's team in the current chunk and starts the
  // brain. With `lastOpponentShouldStay` the last one left standing is protected from death:
  // its fall still completes the chunk. Nothing is enabled (and nothing calls back) when no
  // opponent of the team has life left.
  virtual void ActivateOpponents(const UnitMultipliers& multipliers,
                                 std::function<void()> onDefeatedAll,
                                 bool lastOpponentShouldStay) = 0;
  virtual void DisableOpponents() = 0;
  virtual bool IsActive() const = 0;
  virtual int TeamId() const = 0;
  // The brain that fires this team's shots, for lane elements that force waves; null before
  // the first initialisation.
  virtual IOpponentBrain* Brain() const { return nullptr; }
};

}  // namespace battle
