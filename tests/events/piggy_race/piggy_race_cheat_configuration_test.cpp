// The race's developer override assets: the providers' choice between them and the remote
// items, read at every access; what an asset's text makes of the race (and what it cannot);
// and the shipped assets the game loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/log/log.h"
#include "events/piggy_race/piggy_race_cheat_configuration.h"
#include "piggy_race_fixture.h"

namespace events {
namespace {

using namespace test_support;
using nlohmann::json;

// The provider sees later changes to the cheat asset it was built with, so flipping the flag needs
// no new provider. The test changes that one asset step by step, and the order of its checks
// matters.
TEST(PiggyRaceConfigurationProvider, TheFlagChoosesTheSourceAtEveryRead) {
  PiggyRaceRemoteItem item;
  item.m_IsEventEnabled = true;
  item.m_EventStartDayOfWeek = "Wednesday";
  PiggyRaceCheatConfiguration cheat;
  cheat.m_DurationInHours = 5;
  PiggyRaceConfigurationProvider provider(cheat, PiggyRaceConfiguration(item));

  // Clear: the remote item, whatever the asset holds.
  EXPECT_TRUE(provider.IsEventEnabled());
  EXPECT_EQ(provider.EventStartDayOfWeek(), std::chrono::Wednesday);
  // 96 hours is the remote item's default; the 5 set on the asset has no effect while the flag is
  // clear.
  EXPECT_FLOAT_EQ(provider.DurationInHours(), 96.0f);

  // Set on a new asset: the race is off and its tables are the remote defaults.
  cheat.m_ShouldOverrideQuorinTune = true;
  // Only the override flag was set, and a new asset has its own enabled flag off, so the race
  // stops although the remote item enables it.
  EXPECT_FALSE(provider.IsEventEnabled());
  const PiggyRaceConfiguration defaults;
  EXPECT_EQ(provider.BricksForTier(), defaults.BricksForTier());
  EXPECT_EQ(provider.CoinsAddedForTier(), defaults.CoinsAddedForTier());
  EXPECT_EQ(provider.StarsAddedForTier(), defaults.StarsAddedForTier());
  EXPECT_EQ(provider.PrizeShares(), defaults.PrizeShares());
  EXPECT_EQ(provider.StarsPrizeForPosition(), defaults.StarsPrizeForPosition());
  cheat.m_IsEventEnabled = true;
  EXPECT_TRUE(provider.IsEventEnabled());
  // An asset's weekday starts out as Sunday, unlike the remote default of Friday, so an override
  // that sets no day moves the race.
  EXPECT_EQ(provider.EventStartDayOfWeek(), std::chrono::Sunday);
  EXPECT_FLOAT_EQ(provider.DurationInHours(), 5.0f);
  cheat.m_SlotsPerTier = 4;
  // The inverse follows the slot count at the time of reading: 1 / 4 = 0.25.
  EXPECT_FLOAT_EQ(provider.SlotsPerTierInverse(), 0.25f);

  cheat.m_ShouldOverrideQuorinTune = false;
  EXPECT_FLOAT_EQ(provider.DurationInHours(), 96.0f) << "cleared again: the remote item at once";
}

TEST(PiggyRaceCheatConfiguration, AssetTextAndWhatTheRaceCannotRunOn) {
  engine::log::SetConsoleEnabled(false);
  // Supplies the default tables that rejected ones are compared with. The checks below capture it
  // by reference, so it has to outlive them.
  const PiggyRaceCheatConfiguration fresh;
  // Each case holds an asset's JSON, whether loading it must log an error, and what the loaded
  // asset then answers.
  const struct {
    const char* name;
    json asset;
    bool logged;
    std::function<void(const PiggyRaceCheatConfiguration&)> check;
  } cases[] = {
      {"fields as written",
       {{"m_ShouldOverrideQuorinTune", true}, {"m_IsEventEnabled", true}, {"m_EventStartDayOfWeek", 3},
        {"m_EventStartHour", 18.5}, {"m_DurationInHours", 2}, {"m_NumberOfParticipants", 9},
        {"m_BricksForTier", {10, 20}}, {"m_SlotsPerTier", 4}, {"m_ForceTimeSinceLastUpdate", true},
        {"m_TimeSinceLastUpdateInMinutes", 60}},
       false,
       [](const PiggyRaceCheatConfiguration& c) {
         EXPECT_TRUE(c.m_ShouldOverrideQuorinTune);
         // Weekday numbers count from Sunday as 0, so 3 is Wednesday and 7 lies outside the week.
         EXPECT_EQ(c.EventStartDayOfWeek(), std::chrono::Wednesday);
         EXPECT_FLOAT_EQ(c.EventStartHour(), 18.5f);
         EXPECT_EQ(c.NumberOfParticipants(), 9);
         EXPECT_EQ(c.BricksForTier(), (std::vector<std::int32_t>{10, 20}));
         EXPECT_FLOAT_EQ(c.SlotsPerTierInverse(), 0.25f);
         EXPECT_EQ(c.TimeSinceLastUpdateInMinutes(), 60);
       }},
      {"a weekday by its name", {{"m_EventStartDayOfWeek", "Friday"}}, false,
       [](const PiggyRaceCheatConfiguration& c) { EXPECT_EQ(c.EventStartDayOfWeek(), std::chrono::Friday); }},
      {"a weekday outside the week", {{"m_EventStartDayOfWeek", 7}}, true,
       [](const PiggyRaceCheatConfiguration& c) { EXPECT_EQ(c.EventStartDayOfWeek(), std::chrono::Sunday); }},
      {"negative hours", {{"m_DurationInHours", -4}}, true,
       [](const PiggyRaceCheatConfiguration& c) { EXPECT_FLOAT_EQ(c.DurationInHours(), 0.0f); }},
      {"a tier of no bricks would never be climbed", {{"m_BricksForTier", {1000, 0}}}, true,
       [&](const PiggyRaceCheatConfiguration& c) { EXPECT_EQ(c.BricksForTier(), fresh.BricksForTier()); }},
      {"a share above 1", {{"m_PrizeShares", {0.5, 1.5}}}, true,
       [&](const PiggyRaceCheatConfiguration& c) { EXPECT_EQ(c.PrizeShares(), fresh.PrizeShares()); }},
      {"no slots in an overriding asset", {{"m_ShouldOverrideQuorinTune", true}, {"m_SlotsPerTier", 0}}, true,
       [](const PiggyRaceCheatConfiguration& c) { EXPECT_FLOAT_EQ(c.SlotsPerTierInverse(), 0.1f); }},
      {"no slots in an asset left off", {{"m_SlotsPerTier", 0}}, false,
       [](const PiggyRaceCheatConfiguration& c) { EXPECT_FLOAT_EQ(c.SlotsPerTierInverse(), 0.0f); }},
      {"a field of the wrong type", {{"m_NumberOfParticipants", "many"}}, true,
       [](const PiggyRaceCheatConfiguration& c) { EXPECT_EQ(c.NumberOfParticipants(), 0); }},
      {"not an object", json::array(), true,
       [](const PiggyRaceCheatConfiguration& c) { EXPECT_FALSE(c.m_ShouldOverrideQuorinTune); }},
  };
  // Bad values are repaired in different ways. Weekday 7 becomes Sunday and -4 hours becomes 0,
  // but one bad entry discards a whole table, so {1000, 0} gives back the defaults. Zero slots is
  // an error, answered with 0.1 as for ten slots, only when the asset overrides; left off, it
  // quietly gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, opened before the load, so that an error from one asset can't
    // count for the next.
    engine::log::Capture log;
    const PiggyRaceCheatConfiguration asset = PiggyRaceCheatConfiguration::FromJson(c.asset);
    // Only whether something was logged is compared, not how many messages there were.
    EXPECT_EQ(log.Count(engine::log::Level::Error) > 0, c.logged);
    c.check(asset);
  }
}

// A forced interval advances the simulated rivals by it at every update, however much real
// time has passed since the last one.
TEST(PiggyRaceCheatConfiguration, AForcedIntervalAdvancesTheRivalsByItAlone) {
  // The race opens on Friday at 20:00 and lasts 96 hours, until Tuesday at 20:00, with each update
  // forced to count as 60 minutes.
  PiggyRaceCheatConfiguration cheat = PiggyRaceCheatConfiguration::FromJson(
      {{"m_ShouldOverrideQuorinTune", true}, {"m_IsEventEnabled", true}, {"m_EventStartDayOfWeek", 5},
       {"m_EventStartHour", 20}, {"m_DurationInHours", 96}, {"m_NumberOfParticipants", 20},
       {"m_InitialAverageBricksPerDay", 13000}, {"m_BotMeanSpeedFactor", 1.0}, {"m_BotStandardDeviation", 0.25},
       {"m_SlotsPerTier", 10}, {"m_ForceTimeSinceLastUpdate", true}, {"m_TimeSinceLastUpdateInMinutes", 60}});
  PiggyRaceConfigurationProvider provider(cheat, PiggyRaceConfiguration());
  // Each run starts a race in a fixture of its own, so the runs differ only in the clock step and
  // the number of updates. The result is the stored list of rivals, compared as JSON.
  auto rivalsAfter = [&](std::chrono::minutes realTime, int updates) {
    RaceFixture f;
    f.configInForce = &provider;
    // 6 January 2024 is a Saturday, so 10:00 is 14 hours into the race and joining is possible.
    f.clock.Set(At(2024, 1, 6, 10));
    PiggyRaceManager& race = f.Start();
    race.JoinEvent();
    EXPECT_TRUE(race.IsPlayerOnEvent());
    for (int i = 0; i < updates; ++i) {
      // The clock moves before the update, so a race that measured real time would see the whole
      // step.
      f.clock.Set(f.clock.now + realTime);
      race.UpdateParticipants();
    }
    return f.data.ToJson()["m_OtherParticipants"];
  };
  const json afterAQuickUpdate = rivalsAfter(std::chrono::minutes(5), 1);
  // 3 * 24 * 60 is three days, which ends on Tuesday at 10:00, still before the race closes. Five
  // minutes and three days must leave the rivals in exactly the same place.
  EXPECT_EQ(afterAQuickUpdate, rivalsAfter(std::chrono::minutes(3 * 24 * 60), 1));
  // Without this and the next check, rivals that never moved would also pass the equality above.
  EXPECT_NE(afterAQuickUpdate, rivalsAfter(std::chrono::minutes(5), 0)) << "the hour moved them";
  EXPECT_NE(afterAQuickUpdate, rivalsAfter(std::chrono::minutes(5), 2)) << "each update adds its hour";
}

TEST(PiggyRaceBackendConfigurationProvider, TheAssetSwitchesTheServerRaceOffOverTheRemoteItem) {
  PiggyRaceBackendConfiguration remote;
  remote.m_IsFeatureEnabled = true;
  PiggyRaceBackendCheatConfiguration cheat;
  PiggyRaceBackendConfigurationProvider provider(cheat, remote, true);
  EXPECT_TRUE(provider.IsFeatureEnabled());
  // A new backend asset has its feature flag off, so setting the override alone turns off what the
  // remote item turned on.
  cheat.m_ShouldOverrideQuorinTune = true;
  EXPECT_FALSE(provider.IsFeatureEnabled()) << "the race is simulated while the asset says so";
}

// The shipped assets load as their own type, with their flags off (a player's game never runs
// on them), and the rival pool holds enough distinct rivals for a race of the default size.
TEST(PiggyRaceAssets, ShippedAssetsLoadAndTheRivalPoolFillsARace) {
  engine::log::SetConsoleEnabled(false);
  // Stays open through both loads, so the count of 0 further down covers the two assets together.
  engine::log::Capture log;
  // Parsing with exceptions off turns a missing file or broken JSON into a discarded value, which
  // then fails the is_object checks instead of throwing. The paths are relative, so the test
  // depends on its working directory.
  auto load = [](const char* path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
  };
  const json race = load("assets/events/PiggyRaceCheatConfiguration.json");
  const json backend = load("assets/events/PiggyRaceBackendCheatConfiguration.json");
  ASSERT_TRUE(race.is_object());
  ASSERT_TRUE(backend.is_object());
  EXPECT_FALSE(PiggyRaceCheatConfiguration::FromJson(race).m_ShouldOverrideQuorinTune);
  const auto debug = PiggyRaceBackendCheatConfiguration::FromJson(backend);
  EXPECT_FALSE(debug.m_ShouldOverrideQuorinTune);
  // Has to be an ASSERT, since the next line dereferences the optional text.
  ASSERT_TRUE(debug.DebugConfigJson());
  EXPECT_TRUE(json::parse(*debug.DebugConfigJson(), nullptr, false).is_object()) << "the text is a configuration";
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);

  const json pool = load("assets/online/RivalsGenerator.json");
  std::set<std::string> names;
  // The set counts a repeated name once, and all rivals without a name together as one, so only
  // distinct rivals fill the race.
  for (const json& rival : pool.at("m_RivalsPool")) names.insert(rival.value("m_Name", std::string()));
  // The size is cast to a signed type to match the default count, avoiding a mixed-sign
  // comparison.
  EXPECT_GE(static_cast<std::int32_t>(names.size()), PiggyRaceRemoteItem::DefaultNumberOfParticipants);
}

}  // namespace
}  // namespace events
