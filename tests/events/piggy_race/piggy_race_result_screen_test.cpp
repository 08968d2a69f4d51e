// The result screen: its rows, the prize's flight into the counters and when the prize is
// granted, the server claim's end request, and the main-menu presentation.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "engine/particles/particle_system.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/number_abbreviation.h"
#include "events/piggy_race/piggy_race_result_screen.h"
#include "events/piggy_race/piggy_race_bowl.h"
#include "piggy_race_screen_fixture.h"

namespace events {
namespace {

using namespace test_support;

// Follows the result screen from its text and timing rules to a full claim. Tests run it over the
// actual race manager, with the race on the device or behind a deferred server, or over a stub
// race with preset rows, and advance it with Step. On the device the claim plays the flight and
// the claim-out first and grants the prize last. A server race sends its end request first, and a
// confirming reply grants the prize before the flight. Coin balance, counters and button states
// are read between the steps.
TEST(PiggyRaceResultRules, ShareTextsAndTheWaitAfterTheCoins) {
  // Shares are printed with at most one decimal, which is dropped when it is zero: 0.10 gives 10%
  // while 0.015 gives 1.5%.
  const std::pair<float, const char*> shares[] = {{0.10f, "10%"}, {0.015f, "1.5%"}, {0.0f, "0%"}, {0.333f, "33.3%"}};
  for (const auto& [share, text] : shares) EXPECT_EQ(FormatPrizeShare(share), text) << share;
  struct Case {
    std::int32_t stars;
    float wait;
  };
  // Without stars the wait is 2 s. With 10 stars the 0.5 s delay passed in is added, giving 2.5 s.
  // 300 stars at 60 a second take 5 s, which is longer and so decides the wait.
  for (const Case& c : {Case{0, 2.0f}, Case{10, 2.5f}, Case{300, 5.0f}}) {
    EXPECT_FLOAT_EQ(WaitAfterCoins(c.stars, 0.5f), c.wait) << c.stars << " stars";
  }
}

// A prize counter counts what the particles carry as they land, and loses nothing: a batch
// joining a count, a counter hidden mid-flight (what still flies lands at once) and a hidden
// counter (it lands at once) all end at the exact amount.
TEST(PiggyRacePrizeCounterFlight, EveryUnitReachesTheCounter) {
  struct Case {
    const char* name;
    bool hiddenBefore;
    bool hiddenMidFlight;
    float landedBy;  // seconds
  };
  // The flown case gets until 1.6 s, just past the 1.5 s of the first batch. The hidden cases get
  // no time after the hiding, so their amounts must already be complete at that moment.
  const Case cases[] = {{"flown", false, false, 1.6f}, {"hidden mid-flight", false, true, 0.3f},
                        {"hidden before", true, false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::FrameLoop loop;
    engine::GameObject& root = engine::ui::build::Rect(loop.Scenes().CreateGameObject("Canvas"), "Counter", {260, 80}, {0, 0});
    auto& counter = root.AddComponent<PiggyRacePrizeCounter>();
    counter.m_Label = &engine::ui::build::Label(root, "Coins", "", {0, 0}, 44);
    if (c.hiddenBefore) root.SetActive(false);
    // 1000 units do not divide evenly among 30 particles: 33 each would leave 10 over, and those
    // must reach the counter too.
    counter.ReceiveParticles(1000, 30, 1.5f);
    float t = 0.0f;
    const auto step = [&](float seconds) {
      // Adding a half rounds to the nearest frame. Plain truncation could drop a frame when the
      // product falls just under a whole number.
      for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) loop.Frame(1.0f / 60.0f);
      t += seconds;
    };
    if (!c.hiddenBefore) {
      step(0.3f);
      EXPECT_LT(counter.Received(), 1000);
      // The second batch arrives while the first is still being counted, so both must add up: 1000
      // + 24 = 1024.
      counter.ReceiveParticles(24, 4, 0.5f);
      if (c.hiddenMidFlight) root.SetActive(false);
    }
    const float until = c.landedBy;
    while (t < until) step(1.0f / 60.0f);
    EXPECT_EQ(counter.Received(), c.hiddenBefore ? 1000 : 1024);
    EXPECT_EQ(counter.Pending(), 0);
    EXPECT_EQ(counter.m_Label->GetText(), c.hiddenBefore ? "+1000" : "+1024");
  }
}

// A race on the device that the player finished first, its reward waiting.
class FinishedRace : public RaceFixture, public RaceScreens, public ::testing::Test {
 protected:
  // The player spends far more than the rivals do, and the clock then jumps past the end on 9
  // January at 20:00. The frame after the jump lets the manager notice the end and hold the
  // reward. Only then is the race bound to the screens.
  void SetUp() override {
    clock.Set(At(2024, 1, 6, 10));
    PiggyRaceManager& race = Start();
    race.JoinEvent();
    diorama.SpendResources(400000);
    clock.Set(At(2024, 1, 10, 8));
    Frame();
    ASSERT_TRUE(race.ExistNonClaimedReward());
    Bind(race);
  }
  // Opens the screen the way the main menu does, through the trigger and its sequence, and steps
  // once so that the screen exists. The trigger and the handle stay in the fixture because the
  // sequence goes on over later steps. A second call replaces both, which lets a test enter the
  // menu again.
  PiggyRaceResultScreen* OpenFinal() {
    trigger = std::make_unique<PiggyRaceShowRaceResultMainMenuSequenceTrigger>(*frame, *manager);
    EXPECT_TRUE(trigger->ShouldTriggerSequence());
    sequence = frame->StartCoroutine(trigger->TriggerSequence());
    Step(kStep);
    return Screen<PiggyRaceResultScreen>();
  }
  std::unique_ptr<PiggyRaceShowRaceResultMainMenuSequenceTrigger> trigger;
  engine::RoutineHandle sequence;
};

TEST_F(FinishedRace, RowsAreRankedWithTheirSharesAndPrizes) {
  PiggyRaceResultScreen* screen = OpenFinal();
  ASSERT_NE(screen, nullptr);
  const auto expected = manager->RaceResult();
  ASSERT_EQ(screen->Rows().size(), expected.size());
  for (std::size_t i = 0; i < screen->Rows().size(); ++i) {
    const PiggyRaceResultElement* row = screen->Rows()[i].Get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Position(), static_cast<std::int32_t>(i) + 1) << "sorted by position";
    // The manager lists the player last and the screen sorts by position, so rows are matched by
    // position and not by index.
    const auto& source = *std::find_if(expected.begin(), expected.end(), [&](const auto& r) {
      return r.Participant.CurrentProgress.Position == row->Position();
    });
    EXPECT_EQ(row->CoinsPrize(), source.CoinsPrizeAmount);
    EXPECT_EQ(row->StarsPrize(), source.StarsPrizeAmount);
  }
  PiggyRaceResultElement* player = screen->PlayerRow();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Position(), 1);
  const auto& mine = expected.back();
  ASSERT_TRUE(mine.Participant.IsPlayer);
  // The text is made of position, share, coins shortened to one decimal, and stars with an
  // asterisk.
  EXPECT_EQ(player->RowText(), "1 " + FormatPrizeShare(mine.PrizeShare) + " " +
                                   foundation::NumberAbbreviation::Abbreviate(mine.CoinsPrizeAmount, 1) + " " +
                                   std::to_string(mine.StarsPrizeAmount) + "*");
  // Final results: claim, no close, no preliminary label.
  EXPECT_TRUE(screen->ClaimButton()->GetGameObject().ActiveSelf());
  EXPECT_FALSE(screen->CloseButton()->GetGameObject().ActiveSelf());
  EXPECT_FALSE(screen->IsPreliminaryLabelShown());
}

