/*
 * Pins the arithmetic behind card levels: prices, copies needed, coins per particle and payment
 * progress, with their limits at zero, negative and INT_MAX. CardData combines a fixed
 * configuration with a shared CardState that holds what is still to be paid; paying lowers that
 * amount, and a level-up sets it to the next level's price. The remaining tests cover tuning
 * overrides, unlock conditions and the equality of states.
 */
#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "collection/card_data.h"
#include "tests/collection/collection_fixtures.h"

namespace collection {
namespace {

TEST(CardPrice, LevelsOneToTenAtTenPercent) {
  const CardProgressionConfig p(50, 1500, 10);
  // Each price comes from the rounded one before it, raised by 10 percent and rounded up to a
  // multiple of 5. Level 7 is 2420 * 1.1 = 2662, so 2665; compounding from 1500 without rounding
  // in between would give 2660.
  const int expected[] = {1500, 1650, 1815, 2000, 2200, 2420, 2665, 2935, 3230, 3555};
  for (int level = 1; level <= 10; ++level) {
    EXPECT_EQ(CardLevelPrice(p, level), expected[level - 1]) << "level " << level;
  }
}

struct PriceCase {
  const char* name;
  int initial;
  int percent;
  int level;
  int expected;
};

class CardPriceEdges : public ::testing::TestWithParam<PriceCase> {};

TEST_P(CardPriceEdges, Price) {
  const PriceCase& c = GetParam();
  EXPECT_EQ(CardLevelPrice(CardProgressionConfig(50, c.initial, c.percent), c.level), c.expected);
}

// Level 1 is the initial price as it stands, and rounding begins with level 2: 1502 stays 1502,
// then becomes 1505. Levels below 1 count as level 1. Results too large for an int stop at
// INT_MAX, and a negative initial price gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardPriceEdges,
    ::testing::Values(PriceCase{"ZeroPercentLevel1", 1502, 0, 1, 1502},
                      PriceCase{"ZeroPercentRoundsToFive", 1502, 0, 2, 1505},
                      PriceCase{"ZeroPercentStaysThere", 1502, 0, 40, 1505},
                      PriceCase{"LevelBelowOne", 1500, 10, 0, 1500},
                      PriceCase{"NegativeLevel", 1500, 10, -7, 1500},
                      PriceCase{"HugePercentSaturates", 1500, INT_MAX, 2, INT_MAX},
                      PriceCase{"HugeLevelSaturates", 1500, 10, INT_MAX, INT_MAX},
                      PriceCase{"HugeInitialPrice", INT_MAX, 10, 3, INT_MAX},
                      PriceCase{"ZeroInitialPrice", 0, 10, 5, 0},
                      PriceCase{"NegativeInitialPriceIsFree", -100, 10, 3, 0},
                      PriceCase{"OnePercentEndsAtLargeLevels", 1, 1, 1000000, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardDuplicates, NeededPerLevel) {
  // From level 2 on the rows fit 5 * (level - 1), so level 10 needs 45. Levels 0 and 1 both need
  // 3, and the largest level must not overflow.
  const std::pair<int, int> cases[] = {{0, 3}, {1, 3}, {2, 5}, {3, 10}, {10, 45}, {INT_MAX, INT_MAX}};
  for (const auto& [level, needed] : cases)
    EXPECT_EQ(game::RequiredCardsForLevel(level), needed) << level;
}

TEST(CoinsPerParticleTest, AtLeastOneAndSaturating) {
  // 1500 coins over 108 * 1.0 particles is 13.9. Rounding up means the particles together carry at
  // least the full price.
  EXPECT_EQ(CoinsPerParticle(1500, 108, 1.0f), 14);  // 13.9 rounded up
  EXPECT_EQ(CoinsPerParticle(0, 108, 1.0f), 1);       // a free level still ends
  EXPECT_EQ(CoinsPerParticle(50, 108, 1.0f), 1);
  EXPECT_EQ(CoinsPerParticle(1500, 0, 1.0f), 1500);   // no particle rate: one particle
  EXPECT_EQ(CoinsPerParticle(INT_MAX, 1, 0.5f), INT_MAX);
}

TEST(CardDataTest, ProgressLevelUpAndVideos) {
  const CardConfig config = test_support::Card(1, game::CardType::Cannon, 0, 1500, 10, 3);
  // The state holds unlocked, the amount still to pay, the level and the videos used. With all
  // 1500 unpaid, progress is 0.
  CardData card(config, std::make_shared<CardState>(true, 1500, 1, 0));
  EXPECT_FLOAT_EQ(card.Progress(), 0.0f);
  card.SpendOnLevelUp(1500, true);
  EXPECT_FLOAT_EQ(card.Progress(), 1.0f);
  EXPECT_EQ(card.RvsUsedToLevelUp(), 1);
  card.IncreaseCardLevel();
  EXPECT_EQ(card.Level(), 2);
  // 1500 plus 10 percent is 1650. The level-up also clears the videos used, which count for one
  // level only.
  EXPECT_EQ(card.CurrentPrice(), 1650);
  EXPECT_EQ(card.RvsUsedToLevelUp(), 0);
  EXPECT_FLOAT_EQ(card.Progress(), 0.0f);
  card.State()->Level = 5;  // above a lowered maximum
  EXPECT_TRUE(card.IsMaxLevel());
}

TEST(CardDataTest, FreeLevelIsFullyPaidNotDividedByZero) {
  const CardConfig config = test_support::Card(1, game::CardType::Cannon, 0, 0, 10);
  CardData card(config, std::make_shared<CardState>(true, 0, 1, 0));
  EXPECT_FLOAT_EQ(card.Progress(), 1.0f);
}

TEST(CardDataTest, PriceWorkedOutOncePerLevel) {
  const CardConfig config = test_support::Card(1, game::CardType::Cannon, 0, 1500, 10);
  CardData card(config, std::make_shared<CardState>(true, 1500, 7, 0));
  // Progress needs the level's price on every call, and a particle effect calls it often. The
  // price is therefore kept until the level changes, and 200 calls cost one computation.
  for (int particle = 0; particle < 200; ++particle) card.Progress();
  EXPECT_EQ(card.LevelPrice(), 2665);
  EXPECT_EQ(card.PriceComputations(), 1);
  card.IncreaseCardLevel();
  EXPECT_EQ(card.LevelPrice(), 2935);
  EXPECT_EQ(card.PriceComputations(), 2);
}

TEST(CardConfigTest, OverrideKeepsOtherConditionsButReplacesTheRest) {
  CardConfig base = test_support::Card(5, game::CardType::Mob, 7);
  CardConfig iap =
      test_support::Card(6, game::CardType::Mob, 7, 1500, 10, 50, game::UnlockConditionType::IAP);
  // The entry has id 5 but is applied to card 6 as well: OverrideConfigs doesn't match ids, so
  // that is up to the caller.
  const CardQuorinTuneOverrideParameters entry{5, 42, 2, 900, 5, 20};
  base.OverrideConfigs(entry);
  iap.OverrideConfigs(entry);
  EXPECT_EQ(base.m_UnlockCondition,
            game::UnlockCondition(game::UnlockConditionType::UnlockDioramaSection, 2));
  EXPECT_EQ(iap.m_UnlockCondition, game::UnlockCondition(game::UnlockConditionType::IAP, 7));
  for (const CardConfig* c : {&base, &iap}) {
    EXPECT_EQ(c->m_ReferenceId, 42);
    EXPECT_EQ(c->m_CardProgressionConfig.MaxLevel(), 20);
    EXPECT_EQ(c->m_CardProgressionConfig.InitialPrice(), 900);
    EXPECT_EQ(c->GetCardType(), game::CardType::Mob);
  }
  // A WinLevels condition is never met by a diorama section, not even with 0 against 10. For a
  // section condition the limit is inclusive.
  EXPECT_FALSE(
      game::UnlockCondition(game::UnlockConditionType::WinLevels, 0).WouldBeUnlockedAtDiorama(10));
  EXPECT_TRUE(game::UnlockCondition(game::UnlockConditionType::UnlockDioramaSection, 3)
                  .WouldBeUnlockedAtDiorama(3));
}

TEST(CardStateTest, EqualityIgnoresVideos) {
  EXPECT_EQ(CardState(true, 100, 2, 0), CardState(true, 100, 2, 3));
  // Equal states must have equal hashes, so the hash has to leave out the videos just as == does.
  EXPECT_EQ(CardState(true, 100, 2, 0).Hash(), CardState(true, 100, 2, 3).Hash());
  EXPECT_FALSE(CardState(true, 100, 2, 0) == CardState(true, 99, 2, 0));
}

}  // namespace
}  // namespace collection
