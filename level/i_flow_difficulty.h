#pragma once
// Flow difficulty as other subsystems use it: the round reads the multiplier, the playing
// state reports each ended level, the card collection takes an amount of difficulty off.

namespace level {

class IFlowDifficulty {
 public:
  virtual ~IFlowDifficulty() = default;

  // The consecutive-wins counter, as stored on the device.
  virtual int ConsecutiveWins() const = 0;
  virtual void SetConsecutiveWins(int value) = 0;

  // levelIndex is the player's level after the level increase; isSuccess is a win without a
  // revive. Bonus levels change nothing.
  virtual void OnLevelEnded(int levelIndex, bool isSuccess, bool isBonusLevel) = 0;
  // The enemy strength factor for the current counter: 1 while no step is reached.
  virtual float GetMultiplier() const = 0;
  // Takes `difficulty` (in multiplier units) off the counter, never below 0.
  virtual void RemoveFlowDifficultyAmount(float difficulty) = 0;

  // The developer tools' view of the same counter.
  virtual int CHEAT_ConsecutiveWins() const = 0;
  virtual void SetCHEAT_ConsecutiveWins(int value) = 0;
};

}  // namespace level