TEST_F(FinishedRace, TheCoinsReachTheCounterBeforeThePrizeIsGranted) {
  PiggyRaceResultScreen* screen = OpenFinal();
  ASSERT_NE(screen, nullptr);
  // Both amounts are read before the claim, because the row goes away with the screen at the end.
  const std::int32_t stars = screen->PlayerRow()->StarsPrize();
  const std::int32_t coins = screen->PlayerRow()->CoinsPrize();
  ASSERT_GT(stars, 0);
  ASSERT_GT(coins, 0);
  const std::int32_t before = currency.Coins();
  screen->ClaimButton()->Click();
  screen->ClaimButton()->Click();  // a second press plays nothing more
  EXPECT_FALSE(screen->ClaimButton()->Interactable());
  EXPECT_EQ(screen->LastTrigger(), PiggyRaceResultScreen::ClaimIn);
  EXPECT_TRUE(screen->IsStarWidgetShown());
  EXPECT_TRUE(screen->IsCoinCounterShown());
  // The prize flies from the player's row as particles, and each counter counts what landed.
  Step(0.4f);
  // The lines below go through the flight, so a missing one has to end the test here.
  ASSERT_NE(screen->StarCounter()->Flight(), nullptr);
  EXPECT_TRUE(screen->StarCounter()->Flight()->IsFlying()) << "stars fly first";
  EXPECT_GT(screen->StarCounter()->Flight()->Particles()->ParticleCount(), 0u);
  EXPECT_FALSE(screen->CoinCounter()->Flight()->IsFlying()) << "coins wait 0.5 s after the stars";
  EXPECT_EQ(screen->CoinCounter()->Received(), 0);
  Step(0.3f);
  EXPECT_GT(screen->StarCounter()->Received(), 0) << "the first stars landed";
  EXPECT_TRUE(screen->CoinCounter()->Flight()->IsFlying());
  Step(0.6f);
  EXPECT_GT(screen->CoinCounter()->Received(), 0);
  EXPECT_LT(screen->CoinCounter()->Received(), coins) << "counted as the coins land";
  // 200 stars take 3.33 s, one a 60th of a second: the wait after the coins is that long.
  ASSERT_EQ(stars, 200);
  // This brings the time to 4.2 s after the press. The coins left at 0.5 s and the 3.33 s wait
  // ended near 3.83 s, so the 0.5 s claim-out is still running and the balance must be unchanged.
  Step(2.9f);
  EXPECT_EQ(screen->CoinCounter()->Received(), coins) << "every coin reached the counter";
  EXPECT_EQ(screen->StarCounter()->Received(), stars);
  EXPECT_EQ(screen->LastTrigger(), PiggyRaceResultScreen::ClaimOut);
  EXPECT_EQ(currency.Coins(), before) << "granted only after the claim-out";
  EXPECT_TRUE(manager->ExistNonClaimedReward());
  // At 4.5 s the claim-out, due to end near 4.33 s, is over, so the prize has been granted and the
  // screen closed.
  Step(0.3f);
  EXPECT_EQ(currency.Coins(), before + coins);
  EXPECT_FALSE(manager->ExistNonClaimedReward());
  EXPECT_FALSE(IsOpen<PiggyRaceResultScreen>());
  Step(kStep * 2);
  EXPECT_FALSE(sequence.IsRunning()) << "the presentation ends with the screen";
  EXPECT_FALSE(trigger->ShouldTriggerSequence());
}

