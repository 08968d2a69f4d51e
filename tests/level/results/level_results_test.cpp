// The rewarded-video button and its minigame, the multiplier slot machine and the rows of the
// result screens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/config/i_remote_config_reader.h"
#include "level/results/multiplier_slot_machine.h"
#include "level/results/result_screens.h"
#include "level/results/rewarded_end_minigame_controller.h"
#include "level/results/rewarded_video_button.h"
#include "tests/support/scripted_random.h"

namespace level {
namespace {

// The answer callback is kept, not called, so a test decides when a video ends and whether it was
// watched. That leaves room to press again, or run frames, while a request is still open.
struct FakeAdverts final : foundation::IAdvertising {
  bool IsRewardedVideoAvailable() const override { return video; }
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> onFinished) override {
    ++requests;
    pending = std::move(onFinished);
  }
  bool IsInterstitialAvailable() const override { return interstitial; }
  bool IsInterstitialCpmHigher() const override { return interstitialPaysMore; }
  void ShowInterstitial(const std::string&) override {}
  void Answer(bool watched) {
    // The callback is moved out and the member cleared before the call, so that an answer which
    // asks for another video can store its callback without having it wiped afterwards. With no
    // request pending, nothing happens.
    auto answer = std::move(pending);
    pending = nullptr;
    if (answer) answer(watched);
  }
  bool video = true;
  bool interstitial = false;
  bool interstitialPaysMore = false;
  int requests = 0;
  std::function<void(bool)> pending;
};

// The limit is reached only when a test says so. The consumed count is kept apart and never trips
// it, so a test can check what was counted without changing the button's availability.
struct FakeLimit final : IDailyRvLimitManager {
  bool IsLimitReached() const override { return reached; }
  void IncreaseDailyConsumption() override { ++consumed; }
  bool reached = false;
  int consumed = 0;
};

// Tickets that a press spends one at a time.
struct FakeTickets final : ISkipetOverlay {
  void Init(const std::string&, std::function<void()> onSpent) override { spent = std::move(onSpent); }
  bool UseSkipets() override {
    if (tickets <= 0) return false;
    // The ticket is taken before the callback runs, and the callback runs before this returns
    // true. A listener to the last ticket therefore already sees SkipetsAvailable() as false.
    --tickets;
    if (spent) spent();
    return true;
  }
  bool SkipetsAvailable() const override { return tickets > 0; }
  void CheckAvailability() override {}
  int tickets = 0;
  std::function<void()> spent;
};

class VideoButtonTest : public ::testing::Test {
 protected:
  VideoButtonTest() { engine::log::SetConsoleEnabled(false); }

  // A template, so the plain button and the minigame controller are wired the same way: both need
  // m_Button, m_SkipetToggles and SetServices.
  template <class T = RewardedVideoButton>
  T& MakeButton() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Offer");
    auto& button = go.AddComponent<T>();
    button.m_Button = engine::Handle<engine::ui::Button>(
        &go.CreateChild("Button").template AddComponent<engine::ui::Button>());
    // Holds the toggle of the button made last. A second MakeButton in one test replaces it, so
    // toggle checks must be made before that.
    toggle = &go.CreateChild("SkipetToggle");
    button.m_SkipetToggles = {engine::Handle<engine::GameObject>(toggle)};
    button.SetServices(&adverts, &limit, &tickets);
    return button;
  }

  // Members are destroyed in reverse order, so the three fakes go before the loop that owns the
  // buttons. Nothing a button does while it is torn down may call its services.
  engine::FrameLoop loop;
  FakeAdverts adverts;
  FakeLimit limit;
  FakeTickets tickets;
  engine::GameObject* toggle = nullptr;
};

