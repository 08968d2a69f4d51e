// The season pass's data and arithmetic: the configuration (weekdays, the remote override of a
// month, reward equality, pools refused at load), the saved record, the ladder of tiers and stars
// tiers, the tier rewards and their summary.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/log/log.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "season/i_seasons_events_communicator.h"
#include "season/season_config.h"
#include "season/season_tiers.h"
#include "season/seasons_data.h"
#include "tests/season/goals_test_fakes.h"

namespace season {
namespace {

using test_support::Coins;
using test_support::Journal;

// Checks the data and arithmetic beneath the season pass, without its manager or screens. Small
// seasons are built from a list of tier costs, with coins on the free track and stars on the
// premium one, so that expected sums can be worked out by hand. Points added to the tiers manager
// move the tier in the saved record, and the rewards manager reads that tier to decide what can be
// claimed. Both work on a shared SeasonsData, whose dirty event lets the tests see when a save is
// due. Grants, tracking events and season wins are recorded by fakes and compared as lists.
struct Stars final : game::SimpleRewardConfig<game::ERewardConfigType::Stars> {
  explicit Stars(int amount) : SimpleRewardConfig("Rewards.StarsRewardConfig, Rewards", amount) {}
};
struct Cards final : game::SimpleRewardConfig<game::ERewardConfigType::Cards> {
  explicit Cards(int amount) : SimpleRewardConfig("Rewards.CardsRewardConfig, Rewards", amount) {}
};

SeasonRewardConfig Reward(std::shared_ptr<game::IRewardConfig> reward, bool premium = false,
                          std::string identity = {}) {
  SeasonRewardConfig c;
  c.m_Reward = std::move(reward);
  c.m_Premium = premium;
  c.m_Identity = std::move(identity);
  return c;
}

// Tiers count from 1, and tier t pays 100 * t coins free and t stars premium. {10, 20, 30}
// therefore pays 100, 200 and 300 coins and 1, 2 and 3 stars.
SeasonConfig SeasonOfSteps(const std::vector<int>& points) {
  SeasonConfig season;
  int tier = 0;
  for (int p : points) {
    SeasonStepConfig step;
    // The increment comes first because both rewards below are computed from the new tier.
    step.m_Tier = ++tier;
    step.m_Points = p;
    step.m_RewardConfig = Reward(std::make_shared<Coins>(100 * tier));
    step.m_PremiumRewardConfig = Reward(std::make_shared<Stars>(tier), true);
    season.m_RewardListConfig.m_SeasonSteps.push_back(std::move(step));
  }
  return season;
}

std::vector<int> Points(const SeasonConfig& season) {
  std::vector<int> out;
  for (const auto& s : season.m_RewardListConfig.m_SeasonSteps) out.push_back(s.m_Points);
  return out;
}

// ---- Configuration ----

TEST(SeasonsConfigurationTest, WeekdaysReadByNameOrNumberElseTheDefault) {
  struct Case {
    std::string text;
    DayOfWeek start;
  };
  // Names match by exact case, so "monday" falls back just as the empty text and the out-of-range
  // "9" do.
  for (const Case& c : {Case{"Monday", DayOfWeek::Monday}, Case{"1", DayOfWeek::Monday},
                        Case{"monday", DayOfWeek::Friday}, Case{"", DayOfWeek::Friday},
                        Case{"9", DayOfWeek::Friday}}) {
    SeasonsConfiguration config;
    config.m_EventStartDayOfWeek = c.text;
    config.m_EventEndDayOfWeek = c.text;
    EXPECT_EQ(config.EventStartDayOfWeek(), c.start) << c.text;
    // The two defaults differ, Friday for the start and Sunday for the end. No case names Friday
    // itself, so a Friday start here always means the fallback.
    EXPECT_EQ(config.EventEndDayOfWeek(),
              c.start == DayOfWeek::Friday ? DayOfWeek::Sunday : c.start) << c.text;
  }
  EXPECT_FALSE(SeasonsConfiguration{}.IsEventEnabled());
}

TEST(SeasonsConfigurationTest, TheRemoteOverrideChangesOnlyTheSeasonOfItsMonth) {
  SeasonsManagerSettings settings;
  for (int m = 0; m < 12; ++m) settings.m_Seasons.push_back(SeasonOfSteps({10, 20, 30, 40, 50}));
  // A non-zero amount in every season makes it visible which of them the override resets.
  for (auto& s : settings.m_Seasons) s.m_SeasonConfigMissions.m_DailyMissionsPool.m_RewardAmount = 7;
  const auto march = foundation::LocalDateTime{std::chrono::local_days{std::chrono::year{2027} / 3 / 15}};
  SeasonRemoteConfig none;  // month 0
  // Month 0 matches no season, so the steps come back as configured. This check runs first because
  // an override is written into the settings themselves.
  EXPECT_EQ(Points(settings.GetSeasonForDate(march, none)), (std::vector<int>{10, 20, 30, 40, 50}));

  SeasonRemoteConfig three;
  three.SeasonMonth = 3;
  three.TierPoints = {1, 2, 3};
  SeasonConfig& season = settings.GetSeasonForDate(march, three);
  // A reference into the settings, not a copy: March is month 3, index 2.
  EXPECT_EQ(&season, &settings.m_Seasons[2]);
  // A list shorter than the ladder replaces the first three costs and leaves 40 and 50.
  EXPECT_EQ(Points(season), (std::vector<int>{1, 2, 3, 40, 50}));
  // Absent reward fields set the pools' amounts to 0.
  EXPECT_EQ(season.m_SeasonConfigMissions.m_DailyMissionsPool.m_RewardAmount, 0);
  EXPECT_EQ(settings.m_Seasons[3].m_SeasonConfigMissions.m_DailyMissionsPool.m_RewardAmount, 7);

  SeasonRemoteConfig seven;
  seven.SeasonMonth = 3;
  seven.TierPoints = {5, 6, 7, 8, 9, 10, 11};
  // A list longer than the ladder adds no steps: 10 and 11 are dropped.
  EXPECT_EQ(Points(settings.GetSeasonForDate(march, seven)), (std::vector<int>{5, 6, 7, 8, 9}));
  // A record never set starts at the smallest date: the January season.
  EXPECT_EQ(&settings.GetSeasonForDate(MinDateTime(), none), &settings.m_Seasons[0]);
}

TEST(SeasonsConfigurationTest, RewardsOfOneKindAreEqualWhateverTheirAmount) {
  EXPECT_TRUE(Reward(std::make_shared<Coins>(100)).Equals(Reward(std::make_shared<Coins>(5000))));
  EXPECT_FALSE(Reward(std::make_shared<Coins>(100)).Equals(Reward(std::make_shared<Stars>(100))));
  // Both are cards, so only the identity text tells them apart; below, equal identities with
  // amounts 1 and 4 are equal.
  EXPECT_FALSE(Reward(std::make_shared<Cards>(1), false, "\"mech\"")
                   .Equals(Reward(std::make_shared<Cards>(1), false, "\"ninja\"")));
  EXPECT_TRUE(Reward(std::make_shared<Cards>(1), false, "\"mech\"")
                  .Equals(Reward(std::make_shared<Cards>(4), false, "\"mech\"")));
}

TEST(SeasonsConfigurationTest, APoolRotatingEveryZeroDaysIsRefusedAtLoad) {
  // Periods of 0, -2 and half a day. Steps of zero or less could never carry a refresh time past
  // the present, while a fraction of a day can.
  const nlohmann::json json = {
      {"m_Seasons",
       {{{"m_SeasonConfigMissions",
          {{"m_DailyMissionsPool", {{"m_ShouldMissionsRotate", true}, {"m_RotationInDays", 0}}},
           {"m_WeeklyMissionsPool", {{"m_ShouldMissionsRotate", true}, {"m_RotationInDays", -2}}},
           {"m_SeasonalMissionsPool", {{"m_ShouldMissionsRotate", true}, {"m_RotationInDays", 0.5}}}}}}}}};
  engine::log::Capture log;
  SeasonsManagerSettings settings =
      ReadSeasonsManagerSettings(json, [](const nlohmann::json&) { return nullptr; });
  ASSERT_EQ(settings.m_Seasons.size(), 1u);
  const SeasonConfigMissions& pools = settings.m_Seasons[0].m_SeasonConfigMissions;
  // Refusing a pool means turning its rotation off; the season itself still loads.
  EXPECT_FALSE(pools.m_DailyMissionsPool.m_ShouldMissionsRotate);
  EXPECT_FALSE(pools.m_WeeklyMissionsPool.m_ShouldMissionsRotate);
  EXPECT_TRUE(pools.m_SeasonalMissionsPool.m_ShouldMissionsRotate);
  // One message for each of the two refused pools.
  EXPECT_EQ(log.Count("refused"), 2u);
  EXPECT_THROW(SeasonConfigMissions{}.GetConfigForType(static_cast<SeasonMissionsContainerType>(3)),
               std::out_of_range);
}

// ---- Record ----

struct OtherRecord final : foundation::Record<OtherRecord> {
  static constexpr const char* kTypeName = "Other";
  static constexpr const char* kFullTypeName = "Other";
  void MergeWith(foundation::BaseData&) override {}
  void InitFromDefaults() override {}
  nlohmann::ordered_json ToJson() const override { return {}; }
  void PopulateFromJson(const nlohmann::ordered_json&) override {}
};

TEST(SeasonsDataTest, TheDefaultRecordWritesEveryKeyInOrder) {
  SeasonsData data;
  data.InitFromDefaults();
  // The ordered type keeps the order of writing. A plain json object would sort its keys and hide
  // a change of order.
  const nlohmann::ordered_json json = data.ToJson();
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "m_EventId", "m_State", "m_StartingTime", "m_EventDurationInHours",
                      "m_SeasonPoints", "m_CurrentTier", "m_ClaimedRewards", "m_DailyMissions",
                      "m_WeeklyMissions", "m_SeasonalMissions", "m_MissionsBonusIteration",
                      "m_TotalPoints", "m_DailyMissionsCompleted", "m_WeeklyMissionsCompleted",
                      "m_SeasonalMissionsCompleted", "m_DailyMissionsClaimed",
                      "m_WeeklyMissionsClaimed", "m_SeasonalMissionsClaimed", "m_StarsTier",
                      "m_MissionsCompleted", "m_MissionsClaimed"}));
  // Checked apart from empty(), which is also true for a json null: the record must write {} here.
  EXPECT_TRUE(json["m_ClaimedRewards"].is_object());
  EXPECT_TRUE(json["m_ClaimedRewards"].empty());
  EXPECT_EQ(json["m_DailyMissions"]["ShouldMissionsRotate"], false);
  EXPECT_TRUE(json["m_DailyMissions"]["Missions"].empty());
}