// The counters pop in as the claim starts and shrink away over the claim-out clip; the prize
// is granted at that clip's end event: an animator held still holds the presentation.
TEST_F(FinishedRace, TheClaimClipsMoveTheCountersAndTheClaimOutsEndGrantsThePrize) {
  PiggyRaceResultScreen* screen = OpenFinal();
  ASSERT_NE(screen, nullptr);
  const std::int32_t before = currency.Coins();
  const std::int32_t prize = screen->PlayerRow()->CoinsPrize();
  screen->ClaimButton()->Click();
  foundation::UiClips* clips = screen->CoinClips();
  ASSERT_NE(clips, nullptr);
  engine::Transform& counter = screen->CoinCounter()->GetTransform();
  auto* group = counter.GetGameObject().GetComponent<engine::ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  Step(0.1f);
  EXPECT_EQ(clips->Current(), PiggyRaceResultScreen::kClaimInClip);
  EXPECT_LT(counter.LocalScale().x, 1.0f) << "popping in";
  Step(0.5f);
  EXPECT_FLOAT_EQ(counter.LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  // The limit of 600 steps turns a claim-out that never comes into a failed assertion instead of
  // an endless loop.
  for (int i = 0; i < 600 && screen->LastTrigger() != PiggyRaceResultScreen::ClaimOut; ++i) Step(kStep);
  ASSERT_EQ(screen->LastTrigger(), PiggyRaceResultScreen::ClaimOut);
  // Half of the 0.5 s clip: the counter must be partly faded, neither still opaque nor already
  // gone.
  Step(0.25f);
  EXPECT_EQ(clips->Current(), PiggyRaceResultScreen::kClaimOutClip);
  // The scale is compared in both directions, since only movement matters here and not whether the
  // counter grows or shrinks first.
  EXPECT_GT(std::fabs(counter.LocalScale().x - 1.0f), 0.01f) << "standing still";
  EXPECT_LT(group->Alpha(), 0.8f);
  EXPECT_GT(group->Alpha(), 0.0f);
  // With the animator stopped the clip cannot reach its end event. Three seconds are far more than
  // the clip needs, so a grant driven by a plain timer would show up here.
  clips->GetAnimator()->SetSpeed(0.0f);
  Step(3.0f);
  EXPECT_EQ(currency.Coins(), before) << "the prize came before the clip's end";
  clips->GetAnimator()->SetSpeed(1.0f);
  // About 0.25 s of the clip was left when it stopped, so half a second is enough to reach its
  // end.
  Step(0.5f);
  EXPECT_EQ(currency.Coins(), before + prize);
}

TEST_F(FinishedRace, UntilClaimedEveryMainMenuEntryOpensTheScreenAgain) {
  // Closed without claiming (as in the offline state): the reward keeps waiting.
  PiggyRaceResultScreen* screen = OpenFinal();
  ASSERT_NE(screen, nullptr);
  // Closing is not claiming: the sequence ends with the screen, but the race keeps its reward.
  screen->UI_Close();
  Step(kStep * 3);
  EXPECT_FALSE(sequence.IsRunning());
  EXPECT_TRUE(manager->ExistNonClaimedReward());
  screen = OpenFinal();
  ASSERT_NE(screen, nullptr) << "opened and built anew";
  EXPECT_TRUE(screen->ClaimButton()->Interactable());
}

// A player's row with no stars: the star widget stays hidden and the coins are followed by
// exactly two seconds.
TEST(PiggyRaceResultScreenStub, NoStarsNoStarWidgetAndTwoSecondsAfterTheCoins) {
  StubRace race;  // outlives the screens
  RaceScreens ui;
  race.reward = true;
  // The player, in third position, is listed first, so the screen has to sort. Both prizes fit one
  // pot of 2400 coins: 5% is 120 and 30% is 720.
  race.result.push_back({Runner(true, 3, 0, 0, 0, 0.5f), 0.05f, 120, 0});
  race.result.push_back({Runner(false, 1, 0, 0, 1, 0.5f), 0.3f, 720, 0});
  ui.Bind(race);
  auto* screen = ui.frame->Open<PiggyRaceResultScreen>(std::make_shared<PiggyRaceResultScreenProperties>(true, nullptr));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Rows()[0].Get()->Position(), 1);
  // With no stars the text ends after the coins instead of showing a zero.
  EXPECT_EQ(screen->PlayerRow()->RowText(), "3 5% 120");
  screen->ClaimButton()->Click();
  EXPECT_FALSE(screen->IsStarWidgetShown());
  // Coins at once; then 2 s; then the 0.5 s claim-out; then the claim.
  ui.Step(2.0f + 0.5f - RaceScreens::kStep);
  // One frame before the 2.5 s are over nothing may be claimed yet. The two steps that follow
  // cross that moment.
  EXPECT_EQ(race.claims, 0);
  ui.Step(RaceScreens::kStep * 2);
  EXPECT_EQ(race.claims, 1);
}

