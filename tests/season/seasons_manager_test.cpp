// The season pass over its life cycle's hooks: the season of the record's month and of the
// join's, the new-season popup's flag, the start and finish reports, the claim of what is left
// and the reset, season-point rewards.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "platform/i_tracking_manager.h"
#include "season/seasons_data.h"
#include "season/season_presentations.h"
#include "season/season_screen.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/selectable.h"
#include "season/seasons_manager.h"
#include "level/i_progression_manager.h"
#include "tests/season/goals_test_fakes.h"

namespace season {
namespace {

using namespace std::chrono;
using foundation::LocalDateTime;

LocalDateTime At(int y, unsigned mo, unsigned d, int h) {
  return LocalDateTime{local_days{year{y} / month{mo} / day{d}}} + hours(h);
}

struct Tracking final : platform::ITrackingManager {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  void TrackCustomEvent(const std::string& n, const std::map<std::string, std::string>& p) override {
    events.emplace_back(n, p);
  }
};

struct Lifecycle final : ISeasonLifecycle {
  bool IsPlayerOnEvent() const override { return inSeason; }
  bool ExistNonClaimedReward() const override { return over; }
  void ClaimEvent() override { ++claims; }
  bool inSeason = false;
  bool over = false;
  int claims = 0;
};

// Two fake missions per container (ids 1, 2, then 3, 4, ...).
struct NoMissions final : IMissionFactory {
  explicit NoMissions(test_support::Journal& j) : journal(j) {}
  std::optional<MissionList> CreateMissions(int, const std::vector<MissionSetting>&, bool, float) override {
    MissionList list;
    for (int i = 0; i < 2; ++i) list.push_back(std::make_unique<test_support::FakeMission>(++next, 5, journal));
    return list;
  }
  test_support::Journal& journal;
  int next = 0;
  std::unique_ptr<IMission> GetSingleMission(const MissionList&, const std::vector<MissionSetting>&, bool) override {
    return nullptr;
  }
  std::unique_ptr<IMission> RecreateMissionFromStruct(const SerializableMission&,
                                                      const std::vector<MissionSetting>&) override {
    return nullptr;
  }
};

SeasonsManagerSettings TwelveSeasons() {
  SeasonsManagerSettings settings;
  for (int m = 1; m <= 12; ++m) {
    SeasonConfig season;
    season.m_VisualConfig.m_IconSmall = "icon_" + std::to_string(m);
    for (int t = 1; t <= m; ++t) {  // month m has m tiers of 10 points
      SeasonStepConfig step;
      step.m_Tier = t;
      step.m_Points = 10;
      step.m_RewardConfig.m_Reward = std::make_shared<test_support::Coins>(t);
      step.m_PremiumRewardConfig.m_Reward = std::make_shared<test_support::Coins>(100 + t);
      step.m_PremiumRewardConfig.m_Premium = true;
      season.m_RewardListConfig.m_SeasonSteps.push_back(std::move(step));
    }
    settings.m_Seasons.push_back(std::move(season));
  }
  return settings;
}

class SeasonPassTest : public ::testing::Test {
 protected:
  SeasonPassTest() : clock([this] { return now; }) { engine::log::SetConsoleEnabled(false); }
  SeasonPass& Make() {
    pass = std::make_unique<SeasonPass>(true, data, TwelveSeasons(), SeasonRemoteConfig{}, rewards,
                                        factory, clock, prefs, &tracking, nullptr);
    pass->SetLifecycle(&lifecycle);
    return *pass;
  }
  void Join(LocalDateTime start) {
    data.SetStartingTime(start);
    data.SetEventId(42);
    pass->OnJoin();
    lifecycle.inSeason = true;
  }