// A ticket or a reached limit keeps the button pressable without a video and hides the toggles.
// Only a video or a better-paying interstitial makes it show as available. With none of the four,
// it cannot be pressed.
TEST_F(VideoButtonTest, AvailabilityFollowsVideosTicketsAndTheDailyLimit) {
  struct Case {
    bool video;
    // Drives both interstitial flags at once: one is ready and it pays more.
    bool betterInterstitial;
    int tickets;
    bool limitReached;
    bool interactable;
    bool togglesShown;
    bool availableShown;
  };
  const Case cases[] = {
      {false, false, 0, false, false, true, false},
      {true, false, 0, false, true, true, true},
      {false, false, 1, false, true, false, false},
      {false, false, 0, true, true, false, false},
      {false, true, 0, false, true, true, true},  // the interstitial pays more
  };
  RewardedVideoButton& button = MakeButton();
  // Set by hand because this button is never injected. Without it the last case would find nothing
  // to offer.
  button.m_ShowFsIfHigherCpm = true;
  // One button goes through all the cases, so each also checks that the state left by the one
  // before is undone: the toggles hidden by the ticket and limit cases must come back for the
  // interstitial.
  for (const Case& c : cases) {
    adverts.video = c.video;
    adverts.interstitial = c.betterInterstitial;
    adverts.interstitialPaysMore = c.betterInterstitial;
    tickets.tickets = c.tickets;
    limit.reached = c.limitReached;
    button.CheckAvailability();
    const std::string label = ::testing::PrintToString(std::vector<int>{
        c.video, c.betterInterstitial, c.tickets, c.limitReached});
    EXPECT_EQ(button.IsInteractable(), c.interactable) << label;
    EXPECT_EQ(toggle->ActiveSelf(), c.togglesShown) << label;
    EXPECT_EQ(button.IsAvailableShown(), c.availableShown) << label;
  }
}

// The better-paying interstitial counts only when the remote item RvFsMediationConfig says so.
TEST_F(VideoButtonTest, TheRemoteMediationItemDecidesWhetherABetterInterstitialCounts) {
  // With no video, ticket or limit, the interstitial alone can make the offer available, so the
  // result depends on the remote flag only.
  adverts.video = false;
  adverts.interstitial = adverts.interstitialPaysMore = true;
  for (const bool remoteOn : {false, true}) {
    SCOPED_TRACE(remoteOn);
    foundation::InMemoryRemoteConfig remote;
    // In the first pass the item is missing altogether, not set to false, so that pass also checks
    // that a missing item leaves the flag off.
    if (remoteOn) remote.SetItem("RvFsMediationConfig", {{"m_ShowFsIfHigherCpm", true}});
    engine::di::Container container;
    container.BindInstance<foundation::IRemoteConfigReader>(remote);
    RewardedVideoButton& button = MakeButton();
    button.Inject(container);
    button.CheckAvailability();
    EXPECT_EQ(button.m_ShowFsIfHigherCpm, remoteOn);
    EXPECT_EQ(button.IsAvailableShown(), remoteOn);
  }
}

TEST_F(VideoButtonTest, TheAvailabilityIsCheckedEveryFifthOfASecondOfRealTime) {
  RewardedVideoButton& button = MakeButton();
  adverts.video = false;
  // Longer than the 0.2 s interval, so a check has run and seen that there is no video.
  loop.Frame(0.25f);
  EXPECT_FALSE(button.IsInteractable());
  adverts.video = true;
  // Too short for the next check: even if the spare 0.05 s of the first frame carries over, only
  // 0.15 s has passed. The new video must go unnoticed until the following frame.
  loop.Frame(0.1f);
  EXPECT_FALSE(button.IsInteractable());
  loop.Frame(0.15f);
  EXPECT_TRUE(button.IsInteractable());
}

