/*
 * Exercises step-based upgrades, whose current step lives in the player prefs and whose price and
 * value are worked out from that step. The first test follows the defaults, the events and the
 * upper limit; the second feeds known tuning numbers into the price and value curves. The last
 * covers a variant that combines the prefs step with one held in the player record.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/save/player_data.h"

namespace {

TEST(Incremental, DefaultPricesValuesAndMaximum) {
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::IncrementalEvents events;
  foundation::IncrementalData value(prefs, &events);
  // These prices fit growth of 7 percent per step: 100, 107, then 114.49 cut to 114.
  EXPECT_EQ(value.GetPriceAtStep(0), 100);
  EXPECT_EQ(value.GetPriceAtStep(1), 107);
  EXPECT_EQ(value.GetPriceAtStep(2), 114);
  // At that rate step 249 costs about 2.07 billion, while step 250 would pass 2147483647 and no
  // longer fit a 32-bit int.
  EXPECT_EQ(value.GetMaxStep(), 249);
  EXPECT_LT(value.GetPriceAtStep(249), 2147483647);
  EXPECT_FLOAT_EQ(value.GetValueAtStep(3), 4.0f);
  EXPECT_FALSE(value.IsNextStepBuyable(99));
  EXPECT_EQ(value.GetCost(100), 100);

  int instance = 0;
  int global = 0;
  value.onInstanceIncremented.Add([&](foundation::IncrementalData&) { ++instance; });
  events.onIncremented.Add([&](foundation::IncrementalData&) { ++global; });
  value.IncrementStep();
  EXPECT_EQ(prefs.GetInt("MyIncrementalValue"), 1);
  EXPECT_EQ(value.GetPrice(), 107);
  EXPECT_EQ(instance, 1);
  EXPECT_EQ(global, 1);

  value.SetStep(249);
  engine::log::Capture capture;
  value.IncrementStep();
  EXPECT_EQ(value.GetCurrentStep(), 249);
  // Still 1: neither SetStep nor the refused increment notifies the listeners.
  EXPECT_EQ(instance, 1);
  EXPECT_TRUE(capture.Contains("Trying to increment beyond max step of 249"));
  value.ResetStep();
  EXPECT_FALSE(prefs.HasKey("MyIncrementalValue"));
}

TEST(Incremental, DecreasingMultiplierAndEvolutiveCurve) {
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::DMIncrementalData dm(prefs);
  dm.m_FixedPrices = {50, 80};
  dm.m_BasePrice = 100;
  dm.m_PriceMultiplier = 1.2f;
  EXPECT_EQ(dm.GetPriceAtStep(0), 50);
  EXPECT_EQ(dm.GetPriceAtStep(1), 80);
  // Two full factors of 1.2 would give 144 from the base of 100; the lower 142 shows the
  // multiplier shrinking.
  EXPECT_EQ(dm.GetPriceAtStep(2), 142);

  foundation::EvolutiveIncrementalData evo(prefs);
  evo.m_BaseValue = 10.0f;
  evo.m_EvolutionEndValue = 20.0f;
  evo.m_EvolutionEndStep = 4;
  evo.m_ValueIncrementationPerStep = 0.5f;
  EXPECT_FLOAT_EQ(evo.GetValueAtStep(0), 10.0f);
  EXPECT_FLOAT_EQ(evo.GetValueAtStep(2), 15.0f);
  EXPECT_FLOAT_EQ(evo.GetValueAtStep(4), 20.0f);
  // Up to step 4 the value runs evenly from 10 to 20; after it each step adds 0.5, so step 6 gives
  // 20 + 2 * 0.5 = 21.
  EXPECT_FLOAT_EQ(evo.GetValueAtStep(6), 21.0f);

  foundation::MinMaxValueBasedOnRequirement force;
  force.m_MinMaxForce = {2.0f, 4.0f};
  force.m_MinMaxRequirement = {10.0f, 20.0f};
  // 15 is halfway from 10 to 20, hence 3, halfway from 2 to 4; 99 is held at the upper end.
  EXPECT_FLOAT_EQ(force.GetForce(15.0f), 3.0f);
  EXPECT_FLOAT_EQ(force.GetForce(99.0f), 4.0f);
}

TEST(Incremental, ChargeSpeedUsesTheLargerStepAndReallyResets) {
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::PlayerData player;
  foundation::IncrementalDataServerPersisted charge(prefs);
  charge.m_Key = foundation::IncrementalDataServerPersisted::ArmoryChargeSpeedPercentageKey;
  charge.SetDependencies(player);
  prefs.SetInt("ArmoryChargeSpeedPercentage", 3);
  player.SetChargeSpeedPercentageLevel(5);
  EXPECT_EQ(charge.GetCurrentStep(), 5);
  charge.IncrementStep();
  EXPECT_EQ(player.ChargeSpeedPercentageLevel(), 6);
  // The increment goes to the player record alone, and the prefs keep their older step.
  EXPECT_EQ(prefs.GetInt("ArmoryChargeSpeedPercentage"), 3);
  charge.ResetStep();
  // Because the larger step wins, a reset has to clear both places; otherwise the 3 in the prefs
  // would come back.
  EXPECT_EQ(charge.GetCurrentStep(), 0);
  EXPECT_EQ(player.ChargeSpeedPercentageLevel(), 0);
}

}  // namespace
