// The league's screens: the rules their views follow, and the popup's road through the screen
// framework (climb, acknowledgement, rank-up screen; or the internet-required popup).

#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "events/champions_league/champions_league_screens.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_installer.h"
#include "foundation/ui/ui_settings.h"
#include "league_fixtures.h"
#include "support/layered_ui_frame.h"

namespace events {
namespace {

using namespace test_support;

// Position 1 is the top of the list and 0 the bottom. Rows in between are centred: index 10 of 20
// has its middle at 10.5 rows, which gives 1 - 10.5 / 20 = 0.475. In a list of four, index 2 is
// among both the first three and the last three, and the top is tested first.
TEST(LeagueViews, LeaderboardScrollKeepsTheEndsOfTheList) {
  const float h = 150.0f;
  struct Case {
    std::int32_t index;
    std::int32_t rows;
    float position;
  };
  const Case cases[] = {
      {0, 20, 1.0f}, {1, 20, 1.0f}, {2, 20, 1.0f},  // the top three
      {17, 20, 0.0f}, {19, 20, 0.0f},               // the last three
      {10, 20, 1.0f - 10.5f / 20.0f},
      {2, 4, 1.0f},  // short lists: the top wins
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(LeaderboardScrollPosition(c.index, c.rows, h), c.position) << c.index << "/" << c.rows;
  }
  EXPECT_FLOAT_EQ(ProfileLeaderboardScrollPosition(-1, 20, h, 10), 1.0f) << "an absent entry is the top";
  EXPECT_FLOAT_EQ(ProfileLeaderboardScrollPosition(18, 20, h, 10), 0.0f);
  // Here the gaps count too. Ten rows of 100 with gaps of 10 make 1100, and half a row brings the
  // middle to 1150. The whole list is 20 * 100 + 19 * 10 = 2190 high, so the position is about
  // 0.475.
  EXPECT_FLOAT_EQ(ProfileLeaderboardScrollPosition(10, 20, 100, 10), 1.0f - (50.0f + 1100.0f) / (2000.0f + 190.0f));
}

// A unit starts above its limit, not at it: 1000 is written out and 1001 becomes 1k. The rest is
// cut off, not rounded, so 1999 is still 1k and 25.6 million is 25m.
TEST(LeagueViews, UserCounts) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"}, {1000, "1000"}, {1001, "1k"}, {1999, "1k"}, {1'000'000, "1000k"}, {1'000'001, "1m"}, {25'600'000, "25m"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(FormatLeagueUserCount(count), text) << count;
}

TEST(LeagueViews, BarWidths) {
  // Smallest and largest count are equal here, which leaves no range to divide by; the minimum
  // width is the answer.
  EXPECT_FLOAT_EQ(LeagueBarWidth(7, 7, 7), 360.0f) << "all leagues alike";
  EXPECT_FLOAT_EQ(LeagueBarWidth(2, 2, 10), 360.0f);
  // The width grows evenly from 360 to 720. A count of 6 lies halfway between 2 and 10, so it gets
  // 360 + 360 * 4 / 8 = 540.
  EXPECT_FLOAT_EQ(LeagueBarWidth(6, 2, 10), 540.0f);
  EXPECT_FLOAT_EQ(LeagueBarWidth(10, 2, 10), 720.0f);
}

TEST(LeagueViews, RankUpShare) {
  // The share covers the given league and all above it: (30 + 20) of 100 users is 50 percent.
  EXPECT_EQ(RankUpSharePercent({50, 30, 20}, 1), 50);
  EXPECT_EQ(RankUpSharePercent({1, 1, 1}, 2), 33) << "truncated";
  EXPECT_EQ(RankUpSharePercent({0, 0, 0}, 1), 0) << "no users at all";
  EXPECT_EQ(RankUpSharePercent({}, 0), 0);
  EXPECT_EQ(RankUpSharePercent({5, 5}, 2), 0) << "a league beyond the list";
  EXPECT_EQ(RankUpSharePercent({5, 5}, -1), 0);
  // Counts whose sum, or whose sum times 100, does not fit 32 bits.
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(RankUpSharePercent({big, big}, 1), 50);
  EXPECT_EQ(RankUpSharePercent({30'000'000, 10'000'000}, 1), 25);
}

TEST(LeagueViews, AnUnknownLeagueTakesTheNearestLook) {
  ChampionsLeagueDefinitions d = ChampionsLeagueDefinitions::FromJson(nlohmann::json::parse(
      R"({"m_ChampionsLeagueRankConfigs": [{"m_IconBig": "bronze"}, 7, {"m_IconBig": "silver"}]})"));
  ASSERT_EQ(d.GetAllConfigs().size(), 2u) << "the malformed entry is skipped";
  // The skipped entry leaves no gap, so "silver" moves up from the third place in the JSON to
  // index 1. Indices outside the list are clamped: 9 gives the last look and -3 the first.
  EXPECT_EQ(d.GetLeagueRankConfig(1).IconBig(), "silver");
  EXPECT_EQ(d.GetLeagueRankConfig(9).IconBig(), "silver");
  EXPECT_EQ(d.GetLeagueRankConfig(-3).IconBig(), "bronze");
  EXPECT_EQ(ChampionsLeagueDefinitions{}.GetLeagueRankConfig(0).IconBig(), "") << "no looks at all";
}

// The game's screen framework with the league's screens and a league client.
class LeagueScreens : public LeagueFixture, public ::testing::Test {
 protected:
  // The steps build on one another: the definitions are filled before the manager receives them,
  // and the manager, definitions and clock are bound in the container before the frame is built on
  // it. The presenter comes last, since it needs the finished frame, and is then handed to the
  // manager.
  LeagueScreens() : ui(loop.Scenes()) {
    ui.Attach(loop);
    // The tweens are advanced by hand on each tick. They are declared before the loop and so
    // outlive it, along with this callback.
    loop.OnTick.Add([this] { tweens.Update(loop.GetTime()); });
    definitions = ChampionsLeagueDefinitions::FromJson(nlohmann::json::parse(
        R"({"m_ChampionsLeagueRankConfigs": [{"m_IconBig": "big0", "m_IconCup": "cup0"},
            {"m_IconBig": "big1", "m_IconCup": "cup1"}, {"m_IconBig": "big2", "m_IconCup": "cup2"},
            {"m_IconBig": "big3", "m_IconCup": "cup3"}]})"));
    // The manager runs on the loop's scheduler, not on the one in LeagueFixture. Its waits move
    // with loop.Frame, so use Step here: RunUntil and RunFor drive the other clock.
    manager = std::make_unique<ChampionsLeagueManager>(ChampionsLeagueManager::Dependencies{
        definitions, backend, stars, prefs, loop.Tasks(), "cfg-1", {}});
    container.BindInstance<IChampionsLeagueManager>(*manager);
    container.BindInstance<ChampionsLeagueDefinitions>(definitions);
    container.BindInstance<engine::Time>(loop.GetTime());
    frame = &::test_support::BuildLayeredFrame(loop, ui, container, {foundation::ELayerId::Screens, foundation::ELayerId::Popups, foundation::ELayerId::Toast});
    frame->Initialize();
    container.BindInstance<foundation::UIFrame>(*frame);
    RegisterChampionsLeagueScreens(*frame);
    presenter = std::make_unique<ChampionsLeaguePopupPresenter>(*frame, loop.Tasks());
    manager->SetPresenter(presenter.get());
  }
  // A started client whose start-up sync was answered with `data`.
  void Start(ChampionsLeagueData data) {
    // The data must contain a user, as it is read without a check.
    stars.stars = data.UserData->Points;
    nlohmann::json json;
    to_json(json, data);
    prefs.SetString(ChampionsLeagueManager::kCacheKey, json.dump());
    manager->Initialize();
    // A failed ASSERT leaves this helper but not the calling test, which would go on with an
    // unanswered client.
    ASSERT_EQ(backend.syncs.size(), 1u);
    FakeBackend::Answer(backend.syncs[0], std::move(data));
  }
  // Time moves in whole frames of 1/30 s, so the last frame may go slightly past `seconds`.
  void Step(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 30.0f) loop.Frame(1.0f / 30.0f);
  }
  template <class T>
  bool IsOpen() const {
    return frame->IsOpen<T>();
  }

  engine::anim::TweenManager tweens;
  engine::FrameLoop loop;
  engine::ui::UISystem ui;
  engine::di::Container container;
  std::unique_ptr<ChampionsLeagueManager> manager;
  std::unique_ptr<ChampionsLeaguePopupPresenter> presenter;
  foundation::UIFrame* frame = nullptr;
};