TEST_F(VideoButtonTest, AWatchedVideoCountsAFailedOneRaisesOnlyItsEvent) {
  RewardedVideoButton& button = MakeButton();
  // By default an answer hides the button's object. This test presses again after an answer, so
  // the button has to stay.
  button.m_DisableAfterWatch = false;
  int watched = 0;
  int failed = 0;
  button.m_OnWatchedVideo.Add([&] { ++watched; });
  button.m_OnWatchVideoFailed.Add([&] { ++failed; });

  button.OnButtonPressed();
  button.OnButtonPressed();  // requested already: nothing more
  EXPECT_EQ(adverts.requests, 1);
  adverts.Answer(false);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(watched, 0);
  EXPECT_EQ(limit.consumed, 0);

  // The failed answer closed the first request, otherwise this press would be ignored like the
  // repeated one above.
  button.OnButtonPressed();
  adverts.Answer(true);
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(limit.consumed, 1);
  EXPECT_FALSE(button.IsRequestingVideo());
}

// A ticket raises the same watched event as a video but asks for no advert, so listeners grant the
// reward either way and only real videos are counted against the limit.
TEST_F(VideoButtonTest, SpendingASkipTicketNeverCountsAgainstTheDailyLimit) {
  RewardedVideoButton& button = MakeButton();
  button.m_DisableAfterWatch = false;
  int watched = 0;
  button.m_OnWatchedVideo.Add([&] { ++watched; });
  tickets.tickets = 2;
  button.OnButtonPressed();  // one left
  button.OnButtonPressed();  // the last one
  EXPECT_EQ(watched, 2);
  EXPECT_EQ(adverts.requests, 0);
  EXPECT_EQ(limit.consumed, 0);
}

TEST_F(VideoButtonTest, AResultHidesTheButtonUnlessToldNot) {
  RewardedVideoButton& button = MakeButton();
  button.OnButtonPressed();
  adverts.Answer(true);
  // The object hidden is the one that holds the component, not just its child with the clickable
  // button.
  EXPECT_FALSE(button.GetGameObject().ActiveSelf());
}

TEST(MinigameSegmentTest, TheArrowPicksTheBestHoldingSegmentOrTheNearest) {
  engine::log::SetConsoleEnabled(false);
  // Each segment is start, end and multiplier. The dial overlaps from 20 to 30 and has a gap from
  // 60 to 70, so that both the choice between two holders and the nearest-edge rule are exercised.
  // The angle 65 is 5 degrees from either side of the gap, and the x5 segment is expected to win
  // that tie.
  const std::vector<MinigameResultSegment> dial = {
      {-90, -30, 2}, {-30, 30, 3}, {20, 60, 5}, {70, 90, 2}};
  struct Case {
    float angle;
    float multiplier;
  };
  const Case cases[] = {
      {-60, 2}, {0, 3},
      {25, 5},             // 20..30 is in two segments: the larger multiplier wins
      {30, 5}, {-30, 3},   // both ends are included
      {400, 5},            // 400 degrees reads as 40
      {65, 5},             // a gap between segments: the nearest edge (60) decides
      {-170, 2},           // far outside: the nearest edge (-90)
  };
  for (const Case& c : cases) {
    const auto segment = SegmentUnderArrow(dial, c.angle);
    ASSERT_TRUE(segment) << c.angle;
    EXPECT_EQ(segment->m_Multiplier, c.multiplier) << c.angle;
  }
  EXPECT_EQ(SegmentUnderArrow(dial, 190)->m_Multiplier, 2) << "190 reads as -170";
  // An empty dial gives no segment, so a caller must test the result before reading its
  // multiplier.
  EXPECT_FALSE(SegmentUnderArrow({}, 0));
}

