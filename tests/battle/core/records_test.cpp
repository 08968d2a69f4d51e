// Swap-remove lookup, unit kinds by type and the stat-for-level rule.

#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/core/array_fast_lookup.h"
#include "battle/core/movement_opti.h"
#include "battle/core/unit_data.h"

namespace battle {
namespace {

// Checks the plain value rules the simulation rests on, with no controller or engine: a pointer
// lookup with swap-remove, statistics resolved per unit type, growth per level, and which boosts
// outlive their unit. The lookup tests hand in addresses of local items, and membership and
// position are judged by address, never by value. The unit data tests build their input from two
// shared helpers, so changing a number in either one moves the expected values of several tests at
// once.
struct Item {
  int v;
};

TEST(ArrayFastLookupTest, RemovalMovesTheLastElementIntoTheHole) {
  Item a{1}, b{2}, c{3};
  ArrayFastLookup<Item> lookup(10);
  ASSERT_TRUE(lookup.Add(&a));
  ASSERT_TRUE(lookup.Add(&b));
  ASSERT_TRUE(lookup.Add(&c));
  EXPECT_FALSE(lookup.Add(&b));
  EXPECT_EQ(lookup.Count(), 3);

  // Swap-remove does not keep order: [a, b, c] without a becomes [c, b]. The stored position of c
  // has to follow it to 0, or a later Find or Remove of c would act on the wrong slot.
  EXPECT_TRUE(lookup.Remove(&a));
  ASSERT_EQ(lookup.Count(), 2);
  EXPECT_EQ(lookup[0], &c);
  EXPECT_EQ(lookup[1], &b);
  EXPECT_EQ(lookup.Find(&c), 0);
  EXPECT_EQ(lookup.Find(&a), -1);
  EXPECT_FALSE(lookup.Remove(&a));
  // The index equal to Count is one past the end, so it is refused rather than removing a stale
  // slot.
  EXPECT_FALSE(lookup.RemoveAt(lookup.Count()));

  ArrayFastLookup<Item> other(10);
  other.Add(&a);
  other.Add(&b);
  other.Add(&c);
  EXPECT_TRUE(other.Remove(&c));  // removing the last keeps the order
  ASSERT_EQ(other.Count(), 2);
  EXPECT_EQ(other[0], &a);
  EXPECT_EQ(other[1], &b);
  // Removal by index goes through the same swap: [a, b] becomes [b], and b is then found at 0.
  EXPECT_TRUE(other.RemoveAt(0));
  EXPECT_EQ(other[0], &b);
  EXPECT_EQ(other.Find(&b), 0);
}

TEST(ArrayFastLookupTest, CapacityDoublesWhenFullAndSurvivesClear) {
  std::vector<Item> items(11);
  ArrayFastLookup<Item> lookup(10);
  for (int i = 0; i < 10; ++i) lookup.Add(&items[static_cast<std::size_t>(i)]);
  EXPECT_EQ(lookup.Capacity(), 10);
  // The eleventh item does not fit in 10 slots, so the capacity goes from 10 to 20 and the new
  // item lands at index 10.
  lookup.Add(&items[10]);
  EXPECT_EQ(lookup.Capacity(), 20);
  EXPECT_EQ(lookup.Count(), 11);
  EXPECT_EQ(lookup[10], &items[10]);
  lookup.Clear();
  EXPECT_EQ(lookup.Count(), 0);
  EXPECT_EQ(lookup.Capacity(), 20);
  EXPECT_FALSE(lookup.Exist(&items[0]));
  // Add refuses an item that is already held, so success here shows that Clear forgot the
  // memberships as well as the count.
  EXPECT_TRUE(lookup.Add(&items[0]));
}

// The first entry is the default and the list holds the named alternatives. The numbers in an
// entry are base speed, boost speed and boost duration, in that order.
UnitDefinition Definition() {
  UnitDefinition d;
  d.m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"General", 4.0f, 20.0f, 0.5f},
                                             {UnitSpeedConfig{"AI_Specific", 6.0f, 30.0f, 1.0f}});
  return d;
}

UnitParameters Parameters() {
  // level, health, damageToUnits, damageToStructures, pushPower, giantHealthIncrease,
  // giantDamageIncreaseToUnits, speed, boostDuration, boostSpeed, giantPushPower,
  // giantDamageToStructures
  return UnitParameters(3, 10, 4, 8, 1, 20, 6, 1.5f, 2.0f, 0.5f, 7, 5);
}