TEST(SeasonsDataTest, ClaimMarksAreKeptPerTrackAndSurviveTheText) {
  SeasonsData data;
  int saves = 0;
  data.OnDirty.Add([&saves](foundation::BaseData&) { ++saves; });
  EXPECT_FALSE(data.IsRewardClaimed(3, false));
  data.ClaimReward(3, true);
  data.ClaimReward(3, true);
  // Marking the same reward twice raises the dirty event twice but keeps a single entry, so
  // callers that want no extra save must ask IsRewardClaimed first.
  EXPECT_EQ(saves, 2);
  EXPECT_TRUE(data.IsRewardClaimed(3, true));
  EXPECT_FALSE(data.IsRewardClaimed(3, false));
  EXPECT_EQ(data.ClaimedRewards().size(), 1u);
  data.SetCurrentTier(4);
  data.SetStartingTime(foundation::LocalDateTime{std::chrono::local_days{std::chrono::year{2027} / 6 / 18}} +
                       std::chrono::hours(20));

  SeasonsData copy;
  copy.PopulateFromJson(data.ToJson());
  EXPECT_TRUE(copy.IsRewardClaimed(3, true));
  EXPECT_EQ(copy.CurrentTier(), 4);
  EXPECT_EQ(copy.StartingTime(), data.StartingTime());
  // Comparing the whole text also covers the fields not checked one by one above.
  EXPECT_EQ(copy.ToJson(), data.ToJson());
}