TEST_F(VideoButtonTest, TheMinigamePaysTheSegmentUnderTheStoppedArrow) {
  auto& minigame = MakeButton<RewardedEndMinigameController>();
  minigame.m_MinigameResultSegments = {{-90, 0, 2}, {0, 90, 4}};
  engine::GameObject& arrowObject = minigame.GetGameObject().CreateChild("RotationArrow");
  auto& arrow = arrowObject.AddComponent<engine::ui::RectTransform>();
  minigame.m_RotationArrow = engine::Handle<engine::ui::RectTransform>(&arrow);
  // Hidden first, so that the check after Show() proves that Show() turns the arrow on.
  arrowObject.SetActive(false);
  std::vector<float> won;
  minigame.m_OnWatched.Add([&](float m) { won.push_back(m); });
  minigame.Show();
  EXPECT_TRUE(arrowObject.ActiveSelf());
  // The swing turns the arrow's rectangle, which is what the window draws.
  for (int i = 0; i < 10; ++i) loop.Frame(0.05f);
  EXPECT_NE(arrow.LocalAngle(), 0.0f);
  EXPECT_NEAR(arrow.LocalAngle(), minigame.ArrowAngle(), 1e-3f);
  minigame.SetArrowAngle(120);  // outside every segment: the nearest (x4) still pays
  EXPECT_NEAR(arrow.LocalAngle(), 120.0f, 1e-3f);
  // The press stops the swing at once, which fixes the winning segment before the video is asked
  // for. From 120 the nearest edge is 90, the end of the x4 segment.
  minigame.OnButtonPressed();
  EXPECT_FALSE(minigame.IsArrowActive());
  minigame.OnButtonPressed();  // a second press is ignored while the limit is open
  EXPECT_EQ(adverts.requests, 0);
  for (int i = 0; i < 15; ++i) loop.Frame(0.05f);  // the press goes on after 0.6 s
  EXPECT_EQ(adverts.requests, 1);
  adverts.Answer(true);
  EXPECT_EQ(won, (std::vector<float>{4}));
}

TEST_F(VideoButtonTest, AFailedMinigameVideoPaysNothing) {
  auto& minigame = MakeButton<RewardedEndMinigameController>();
  minigame.m_MinigameResultSegments = {{-90, 90, 3}};
  int won = 0;
  minigame.m_OnWatched.Add([&](float) { ++won; });
  minigame.Show();
  minigame.OnButtonPressed();
  // 15 frames of 0.05 s make 0.75 s, past the 0.6 s delay. With fewer, no request would be
  // pending, Answer would do nothing and the test would pass without checking anything.
  for (int i = 0; i < 15; ++i) loop.Frame(0.05f);
  adverts.Answer(false);
  EXPECT_EQ(won, 0);
}

