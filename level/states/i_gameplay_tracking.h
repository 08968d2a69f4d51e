#pragma once
// The level's analytics: the per-game tracking and the progression handler in one port. The
// analytics feature implements it; until it does the states log what they would report.

#include <optional>
#include <string>
#include <vector>

#include "game/progress/game_mode.h"
#include "level/states/game_play_data.h"

namespace level {

class IGameplayTracking {
 public:
  virtual ~IGameplayTracking() = default;
  virtual void LevelStart(const std::string& levelText) = 0;
  virtual void LevelComplete(int score, const std::string& levelText) = 0;
  virtual void LevelFailed(int score, const std::string& levelText) = 0;
  // The names of the level's chunk templates, in level order; given just before OnGameStart.
  virtual void OnLevelChunks(const std::vector<std::string>& /*chunkNames*/) {}
  virtual void OnGameStart(const std::string& levelText, std::optional<game::GameMode> mode,
                           int chunkCount) = 0;
  virtual void OnGameFinished(EndGameReason reason, int score, bool isPlayerReceivingRewards) = 0;
  virtual void OnChunkStarted() = 0;
  virtual void OnChunkFinished() = 0;
};

}  // namespace level
