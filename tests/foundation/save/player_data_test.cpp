/*
 * Checks the merge of two copies of a player record with a table of own, other and expected
 * values. Each number takes the larger side independently, so the result may mix both copies,
 * while the flag stays set only if both have it.
 */
#include <gtest/gtest.h>

#include "foundation/save/player_data.h"

namespace {

using foundation::BaseData;
using foundation::PlayerData;

TEST(PlayerRecord, MergeKeepsTheLargerNumbersAndClearsTheFlagWhenEitherCopyDid) {
  struct Side {
    int coins, level, bonus, exotic, stars, charge;
    bool ftue;
  };
  struct Case {
    Side own, other, expected;
  };
  // In the first row coins come from the own side (500 over 300), level from the other (2 over 1),
  // and true with false gives false.
  const Case cases[] = {
      {{500, 1, 0, 0, 2, 0, true}, {300, 2, 1, 0, 1, 3, false}, {500, 2, 1, 0, 2, 3, false}},
      {{300, 9, 4, 2, 0, 1, false}, {500, 1, 5, 1, 7, 0, true}, {500, 9, 5, 2, 7, 1, false}},
      {{10, 1, 1, 1, 1, 1, true}, {10, 1, 1, 1, 1, 1, true}, {10, 1, 1, 1, 1, 1, true}},
  };
  auto fill = [](PlayerData& p, const Side& s) {
    p.SetCoins(s.coins);
    p.SetLevel(s.level);
    p.SetBonusLevel(s.bonus);
    p.SetExoticLevel(s.exotic);
    p.SetStars(s.stars);
    p.SetChargeSpeedPercentageLevel(s.charge);
    p.SetIsFTUE(s.ftue);
  };
  for (const Case& c : cases) {
    PlayerData own;
    PlayerData other;
    fill(own, c.own);
    fill(other, c.other);
    int dirty = 0;
    // Attached after the fill, so the setters' own notifications are not counted.
    own.OnDirty.Add([&](BaseData&) { ++dirty; });
    own.MergeWith(other);
    EXPECT_EQ(own.Coins(), c.expected.coins);
    EXPECT_EQ(own.Level(), c.expected.level);
    EXPECT_EQ(own.BonusLevel(), c.expected.bonus);
    EXPECT_EQ(own.ExoticLevel(), c.expected.exotic);
    EXPECT_EQ(own.Stars(), c.expected.stars);
    EXPECT_EQ(own.ChargeSpeedPercentageLevel(), c.expected.charge);
    EXPECT_EQ(own.IsFTUE(), c.expected.ftue);
    EXPECT_GT(dirty, 0);  // even equal copies mark the record dirty
  }
}

}  // namespace