TEST(PiggyRaceResultScreenStub, PreliminaryResultsNeverOfferTheClaim) {
  // Covers both states in which results can be looked at: the reward already waiting, and the race
  // still running.
  for (const bool reward : {false, true}) {
    StubRace race;
    RaceScreens ui;
    race.reward = reward;
    race.inEvent = !reward;
    race.result.push_back({Runner(true, 1, 0, 0, 0, 0.5f), 0.3f, 10, 0});
    ui.Bind(race);
    // The false given here makes the results preliminary. It wins over the race's own state, so
    // even a waiting reward cannot be claimed from this screen.
    auto* screen = ui.frame->Open<PiggyRaceResultScreen>(std::make_shared<PiggyRaceResultScreenProperties>(false, nullptr));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->ClaimButton()->GetGameObject().ActiveSelf()) << reward;
    EXPECT_TRUE(screen->CloseButton()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(screen->IsPreliminaryLabelShown());
    screen->CloseButton()->Click();
    ui.Step(RaceScreens::kStep);
    EXPECT_FALSE(ui.IsOpen<PiggyRaceResultScreen>());
    EXPECT_EQ(race.claims, 0);
  }
}

// The server race's transport, answering only when the test says.
struct DeferredBackend final : IPiggyRaceBackendManager {
  // A request with its two callbacks, held until the test answers it. At most one of them is run.
  struct Call {
    std::string what;
    Callback ok, failed;
  };
  // Requests wait in the order they were made, and Answer takes them from the front.
  std::deque<Call> calls;
  std::optional<PiggyRaceServerData> cached;
  PiggyRaceEndResult end;
  std::int32_t ends = 0;
  bool online = true;
  std::int32_t bricks = 0;

