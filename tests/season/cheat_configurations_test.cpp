// The developer override assets of the season pass, the daily video limit and the achievements:
// with the flag off the remote item holds whatever the asset says; with it set the asset
// replaces the whole item. The shipped assets load, with their flags off.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/cheat_configuration.h"
#include "season/achievements_manager.h"
#include "season/daily_rv_limit_manager.h"
#include "season/season_config.h"

namespace season {
namespace {

TEST(CheatConfigurations, TheSeasonAssetReplacesTheRemoteCalendarOnlyWhileItsFlagIsSet) {
  SeasonsConfiguration remote;
  remote.m_IsEventEnabled = true;
  remote.m_EventStartDayOfWeek = "Monday";
  auto cheat = nlohmann::json{{"m_IsEventEnabled", false}, {"m_EventStartDayOfWeek", 3}, {"m_EventEndDayOfWeek", 6}}
                   .get<SeasonsCheatConfiguration>();
  EXPECT_EQ(SeasonsConfigurationInForce(cheat, remote).EventStartDayOfWeek(), DayOfWeek::Monday);
  EXPECT_TRUE(SeasonsConfigurationInForce(cheat, remote).IsEventEnabled());

  cheat.m_ShouldOverrideQuorinTune = true;
  const SeasonsConfiguration forced = SeasonsConfigurationInForce(cheat, remote);
  EXPECT_FALSE(forced.IsEventEnabled());
  EXPECT_EQ(forced.EventStartDayOfWeek(), DayOfWeek::Wednesday);
  EXPECT_EQ(forced.EventEndDayOfWeek(), DayOfWeek::Saturday);
  // A new asset: the 15th, midnight, no anticipation.
  EXPECT_EQ(forced.m_EventStartMonthDay, 15);
  EXPECT_FLOAT_EQ(forced.m_EventStartHour, 0.0f);
  EXPECT_FLOAT_EQ(forced.m_AnticipationTimeInHours, 0.0f);
}

TEST(CheatConfigurations, TheLimitAndAchievementAssetsDecideTheSwitchOnlyWhileTheirFlagIsSet) {
  DailyRvLimitConfiguration remote;  // off, 10 a day
  DailyRvLimitCheatConfiguration limit;
  limit.m_IsFeatureEnabled = true;
  limit.m_DailyThreshold = 2;
  EXPECT_FALSE(DailyRvLimitConfigurationInForce(limit, remote).m_IsFeatureEnabled);
  limit.m_ShouldOverrideQuorinTune = true;
  const DailyRvLimitConfiguration forced = DailyRvLimitConfigurationInForce(limit, remote);
  EXPECT_TRUE(forced.m_IsFeatureEnabled);
  EXPECT_EQ(forced.m_DailyThreshold, 2);
  EXPECT_EQ(forced.m_ResetCycleInHours, 0) << "a new asset's zero, not the remote item's 24";

  AchievementsConfiguration on;
  on.m_IsFeatureEnabled = true;
  AchievementsCheatConfiguration achievements;
  EXPECT_TRUE(achievements.IsFeatureEnabled(on));
  achievements.m_ShouldOverrideQuorinTune = true;
  EXPECT_FALSE(achievements.IsFeatureEnabled(on));
}

TEST(CheatConfigurations, TheShippedAssetsLoadWithTheirFlagsOff) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  foundation::AssetLoader assets("assets");
  const auto season = foundation::LoadCheatConfiguration<SeasonsCheatConfiguration>(&assets);
  const auto limit = foundation::LoadCheatConfiguration<DailyRvLimitCheatConfiguration>(&assets);
  const auto achievements = foundation::LoadCheatConfiguration<AchievementsCheatConfiguration>(&assets);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  ASSERT_TRUE(assets.Exists(SeasonsCheatConfiguration::kAssetName));
  ASSERT_TRUE(assets.Exists(DailyRvLimitCheatConfiguration::kAssetName));
  ASSERT_TRUE(assets.Exists(AchievementsCheatConfiguration::kAssetName));
  EXPECT_FALSE(season.m_ShouldOverrideQuorinTune);
  EXPECT_FALSE(limit.m_ShouldOverrideQuorinTune);
  EXPECT_FALSE(achievements.m_ShouldOverrideQuorinTune);
  EXPECT_GT(limit.m_DailyThreshold, 0) << "the asset holds values a developer can switch on";

  // No asset at all, or a broken one, overrides nothing.
  EXPECT_FALSE(foundation::LoadCheatConfiguration<SeasonsCheatConfiguration>(nullptr).m_ShouldOverrideQuorinTune);
}

}  // namespace
}  // namespace season
