// The season pass over its life cycle's hooks: the season of the record's month and of the
// join's, the new-season popup's flag, the start and finish reports, the claim of what is left
// and the reset, season-point rewards.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "season/seasons_data.h"
#include "season/season_presentations.h"
#include "season/season_screen.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/selectable.h"
#include "season/seasons_manager.h"
#include "game/progress/i_progression_manager.h"
#include "tests/season/season_pass_fixture.h"

namespace season {
namespace {

using namespace std::chrono;
using foundation::LocalDateTime;
using test_support::At;
using test_support::SeasonPassTest;

// The fixture's seasons have as many tiers as their month has in number, so the tier count tells
// which season is current: 1 for January before the join, 6 once the join's start falls in June.
TEST_F(SeasonPassTest, AFreshRecordReadsJanuaryAndAJoinTheMonthOfItsStart) {
  Make();
  EXPECT_EQ(pass->MaxRewardTier(), 1);
  EXPECT_EQ(pass->CurrentSeasonSmallIcon(), "icon_1");
  Join(At(2027, 6, 18, 20));
  EXPECT_EQ(pass->MaxRewardTier(), 6);
  EXPECT_EQ(pass->CurrentSeasonSmallIcon(), "icon_6");
  EXPECT_EQ(pass->RewardListConfig().m_SeasonSteps.size(), 6u);
  // The checks below read back(), which is undefined on an empty list, so an empty list has to end
  // the test here.
  ASSERT_FALSE(tracking.events.empty());
  EXPECT_EQ(tracking.events.back().first, "event_start");
  EXPECT_EQ(tracking.events.back().second.at("event_id"), "42");
  ASSERT_NE(pass->GetMissions(SeasonMissionsContainerType::Daily), nullptr);
}

// The flag has three states: not written, written as 0 by the join, and shown. The popup is due in
// the middle one only.
TEST_F(SeasonPassTest, TheNewSeasonPopupIsDueFromTheJoinUntilShown) {
  Make();
  // The season is already on for the first check, so its false can't come from being out of
  // season.
  lifecycle.inSeason = true;
  EXPECT_FALSE(pass->ShouldShowInfoPopup());  // never written
  Join(At(2027, 6, 18, 20));
  // The default passed here is 1, so a key that was not written would read 1 and fail; reading 0
  // proves that the join wrote it.
  EXPECT_EQ(prefs.GetInt(SeasonPass::SeasonShownKey, 1), 0);
  EXPECT_TRUE(pass->ShouldShowInfoPopup());
  pass->SeasonShown();
  EXPECT_FALSE(pass->ShouldShowInfoPopup());
}

TEST_F(SeasonPassTest, EarlyAccessLastsUntilTheStartInstant) {
  Make();
  data.SetStartingTime(At(2027, 6, 18, 20));
  // Each new time is followed by a tick before the pass is asked. An hour before the start is
  // still early access, while the start instant itself no longer is.
  now = At(2027, 6, 18, 19);
  clock.Tick();
  EXPECT_TRUE(pass->IsEarlyAccess());
  now = At(2027, 6, 18, 20);
  clock.Tick();
  EXPECT_FALSE(pass->IsEarlyAccess());
}

TEST_F(SeasonPassTest, TheCountdownAndTheEarlyJoinFollowTheAnnouncedSeason) {
  Make();
  struct Case {
    bool announced;
    microseconds untilStart;
    std::int64_t seconds;
  };
  // The first row comes to 288000 seconds with the 900 milliseconds dropped. The last row keeps a
  // positive time on purpose, so that its 0 can only come from the missing announcement.
  const Case cases[] = {
      {true, hours(80) + milliseconds(900), 80 * 3600},  // whole seconds, rounded down
      {true, -seconds(3), 0},                            // the start has passed
      {false, hours(5), 0},                              // nothing announced: no countdown
  };
  for (const Case& c : cases) {
    lifecycle.announced = c.announced;
    lifecycle.untilStart = c.untilStart;
    EXPECT_EQ(pass->AnticipationSeconds(), c.seconds) << c.untilStart.count();
    EXPECT_EQ(pass->CanJoinEarly(), c.announced);
  }
  // Without an announced season the early join must not reach the life cycle, so the count stays
  // at 0 until the flag is set again.
  lifecycle.announced = false;
  pass->JoinEarly();
  EXPECT_EQ(lifecycle.joins, 0);
  lifecycle.announced = true;
  pass->JoinEarly();
  EXPECT_EQ(lifecycle.joins, 1);
  // An end that has passed reads as 0 and not as a negative count. The next value is exact: 2 *
  // 3600 + 7 = 7207.
  lifecycle.untilEnd = -seconds(1);
  EXPECT_EQ(pass->RemainingSeconds(), 0);
  lifecycle.untilEnd = hours(2) + seconds(7);
  EXPECT_EQ(pass->RemainingSeconds(), 7207);
}

TEST_F(SeasonPassTest, TheClaimGrantsWhatIsLeftOnceReportsTheTierAndTheResetClearsTheRecord) {
  Make();
  // Each tier holds two rewards, seen in the journal as n and 100 + n. With 25 points the pass
  // stands at tier 2 of 3, so tier 3's pair must not be granted.
  Join(At(2027, 3, 19, 20));  // three tiers
  pass->AddSeasonPoints(25);  // tier 2
  // Tier 1's first reward is taken beforehand, and the journal is then cleared, so that a second
  // grant of it by the season's claim would show up.
  pass->ClaimReward(1, pass->RewardListConfig().m_SeasonSteps[0].m_RewardConfig);
  journal.clear();
  lifecycle.over = true;
  // The claim has two steps: ClaimSeason passes the request to the life cycle, which counts it
  // here, and the test then calls the OnClaim hook itself.
  pass->ClaimSeason();
  EXPECT_EQ(lifecycle.claims, 1);
  pass->OnClaim();
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 101 x1", "grant 2 x1", "grant 102 x1"}));
  EXPECT_EQ(tracking.events.back().first, "event_finish");
  // The report gives the tier reached, 2, as text, and not the season's three tiers.
  EXPECT_EQ(tracking.events.back().second.at("position"), "2");
  // The reset comes after the claim, because the claim needs the tier and the list of claimed
  // rewards that the reset wipes.
  pass->OnReset();
  EXPECT_EQ(data.CurrentTier(), 0);
  EXPECT_EQ(data.EventId(), 0);
  EXPECT_TRUE(data.ClaimedRewards().empty());
}

TEST_F(SeasonPassTest, SeasonPointRewardsAddTheirAmountTimesTheMultiplier) {
  Make();
  Join(At(2027, 6, 18, 20));
  SeasonPointsRewardProvider provider(*pass);
  game::IRewardProvider& asProvider = provider;
  // 15 points with a multiplier of 2 make 30, which is enough for tier 3.
  asProvider.GiveReward(game::SeasonPointsRewardConfig(15), game::EGameLocation::Mission, 2);
  EXPECT_EQ(data.TotalPoints(), 30);
  EXPECT_EQ(pass->CurrentRewardTier(), 3);
}


// Stands in for the player's progress. Only the level matters here; it starts at 9, one below the
// popup's threshold, and tests set it directly because IncreaseLevel does nothing.
struct Progression final : game::IProgressionManager {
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
  // The progression is handed over by pointer and its level changed later, so the popup's
  // condition has to read the level at each question and not keep it from construction.
  SeasonPresentations presentations(nullptr, nullptr, *pass, &progression);
  Join(At(2027, 6, 18, 20));
  // The join has already made the popup due, so the level of 9 is what holds it back. At 10 it
  // triggers, and SeasonShown then ends it whatever the level.
  EXPECT_FALSE(presentations.NewSeason().ShouldTriggerSequence());
  progression.level = 10;
  EXPECT_TRUE(presentations.NewSeason().ShouldTriggerSequence());
  EXPECT_TRUE(presentations.NewSeason().ShouldShowHomeScreen());
  pass->SeasonShown();
  EXPECT_FALSE(presentations.NewSeason().ShouldTriggerSequence());

