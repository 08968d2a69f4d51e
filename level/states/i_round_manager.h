#pragma once
// Everything one level is played with, and the service that builds it: the level's chunks when
// the gameplay state is entered, the rest once matchmaking has settled the match.

#include <memory>

#include "battle/bridge/i_mobs_manager.h"
#include "battle/champions/i_champions_manager.h"
#include "level/gameplay_level_config.h"

namespace level {

class ICannon;

struct GameplayRoundConfig {
  float FlowDifficultyMultiplier = 1.0f;
  float PlayerCannonDifficultyFactor = 0.0f;
  GameplayLevelConfig LevelConfig;
  // Null until after matchmaking, and when no cannon can be built at all.
  std::shared_ptr<ICannon> CannonConfig;
  battle::GameplayMobsConfiguration MobsConfiguration;
  // The player's champion; a giant takes its place until after matchmaking.
  battle::GameplayChampionsConfiguration ChampionsConfig{
      battle::ChampionParameters({}, {}, {}, /*isGiant=*/true, {}, /*hasUltimate=*/false)};
};

class IRoundManager {
 public:
  virtual ~IRoundManager() = default;
  // The developer override round when one is set, else the round made by CreateRound; null
  // before the first CreateRound.
  virtual GameplayRoundConfig* CurrentRound() = 0;
  // A new round whose LevelConfig is the level manager's next level.
  virtual void CreateRound() = 0;
  // Fills the round made by CreateRound (never the override) from the current match.
  virtual void UpdateRoundAfterMatchmaking() = 0;
};

// The developer tools' override of the round.
class ICHEATRoundManager {
 public:
  virtual ~ICHEATRoundManager() = default;
  virtual GameplayRoundConfig* CheatRound() = 0;
  virtual void SetCheatRound(std::unique_ptr<GameplayRoundConfig> round) = 0;
};

}  // namespace level