TEST(SeasonsDataTest, AMergeTakesTheOtherCopyWholeButTheObsoleteCounters) {
  SeasonsData mine;
  // The obsolete counters are put in through the json, the way an existing save brings them.
  mine.PopulateFromJson({{"m_SeasonPoints", 50}, {"m_MissionsCompleted", 4}, {"m_MissionsClaimed", 2}});
  mine.ClaimReward(1, false);
  SeasonsData theirs;
  theirs.SetSeasonPoints(10);
  theirs.ClaimReward(2, true);
  mine.MergeWith(theirs);
  // The other copy wins even with fewer points, 10 against 50, and this copy's own claim marks go
  // with the rest. Nothing is added up or compared.
  EXPECT_EQ(mine.SeasonPoints(), 10);
  EXPECT_FALSE(mine.IsRewardClaimed(1, false));
  EXPECT_TRUE(mine.IsRewardClaimed(2, true));
  EXPECT_EQ(mine.ObsoleteMissionsCompleted(), 4);

  OtherRecord other;
  // A record of another type shares none of these fields, so the merge must change nothing.
  mine.MergeWith(other);
  EXPECT_EQ(mine.SeasonPoints(), 10);

  mine.InitFromDefaults();
  EXPECT_EQ(mine.SeasonPoints(), 0);
  // Resetting to defaults spares the obsolete counters too, though the points go to 0.
  EXPECT_EQ(mine.ObsoleteMissionsCompleted(), 4);
  EXPECT_EQ(mine.ObsoleteMissionsClaimed(), 2);
}

