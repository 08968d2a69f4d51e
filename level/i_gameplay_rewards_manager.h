#pragma once
// What the task engine uses of the level's rewards: the kill count handed over when the level's
// rewards are committed.

#include "engine/event.h"

namespace level {

class IGameplayRewardsManager {
 public:
  virtual ~IGameplayRewardsManager() = default;
  // The level's kill count, raised when its rewards are committed.
  engine::Event<void(int)> OnDeadEnemiesCommitted;
};

}  // namespace level
