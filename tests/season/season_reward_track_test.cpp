// The reward track's arithmetic: indicators, bar fills, the celebration and the unlock speeds.

#include <gtest/gtest.h>

#include "season/season_reward_track.h"

namespace season {
namespace {

TEST(RewardTrackTest, IndicatorsAndFillsAgainstTheTargetTier) {
  struct Case {
    int step;
    int target;
    StepIndicator look;
    float fill;
  };
  // Target tier 2 with 15 of the 30 points the next tier needs.
  for (const Case c : {Case{0, 2, StepIndicator::On, 1.0f}, Case{1, 2, StepIndicator::On, 1.0f},
                       Case{2, 2, StepIndicator::Current, 0.5f}, Case{3, 2, StepIndicator::Off, 0.0f}}) {
    EXPECT_EQ(IndicatorFor(c.step, c.target), c.look) << c.step;
    EXPECT_FLOAT_EQ(FillProportion(c.step, c.target, 15, 30), c.fill) << c.step;
  }
  EXPECT_FLOAT_EQ(FillProportion(2, 2, 45, 30), 1.0f);
  EXPECT_FLOAT_EQ(FillProportion(2, 2, 5, 0), 0.0f);
  EXPECT_TRUE(ShowsCelebration(20, 20));
  EXPECT_FALSE(ShowsCelebration(19, 20));
}

TEST(RewardTrackTest, StepsOverTheAllowedTimeAreShortenedByTheirShareOfTheExcess) {
  // 2.5 s planned per step, 7.5 s in all: each loses a third of the 2.5 s excess.
  const std::vector<float> speeds = UnlockStepSpeeds(3, [](float) { return 1.0f; }, 100.0f, 5.0f);
  ASSERT_EQ(speeds.size(), 3u);
  float total = 0.0f;
  for (float s : speeds) total += kStepDisplacement / s;
  EXPECT_NEAR(total, 5.0f, 1e-4f);
  EXPECT_NEAR(kStepDisplacement / speeds[0], 2.5f - 2.5f / 3.0f, 1e-4f);
  // Within the allowed time nothing changes.
  EXPECT_FLOAT_EQ(UnlockStepSpeeds(1, [](float) { return 1.0f; }, 100.0f, 5.0f)[0], 100.0f);
}

TEST(RewardTrackTest, AShorteningPastZeroKeepsEveryStepTimePositive) {
  // A slow first step makes the excess larger than the quick steps' own times.
  const auto curve = [](float x) { return x < 0.1f ? 0.1f : 2.0f; };
  const std::vector<float> speeds = UnlockStepSpeeds(3, curve, 100.0f, 5.0f);
  for (float s : speeds) {
    EXPECT_GT(s, 0.0f);
    EXPECT_GE(kStepDisplacement / s, kMinStepSeconds * 0.999f);
  }
  // A curve at 0 plans no endless step either.
  for (float s : UnlockStepSpeeds(2, [](float) { return 0.0f; }, 100.0f, 5.0f)) EXPECT_GT(s, 0.0f);
  EXPECT_TRUE(UnlockStepSpeeds(0, nullptr, 100.0f, 5.0f).empty());
}

}  // namespace
}  // namespace season