// For STRONGER each of the four statistics is three times the normal one: 10, 4, 8, 1 become 30,
// 12, 24, 3. For GIANT life is 10 + 20 and unit damage 4 + 6, while 5 and 7 are taken as they are.
// Speed and boost values come out the same for each type listed.
TEST(UnitDataTest, StatisticsByType) {
  struct Case {
    UnitType type;
    int life, damage, structures, push;
  } cases[] = {
      {UnitType::NORMAL, 10, 4, 8, 1},
      {UnitType::CHAMPION, 10, 4, 8, 1},
      {UnitType::GIANT, 30, 10, 5, 7},  // increases add; structures and push replace
      {UnitType::STRONGER, 30, 12, 24, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    UnitData data(Definition(), Parameters(), c.type);
    EXPECT_EQ(data.DefaultMaxLife(), c.life);
    EXPECT_EQ(data.DamageToUnits(), c.damage);
    EXPECT_EQ(data.DamageToStructures(), c.structures);
    EXPECT_EQ(data.PushPower(), c.push);
    EXPECT_EQ(data.Level(), 3);
    EXPECT_FLOAT_EQ(data.Speed(), 6.0f);          // 4 x 1.5
    EXPECT_FLOAT_EQ(data.BoostDuration(), 1.0f);  // 0.5 x 2
    EXPECT_FLOAT_EQ(data.BoostSpeed(), 10.0f);    // 20 x 0.5
  }
}

// The constructor itself must throw; reaching the line after it is the failure. The message is
// matched in part, so its wording around the searched text may change.
TEST(UnitDataTest, ZombieAndUnknownTypesAreRefused) {
  for (UnitType t : {UnitType::ZOMBIE, static_cast<UnitType>(9)}) {
    try {
      UnitData data(Definition(), Parameters(), t);
      ADD_FAILURE() << "resolved an unsupported type";
    } catch (const std::out_of_range& e) {
      EXPECT_NE(std::string(e.what()).find("Unit type is not supported"), std::string::npos);
    }
  }
}

TEST(UnitDataTest, SpeedEntryFollowsTheCurrentNameOrTheDefault) {
  // The named entry has base speed 6, times the 1.5 of the parameters gives 9. An unknown or empty
  // name falls back to the default entry, 4 x 1.5 = 6.
  EXPECT_FLOAT_EQ(UnitData(Definition(), Parameters(), UnitType::NORMAL, "AI_Specific").Speed(),
                  9.0f);
  EXPECT_FLOAT_EQ(UnitData(Definition(), Parameters(), UnitType::NORMAL, "Unknown").Speed(), 6.0f);
  EXPECT_FLOAT_EQ(UnitData(Definition(), Parameters(), UnitType::NORMAL, "").Speed(), 6.0f);
}

struct FakeVisual : IUnitVisualDefinition {
  int loads = 0;
  void LoadAnimations() override { ++loads; }
  void UnloadAnimations() override {}
};

TEST(UnitDataTest, MobLookComesFromParametersOnlyForNormalAndStronger) {
  MobDefinition def;
  auto original = std::make_shared<FakeVisual>();
  auto card = std::make_shared<FakeVisual>();
  def.m_OriginalVisualDefinition = original;
  MobParameters p;
  p.VisualDefinition = card;
  EXPECT_EQ(MobData(def, p, UnitType::NORMAL).VisualDefinition(), card);
  EXPECT_EQ(MobData(def, p, UnitType::STRONGER).VisualDefinition(), card);
  MobData giant(def, p, UnitType::GIANT);
  EXPECT_EQ(giant.VisualDefinition(), original);
  // Loading is forwarded to whichever visual was chosen, so for a giant the count rises on the
  // definition's visual.
  giant.LoadAnimations();
  EXPECT_EQ(original->loads, 1);
}

// The value is base x growth^(level - 1), and level 0 counts as level 1. Rounding comes last, on
// the exact value: level 3 is 4.5 and rounds to 4, yet level 4 is 6.75 and rounds to 7, whereas
// growing the rounded 4 would give 6.
TEST(StatForLevelTest, GrowsPerLevelAndRoundsHalvesToEven) {
  struct Case {
    int level;
    float exact;
    std::int32_t rounded;
  } cases[] = {{0, 2.0f, 2}, {1, 2.0f, 2}, {2, 3.0f, 3}, {3, 4.5f, 4}, {4, 6.75f, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_FLOAT_EQ(StatForLevel(2.0f, 1.5f, c.level), c.exact);
    EXPECT_EQ(StatForLevel(std::int32_t{2}, 1.5f, c.level), c.rounded);
  }
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-2.5f), -2);
  // A value beyond the 32-bit range is clamped to the largest integer, since converting it
  // directly would be undefined behaviour.
  EXPECT_EQ(RoundToInt(1e20f), 2147483647);
}

TEST(BoostSourceTest, OnlyHitBoostKeepsBoostingAfterDeath) {
  EXPECT_FALSE(ShouldContinueBoostingWhenUnitDies(BoostSource::Shoot));
  EXPECT_TRUE(ShouldContinueBoostingWhenUnitDies(BoostSource::HitBoost));
  EXPECT_FALSE(ShouldContinueBoostingWhenUnitDies(BoostSource::Turbo));
}

}  // namespace
}  // namespace battle
