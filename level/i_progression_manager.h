#pragma once
// The player's level counters, kept in the player record.

namespace level {

class IProgressionManager {
 public:
  virtual ~IProgressionManager() = default;
  virtual int Level() const = 0;
  // max(Level - ExoticLevel, 0)
  virtual int ProgressionIndex() const = 0;
  virtual int BonusLevel() const = 0;
  virtual int ExoticLevel() const = 0;
  // The player has not finished the first level yet.
  virtual bool IsFTUE() const = 0;
  virtual int ChargeSpeedPercentageLevel() const = 0;
  virtual void IncreaseLevel() = 0;
};

}  // namespace level