TEST_F(LeagueScreens, AClimbToTheTopIsSyncedAcknowledgedAndShownAsARankUp) {
  Start(League(40, 2, 3, /*promotion=*/true, /*leagueId=*/2));
  // The players ahead have 60 and 50 points, so 65 takes the user from position 3 to 1.
  stars.AddStars(25, game::EStarsSource::Diorama, false);  // passes both players ahead: first place
  ASSERT_TRUE(manager->IsSyncRequired());
  ASSERT_TRUE(manager->HasProgressToShow());
  engine::Task<void> shown = manager->TryShowProgress();
  EXPECT_TRUE(IsOpen<ChampionsLeaguePopup>());
  // The required sync goes first, behind the loading screen.
  ASSERT_EQ(backend.syncs.size(), 3u);
  EXPECT_TRUE(IsOpen<LoadingUI>());
  ChampionsLeagueData promoted = League(65, 0, 5, true, 2);
  promoted.State = ChampionsLeagueUserState::PROMOTED;
  FakeBackend::Answer(backend.syncs[2], promoted);
  // Were this reply accepted, the user would be back in second place and the row checked below
  // could not read "1 65".
  FakeBackend::Answer(backend.syncs[1], League(65, 1, 4, true, 2));  // an older reply, dropped
  Step(0.5f);
  auto* popup = frame->GetScreen<ChampionsLeaguePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->CloseButton()->GetGameObject().ActiveSelf()) << "hidden during the climb";
  EXPECT_FALSE(frame->IsInteractable()) << "input blocked during the climb";
  Step(4.0f);
  ASSERT_EQ(backend.acks.size(), 1u) << "the promotion is acknowledged after the climb";
  EXPECT_EQ(popup->PlayerRowText(), "1 65");
  ChampionsLeagueData next = League(65, 3, 3, true, 3);
  // A state other than PROMOTED together with a higher league makes this an accepted
  // acknowledgement.
  next.State = ChampionsLeagueUserState::NEW;
  next.UsersPerLevel = {60, 20, 15, 5};
  FakeBackend::Answer(backend.acks[0], next);
  Step(0.2f);
  ASSERT_TRUE(IsOpen<ChampionsLeagueRankUpScreen>());
  auto* rankUp = frame->GetScreen<ChampionsLeagueRankUpScreen>();
  EXPECT_EQ(rankUp->OldRankImage()->Sprite(), "big2");
  EXPECT_EQ(rankUp->NewRankImage()->Sprite(), "big3");
  // League 3 holds 5 of the 100 users and no league lies above it, hence 5 percent.
  EXPECT_EQ(rankUp->TitleText()->GetText(), "Top 5%");
  EXPECT_EQ(rankUp->ListView().Items().size(), 4u);
  EXPECT_EQ(rankUp->ListView().Items().front().leagueId, 3) << "highest league first";
  EXPECT_EQ(rankUp->ListView().MarkedLeague(), 3);
  EXPECT_TRUE(frame->IsInteractable());
  EXPECT_EQ(popup->RankIcon()->Sprite(), "cup3") << "the popup shows the new league";
  // The rank-up screen lies over the popup, so it is closed first. The task is checked once both
  // are gone.
  rankUp->CloseButton()->onClick.Invoke();
  popup->CloseButton()->onClick.Invoke();
  Step(0.5f);
  EXPECT_TRUE(shown.IsCompletedSuccessfully());
  EXPECT_FALSE(manager->HasProgressToShow()) << "shown once";
}

