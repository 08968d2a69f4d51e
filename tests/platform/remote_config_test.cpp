/*
 * Checks how remote configuration reaches the game: a store takes JSON text or a file, the facade
 * reads typed items from it, and whatever is absent or malformed falls back to coded defaults. The
 * larger part is a table with one row for each item type. The last test reads each row without a
 * file and again with a single field overridden, and compares the results as JSON with a tolerance
 * for float rounding. Log captures show which failures were reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <functional>
#include <string>
#include <vector>

#include "support/fresh_folder.h"
#include "battle/defence/player_death_configuration.h"
#include "collection/armory_configuration.h"
#include "collection/card_upgraders.h"
#include "collection/skipets_manager.h"
#include "engine/log/log.h"
#include "foundation/config/remote_config_items.h"
#include "home/diorama_progression_descriptor.h"
#include "home/i_diorama_bonus_coins.h"
#include "level/cameras/gameplay_camera_settings.h"
#include "level/cannon/player_tank.h"
#include "level/flow_difficulty.h"
#include "level/level_datas.h"
#include "level/rewards/end_level_sequence_rewards_collector.h"
#include "level/states/end_states.h"
#include "online/pvp_configs.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"
#include "season/achievements_manager.h"
#include "season/daily_rv_limit_manager.h"
#include "season/missions_config.h"

namespace {

using platform::QuorinZemba;
using platform::RemoteConfigStore;

TEST(RemoteConfigStore, ItemsFromTextReachTheFoundationThroughTheFacade) {
  engine::log::Capture capture;
  const auto store = RemoteConfigStore::FromText(
      R"({"RemoteConfig": {"useAutoQuality": true}, "HapticConfiguration": {"IsVibrationAllowed": "no"}})");
  // Both items count, even the one that will not parse as its type: the store holds plain JSON,
  // and the type matters only when an item is read.
  EXPECT_EQ(store.Count(), 2u);
  QuorinZemba quorin(store);
  const foundation::IRemoteConfigReader& reader = quorin;
  const auto config = reader.GetItemOrDefault<foundation::RemoteConfig>();
  EXPECT_TRUE(config.useAutoQuality);
  // The file's item gives useAutoQuality alone, so audioEnabled keeps its coded default.
  EXPECT_FALSE(config.audioEnabled);
  // The string given for this flag is not a boolean, so the whole item falls back to its default
  // of true. It is read twice because the failure must be logged once, not on each read.
  EXPECT_TRUE(reader.GetItemOrDefault<foundation::HapticConfiguration>().IsVibrationAllowed);
  EXPECT_TRUE(reader.GetItemOrDefault<foundation::HapticConfiguration>().IsVibrationAllowed);
  EXPECT_EQ(capture.Count("HapticConfiguration does not parse"), 1u);
}

TEST(RemoteConfigStore, BrokenOrMissingFilesGiveNoItems) {
  engine::log::Capture capture;
  // The first text is not valid JSON. The other two are, but an array and a bare string hold no
  // named items, so they are turned down with the same message.
  for (const char* text : {"{oops", "[1, 2]", "\"RemoteConfig\""}) {
    const auto broken = RemoteConfigStore::FromText(text);
    EXPECT_EQ(broken.Count(), 0u) << text;
    // GetItem gives no value for an absent item, where GetItemOrDefault would fill in the coded
    // defaults.
    EXPECT_FALSE(QuorinZemba(broken).GetItem<foundation::RemoteConfig>().has_value()) << text;
  }
  EXPECT_EQ(capture.Count("does not parse, coded defaults are used"), 3u);
  // A path that does not exist gives an empty store as well, not an exception.
  EXPECT_EQ(RemoteConfigStore::FromFile("/nonexistent/remote.json").Count(), 0u);

  const auto dir = ::test_support::FreshFolder("velmora_remote_config_test");
  const auto file = dir / "remote.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before FromFile reads it.
  std::ofstream(file) << R"({"RemoteConfig": {"audioEnabled": true}})";
  const auto fromFile = RemoteConfigStore::FromFile(file);
  EXPECT_TRUE(QuorinZemba(fromFile).GetItemOrDefault<foundation::RemoteConfig>().audioEnabled);
  std::filesystem::remove_all(dir);
}

TEST(QuorinZembaStandIn, PrivacySettingsCloseAtOnceAndBannerRequestsAreCounted) {
  RemoteConfigStore store;
  QuorinZemba quorin(store);
  int closed = 0;
  quorin.ShowGDPRSettings([&] { ++closed; });
  // An empty callback is accepted and not run, so closed stays at 1.
  quorin.ShowGDPRSettings({});
  EXPECT_EQ(closed, 1);
  foundation::IBannerAdvert& banner = quorin;
  banner.HideBanner();
  EXPECT_EQ(quorin.BannerHideRequests(), 1);
}

// Numbers compare within float precision: the items keep 32-bit floats.
bool SameValues(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    // The tolerance is absolute up to 1 and relative above it: 0.00001 for a chance of 0.5, about
    // 0.00037 for 37.44 and 0.1 for 10000. Whole numbers of the table's size that differ by 1
    // therefore still count as different.
    return std::abs(x - y) <= 1e-5 * std::max(1.0, std::abs(y));
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each of b's fields in a also rules out extra fields in a.
    if (a.size() != b.size()) return false;
    for (auto it = b.begin(); it != b.end(); ++it) {
      if (!a.contains(it.key()) || !SameValues(a.at(it.key()), it.value())) return false;
    }
    return true;
  }
  // Text, booleans and arrays must match exactly; numbers inside an array get no tolerance.
  return a == b;
}

using Reader = const foundation::IRemoteConfigReader&;
// The name is both the item's name in the file and the label in failure messages. The override has
// to differ from the default by more than SameValues allows, or the row fails as ignoring its
// file. The read function turns the typed item back into JSON, so that one test can handle all the
// types.
struct ItemRow {
  const char* name;
  nlohmann::json defaults;  // every field with its coded default
  nlohmann::json override;  // the one field a file gives
  std::function<nlohmann::json(Reader)> read;
};

// Every remote item of the game with its coded defaults, one row each.
std::vector<ItemRow> Items() {
  using nlohmann::json;
  // A braced list of name and value pairs becomes a JSON object. A row's defaults and its read
  // function must name the same fields, because objects with different fields do not compare
  // equal. A field left out of both goes unnoticed.
  return {
      {"AchievementsConfiguration", {{"m_IsFeatureEnabled", false}}, {{"m_IsFeatureEnabled", true}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<season::AchievementsConfiguration>();
         return json{{"m_IsFeatureEnabled", i.m_IsFeatureEnabled}};
       }},
      {"ArmoryConfiguration",
       {{"AreChampionsEnabled", false}, {"AreChampionUltimatesEnabled", false},
        {"CardDropsPackDropChances", "0.5;0.75;1"}, {"CannonDifficultyAdditionMaxLevel", 0.0},
        {"TuningStringIsBuiltIn", true}},
       {{"CannonDifficultyAdditionMaxLevel", 0.5}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<collection::ArmoryConfiguration>();
         // TuningStringIsBuiltIn is not a field of the item. It tells whether the tuning string
         // equals the built-in one, so the table need not repeat that string, and it must stay
         // true when another field is overridden.
         return json{{"AreChampionsEnabled", i.AreChampionsEnabled},
                     {"AreChampionUltimatesEnabled", i.AreChampionUltimatesEnabled},
                     {"CardDropsPackDropChances", i.CardDropsPackDropChances},
                     {"CannonDifficultyAdditionMaxLevel", i.CannonDifficultyAdditionMaxLevel},
                     {"TuningStringIsBuiltIn", i.CardsCannonsMobsChampionsConfig ==
                                                   collection::DefaultArmoryTuningString()}};
       }},
      {"CardUpgradeRvCapConfiguration", {{"Enabled", false}, {"CoinCap", 10000}}, {{"CoinCap", 50}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<collection::CardUpgradeRvCapConfiguration>();
         return json{{"Enabled", i.Enabled}, {"CoinCap", i.CoinCap}};
       }},
      {"DailyRvLimitConfiguration",
       {{"m_IsFeatureEnabled", false}, {"m_DailyThreshold", 10}, {"m_ResetCycleInHours", 24},
        {"m_ResetHourOfDay", 5}},
       {{"m_DailyThreshold", 3}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<season::DailyRvLimitConfiguration>();
         // Overriding the threshold does not turn the feature on: m_IsFeatureEnabled keeps its
         // default of false.
         return json{{"m_IsFeatureEnabled", i.m_IsFeatureEnabled},
                     {"m_DailyThreshold", i.m_DailyThreshold},
                     {"m_ResetCycleInHours", i.m_ResetCycleInHours},
                     {"m_ResetHourOfDay", i.m_ResetHourOfDay}};
       }},
      {"DioramaBonusConfiguration", {{"OnePercentIncreasePerDiorama", false}},
       {{"OnePercentIncreasePerDiorama", true}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<home::DioramaBonusConfiguration>();
         return json{{"OnePercentIncreasePerDiorama", i.OnePercentIncreasePerDiorama}};
       }},
      {"DioramaNumberConfiguration", {{"IsNumbersEnabled", false}}, {{"IsNumbersEnabled", true}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<home::DioramaNumberConfiguration>();
         return json{{"IsNumbersEnabled", i.IsNumbersEnabled}};
       }},
      {"EndLevelSequenceConfig", {{"EndBarResources", 200}, {"EndBarCoins", 250}},
       {{"EndBarCoins", 300}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<level::EndLevelSequenceConfig>();
         return json{{"EndBarResources", i.EndBarResources}, {"EndBarCoins", i.EndBarCoins}};
       }},
      {"FlowDifficultyConfig",
       {{"m_MinimumLevel", 15}, {"m_WinsPerStep", 3}, {"m_StepsLostAfterDefeat", 2},
        {"m_NormalMultiplier", 0.1}, {"m_HardMultiplier", 0.2}},
       {{"m_HardMultiplier", 0.5}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<level::FlowDifficultyConfig>();
         // The multipliers show why the comparison needs a tolerance: 0.1 kept as a 32-bit float
         // reads back as about 0.1000000015.
         return json{{"m_MinimumLevel", i.m_MinimumLevel}, {"m_WinsPerStep", i.m_WinsPerStep},
                     {"m_StepsLostAfterDefeat", i.m_StepsLostAfterDefeat},
                     {"m_NormalMultiplier", i.m_NormalMultiplier},
                     {"m_HardMultiplier", i.m_HardMultiplier}};
       }},
      {"GameplayCameraSettings",
       {{"m_ZOffset", -28.34}, {"m_YOffset", 37.44}, {"m_XRotation", 44.0}, {"m_FOV", 30.0}},
       {{"m_FOV", 40.0}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<level::GameplayCameraSettings>();
         // The z offset is negative, which is why SameValues scales its tolerance by the absolute
         // value: for -28.34 it is about 0.00028.
         return json{{"m_ZOffset", i.m_ZOffset}, {"m_YOffset", i.m_YOffset},
                     {"m_XRotation", i.m_XRotation}, {"m_FOV", i.m_FOV}};
       }},
      {"HapticConfiguration", {{"IsVibrationAllowed", true}}, {{"IsVibrationAllowed", false}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<foundation::HapticConfiguration>();
         // The default is true, so this row has to override with false; true would equal the
         // default and fail the test.
         return json{{"IsVibrationAllowed", i.IsVibrationAllowed}};
       }},
      {"LevelDatasConfig", {{"levelDatasName", "LevelDatas_FixedProgression"}},
       {{"levelDatasName", "LevelDatas_Other"}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<level::LevelDatasConfig>();
         return json{{"levelDatasName", i.levelDatasName}};
       }},
      {"MissionsConfiguration", {{"ConfigID", 0}}, {{"ConfigID", 2}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<season::MissionsConfiguration>();
         return json{{"ConfigID", i.ConfigID}};
       }},
      {"PlayerDeathConfiguration", {{"IsExplosionEnabled", false}, {"IsCameraFocusEnabled", false}},
       {{"IsCameraFocusEnabled", true}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<battle::PlayerDeathConfiguration>();
         // The two flags are independent: the override turns on the camera focus and the explosion
         // stays off.
         return json{{"IsExplosionEnabled", i.IsExplosionEnabled},
                     {"IsCameraFocusEnabled", i.IsCameraFocusEnabled}};
       }},
      {"PlayerTankConfiguration", {{"IsTankEnabled", false}}, {{"IsTankEnabled", true}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<level::PlayerTankConfiguration>();
         return json{{"IsTankEnabled", i.IsTankEnabled}};
       }},
      {"PvpUpdateConfig",
       {{"RivalShieldedChance", 0.5}, {"RivalDamagedChance", 0.3},
        {"RivalDioramaIndexVariation", 5}, {"DioramaRepairBasePrice", 1000},
        {"DioramaRepairPriceIncrementFactor", 0.1}, {"MinReceivedAttackFrequencyInMinutes", 30},
        {"MaxReceivedAttackFrequencyInMinutes", 240}, {"DailyMaxReceivedAttacksAmount", 5},
        {"TotalMaxReceivedAttacksAmount", 10}, {"MinStolenResourcesPerReceivedAttack", 25},
        {"MaxStolenResourcesPerReceivedAttack", 50}, {"CollectShieldChance", 0.4}},
       {{"DioramaRepairBasePrice", 1500}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<online::PvpUpdateConfig>();
         // The file changes the base price from 1000 to 1500, and the other eleven fields must
         // come back with their defaults.
         return json{{"RivalShieldedChance", i.RivalShieldedChance},
                     {"RivalDamagedChance", i.RivalDamagedChance},
                     {"RivalDioramaIndexVariation", i.RivalDioramaIndexVariation},
                     {"DioramaRepairBasePrice", i.DioramaRepairBasePrice},
                     {"DioramaRepairPriceIncrementFactor", i.DioramaRepairPriceIncrementFactor},
                     {"MinReceivedAttackFrequencyInMinutes", i.MinReceivedAttackFrequencyInMinutes},
                     {"MaxReceivedAttackFrequencyInMinutes", i.MaxReceivedAttackFrequencyInMinutes},
                     {"DailyMaxReceivedAttacksAmount", i.DailyMaxReceivedAttacksAmount},
                     {"TotalMaxReceivedAttacksAmount", i.TotalMaxReceivedAttacksAmount},
                     {"MinStolenResourcesPerReceivedAttack", i.MinStolenResourcesPerReceivedAttack},
                     {"MaxStolenResourcesPerReceivedAttack", i.MaxStolenResourcesPerReceivedAttack},
                     {"CollectShieldChance", i.CollectShieldChance}};
       }},
      {"RemoteConfig",
       {{"useAutoQuality", false}, {"disableBanner", false}, {"audioEnabled", false},
        {"ZombieUnits", false}},
       {{"disableBanner", true}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<foundation::RemoteConfig>();
         return json{{"useAutoQuality", i.useAutoQuality}, {"disableBanner", i.disableBanner},
                     {"audioEnabled", i.audioEnabled}, {"ZombieUnits", i.ZombieUnits}};
       }},
      {"SkipAdsOnLose", {{"Enabled", false}}, {{"Enabled", true}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<level::SkipAdsOnLose>();
         return json{{"Enabled", i.Enabled}};
       }},
      {"SkipetsConfiguration",
       {{"SkipetsActive", true}, {"IntroductionPopupLevel", 10}, {"FreeSkipetsAmount", 5},
        {"IntroPopupsActive", false}, {"ShowFirstPurchasePrePopup", true},
        {"PacksPopupProductIds",
         {"com.dremholt.velmora.skipetss", "com.dremholt.velmora.skipetsxl"}}},
       {{"FreeSkipetsAmount", 1}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<collection::SkipetsConfiguration>();
         // The braced product ids become an array of two strings, not an object, because the
         // elements are not pairs themselves. Their order counts in the comparison.
         return json{{"SkipetsActive", i.SkipetsActive},
                     {"IntroductionPopupLevel", i.IntroductionPopupLevel},
                     {"FreeSkipetsAmount", i.FreeSkipetsAmount},
                     {"IntroPopupsActive", i.IntroPopupsActive},
                     {"ShowFirstPurchasePrePopup", i.ShowFirstPurchasePrePopup},
                     {"PacksPopupProductIds", i.PacksPopupProductIds}};
       }},
      {"TruePvpConfig",
       {{"Enabled", false}, {"RevengeCost", 700}, {"CounterAttackCost", 500},
        {"DirectAttackCost", 1000}, {"RevengeRewardMultiplier", 3},
        {"CounterAttackRewardMultiplier", 2}, {"MaxCardLevelDifferenceRange", 3}},
       {{"RevengeCost", 800}},
       [](Reader r) {
         auto i = r.GetItemOrDefault<online::TruePvpConfig>();
         // A cost can be overridden while the mode stays off: RevengeCost becomes 800 and Enabled
         // remains false.
         return json{{"Enabled", i.Enabled}, {"RevengeCost", i.RevengeCost},
                     {"CounterAttackCost", i.CounterAttackCost},
                     {"DirectAttackCost", i.DirectAttackCost},
                     {"RevengeRewardMultiplier", i.RevengeRewardMultiplier},
                     {"CounterAttackRewardMultiplier", i.CounterAttackRewardMultiplier},
                     {"MaxCardLevelDifferenceRange", i.MaxCardLevelDifferenceRange}};
       }},
  };
}

TEST(RemoteItems, WithoutAFileEveryItemHasItsCodedDefaultsAndAFileOverridesOnlyItsFields) {
  // Covers the reads with and without a file, so an item that falls back to its defaults because
  // it does not parse also shows up in the error count at the end.
  engine::log::Capture capture;
  const RemoteConfigStore none;
  const QuorinZemba empty(none);
  for (const ItemRow& row : Items()) {
    const nlohmann::json read = row.read(empty);
    EXPECT_TRUE(SameValues(read, row.defaults)) << row.name << ": " << read.dump();
    EXPECT_TRUE(SameValues(row.read(empty), read)) << row.name;  // two reads are equal

    nlohmann::json file = nlohmann::json::object();
    // Builds the text of a whole file with one item, for example EndLevelSequenceConfig with
    // EndBarCoins 300, so that the override passes through the store's own parser.
    file[row.name] = row.override;
    const auto store = RemoteConfigStore::FromText(file.dump());
    const QuorinZemba quorin(store);
    nlohmann::json expected = row.defaults;
    // A merge patch replaces the fields it names and keeps the rest: 200 resources and 250 coins
    // patched with 300 coins give 200 and 300. A null in an override would remove the field
    // instead.
    expected.merge_patch(row.override);
    const nlohmann::json overridden = row.read(quorin);
    EXPECT_TRUE(SameValues(overridden, expected)) << row.name << ": " << overridden.dump();
    // Guards the table itself: an override equal to its default would pass the check above without
    // showing that the file was read.
    EXPECT_FALSE(SameValues(overridden, row.defaults)) << row.name << " ignored its file";
  }
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 0u);
}

}  // namespace
