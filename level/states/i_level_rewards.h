#pragma once
// What the level states do with the level's rewards: coins earned while playing, the commit on
// the way home, and the reset that makes the next level start from nothing.

namespace level {

class ILevelRewards {
 public:
  virtual ~ILevelRewards() = default;
  virtual void AddCoins(int coins) = 0;
  virtual int EarnedCoins() const = 0;
  virtual void OnLevelEnd(bool isBonusLevel) = 0;
  virtual void CommitRewards() = 0;
  virtual void CommitDeadEnemies(int killCount) = 0;
  virtual void ResetRewards() = 0;
};

}  // namespace level