TEST_F(LeagueScreens, OfflineTheClimbEndsOnTheInternetRequiredPopup) {
  Start(League(40, 1, 3, true, 0));
  // The switch is set after Start, which needs its own sync to be answered.
  backend.offline = true;
  stars.AddStars(20, game::EStarsSource::Diorama, false);
  // The overtaking has already tried a sync, and it failed at once. The flag therefore stays set
  // and leads to the popup checked below.
  ASSERT_TRUE(manager->IsSyncRequired());
  engine::Task<void> shown = manager->TryShowProgress();
  Step(5.0f);
  EXPECT_TRUE(IsOpen<InternetRequiredPopup>());
  EXPECT_TRUE(backend.acks.empty()) << "no acknowledgement is tried";
  EXPECT_TRUE(manager->IsSyncRequired());
  EXPECT_TRUE(frame->IsInteractable());
  frame->GetScreen<InternetRequiredPopup>()->ConfirmButton()->onClick.Invoke();
  frame->GetScreen<ChampionsLeaguePopup>()->CloseButton()->onClick.Invoke();
  Step(0.5f);
  EXPECT_FALSE(IsOpen<InternetRequiredPopup>());
  EXPECT_TRUE(shown.IsCompletedSuccessfully());
}

TEST_F(LeagueScreens, ARefusedAcknowledgementShowsNoRankUp) {
  ChampionsLeagueData promoted = League(90, 0, 3, true, 1);
  promoted.State = ChampionsLeagueUserState::PROMOTED;
  Start(promoted);
  engine::Task<void> shown = manager->TryShowProgress();
  // No stars are added: the PROMOTED state by itself is progress to show, and four seconds are
  // enough to reach the acknowledgement.
  Step(4.0f);
  ASSERT_EQ(backend.acks.size(), 1u);
  FakeBackend::Answer(backend.acks[0], promoted);  // still promoted
  Step(0.2f);
  EXPECT_FALSE(IsOpen<ChampionsLeagueRankUpScreen>());
  EXPECT_TRUE(IsOpen<InternetRequiredPopup>());
  // A refusal leaves the promotion open, so the next call can go the same way again.
  EXPECT_TRUE(manager->HasProgressToShow()) << "offered again next time";
}

}  // namespace
}  // namespace events