// The arguments are the table, how many times to repeat it and the chosen amount. Each entry
// appears weight times repeats, and one copy of the chosen amount is taken out: two rounds of {2,
// 3} and {3, 1} give six 2s and two 3s, less one 3. Only one copy goes because the strip adds the
// chosen slot itself at its end.
TEST(SlotMachineTest, ThePoolHoldsTheTableByWeightLessTheChosenOne) {
  const std::vector<SlotMultiplier> table = {{2, 3}, {3, 1}};
  EXPECT_EQ(BuildSlotPool(table, 1, 2), (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(BuildSlotPool(table, 2, 3), (std::vector<int>{2, 2, 2, 2, 2, 2, 3}));
  EXPECT_EQ(BuildSlotPool({{5, 1}}, 1, 5), (std::vector<int>{}));
}

TEST(SlotMachineTest, TheStripAlwaysStopsOnTheChosenMultiplier) {
  engine::log::SetConsoleEnabled(false);
  for (int order : {0, 1, 2}) {
    test_support::ScriptedRandom random;
    // The weights add up to 4, so draws 0 to 2 pick x2 and 3 picks x3. The strip is then the three
    // 2s left in the pool, followed by the 3.
    random.ranges = {3, order, order, order};  // the weighted pick (x3), then the slot order
    MultiplierSlotMachine machine(random);
    machine.m_DefaultRandomMultiplier = {{2, 3}, {3, 1}};
    int ticks = 0;
    machine.m_OnSlotCentered.Add([&] { ++ticks; });
    std::vector<int> completed;
    // Play returns the result at once, while the callback waits until the strip has stopped, and
    // must come exactly once.
    const SlotMultiplier chosen = machine.Play([&](SlotMultiplier m) {
      completed.push_back(m.m_MultiplierAmount);
    });
    EXPECT_EQ(chosen.m_MultiplierAmount, 3);
    ASSERT_EQ(machine.SlotAmounts().size(), 4u);
    EXPECT_EQ(machine.SlotAmounts().back(), 3);
    while (machine.IsPlaying()) machine.Tick(0.05f);
    EXPECT_EQ(machine.CenteredAmount(), 3) << "order " << order;
    EXPECT_EQ(completed, (std::vector<int>{3}));
    EXPECT_EQ(ticks, 3);  // two slots passed on the way and the stop
  }
}

TEST(SlotMachineTest, AStripOfOneOtherSlotTicksOnlyAtTheStop) {
  test_support::ScriptedRandom random;
  MultiplierSlotMachine machine(random);
  machine.m_DefaultRandomMultiplier = {{2, 1}, {4, 1}};
  int ticks = 0;
  machine.m_OnSlotCentered.Add([&] { ++ticks; });
  // This overload is told the result and draws no multiplier, but the table still fills the strip:
  // {2, 4} less the chosen 2 leaves the 4, then the 2 goes last. The callback may be null.
  machine.Play({2, 1}, nullptr);
  EXPECT_EQ(machine.SlotAmounts(), (std::vector<int>{4, 2}));
  while (machine.IsPlaying()) machine.Tick(0.1f);
  // The slot centred at the start does not tick, so a strip of n slots ticks n - 1 times: once
  // here, three times for the four slots above.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(machine.CenteredAmount(), 2);
}

// Resources show on both screens except in bonus levels. Shields and packs need a success and
// permission to collect. RandomBattle keeps the standard title, while the other attacks give their
// own name.
TEST(ResultRowsTest, RowsFollowTheScreenTheLevelKindAndTheAttack) {
  struct Case {
    ResultScreenKind kind;
    game::GameMode mode;
    bool canCollect;
    TruePvpAttackType attack;
    // Both the input and the expected row: the card follows ShowOpponentCard alone, whatever the
    // attack.
    bool card;
    bool resources, shields, packs;
    std::string title;
  };
  using K = ResultScreenKind;
  using A = TruePvpAttackType;
  const Case cases[] = {
      {K::Success, game::GameMode::Normal, true, A::None, false, true, true, true, "Standard"},
      {K::Success, game::GameMode::Bonus, false, A::None, false, false, false, false, "Standard"},
      {K::Success, game::GameMode::Multifaction, false, A::None, false, true, false, false, "Standard"},
      {K::Success, game::GameMode::Normal, true, A::Revenge, true, true, true, true, "Revenge"},
      {K::Success, game::GameMode::Normal, true, A::RandomBattle, true, true, true, true, "Standard"},
      {K::Lose, game::GameMode::Normal, true, A::None, false, true, false, false, "Standard"},
      {K::Lose, game::GameMode::Bonus, true, A::CounterAttack, true, false, false, false, "CounterAttack"},
      {K::Lose, game::GameMode::Boss, true, A::DirectAttack, false, true, false, false, "DirectAttack"},
  };
  for (const Case& c : cases) {
    LevelResultScreenProperties properties;
    properties.LevelGameMode = c.mode;
    properties.CanCollectRewardsFromLevel = c.canCollect;
    properties.PvpAttackType = c.attack;
    properties.ShowOpponentCard = c.card;
    const ResultScreenRows rows = RowsFor(c.kind, properties);
    const std::string label = ::testing::PrintToString(
        std::vector<int>{static_cast<int>(c.kind), static_cast<int>(c.mode), c.canCollect,
                         static_cast<int>(c.attack)});
    EXPECT_EQ(rows.Resources, c.resources) << label;
    EXPECT_EQ(rows.Shields, c.shields) << label;
    EXPECT_EQ(rows.BoosterPacks, c.packs) << label;
    EXPECT_EQ(rows.OpponentCard, c.card) << label;
    EXPECT_EQ(rows.Title, c.title) << label;
  }
}

}  // namespace
}  // namespace level
