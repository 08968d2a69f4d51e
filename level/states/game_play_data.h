#pragma once
// How a level ended and what it scored, shared by the gameplay state, the playing state and the
// chunk states of one level.

#include <cstdint>

namespace level {

enum class EndGameReason : int { Success = 0, Fail = 1, GoHome = 2 };

const char* ToString(EndGameReason reason);

struct GamePlayData {
  // Enemy units killed; rescaled and topped up with bonus chests' coins when the level ends.
  std::int32_t KillCount = 0;
  // Revives used; a win counts for flow difficulty only when it is 0.
  std::int32_t ReviveCount = 0;
  // A fresh level reads as left until the playing state records a win or a loss: a level torn
  // down or reloaded half way must commit nothing and never count as a win.
  level::EndGameReason EndGameReason = level::EndGameReason::GoHome;

  void Reset() {
    KillCount = 0;
    ReviveCount = 0;
    EndGameReason = level::EndGameReason::GoHome;
  }
};

}  // namespace level