  LocalDateTime now = At(2027, 6, 18, 21);
  foundation::DateTimeProvider clock;
  SeasonsData data;
  test_support::Journal journal;
  test_support::FakeRewards rewards{journal};
  NoMissions factory{journal};
  engine::prefs::MemoryPlayerPrefs prefs;
  Tracking tracking;
  Lifecycle lifecycle;
  std::unique_ptr<SeasonPass> pass;
};

TEST_F(SeasonPassTest, AFreshRecordReadsJanuaryAndAJoinTheMonthOfItsStart) {
  Make();
  EXPECT_EQ(pass->MaxRewardTier(), 1);
  EXPECT_EQ(pass->CurrentSeasonSmallIcon(), "icon_1");
  Join(At(2027, 6, 18, 20));
  EXPECT_EQ(pass->MaxRewardTier(), 6);
  EXPECT_EQ(pass->CurrentSeasonSmallIcon(), "icon_6");
  EXPECT_EQ(pass->RewardListConfig().m_SeasonSteps.size(), 6u);
  ASSERT_FALSE(tracking.events.empty());
  EXPECT_EQ(tracking.events.back().first, "event_start");
  EXPECT_EQ(tracking.events.back().second.at("event_id"), "42");
  ASSERT_NE(pass->GetMissions(SeasonMissionsContainerType::Daily), nullptr);
}

TEST_F(SeasonPassTest, TheNewSeasonPopupIsDueFromTheJoinUntilShown) {
  Make();
  lifecycle.inSeason = true;
  EXPECT_FALSE(pass->ShouldShowInfoPopup());  // never written
  Join(At(2027, 6, 18, 20));
  EXPECT_EQ(prefs.GetInt(SeasonPass::SeasonShownKey, 1), 0);
  EXPECT_TRUE(pass->ShouldShowInfoPopup());
  pass->SeasonShown();
  EXPECT_FALSE(pass->ShouldShowInfoPopup());
}

TEST_F(SeasonPassTest, EarlyAccessLastsUntilTheStartInstant) {
  Make();
  data.SetStartingTime(At(2027, 6, 18, 20));
  now = At(2027, 6, 18, 19);
  clock.Tick();
  EXPECT_TRUE(pass->IsEarlyAccess());
  now = At(2027, 6, 18, 20);
  clock.Tick();
  EXPECT_FALSE(pass->IsEarlyAccess());
}

TEST_F(SeasonPassTest, TheClaimGrantsWhatIsLeftOnceReportsTheTierAndTheResetClearsTheRecord) {
  Make();
  Join(At(2027, 3, 19, 20));  // three tiers
  pass->AddSeasonPoints(25);  // tier 2
  pass->ClaimReward(1, pass->RewardListConfig().m_SeasonSteps[0].m_RewardConfig);
  journal.clear();
  lifecycle.over = true;
  pass->ClaimSeason();
  EXPECT_EQ(lifecycle.claims, 1);
  pass->OnClaim();
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 101 x1", "grant 2 x1", "grant 102 x1"}));
  EXPECT_EQ(tracking.events.back().first, "event_finish");
  EXPECT_EQ(tracking.events.back().second.at("position"), "2");
  pass->OnReset();
  EXPECT_EQ(data.CurrentTier(), 0);
  EXPECT_EQ(data.EventId(), 0);
  EXPECT_TRUE(data.ClaimedRewards().empty());
}

TEST_F(SeasonPassTest, SeasonPointRewardsAddTheirAmountTimesTheMultiplier) {
  Make();
  Join(At(2027, 6, 18, 20));
  SeasonPointsRewardProvider provider(*pass);
  home::IRewardProvider& asProvider = provider;
  asProvider.GiveReward(home::SeasonPointsRewardConfig(15), home::EGameLocation::Mission, 2);
  EXPECT_EQ(data.TotalPoints(), 30);
  EXPECT_EQ(pass->CurrentRewardTier(), 3);
}


struct Progression final : level::IProgressionManager {
  int Level() const override { return level; }
  int ProgressionIndex() const override { return 0; }
  int BonusLevel() const override { return 0; }
  int ExoticLevel() const override { return 0; }
  bool IsFTUE() const override { return false; }
  int ChargeSpeedPercentageLevel() const override { return 0; }
  void IncreaseLevel(bool, bool) override {}
  int level = 9;
};

TEST_F(SeasonPassTest, TheNewSeasonPopupWaitsForLevelTenAndTheSummaryForAFinishedSeason) {
  Make();
  Progression progression;
  SeasonPresentations presentations(nullptr, nullptr, *pass, &progression);
  Join(At(2027, 6, 18, 20));
  EXPECT_FALSE(presentations.NewSeason().ShouldTriggerSequence());
  progression.level = 10;
  EXPECT_TRUE(presentations.NewSeason().ShouldTriggerSequence());
  EXPECT_TRUE(presentations.NewSeason().ShouldShowHomeScreen());
  pass->SeasonShown();
  EXPECT_FALSE(presentations.NewSeason().ShouldTriggerSequence());

  EXPECT_FALSE(presentations.Summary().ShouldTriggerSequence());
  lifecycle.over = true;
  EXPECT_TRUE(presentations.Summary().ShouldTriggerSequence());
  EXPECT_FALSE(presentations.Summary().ShouldShowHomeScreen());
}


TEST_F(SeasonPassTest, TheSeasonScreenClaimsEachFinishedMissionWithItsBeats) {
  Make();
  Join(At(2027, 3, 19, 20));
  engine::FrameLoop loop;
  SeasonMissions& daily = *pass->GetMissions(SeasonMissionsContainerType::Daily);
  for (const auto& m : daily.Missions()) static_cast<test_support::FakeMission&>(*m).amount = 5;
  SeasonScreen& screen = SeasonScreen::Build(loop.Scenes().CreateGameObject("Bar"), *pass);
  screen.SetActive(true);
  EXPECT_EQ(prefs.GetInt(SeasonPass::SeasonShownKey, 1), 1);
  // The screen opens on its rewards: the missions' claims wait behind their tab.
  EXPECT_EQ(screen.CurrentTab(), SeasonScreen::Tab::Rewards);
  EXPECT_FALSE(screen.ClaimButton(SeasonMissionsContainerType::Daily)->IsInteractable());
  screen.SelectTab(SeasonScreen::Tab::Missions);
  EXPECT_TRUE(screen.ClaimButton(SeasonMissionsContainerType::Daily)->IsInteractable());
  EXPECT_FALSE(screen.ClaimButton(SeasonMissionsContainerType::Weekly)->IsInteractable());
  journal.clear();
  screen.ClaimMissions(SeasonMissionsContainerType::Daily, true);
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x2", "claim 1"}));
  int frames = 0;
  while (journal.size() < 4 && frames < 400) {
    loop.Frame(1.0f / 60.0f);
    ++frames;
  }
  // A half-second and a one-second beat after each grant.
  EXPECT_GE(frames, 89);
  EXPECT_LE(frames, 93);
  while (screen.IsClaimRunning() && frames < 400) {
    loop.Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_FALSE(screen.ClaimButton(SeasonMissionsContainerType::Daily)->IsInteractable());
  pass->AddSeasonPoints(10);
  screen.Refresh();
  EXPECT_TRUE(screen.RewardsButton()->IsInteractable());
  journal.clear();
  screen.ClaimTierRewards();
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 1 x1", "grant 101 x1"}));
  EXPECT_FALSE(screen.RewardsButton()->IsInteractable());
}

}  // namespace
}  // namespace season
