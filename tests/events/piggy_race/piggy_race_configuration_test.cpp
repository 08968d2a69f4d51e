// The race's tuning: coded defaults, weekday parsing, the clamped table lookups and the
// repairs of remote values the race would loop on.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "events/piggy_race/piggy_race_configuration.h"
#include "foundation/config/i_remote_config_reader.h"

namespace events {
namespace {

// The remote configuration is empty, so every value read here comes from the code.
TEST(PiggyRaceConfiguration, CodedDefaultsAndTheirTables) {
  foundation::InMemoryRemoteConfig remote;
  const PiggyRaceConfiguration config = PiggyRaceConfiguration::FromRemote(remote);
  EXPECT_FALSE(config.IsEventEnabled());
  EXPECT_EQ(config.EventStartDayOfWeek(), std::chrono::Friday);
  EXPECT_FLOAT_EQ(config.EventStartHour(), 20.0f);
  EXPECT_FLOAT_EQ(config.DurationInHours(), 96.0f);
  EXPECT_FLOAT_EQ(config.AnticipationTimeInHours(), 24.0f);
  EXPECT_EQ(config.NumberOfParticipants(), 49);
  ASSERT_EQ(config.BricksForTier().size(), 50u);
  EXPECT_EQ(std::accumulate(config.BricksForTier().begin(), config.BricksForTier().end(), 0), 275000);
  // Indices count from 0: the fifth tier still costs 1000 bricks and the sixth already 2000.
  EXPECT_EQ(config.BricksForTier()[4], 1000);
  EXPECT_EQ(config.BricksForTier()[5], 2000);
  EXPECT_EQ(config.CoinsAddedForTier()[49], 5000);
  EXPECT_EQ(config.StarsAddedForTier()[0], 1);
  EXPECT_EQ(config.StarsAddedForTier()[2], 2);
  EXPECT_EQ(config.StarsAddedForTier()[49], 25);
  // The shares are floats added up as doubles, so their rounding needs the small tolerance.
  EXPECT_NEAR(std::accumulate(config.PrizeShares().begin(), config.PrizeShares().end(), 0.0), 1.0, 1e-5);
  const std::vector<std::int32_t>& stars = config.StarsPrizeForPosition();
  // Samples the places where the star table changes: positions 1 to 6, then the last one, 50.
  EXPECT_EQ((std::vector<std::int32_t>{stars[0], stars[1], stars[2], stars[3], stars[4], stars[5], stars[49]}),
            (std::vector<std::int32_t>{200, 150, 100, 75, 50, 45, 1}));
}

// Names must match in case too, so "monday" falls back to Friday. Numbers run from 0 for Sunday to
// 6; "7" also falls back, although std::chrono would take 7 as Sunday.
TEST(PiggyRaceConfiguration, WeekdayByExactNameOrNumberElseFriday) {
  const struct {
    const char* text;
    std::chrono::weekday expected;
  } cases[] = {
      {"Monday", std::chrono::Monday}, {"Sunday", std::chrono::Sunday}, {"monday", std::chrono::Friday},
      {"Someday", std::chrono::Friday}, {"", std::chrono::Friday},     {"3", std::chrono::Wednesday},
      {"0", std::chrono::Sunday},      {"7", std::chrono::Friday},      {"-1", std::chrono::Friday},
      {"99", std::chrono::Friday},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PiggyRaceConfiguration::ParseWeekday(c.text), c.expected);
    // Whatever the text, the weekday the scheduler gets lies within the week.
    EXPECT_TRUE(PiggyRaceConfiguration::ParseWeekday(c.text).ok());
  }
}

// Tiers and positions treat the edges differently. Tier 57 uses the last entry, 10000, and tier -1
// the first, 1000. Star positions count from 1 and give 0 outside the table, while a prize share
// past the end keeps the last value, 0.005.
TEST(PiggyRaceTables, LookupsClampToTheTable) {
  const PiggyRaceConfiguration config;
  EXPECT_EQ(PiggyRaceTables::GetBricksForTier(config.BricksForTier(), 57), 10000);
  EXPECT_EQ(PiggyRaceTables::GetBricksForTier(config.BricksForTier(), -1), 1000);
  EXPECT_EQ(PiggyRaceTables::GetCoinsAddedForTier(config.CoinsAddedForTier(), 80), 5000);
  EXPECT_EQ(PiggyRaceTables::GetStarsForPosition(config.StarsPrizeForPosition(), 51), 0);
  EXPECT_EQ(PiggyRaceTables::GetStarsForPosition(config.StarsPrizeForPosition(), 0), 0);
  EXPECT_EQ(PiggyRaceTables::GetStarsForPosition(config.StarsPrizeForPosition(), 1), 200);
  EXPECT_FLOAT_EQ(PiggyRaceTables::GetPrizeShareForPosition(config.PrizeShares(), 51), 0.005f);
  // Asking for several positions returns the shares from the first place on, in order.
  EXPECT_EQ(PiggyRaceTables::GetPrizeShareForPositions(config.PrizeShares(), 3),
            (std::vector<float>{0.10f, 0.09f, 0.08f}));
  // A record that holds no tables yet answers 0 everywhere.
  EXPECT_EQ(PiggyRaceTables::GetBricksForTier({}, 3), 0);
  EXPECT_FLOAT_EQ(PiggyRaceTables::GetPrizeShareForPosition({}, 1), 0.0f);
  EXPECT_EQ(PiggyRaceTables::GetStarsForPosition({}, 1), 0);
}

// The cases sit on both edges of each band. Over 50 positions the bands add up to 1: 0.32 for the
// first four, 6 * 0.03, 10 * 0.02, 10 * 0.015, 10 * 0.01 and 10 * 0.005. Position 0 gets the
// lowest share, not the winner's.
TEST(PiggyRaceConfiguration, ShareRuleByPosition) {
  const struct {
    std::int32_t position;
    float share;
  } cases[] = {{1, 0.10f}, {2, 0.09f}, {3, 0.08f}, {4, 0.05f}, {5, 0.03f}, {10, 0.03f}, {11, 0.02f},
               {20, 0.02f}, {21, 0.015f}, {30, 0.015f}, {31, 0.01f}, {40, 0.01f}, {41, 0.005f}, {0, 0.005f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PiggyRaceConfiguration::GetPrizeShareForPosition(c.position), c.share);
}

TEST(PiggyRaceConfiguration, RemoteValuesTheRaceWouldLoopOnAreRepaired) {
  const PiggyRaceRemoteItem defaults;
  const struct {
    const char* name;
    std::vector<std::int32_t> bricks;
  } tables[] = {{"a zero tier", {1000, 0, 2000}}, {"a negative tier", {-5}}, {"no tiers", {}}};
  // A single tier of zero or fewer bricks rejects the whole table, so the valid 1000 and 2000
  // around the zero are dropped as well. An empty table is treated the same way.
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    PiggyRaceRemoteItem item;
    item.m_BricksForTier = t.bricks;
    EXPECT_EQ(PiggyRaceConfiguration(item).BricksForTier(), defaults.m_BricksForTier);
  }
  PiggyRaceRemoteItem item;
  // Infinity, NaN and a negative time are each replaced by that field's own default: 96, 20 and 24
  // hours.
  item.m_DurationInHours = std::numeric_limits<float>::infinity();
  item.m_EventStartHour = std::nanf("");
  item.m_AnticipationTimeInHours = -3.0f;
  // One infinite share discards the table, including the valid 0.5 before it.
  item.m_PrizeShares = {0.5f, std::numeric_limits<float>::infinity()};
  item.m_NumberOfParticipants = 49;
  // The second argument is the size of the rival pool, which caps the 49 participants asked for at
  // 12.
  const PiggyRaceConfiguration repaired(item, 12);
  EXPECT_FLOAT_EQ(repaired.DurationInHours(), 96.0f);
  EXPECT_FLOAT_EQ(repaired.EventStartHour(), 20.0f);
  EXPECT_FLOAT_EQ(repaired.AnticipationTimeInHours(), 24.0f);
  EXPECT_EQ(repaired.PrizeShares(), defaults.m_PrizeShares);
  // No more rivals than the pool holds distinct ones.
  EXPECT_EQ(repaired.NumberOfParticipants(), 12);
}

// A table that is present replaces the default one entirely instead of being merged into it. Two
// brick tiers then stand beside 50 coin entries, so code reading both can't assume equal lengths.
TEST(PiggyRaceConfiguration, RemoteItemReplacesOnlyTheFieldsItHas) {
  foundation::InMemoryRemoteConfig remote;
  remote.SetItem("PiggyRaceConfiguration", {{"m_IsEventEnabled", true}, {"m_EventStartDayOfWeek", "Tuesday"},
                                            {"m_BricksForTier", {500, 700}}});
  const PiggyRaceConfiguration config = PiggyRaceConfiguration::FromRemote(remote);
  EXPECT_TRUE(config.IsEventEnabled());
  EXPECT_EQ(config.EventStartDayOfWeek(), std::chrono::Tuesday);
  EXPECT_EQ(config.BricksForTier(), (std::vector<std::int32_t>{500, 700}));
  EXPECT_EQ(config.CoinsAddedForTier().size(), 50u);
}

}  // namespace
}  // namespace events
