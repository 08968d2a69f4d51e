/*
 * Checks how a tuning string of four sections joined by $ (cards, cannons, mobs, champions)
 * becomes override maps, and what takes the place of parts that can't be used. The tests build
 * ArmoryRawConfigurations from a string or a provider, hand it to the card, cannon and mob
 * loaders, then look at the maps and the error log. Two kinds of fallback are told apart: a
 * section that can't be parsed is replaced whole, while a parsed entry with an unusable value is
 * replaced or dropped alone.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "collection/armory_configuration.h"
#include "collection/armory_configuration_provider.h"
#include "collection/armory_quorin_tune_override_loader.h"
#include "collection/armory_raw_configurations.h"
#include "engine/log/log.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"

namespace collection {
namespace {

// The tests count log entries by these three texts, so a message reworded in a loader has to be
// changed here as well.
const char* kCardError = "Trying to load card configuration that is wrong formatted";
const char* kCannonError = "Trying to load a cannon configuration that is wrong formatted";
const char* kMobError = "Trying to load a mob configuration that is wrong formatted";

// One mob entry with id and 26 values, every factor 1 and every integer `stat`.
std::string MobEntry(int id, int stat, const std::string& speed = "1") {
  // The id is field 0, so pos equals the field's index within the entry, and the result has 27
  // fields.
  std::string s = std::to_string(id);
  for (int pos = 1; pos <= 26; ++pos) {
    // Positions 11, 13 and so on up to 25 are the eight integers. Position 5 is the speed factor:
    // MobEntry(3, 10, "2.5") is read back below as BaseSpeedModifier 2.5.
    const bool integer = pos >= 11 && pos % 2 == 1;
    s += ";";
    s += integer ? std::to_string(stat) : (pos == 5 ? speed : std::string("1"));
  }
  return s;
}

std::string Tuning(const std::string& cards, const std::string& cannons, const std::string& mobs) {
  // An empty argument still leaves its $ in place, so an empty mob text gives four sections with
  // the third one empty, unlike a string that stops early.
  return cards + "$" + cannons + "$" + mobs + "$0;|1;";
}

TEST(ArmoryTuningDefaults, BuiltInStringLoadsEverySection) {
  engine::log::Capture log;
  ArmoryRawConfigurations raw(DefaultArmoryTuningString());
  auto cards = CardsArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto cannons = CannonArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto mobs = MobArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);

  // The sizes 17, 7 and 7 are also how the fallback tests recognise a built-in section, so a
  // change in the number of built-in entries touches those tests too.
  ASSERT_EQ(cards.size(), 17u);
  // The fields are id, reference id, unlock section, first price, percent per level and maximum
  // level. Card 7 starts at 10000 and grows by 10 percent a level up to level 50.
  EXPECT_EQ(cards.at(7), (CardQuorinTuneOverrideParameters{7, 7, 125, 10000, 10, 50}));
  EXPECT_EQ(cards.at(20), (CardQuorinTuneOverrideParameters{20, 2, 23, 4500, 10, 50}));
  ASSERT_EQ(cannons.size(), 7u);
  for (const auto& [id, c] : cannons) EXPECT_FLOAT_EQ(c.FireRateIncrease, 2.0f) << id;
  ASSERT_EQ(mobs.size(), 7u);
  const auto& m2 = mobs.at(2);
  EXPECT_FLOAT_EQ(m2.BaseCannonFireRateModifier, 0.75f);
  EXPECT_FLOAT_EQ(m2.SpeedModifierMultiplier, 1.005f);
  EXPECT_EQ(m2.BaseHealth, 125);
  EXPECT_FLOAT_EQ(m2.HealthMultiplier, 1.05f);
  EXPECT_EQ(m2.BasePushPower, 125);
  EXPECT_EQ(m2.BaseGiantHealthIncrease, 400);
  EXPECT_EQ(m2.BaseGiantPushPower, 300);
  EXPECT_EQ(m2.BaseGiantDamageToStructures, 200);
  EXPECT_FLOAT_EQ(m2.GiantDamageToStructuresMultiplier, 1.0f);
  EXPECT_EQ(raw.ChampionRawConfigurations(), "0;|1;|2;");
}

TEST(ArmoryTuningDefaults, RemoteItemDefaultsAndJson) {
  ArmoryConfiguration c;
  EXPECT_EQ(c.CardsCannonsMobsChampionsConfig, DefaultArmoryTuningString());
  EXPECT_EQ(c.BoosterPackDropChances(), "0.5;0.75;1");
  EXPECT_EQ(c.BoosterPackAmountOfCardTypesRange(), (IntRange{1, 9}));
  EXPECT_EQ(c.BoosterPackAmountOfCardsRange(), (IntRange{2, 10}));

  engine::log::Capture log;
  // A key that is absent keeps its default silently, while one of the wrong type keeps it with an
  // error. Only the drop chances are mistyped, a number for a string, hence exactly one error.
  ArmoryConfiguration parsed =
      nlohmann::json::parse(R"({"AreChampionsEnabled": true, "CardDropsPackDropChances": 3})");
  EXPECT_TRUE(parsed.IsChampionFeatureEnabled());
  EXPECT_EQ(parsed.CardDropsPackDropChances, "0.5;0.75;1");  // wrong type keeps the default
  EXPECT_EQ(parsed.CardsCannonsMobsChampionsConfig, DefaultArmoryTuningString());
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
}

// Each case breaks one section; that section falls back whole with its own message once and
// the other sections keep their tuned values.
struct BrokenSection {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string cards, cannons, mobs;
  // Also tells the test which section is broken, and so which map should have the built-in size.
  const char* expectedError;
};

class ArmoryTuningFallback : public ::testing::TestWithParam<BrokenSection> {};

TEST_P(ArmoryTuningFallback, OnlyTheBrokenSectionFallsBack) {
  const BrokenSection& c = GetParam();
  engine::log::Capture log;
  ArmoryRawConfigurations raw(Tuning(c.cards, c.cannons, c.mobs));
  auto cards = CardsArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto cannons = CannonArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto mobs = MobArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();

  // Counting all errors besides the expected one shows that the two intact sections loaded without
  // a message.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  EXPECT_EQ(log.Count(c.expectedError), 1u);
  // Wrapped in std::string because == between two const char* compares addresses, not text.
  const bool cardsBroken = std::string(c.expectedError) == kCardError;
  const bool cannonsBroken = std::string(c.expectedError) == kCannonError;
  const bool mobsBroken = std::string(c.expectedError) == kMobError;
  EXPECT_EQ(cards.size(), cardsBroken ? 17u : 1u);
  EXPECT_EQ(cannons.size(), cannonsBroken ? 7u : 1u);
  if (cannonsBroken) {
    EXPECT_FLOAT_EQ(cannons.at(1).FireRateIncrease, 2.0f);
  }
  EXPECT_EQ(mobs.size(), mobsBroken ? 7u : 1u);
  if (mobsBroken) {
    EXPECT_EQ(mobs.at(1).BaseHealth, 75);
  }
}

const std::string kCard = "9;1;0;100;5;20";
const std::string kCannon = "3;7.5";
const std::string kMob = MobEntry(42, 10);

// A repeated card id spoils the section, just as a missing or non-numeric field does. A comma is
// no decimal point, and a trailing bar counts as one more, empty entry. The fractional mob row has
// 10.5 at position 11, an integer field, and isn't cut to 10. An empty mob section is an error,
// not a wish for no mobs.
INSTANTIATE_TEST_SUITE_P(
    Sections, ArmoryTuningFallback,
    ::testing::Values(BrokenSection{"CardWithFiveValues", "9;1;0;100;5", kCannon, kMob, kCardError},
                      BrokenSection{"CardTwice", kCard + "|" + kCard, kCannon, kMob, kCardError},
                      BrokenSection{"CardNotANumber", "9;1;x;100;5;20", kCannon, kMob, kCardError},
                      BrokenSection{"CannonEmptyValue", kCard, "1;", kMob, kCannonError},
                      BrokenSection{"CannonCommaDecimal", kCard, "1;2,5", kMob, kCannonError},
                      BrokenSection{"CannonTrailingBar", kCard, kCannon + "|", kMob, kCannonError},
                      BrokenSection{"MobTooFewValues", kCard, kCannon, "1;1;1", kMobError},
                      BrokenSection{"MobHealthFraction", kCard, kCannon,
                                    "1;1;1;1;1;1;1;1;1;1;1;10.5;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1",
                                    kMobError},
                      BrokenSection{"MobEmpty", kCard, kCannon, "", kMobError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArmoryTuningParse, ExtraValuesIgnoredAndInvariantNumbers) {
  engine::log::Capture log;
  // Fields past the known ones are skipped even when they aren't numbers, like 99 and junk after
  // the card's six. Spaces around a number, an exponent and a leading plus are accepted, so " 4 ;
  // 1.5e1 " sets cannon 4 to 15.
  ArmoryRawConfigurations raw(
      Tuning(kCard + ";99;junk", " 4 ; 1.5e1 |5;+0.25", MobEntry(3, 10, "2.5") + ";extra"));
  auto cards = CardsArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto cannons = CannonArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto mobs = MobArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  EXPECT_EQ(cards.at(9), (CardQuorinTuneOverrideParameters{9, 1, 0, 100, 5, 20}));
  EXPECT_FLOAT_EQ(cannons.at(4).FireRateIncrease, 15.0f);
  EXPECT_FLOAT_EQ(cannons.at(5).FireRateIncrease, 0.25f);
  EXPECT_FLOAT_EQ(mobs.at(3).BaseSpeedModifier, 2.5f);
  EXPECT_EQ(mobs.at(3).BaseGiantDamageToStructures, 10);
}

// A section that parses keeps its good entries; an entry with a value that cannot be meant is
// replaced by the built-in entry of its id, or dropped when the built-in section has none.
TEST(ArmoryTuningValues, UnusableValuesFallBackPerEntry) {
  struct Case {
    std::string mob;
    bool replacedByBuiltIn;
  };
  const Case cases[] = {
      {MobEntry(1, 10, "nan"), true},   // NaN speed factor
      {MobEntry(2, 10, "inf"), true},   // infinite
      {MobEntry(3, 10, "-1"), true},    // negative divisor
      {MobEntry(4, 10, "1e30"), true},  // far out of range
      {MobEntry(5, -5), true},          // negative health and damage
      {MobEntry(6, 0), true},           // a unit without life
      {MobEntry(77, 10, "0"), false},   // no built-in entry: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mob);
    engine::log::Capture log;
    // The good entry 50 shares the section with the bad one. A fallback of the whole section would
    // give 7 entries instead of the 2 or 1 expected below.
    ArmoryRawConfigurations raw(Tuning(kCard, kCannon, c.mob + "|" + MobEntry(50, 10)));
    auto mobs = MobArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    EXPECT_EQ(log.Count(kMobError), 0u);
    EXPECT_EQ(mobs.at(50).BaseHealth, 10);  // the good entry survives
    ASSERT_EQ(mobs.size(), c.replacedByBuiltIn ? 2u : 1u);
    if (c.replacedByBuiltIn) {
      // Ids 1 to 6 sort before 50, so the first element of the map is the replaced entry.
      const int id = mobs.begin()->first;
      // The overload with an argument parses the text it is given, here the built-in mob section.
      // The log counts are checked before this, so messages from these extra loads don't matter.
      auto builtIn = MobArmoryQuorinTuneOverrideLoader(ArmoryRawConfigurations(""))
                         .LoadCardOverrideUpgradesParameters(
                             ArmoryRawConfigurations("").DefaultMobRawConfigurations());
      EXPECT_EQ(mobs.begin()->second, builtIn.at(id));
    }
  }

  engine::log::Capture log;
  // Four bad values with one error each: card 1 has price -3, card 2 has maximum level 0, cannon 7
  // is nan and cannon 3 is negative. The mob section isn't loaded here and adds nothing to the
  // count.
  ArmoryRawConfigurations raw(Tuning("1;5;0;-3;10;50|2;2;3;2000;10;0", "7;nan|3;-2", kMob));
  auto cards = CardsArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto cannons = CannonArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 4u);
  EXPECT_EQ(cards.at(1).InitialPrice, 4000);  // built-in entry of card 1
  EXPECT_EQ(cards.at(2).MaxLevel, 50);
  EXPECT_FLOAT_EQ(cannons.at(7).FireRateIncrease, 2.0f);
  EXPECT_FLOAT_EQ(cannons.at(3).FireRateIncrease, 2.0f);
}

TEST(ArmoryTuningSplit, ShortStringLoadsPresentSectionsAndFallsBackForTheRest) {
  engine::log::Capture log;
  // With a single $ the split finds two sections and reports that; the mob loader then reports its
  // absent section with the same message as for a malformed one.
  ArmoryRawConfigurations raw(kCard + "$" + kCannon);
  auto cards = CardsArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto cannons = CannonArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  auto mobs = MobArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  EXPECT_EQ(cards.size(), 1u);
  EXPECT_EQ(cannons.size(), 1u);
  EXPECT_EQ(mobs.size(), 7u);
  EXPECT_EQ(log.Count(kMobError), 1u);
  EXPECT_TRUE(log.Contains("2 sections instead of 4"));
}

TEST(ArmoryConfigurationProviderTest, OverrideAssetInForceIsSplitInstead) {
  ArmoryCheatConfiguration cheat;
  ArmoryConfiguration remote;
  remote.CardsCannonsMobsChampionsConfig = Tuning(kCard, kCannon, kMob);
  remote.AreChampionsEnabled = true;
  ArmoryConfigurationProvider provider(cheat, remote);
  EXPECT_TRUE(provider.Config().IsChampionFeatureEnabled());
  EXPECT_EQ(ArmoryRawConfigurations(provider).CannonRawConfigurations(), kCannon);

  // The provider was built before these writes and still follows them, so it refers to the
  // caller's cheat object, which must outlive it.
  cheat.m_ShouldOverrideQuorinTune = true;
  cheat.m_CardsCannonsMobsChampionsConfig = Tuning(kCard, "8;4", kMob);
  // The cheat asset replaces the remote configuration whole, not field by field: champions go off
  // although the remote item turned them on, and the difficulty addition is the asset's own 4.
  EXPECT_FALSE(provider.Config().IsChampionFeatureEnabled());
  EXPECT_FLOAT_EQ(provider.Config().CannonDifficultyAdditionAtMaxCannonLevel(), 4.0f);
  ArmoryRawConfigurations raw(provider);
  auto cannons = CannonArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters();
  EXPECT_FLOAT_EQ(cannons.at(8).FireRateIncrease, 4.0f);
}

TEST(ArmoryConfigurationProviderTest, RemoteItemThroughThePublisherFacade) {
  platform::RemoteConfigStore store = platform::RemoteConfigStore::FromText(
      R"({"ArmoryConfiguration": {"AreChampionUltimatesEnabled": true,
                                  "CardsCannonsMobsChampionsConfig": "1;1;0;10;5;9$2;3$$"}})");
  platform::QuorinZemba facade(store);
  ArmoryCheatConfiguration cheat;
  auto provider = ArmoryConfigurationProvider::FromRemote(cheat, facade);
  EXPECT_TRUE(provider.Config().AreUltimatesEnabled());
  EXPECT_EQ(provider.Config().BoosterPackDropChances(), "0.5;0.75;1");
  // Capturing starts after the provider is built, so only messages from splitting and loading are
  // counted.
  engine::log::Capture log;
  ArmoryRawConfigurations raw(provider);
  EXPECT_EQ(CardsArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters().size(),
            1u);
  EXPECT_EQ(MobArmoryQuorinTuneOverrideLoader(raw).LoadCardOverrideUpgradesParameters().size(),
            7u);  // empty mob section: the built-in one
  EXPECT_EQ(log.Count(kMobError), 1u);
}

TEST(ArmoryConfigurationProviderTest, NonFiniteDifficultyAdditionIsReplaced) {
  ArmoryCheatConfiguration cheat;
  ArmoryConfiguration remote;
  remote.CannonDifficultyAdditionMaxLevel = std::numeric_limits<float>::quiet_NaN();
  // Capturing starts before the provider is built, so an error logged by its constructor counts
  // too.
  engine::log::Capture log;
  ArmoryConfigurationProvider provider(cheat, remote);
  EXPECT_FLOAT_EQ(provider.Config().CannonDifficultyAdditionAtMaxCannonLevel(), 0.0f);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
}

}  // namespace
}  // namespace collection
