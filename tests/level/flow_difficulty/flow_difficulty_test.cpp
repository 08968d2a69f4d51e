#include <gtest/gtest.h>

#include <limits>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/config/i_remote_config_reader.h"
#include "level/flow_difficulty.h"

namespace {

using level::FlowDifficulty;

struct FlowDifficultyTest : ::testing::Test {
  // Level 20 is past the default minimum level of 15.
  static constexpr int kPastMinimum = 20;

  void SetTuning(nlohmann::json item) { remote.SetItem("FlowDifficultyConfig", std::move(item)); }
  int Wins() const { return prefs.GetInt(FlowDifficulty::kConsecutiveWinsKey, -99); }

  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::InMemoryRemoteConfig remote;
  FlowDifficulty flow{prefs, remote};
};

TEST_F(FlowDifficultyTest, MultiplierByConsecutiveWinsWithDefaults) {
  // Every third win is a spike at the hard multiplier; the step after it falls back to normal.
  const float expected[] = {1.0f, 1.0f, 1.2f, 1.1f, 1.1f, 1.4f, 1.2f, 1.2f, 1.6f};
  for (int w = 0; w < 9; ++w) {
    flow.SetConsecutiveWins(w);
    EXPECT_FLOAT_EQ(flow.GetMultiplier(), expected[w]) << "W = " << w;
  }
}

TEST_F(FlowDifficultyTest, WinsCountOnlyFromTheMinimumLevel) {
  // Below the minimum every ending resets, win or loss; levelIndex + 1 is the level counted from 1.
  flow.SetConsecutiveWins(5);
  flow.OnLevelEnded(13, /*isSuccess=*/true, /*isBonusLevel=*/false);
  EXPECT_EQ(Wins(), 0);
  flow.OnLevelEnded(14, true, false);
  EXPECT_EQ(Wins(), 1);
  flow.OnLevelEnded(kPastMinimum, true, false);
  EXPECT_EQ(Wins(), 2);
  // A bonus level changes nothing, won or lost, at any level.
  flow.OnLevelEnded(0, false, /*isBonusLevel=*/true);
  flow.OnLevelEnded(kPastMinimum, false, true);
  EXPECT_EQ(Wins(), 2);
}

TEST_F(FlowDifficultyTest, DefeatTakesStepsBack) {
  struct Row {
    int before, after;
  };
  // step = ⌊(W + 1) / 3⌋, W = max(0, 3 × (step − 2)).
  const Row rows[] = {{0, 0}, {7, 0}, {8, 3}, {10, 3}, {13, 6}, {20, 15}};
  for (const Row& row : rows) {
    flow.SetConsecutiveWins(row.before);
    flow.OnLevelEnded(kPastMinimum, /*isSuccess=*/false, false);
    EXPECT_EQ(Wins(), row.after) << "from W = " << row.before;
  }
}

TEST_F(FlowDifficultyTest, DefeatWithNoStepsToLoseOrNoStepsAtAllResets) {
  SetTuning({{"m_StepsLostAfterDefeat", 0}});
  flow.SetConsecutiveWins(10);
  flow.OnLevelEnded(kPastMinimum, false, false);
  EXPECT_EQ(Wins(), 0);

  SetTuning({{"m_WinsPerStep", 0}});
  for (int w : {0, 2, 9}) {
    flow.SetConsecutiveWins(w);
    EXPECT_FLOAT_EQ(flow.GetMultiplier(), 1.0f) << "W = " << w;
  }
  flow.OnLevelEnded(kPastMinimum, false, false);
  EXPECT_EQ(Wins(), 0);
}

TEST_F(FlowDifficultyTest, RemovalFormulaRoundsHalvesToEven) {
  struct Row {
    int wins;
    float difficulty;
    int after;
  };
  // W − d / 0.1 × 3, to the nearest integer with halves to even.
  const Row rows[] = {{10, 0.2f, 4},   {10, 5.0f, 0},      {10, 0.0f, 10},
                      {10, 0.05f, 8},  // 10 − 1.5 = 8.5 → 8
                      {10, 0.15f, 6},  // 10 − 4.5 = 5.5 → 6
                      {3, -0.1f, 6}};
  for (const Row& row : rows) {
    flow.SetConsecutiveWins(row.wins);
    flow.RemoveFlowDifficultyAmount(row.difficulty);
    EXPECT_EQ(Wins(), row.after) << "W = " << row.wins << " less " << row.difficulty;
  }
}

TEST_F(FlowDifficultyTest, UnusableNormalMultiplierIsRefusedAndTheDefaultKept) {
  for (float bad : {0.0f, -0.5f, std::numeric_limits<float>::infinity()}) {
    engine::log::Capture log;
    SetTuning({{"m_NormalMultiplier", bad}});
    flow.SetConsecutiveWins(10);
    flow.RemoveFlowDifficultyAmount(0.2f);  // at the default 0.1: 6 wins
    EXPECT_EQ(Wins(), 4) << "m_NormalMultiplier " << bad;
    flow.SetConsecutiveWins(3);  // step 1, normal
    EXPECT_FLOAT_EQ(flow.GetMultiplier(), 1.1f) << "m_NormalMultiplier " << bad;
    EXPECT_EQ(log.Count(engine::log::Level::Warning), 1u) << "warned once for " << bad;
  }
}

TEST_F(FlowDifficultyTest, ExtremeValuesNeverOverflowTheCounter) {
  constexpr int kMax = std::numeric_limits<int>::max();
  SetTuning({{"m_MinimumLevel", std::numeric_limits<int>::min()}});
  flow.SetConsecutiveWins(kMax);
  flow.OnLevelEnded(kMax, true, false);  // levelIndex + 1 and W + 1 both past int
  EXPECT_EQ(Wins(), kMax);
  EXPECT_GT(flow.GetMultiplier(), 1.0f);
  flow.RemoveFlowDifficultyAmount(-1e30f);
  EXPECT_EQ(Wins(), kMax);

  SetTuning({{"m_WinsPerStep", 1}, {"m_StepsLostAfterDefeat", -kMax}});
  flow.SetConsecutiveWins(kMax);
  flow.OnLevelEnded(kPastMinimum, false, false);  // no steps to lose: reset
  EXPECT_EQ(Wins(), 0);

  SetTuning({{"m_WinsPerStep", kMax}, {"m_StepsLostAfterDefeat", 1}});
  flow.SetConsecutiveWins(kMax - 1);  // step 1 of S = INT_MAX: S × 0
  flow.OnLevelEnded(kPastMinimum, false, false);
  EXPECT_EQ(Wins(), 0);

  // A counter stored below 0 reads as 0; an amount that is no number leaves the counter.
  prefs.SetInt(FlowDifficulty::kConsecutiveWinsKey, -4);
  EXPECT_EQ(flow.ConsecutiveWins(), 0);
  flow.SetConsecutiveWins(7);
  flow.RemoveFlowDifficultyAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Wins(), 7);
}

TEST_F(FlowDifficultyTest, NegativeWinsPerStepSwitchesStepsOff) {
  SetTuning({{"m_WinsPerStep", -3}});
  flow.SetConsecutiveWins(5);
  EXPECT_FLOAT_EQ(flow.GetMultiplier(), 1.0f);
  flow.RemoveFlowDifficultyAmount(0.2f);  // would add wins with a negative S
  EXPECT_EQ(Wins(), 5);
}

TEST(FlowStep, TableOfCounters) {
  EXPECT_EQ(FlowDifficulty::CalculateFlowStep(0, 3), 0);
  EXPECT_EQ(FlowDifficulty::CalculateFlowStep(2, 3), 1);
  EXPECT_EQ(FlowDifficulty::CalculateFlowStep(7, 3), 2);
  EXPECT_EQ(FlowDifficulty::CalculateFlowStep(5, 0), 0);
  EXPECT_EQ(FlowDifficulty::CalculateFlowStep(5, -2), 0);
  EXPECT_EQ(FlowDifficulty::CalculateFlowStep(std::numeric_limits<int>::max(), 1),
            std::numeric_limits<int>::max());
}

}  // namespace
