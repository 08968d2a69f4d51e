#pragma once
// What the level has earned and what becomes of it: coins raised during play (through the base
// bonus multiplier), the minigame's multiplier, the commit on the way home, and the reset that
// makes the next level start from nothing.

#include "engine/event.h"

namespace level {

class ILevelRewards {
 public:
  virtual ~ILevelRewards() = default;
  // Raw coins collected; the payable count is recomputed and OnEarnedCoinsChanged raised.
  virtual void AddCoins(int coins) = 0;
  // The same, raising OnEarnedCoinsWithFeedback with the raw amount instead (a coin flight on
  // screen shows it).
  virtual void AddCoinsWithFeedback(int coins) = 0;
  virtual int EarnedCoins() const = 0;
  // The coin multiplier of the base with that 0-based index.
  virtual float GetRewardMultiplier(int dioramaIndex) const = 0;
  virtual void OnLevelEnd(bool isBonusLevel) = 0;
  // Resources multiplied at once, coins at the commit.
  virtual void GiveMinigameReward(float multiplier) = 0;
  virtual void CommitRewards() = 0;
  virtual void CommitDeadEnemies(int killCount) = 0;
  virtual void ResetRewards() = 0;

  engine::Event<void(int)> OnEarnedCoinsChanged;
  engine::Event<void(int)> OnEarnedCoinsWithFeedback;
};

}  // namespace level
