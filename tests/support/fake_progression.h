#pragma once
// A progression manager whose level, progression index and first-time flag a test sets.

#include "game/progress/i_progression_manager.h"

namespace test_support {

struct FakeProgression : game::IProgressionManager {
  FakeProgression() = default;
  explicit FakeProgression(int levelAndIndex)
      : level(levelAndIndex), progressionIndex(levelAndIndex) {}

  int Level() const override { return level; }
  int ProgressionIndex() const override { return progressionIndex; }
  int BonusLevel() const override { return 0; }
  int ExoticLevel() const override { return 0; }
  bool IsFTUE() const override { return ftue; }
  int ChargeSpeedPercentageLevel() const override { return 0; }
  void IncreaseLevel(bool, bool) override {}

  int level = 0;
  int progressionIndex = 0;
  bool ftue = false;
};

}  // namespace test_support