TEST(SeasonsDataTest, AMemberOfTheWrongTypeLeavesTheRecordAsItWas) {
  SeasonsData data;
  data.SetSeasonPoints(12);
  // The points of 30 are valid and only the tier is not. Reading must finish before anything is
  // stored, or the record would be left with 30 points and its old tier.
  EXPECT_ANY_THROW(data.PopulateFromJson({{"m_SeasonPoints", 30}, {"m_CurrentTier", "two"}}));
  EXPECT_EQ(data.SeasonPoints(), 12);
}

// ---- Tiers and points ----

struct Tracking final : foundation::ITrackingManager {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  void TrackCustomEvent(const std::string& n, const std::map<std::string, std::string>& p) override {
    events.emplace_back(n, p);
  }
};

// Overrides nothing: the tests only need the events that the interface itself carries.
struct Communicator final : ISeasonsEventsCommunicator {};

class TiersTest : public ::testing::Test {
 protected:
  TiersTest() {
    engine::log::SetConsoleEnabled(false);
    // The win event takes its month and year from this date, hence {6, 2027} below.
    data.SetStartingTime(foundation::LocalDateTime{std::chrono::local_days{std::chrono::year{2027} / 6 / 18}});
    data.SetEventId(42);
    communicator.OnSeasonWon.Add([this](const foundation::OnSeasonWonData& w) { won.push_back(w); });
  }
  SeasonConfig season = SeasonOfSteps({10, 20, 30});
  SeasonsData data;
  Tracking tracking;
  SeasonsTracker tracker{&tracking};
  Communicator communicator;
  std::vector<foundation::OnSeasonWonData> won;
  // Declared last because it is built on the record, tracker, communicator and season above.
  SeasonTiersManager tiers{data, &tracker, &communicator, &season};
};

TEST_F(TiersTest, PointsClimbTiersAndWhatIsLeftStays) {
  struct Case {
    int add;
    int tier;
    int left;
    int next;
  };
  // With costs of 10, 20 and 30, adding 35 pays for two tiers and leaves 5. Adding 100 pays 60 for
  // all three and leaves 40, and the next cost is then 30 + 2. Adding 9 reaches nothing.
  for (const Case c : {Case{35, 2, 5, 30}, Case{100, 3, 40, 32}, Case{9, 0, 9, 10}}) {
    data.Reset();
    // Set again after each reset, since a win in the next case reads its month from it.
    data.SetStartingTime(foundation::LocalDateTime{std::chrono::local_days{std::chrono::year{2027} / 6 / 18}});
    tiers.AddSeasonPoints(c.add);
    EXPECT_EQ(tiers.CurrentRewardTier(), c.tier) << c.add;
    EXPECT_EQ(tiers.SeasonPoints(), c.left) << c.add;
    EXPECT_EQ(tiers.NextTierSeasonPoints(), c.next) << c.add;
    EXPECT_EQ(data.TotalPoints(), c.add);
  }
  // Only the case of 100 reaches the last tier.
  ASSERT_EQ(won.size(), 1u);
  EXPECT_EQ(won[0], (foundation::OnSeasonWonData{6, 2027}));
}

TEST_F(TiersTest, TheSeasonIsWonOnceAndTheProgressionCarriesTheAmountAdded) {
  tiers.AddSeasonPoints(35);
  ASSERT_EQ(tracking.events.size(), 1u);
  EXPECT_EQ(tracking.events[0].first, "event_progression");
  // The event reports the 35 points added, not the 5 left after the climb.
  EXPECT_EQ(tracking.events[0].second,
            (std::map<std::string, std::string>{{"event_id", "42"}, {"event_type", "Season"},
                                                {"points_collected", "35"}, {"tier", "2"},
                                                {"position", "2"}}));
  // 5 left plus 65 makes 70, which pays the last 30 and wins the season. The 500 after it neither
  // win again nor raise the tier past 3.
  tiers.AddSeasonPoints(65);
  tiers.AddSeasonPoints(500);
  EXPECT_EQ(won.size(), 1u);
  EXPECT_EQ(tiers.CurrentRewardTier(), 3);
  EXPECT_EQ(tracking.events.back().second.at("points_collected"), "500");
}