  // The summary depends on the season being over, not on the popup's flag or on the join alone.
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
  // Five units finish every daily mission. The weekly ones are left alone, so their claim button
  // must stay disabled on the same tab.
  for (const auto& m : daily.Missions()) static_cast<test_support::FakeMission&>(*m).amount = 5;
  SeasonScreen& screen = SeasonScreen::Build(loop.Scenes().CreateGameObject("Bar"), *pass);
  screen.SetActive(true);
  // The join had written 0, so reading 1 means that showing the screen has marked the season as
  // shown.
  EXPECT_EQ(prefs.GetInt(SeasonPass::SeasonShownKey, 1), 1);
  // The screen opens on its rewards: the missions' claims wait behind their tab.
  EXPECT_EQ(screen.CurrentTab(), SeasonScreen::Tab::Rewards);
  EXPECT_FALSE(screen.ClaimButton(SeasonMissionsContainerType::Daily)->IsInteractable());
  screen.SelectTab(SeasonScreen::Tab::Missions);
  EXPECT_TRUE(screen.ClaimButton(SeasonMissionsContainerType::Daily)->IsInteractable());
  EXPECT_FALSE(screen.ClaimButton(SeasonMissionsContainerType::Weekly)->IsInteractable());
  journal.clear();
  // With true the grant is doubled to x2; the rotation test passes false and gets x1. The first
  // grant and its claim happen within this call, before a frame runs.
  screen.ClaimMissions(SeasonMissionsContainerType::Daily, true);
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x2", "claim 1"}));
  // The second mission's two entries bring the journal to four. The cap of 400 frames ends the
  // loop if the claim never gets there.
  int frames = 0;
  while (journal.size() < 4 && frames < 400) {
    loop.Frame(1.0f / 60.0f);
    ++frames;
  }
  // A half-second and a one-second beat after each grant.
  EXPECT_GE(frames, 89);
  // 0.5 s and 1 s make 1.5 s, or 90 frames at 60 a second. The window from 89 to 93 leaves room
  // for float rounding and for the frame on which each beat is noticed.
  EXPECT_LE(frames, 93);
  // The second mission has beats of its own, so the claim still runs after its entries are
  // written. The frame count carries on, so both loops share one cap.
  while (screen.IsClaimRunning() && frames < 400) {
    loop.Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_FALSE(screen.ClaimButton(SeasonMissionsContainerType::Daily)->IsInteractable());
  // Ten points reach tier 1, whose two rewards, 1 and 101, are the ones granted below.
  pass->AddSeasonPoints(10);
  // The tiers' claim is on the rewards tab.
  EXPECT_FALSE(screen.RewardsButton()->GetGameObject().ActiveSelf());
  screen.SelectTab(SeasonScreen::Tab::Rewards);
  EXPECT_TRUE(screen.RewardsButton()->IsInteractable());
  journal.clear();
  screen.ClaimTierRewards();
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 1 x1", "grant 101 x1"}));
  EXPECT_FALSE(screen.RewardsButton()->IsInteractable());
}

// The daily rotation replaces the missions while a claim waits out its beats: the claim goes on
// with the missions that are there (the replaced ones are gone), and ends.
TEST_F(SeasonPassTest, AClaimDuringTheDailyRotationClaimsNothingThatIsGone) {
  SeasonsManagerSettings settings = test_support::TwelveSeasons();
  // Rotation is switched on in every season, so the test doesn't depend on which month the join
  // picks.
  for (SeasonConfig& season : settings.m_Seasons) {
    season.m_SeasonConfigMissions.GetConfigForType(SeasonMissionsContainerType::Daily).m_ShouldMissionsRotate = true;
  }
  Make(std::move(settings));
  Join(At(2027, 3, 19, 20));
  engine::FrameLoop loop;
  SeasonMissions& daily = *pass->GetMissions(SeasonMissionsContainerType::Daily);
  for (const auto& m : daily.Missions()) static_cast<test_support::FakeMission&>(*m).amount = 5;
  SeasonScreen& screen = SeasonScreen::Build(loop.Scenes().CreateGameObject("Bar"), *pass);
  screen.SetActive(true);
  screen.SelectTab(SeasonScreen::Tab::Missions);
  journal.clear();
  screen.ClaimMissions(SeasonMissionsContainerType::Daily, false);
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x1", "claim 1"}));
  // The refresh time is copied before the rotation, to be compared with the new one afterwards.
  const foundation::LocalDateTime refresh = daily.RefreshTime();
  // The clock jumps an hour past the refresh and the tick hook is called by hand. No frame runs in
  // between, so the claim is still in its first beat when the missions are replaced.
  now = refresh + std::chrono::hours(1);
  clock.Tick();
  pass->OnTickInSeason();
  // The missions are fetched anew here, since the assertion has to look at what the rotation left.
  // If it didn't take place, the rest of the test would prove nothing.
  SeasonMissions& rotated = *pass->GetMissions(SeasonMissionsContainerType::Daily);
  ASSERT_GT(rotated.RefreshTime(), refresh) << "the rotation happened during the claim";
  int frames = 0;
  while (screen.IsClaimRunning() && frames < 400) {
    loop.Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_FALSE(screen.IsClaimRunning());
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x1", "claim 1"}))
      << "the second mission was replaced before its turn";
  // The running claim must not carry over to the new missions either.
  for (const auto& m : rotated.Missions()) EXPECT_FALSE(m->IsClaimed());
}

}  // namespace
}  // namespace season
