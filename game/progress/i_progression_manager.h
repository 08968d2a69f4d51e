#pragma once
// The player's level counters, kept in the player record.

namespace game {

class IProgressionManager {
 public:
  virtual ~IProgressionManager() = default;
  virtual int Level() const = 0;
  // max(Level - ExoticLevel, 0): the index into the progression sequences.
  virtual int ProgressionIndex() const = 0;
  virtual int BonusLevel() const = 0;
  virtual int ExoticLevel() const = 0;
  // The player has not finished the first level yet.
  virtual bool IsFTUE() const = 0;
  virtual int ChargeSpeedPercentageLevel() const = 0;
  // At the end of a level: a bonus level counts BonusLevel only; otherwise an exotic level
  // (tested for the level just finished) counts ExoticLevel, and Level advances when
  // increaseNormal. The first-time flag is cleared in every case.
  virtual void IncreaseLevel(bool isBonusLevel, bool increaseNormal) = 0;
};

}  // namespace game