TEST_F(TiersTest, StarsTiersCostTwoMoreEachAndNeedThePoints) {
  tiers.AddSeasonPoints(100);  // tier 3, 40 left
  int claimed = 0;
  tiers.OnStarsTierClaimed.Add([&claimed] { ++claimed; });
  // The first stars tier costs 30 + 2 = 32, so 40 points leave 8, and the next one costs 34.
  EXPECT_TRUE(tiers.IncreaseStarsTier());
  EXPECT_EQ(tiers.SeasonPoints(), 8);
  EXPECT_EQ(tiers.NextTierSeasonPoints(), 34);
  // Three reward tiers plus one stars tier; CurrentRewardTier alone stops at 3.
  EXPECT_EQ(tiers.CurrentReachedTier(), 4);
  // 8 points do not cover 34: the refusal takes no points and raises no event, so claimed stays 1.
  EXPECT_FALSE(tiers.IncreaseStarsTier());
  EXPECT_EQ(tiers.SeasonPoints(), 8);
  EXPECT_EQ(claimed, 1);
  // With one stars tier claimed, even the first step is quoted at 2 above its own 10.
  EXPECT_EQ(tiers.GetSeasonPointsForTier(0), 10 + 2);
}

TEST(SeasonPointsTest, FiveStepsCostTheirPointsThenTwoMorePerStarsTier) {
  const SeasonConfig season = SeasonOfSteps({10, 20, 30, 40, 50});
  // The argument counts tiers from 1. Tier 6 is one past the five steps and costs 50 + 2, while a
  // negative tier gets the first step's cost.
  EXPECT_EQ(season.GetSeasonPoints(3), 30);
  EXPECT_EQ(season.GetSeasonPoints(6), 52);
  EXPECT_EQ(season.GetSeasonPoints(-1), 10);
}

// ---- Rewards ----

class RewardsTest : public ::testing::Test {
 protected:
  RewardsTest() {
    // Saves go into the same journal as grants, which makes their relative order testable.
    data.OnDirty.Add([this](foundation::BaseData&) { journal.push_back("save"); });
  }
  Journal journal;
  SeasonConfig season = SeasonOfSteps({10, 20, 30});
  SeasonsData data;
  test_support::FakeRewards grants{journal};
  SeasonRewardsManager rewards{grants, &season.m_RewardListConfig, data};
};

TEST_F(RewardsTest, RewardsOfReachedTiersAreClaimableOnce) {
  EXPECT_EQ(rewards.GetPendingRewards(), 0);
  data.SetCurrentTier(3);
  // Three reached tiers with a free and a premium reward each.
  EXPECT_EQ(rewards.GetPendingRewards(), 6);
  const SeasonStepConfig& second = season.m_RewardListConfig.m_SeasonSteps[1];
  // The tier is the argument, and the track comes from the config, whose m_Premium is true.
  rewards.ClaimReward(2, second.m_PremiumRewardConfig);
  EXPECT_EQ(rewards.GetPendingRewards(), 5);
  EXPECT_TRUE(rewards.IsRewardClaimed(2, true));
  EXPECT_FALSE(rewards.IsRewardClaimed(2, false));
  journal.clear();
  // A repeated claim neither grants nor marks the record as changed.
  rewards.ClaimReward(2, second.m_PremiumRewardConfig);
  EXPECT_TRUE(journal.empty());
}

TEST_F(RewardsTest, EachGrantIsSavedBeforeTheNextOne) {
  data.SetCurrentTier(2);
  // Setting the tier has itself written a "save", which would spoil the exact list below.
  journal.clear();
  rewards.ClaimPendingRewards();
  // Tier by tier, free track before premium. Marking after each grant means that a stop halfway
  // leaves at most one grant unrecorded.
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x1", "save", "grant 1 x1", "save",
                                               "grant 200 x1", "save", "grant 2 x1", "save"}));
}

TEST_F(RewardsTest, TheSummaryMergesRewardsOfOneKindInTrackOrder) {
  data.SetCurrentTier(3);
  const std::vector<RewardSummary> summary = rewards.GetUnclaimedRewards();
  ASSERT_EQ(summary.size(), 2u);
  // The summary points at the first reward of the kind inside the season, so it must not outlive
  // the season's steps.
  EXPECT_EQ(summary[0].Config, &season.m_RewardListConfig.m_SeasonSteps[0].m_RewardConfig);
  // 100 + 200 + 300 coins; the stars below add up as 1 + 2 + 3.
  EXPECT_EQ(summary[0].Amount, 600);
  EXPECT_EQ(summary[1].Config->RewardType(), game::ERewardConfigType::Stars);
  EXPECT_EQ(summary[1].Amount, 6);
}

}  // namespace
}  // namespace season