  std::int32_t TotalSpentBricks() const override { return bricks; }
  void SetTotalSpentBricks(std::int32_t b) override { bricks = b; }
  const std::optional<PiggyRaceServerData>& PiggyRaceCachedData() const override { return cached; }
  std::string PlayerUserID() const override { return "me"; }
  std::int32_t PendingTime() const override { return 0; }
  void JoinRace(Callback ok, Callback failed) override { calls.push_back({"join", ok, failed}); }
  void SyncRace(Callback ok, Callback failed) override { calls.push_back({"sync", ok, failed}); }
  void EndRace(Callback ok, Callback failed) override { calls.push_back({"end", ok, failed}); }
  const PiggyRaceEndResult& LastEndResult() const override { return end; }
  std::int32_t AnsweredEndCalls() const override { return ends; }
  bool IsConnected() const override { return online; }
  bool IsDataReady() const override { return cached.has_value(); }
  bool IsPlayerInRace() const override { return cached && cached->Status == PiggyRaceStatus::RUNNING_WITH_PLAYER; }
  bool IsRaceStarted() const override { return true; }
  // Answers the oldest call with `reply` (kept as the cache), or fails it.
  void Answer(std::optional<PiggyRaceServerData> reply) {
    ASSERT_FALSE(calls.empty());
    // The call is copied and removed before its callbacks run, because a callback may send a new
    // request and so change the queue.
    Call call = calls.front();
    calls.pop_front();
    // No reply means a failure: the connection counts as lost, while the cached race and the last
    // end result stay as they were.
    if (!reply) {
      online = false;
      if (call.failed) call.failed();
      return;
    }
    online = true;
    // Replies to join and sync replace the cached race. A reply to an end request does not, so a
    // test that wants the cache to follow must set it itself.
    if (call.what != "end") cached = reply;
    if (call.what == "end") {
      // The end counts as confirmed only if the reply says the race is finished. Result and count
      // are stored before the callback, so that it already sees them.
      end = {reply->Status == PiggyRaceStatus::FINISHED, reply->Status, reply->RaceId};
      ++ends;
    }
    if (call.ok) call.ok();
  }
  // Goes on until the queue is empty, including requests that the callbacks add on the way. All of
  // them get the same reply.
  void AnswerAll(const PiggyRaceServerData& reply) {
    while (!calls.empty()) Answer(reply);
  }
};

// Builds a reply for race 3. With players, the local player has the id that PlayerUserID returns,
// leads with 9000 points against 3000, and appears both alone and in the ranking. Without them,
// the player stays unset and the ranking empty.
PiggyRaceServerData ServerStatus(PiggyRaceStatus s, std::int32_t untilEnd, bool withPlayers) {
  PiggyRaceServerData d;
  d.Status = s;
  d.RaceId = 3;
  d.SecondsUntilEnd = untilEnd;
  if (withPlayers) {
    d.Player = PiggyRacePlayerData{"me", "Me", "AvatarsMale_2", "DE", 9000, 1};
    d.OrderedPlayers = {*d.Player, PiggyRacePlayerData{"r1", "Rival", "AvatarsMale_3", "FR", 3000, 2}};
  }
  return d;
}

// A server race the player finished first, its result screen open.
class FinishedServerRace : public RaceFixture, public RaceScreens, public ::testing::Test {
 protected:
  // The server and its switch are set before Start, which hands them to the new manager. Answers
  // then lead the race through its states: running without the player, joined with 50 hours left,
  // and finished after one more sync, which leaves the reward waiting.
  void SetUp() override {
    RaceFixture::backend = &server;
    backendEnabled = true;
    clock.Set(At(2024, 3, 1, 12));
    PiggyRaceManager& race = Start();
    server.AnswerAll(ServerStatus(PiggyRaceStatus::RUNNING_WITHOUT_PLAYER, 50 * 3600, false));
    race.JoinEvent();
    server.AnswerAll(ServerStatus(PiggyRaceStatus::RUNNING_WITH_PLAYER, 50 * 3600, true));
    server.AnswerAll(ServerStatus(PiggyRaceStatus::RUNNING_WITH_PLAYER, 50 * 3600, true));
    race.TrySyncRace();
    server.AnswerAll(ServerStatus(PiggyRaceStatus::FINISHED, 0, true));
    ASSERT_TRUE(race.ExistNonClaimedReward());
    ASSERT_TRUE(race.UseBackend());
    Bind(race);
    screen = frame->Open<PiggyRaceResultScreen>(std::make_shared<PiggyRaceResultScreenProperties>(true, nullptr));
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->IsOfflineShown());
  }
  DeferredBackend server;
  PiggyRaceResultScreen* screen = nullptr;
};

