#pragma once
// The playing state as the chunk states see it: they announce their sub-phases through it.

#include "game/progress/game_phase.h"

namespace level {

class ISubphaseManager {
 public:
  virtual ~ISubphaseManager() = default;
  virtual void ChangeSubPhase(game::GameSubPhase subPhase) = 0;
};

}  // namespace level