TEST_F(FinishedServerRace, TheClaimIsOffWhileItsEndRequestRunsAndOnAgainWhenTheReplyDoesNotConfirm) {
  EXPECT_EQ(screen->Rows()[1].Get()->RowText().substr(0, 8), "2 Rival ") << "server rows carry the names";
  screen->ClaimButton()->Click();
  // Setup answered each earlier request, so the one found here comes from the press.
  ASSERT_EQ(server.calls.size(), 1u);
  EXPECT_EQ(server.calls.front().what, "end");
  EXPECT_FALSE(screen->ClaimButton()->Interactable());
  screen->ClaimButton()->Click();
  EXPECT_EQ(server.calls.size(), 1u) << "no second request while one runs";
  // The server answers without confirming the end: nothing is claimed, the claim is back.
  server.cached = ServerStatus(PiggyRaceStatus::RUNNING_WITH_PLAYER, 10, true);
  // The reply reaches the screen but still reports a running race, so the press has to be undone:
  // the reward stays and the button works again.
  server.Answer(ServerStatus(PiggyRaceStatus::RUNNING_WITH_PLAYER, 10, true));
  EXPECT_TRUE(manager->ExistNonClaimedReward());
  EXPECT_TRUE(screen->ClaimButton()->Interactable());
  EXPECT_FALSE(screen->IsClaiming());
  // Asked again, the end is confirmed: the race grants the prize, then the flight plays.
  screen->ClaimButton()->Click();
  ASSERT_EQ(server.calls.size(), 1u);
  const std::int32_t before = currency.Coins();
  server.cached = ServerStatus(PiggyRaceStatus::FINISHED, 0, true);
  // A finished status confirms the end. The prize is paid within this call, before any step,
  // unlike the race on the device, which pays after the claim-out.
  server.Answer(ServerStatus(PiggyRaceStatus::FINISHED, 0, true));
  EXPECT_GT(currency.Coins(), before) << "granted before the flight";
  EXPECT_TRUE(screen->IsClaiming());
  Step(4.0f);
  EXPECT_FALSE(IsOpen<PiggyRaceResultScreen>());
}

TEST_F(FinishedServerRace, AFailedEndSwitchesToTheOfflineState) {
  screen->ClaimButton()->Click();
  // An empty answer fails the request and drops the connection, so the screen trades its claim
  // button for the close button. The reward is kept and can be claimed later.
  server.Answer(std::nullopt);
  EXPECT_TRUE(screen->IsOfflineShown());
  EXPECT_FALSE(screen->ClaimButton()->GetGameObject().ActiveSelf());
  ASSERT_TRUE(screen->CloseButton()->GetGameObject().ActiveSelf());
  EXPECT_TRUE(manager->ExistNonClaimedReward());
  screen->CloseButton()->Click();
  Step(kStep);
  EXPECT_FALSE(IsOpen<PiggyRaceResultScreen>());
}

TEST(PiggyRaceResultScreenStub, AServerRaceWithoutConnectionOpensOffline) {
  StubRace race;  // outlives the screens
  RaceScreens ui;
  race.reward = true;
  race.backend = true;
  race.connected = false;
  race.result.push_back({Runner(true, 1, 0, 0, 0, 0.5f), 0.3f, 10, 0});
  ui.Bind(race);
  auto* screen = ui.frame->Open<PiggyRaceResultScreen>(std::make_shared<PiggyRaceResultScreenProperties>(true, nullptr));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->IsOfflineShown());
  EXPECT_FALSE(screen->ClaimButton()->GetGameObject().ActiveSelf());
  EXPECT_TRUE(screen->CloseButton()->GetGameObject().ActiveSelf());
  // The offline state comes from the missing connection alone, with no end request sent to find
  // out.
  EXPECT_EQ(race.ends, 0);
}

}  // namespace
}  // namespace events
