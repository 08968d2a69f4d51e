// The track pieces (marker placement, slot snapping and the tier prize, the slide's delay and
// length), the pot (bowl images, pours), the home widgets' visibility by the race's state, and
// the launch and rules screens.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/particles/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/piggy_race/null_piggy_race_manager.h"
#include "events/piggy_race/piggy_race_home_screens.h"
#include "events/piggy_race/piggy_race_result_screen.h"
#include "events/piggy_race/piggy_race_status_popup.h"
#include "events/piggy_race/piggy_race_bowl.h"
#include "events/piggy_race/piggy_race_participant_view_animated.h"
#include "events/piggy_race/piggy_race_participant_view_auto_update_position.h"
#include "events/piggy_race/piggy_race_progress_widget.h"
#include "events/piggy_race/piggy_race_progress_widget_animation.h"
#include "events/piggy_race/piggy_race_tier_icon.h"
#include "events/piggy_race/piggy_race_view_templates.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/ui_clips.h"
#include "piggy_race_screen_fixture.h"

namespace events {
namespace {

using namespace test_support;

// The stub races outlive the screens and widgets that point at them.
struct Races {
  // A deque never moves its elements when it grows at the end, so the reference NewRace() returned
  // for one race stays valid after the next race is made. A vector could reallocate and leave the
  // earlier screens and widgets pointing at freed races.
  std::deque<StubRace> races;
  StubRace& NewRace() { return races.emplace_back(); }
};

// Markers and pots live in a scene of the fixture's loop.
struct Track : Races, RaceScreens, ::testing::Test {
  // Made on the first call and shared afterwards, so everything a test builds hangs under one
  // child of the frame. The frame must exist by then.
  engine::GameObject& Root() {
    if (!root) root = &frame->GetGameObject().CreateChild("TestRoot");
    return *root;
  }
  // Markers keep a pointer to their participant: the fixture keeps the participants.
  PiggyRaceParticipantViewAnimated& Marker(PiggyRaceParticipant participant, std::int32_t tier) {
    // The participant has to reach its final place in the deque before Init sees it. Passing the
    // parameter itself would leave the marker pointing at a dead local once this function returns.
    const PiggyRaceParticipant& p = participants.emplace_back(std::move(participant));
    PiggyRaceParticipantViewAnimated* marker = MakeAnimatedMarker(Root(), p.IsPlayer);
    marker->GetGameObject().GetComponent<engine::ui::RectTransform>()->SetSizeDelta({60, 60});
    // Each marker gets the same 600 wide bar, so the x values expected in the tests can be
    // compared with each other.
    marker->Init(tier, p, 600.0f, 30.0f);
    return *marker;
  }
  engine::GameObject* root = nullptr;
  std::deque<PiggyRaceParticipant> participants;
};

TEST_F(Track, MarkersTravelBetweenTheMarginsOfTheBar) {
  const PiggyRaceParticipant p = Runner(false, 4, 1, 0.0f, 1, 0.0f);
  PiggyRaceParticipantViewAnimated& marker = Marker(p, 1);
  // The expected ends, 60 and 540, lie 480 apart, so x = 60 + 480 * progress: 0.5 gives 300 and
  // 1.25 gives 660. Progress above 1 isn't clamped, because a marker leaving its tier has to slide
  // out past the bar's right end.
  const std::pair<float, float> cases[] = {{0.0f, 60.0f}, {1.0f, 540.0f}, {0.5f, 300.0f}, {1.25f, 660.0f}};
  for (const auto& [progress, x] : cases) {
    marker.UpdatePosition(progress);
    EXPECT_FLOAT_EQ(marker.AnchoredX(), x) << progress;
  }
}

TEST_F(Track, SnappingToSlotsAndTheTierPrize) {
  PiggyRaceParticipantViewAnimated& same = Marker(Runner(false, 4, 2, 0.37f, 2, 0.37f), 2);
  same.QuantizeParticipantProgressFactor(0.1f);
  // A progress factor is the tier plus the progress inside it, here 2.37. With slots 0.1 wide,
  // 0.37 falls in the slot from 0.3 to 0.4 and snaps to its middle, which gives 2.35.
  EXPECT_NEAR(same.PreviousProgressFactor(), 2.35f, 1e-5f);
  EXPECT_FALSE(same.ShouldGiveTierPrize());

  // Leaving tier 2 for tier 3: past the bar's right end, paid when the marker passes 1.2.
  PiggyRaceParticipantViewAnimated& leaving = Marker(Runner(false, 4, 2, 0.37f, 3, 0.02f), 2);
  leaving.QuantizeParticipantProgressFactor(0.1f);
  // The raw factor would be 3.02, but on the bar being left the target is 3 + 0.25. Seen from tier
  // 2 that is 1.25, just beyond the 1.2 at which the prize is paid, so the slide is certain to
  // cross that point.
  EXPECT_NEAR(leaving.CurrentProgressFactor(), 3.25f, 1e-5f);
  ASSERT_TRUE(leaving.ShouldGiveTierPrize());
  int paid = 0;
  float paidAt = 0.0f;
  leaving.Animate(1.0f, 0.0f, [&] {
    ++paid;
    // The callback runs in the middle of a slide, so the progress is captured here. Subtracting
    // the bar's tier, 2, turns the global factor into the progress along this bar.
    paidAt = leaving.CalculateGlobalAnimationProgress() - 2.0f;
  });
  // 40 steps of 0.05 s make 2 s, twice the length of the slide, so a prize paid again after the
  // end would be counted too.
  for (int i = 0; i < 40; ++i) leaving.Step(0.05f);
  EXPECT_EQ(paid, 1) << "once";
  EXPECT_GT(paidAt, 1.2f);

  // Entering tier 3 from tier 2: from beyond the left end.
  PiggyRaceParticipantViewAnimated& entering = Marker(Runner(false, 4, 2, 0.37f, 3, 0.02f), 3);
  entering.QuantizeParticipantProgressFactor(0.1f);
  // Seen from tier 3, 2.15 is -0.85, which lies left of the bar. This is the same participant as
  // on the bar of tier 2, but only the bar being left pays the prize; otherwise one climb would
  // pay twice.
  EXPECT_NEAR(entering.PreviousProgressFactor(), 2.15f, 1e-5f);
  EXPECT_FALSE(entering.ShouldGiveTierPrize());

  // A broken slot width (0 slots per tier) snaps nothing rather than place markers at NaN.
  PiggyRaceParticipantViewAnimated& unsnapped = Marker(Runner(false, 4, 2, 0.37f, 2, 0.5f), 2);
  unsnapped.QuantizeParticipantProgressFactor(0.0f);
  // The factors keep their raw sums, 2 + 0.37 and 2 + 0.5.
  EXPECT_FLOAT_EQ(unsnapped.PreviousProgressFactor(), 2.37f);
  EXPECT_FLOAT_EQ(unsnapped.CurrentProgressFactor(), 2.5f);
  EXPECT_TRUE(std::isfinite(unsnapped.AnchoredX()));
}

TEST_F(Track, TheSlideWaitsItsDelayThenTakesItsDuration) {
  PiggyRaceParticipantViewAnimated& marker = Marker(Runner(false, 4, 0, 0.1f, 0, 0.9f), 0);
  EXPECT_FALSE(marker.IsAnimating()) << "idle until asked to slide";
  // Taken before any step, as the reference for both the idle check and the delay check below.
  const float start = marker.AnchoredX();
  marker.Step(0.1f);
  EXPECT_FLOAT_EQ(marker.AnchoredX(), start) << "an idle marker stays";
  marker.Animate(1.5f, 0.5f, {});
  // Five steps of 0.1 s use up exactly the 0.5 s delay, so the marker must still be at its start.
  for (int i = 0; i < 5; ++i) marker.Step(0.1f);
  EXPECT_FLOAT_EQ(marker.AnchoredX(), start) << "no move during the delay";
  // 0.5 s of delay and 1.5 s of slide end at 2.0 s. These 14 steps bring the total to 1.9 s, and
  // the two after them to 2.1 s, so the rounding of the summed steps can't decide the result.
  for (int i = 0; i < 14; ++i) marker.Step(0.1f);
  EXPECT_TRUE(marker.IsAnimating()) << "1.9 s after the start";
  marker.Step(0.1f);
  marker.Step(0.1f);
  EXPECT_FALSE(marker.IsAnimating());
  // UpdatePosition overwrites the marker's place, so it serves here to find the x that belongs to
  // 0.9. The marker is then put back at the progress its own animation reports. In tier 0 the
  // global factor equals the progress on the bar, so nothing has to be subtracted.
  marker.UpdatePosition(0.9f);
  const float end = marker.AnchoredX();
  marker.UpdatePosition(marker.CalculateGlobalAnimationProgress());
  EXPECT_FLOAT_EQ(marker.AnchoredX(), end) << "at its end 2 s after the start";
}

TEST_F(Track, BowlImagesFollowThePotsFill) {
  // The share of images shown runs from a tenth at an empty fill to all at a full one: 0.1 + 0.9 *
  // 0.5 = 0.55, and 55 % of 20 is 11. Fills above 1 count as 1.
  EXPECT_EQ(BowlCoinImagesFor(0.0f, 20), 2) << "any coins show a tenth";
  EXPECT_EQ(BowlCoinImagesFor(0.5f, 20), 11);
  EXPECT_EQ(BowlCoinImagesFor(1.0f, 20), 20);
  EXPECT_EQ(BowlCoinImagesFor(3.0f, 20), 20) << "never more than the bowl holds";
  EXPECT_EQ(BowlCoinImagesFor(0.5f, 0), 0);
  // Ties go to the even neighbour, unlike std::round, which would turn 2.5 into 3.
  EXPECT_EQ(RoundHalfToEven(2.5f), 2);
  EXPECT_EQ(RoundHalfToEven(3.5f), 4);

  PiggyRaceBowl& empty = MakeBowl(Root(), {0, 0});
  // BowlCoinImagesFor(0, 20) alone would give 2, so the bowl has to treat a pot of 0 apart from a
  // very small one.
  empty.Init(0, 0, 1000, false, {});
  EXPECT_EQ(empty.BowlCoinsActive(), 0) << "an empty pot shows no coins";
  PiggyRaceBowl& half = MakeBowl(Root(), {0, 0});
  half.Init(500, 0, 1000, false, {});
  EXPECT_EQ(half.BowlCoinsActive(), 11) << "55 % of 20";
  PiggyRaceBowl& none = MakeBowl(Root(), {0, 0});
  // 10 coins against an expected pot of 1 is a fill of 10, which is capped at the full 20 images.
  none.Init(10, 0, 0, false, {});
  EXPECT_EQ(none.BowlCoinsActive(), 20) << "an expected pot of 0 is taken as 1, not a division by zero";
}

// A pour's emissions fly as particles from the bowl up to their counters while it pours; the
// counters follow the pour itself, so a pot without its particles counts the same.
TEST_F(Track, APourRaisesTheTargetFifteenTimesAndTheCounterSettles) {
  for (const bool particles : {true, false}) {
    SCOPED_TRACE(particles ? "with its particles" : "without its particles");
    PiggyRaceBowl& bowl = MakeBowl(Root(), {0, 0});
    // Cleared before Init and the pour, so the bowl never sees its particle systems in this pass.
    if (!particles) bowl.m_CoinsUIParticle = bowl.m_StarsUIParticle = nullptr;
    // Both passes post to the same audio, so the sounds of the first pass must be subtracted from
    // the count of the second.
    const std::size_t counted = audio.PostedCount("PiggyRace_CoinCount");
    // The pour and the counter advance with the loop's clock, which is why Step() below can drive
    // them.
    bowl.m_Time = &loop.GetTime();
    bowl.m_Sounds.audio = &audio;
    bowl.Init(40, 5, 1000, true, {});
    EXPECT_EQ(bowl.CoinText(), "40");
    EXPECT_EQ(bowl.StarText(), "5");
    bowl.SpawnCoins(100, 30, true);
    EXPECT_EQ(bowl.CoinParticlesEmitted(), 1) << "the first emission at once";
    // Each of the 15 emissions adds an equal part of the pour: 100 / 15 is about 6.67, so the
    // target stands at about 46.67 after the first.
    EXPECT_NEAR(bowl.TargetCoinPrize(), 40.0f + 100.0f / 15.0f, 1e-4f);
    if (particles) {
      EXPECT_TRUE(bowl.m_CoinsUIParticle->IsFlying());
      EXPECT_TRUE(bowl.m_StarsUIParticle->IsFlying());
    }
    // One second is enough for the other 14 emissions. The target is then complete at 40 + 100 =
    // 140, while the shown number may still be running after it.
    Step(1.0f);
    EXPECT_EQ(bowl.CoinParticlesEmitted(), 15);
    EXPECT_EQ(bowl.StarParticlesEmitted(), 15);
    EXPECT_FALSE(bowl.IsPouring());
    EXPECT_NEAR(bowl.TargetCoinPrize(), 140.0f, 1e-3f);
    // The texts are read only after this longer wait, because the counter follows the target with
    // a lag. Stars end at 5 + 30 = 35.
    Step(4.0f);
    EXPECT_EQ(bowl.CoinText(), "140");
    EXPECT_EQ(bowl.StarText(), "35");
    // 15 coin emissions and 15 star emissions make 30 sounds, with or without particles.
    EXPECT_EQ(audio.PostedCount("PiggyRace_CoinCount") - counted, 30u);
    if (particles) {
      EXPECT_FALSE(bowl.m_CoinsUIParticle->IsFlying()) << "every particle lands";
    }
    // The bowl goes before the next pass builds its own, so the two never run or sound together.
    engine::Destroy(bowl.GetGameObject());
  }
}

TEST_F(Track, TheTierIconBouncesByTwentyPercent) {
  auto& bar = MakeTierBar<PiggyRaceStatusPopupTierProgressElement>(Root(), "Bar", 600, 140, 3);
  const std::vector<const PiggyRaceParticipant*> none;
  // Variants: the top bar the first, lower bars the next, the lowest share the last.
  const std::pair<std::int32_t, int> cases[] = {{5, 0}, {4, 1}, {3, 2}, {0, 2}};
  // The variant is the distance from the top bar, capped at the last icon: 5 - 4 = 1, while 5 - 0
  // = 5 is cut to 2. The same bar is initialised again for each row, so Init has to replace the
  // icon and label of the previous row.
  for (const auto& [tier, variant] : cases) {
    bar.Init(tier, 5, 0, 0, none, {});
    EXPECT_EQ(bar.CurrentTierIcon(), bar.m_PiggyRaceTierIcons[static_cast<std::size_t>(variant)].Get()) << tier;
    // Tiers are counted from 0 in the code and from 1 on screen.
    EXPECT_EQ(bar.CurrentTierIcon()->Label(), std::to_string(tier + 1));
  }
  PiggyRaceTierIcon& icon = *bar.CurrentTierIcon();
  // The bounce grows to 1.2 in 0.05 s and shrinks back in 0.15 s, both along straight lines, which
  // makes the sizes below easy to work out.
  icon.AnimateTierCompletion(1.2f, 0.05f, engine::anim::AnimationCurve::Linear(0, 0, 1, 1), 0.15f,
                             engine::anim::AnimationCurve::Linear(0, 0, 1, 1), 0.0f);
  icon.Step(0.05f);
  EXPECT_NEAR(icon.GetTransform().LocalScale().x, 1.2f, 1e-4f);
  // 0.075 s is half of the way back, so the scale is halfway between 1.2 and 1.0.
  icon.Step(0.075f);
  EXPECT_NEAR(icon.GetTransform().LocalScale().x, 1.1f, 1e-4f);
  // Only 0.075 s of the bounce are left. The step is longer on purpose: the icon must stop at
  // exactly 1.0 and not shrink below it.
  icon.Step(0.1f);
  EXPECT_FALSE(icon.IsBouncing());
  EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, 1.0f);
}

// Which widget the home screen shows, by the race's state.
TEST_F(Track, HomeWidgetsByTheRacesState) {
  struct Case {
    const char* state;
    bool anticipation, nonJoined, pending, inEvent, reward;
    bool homeWidget, progressWidget;
  };
  // No row shows both widgets: the invitation covers the time up to the join, and the progress
  // widget takes over from the race to the reward.
  const Case cases[] = {
      {"nothing announced", false, false, false, false, false, false, false},
      {"announced", true, false, false, false, false, true, false},
      {"running, not joined", false, true, false, false, false, true, false},
      {"join pending on the server", false, false, true, false, false, true, false},
      {"racing", false, false, false, true, false, false, true},
      {"reward waiting", false, false, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    // A new race for each row, since the widgets of earlier rows stay alive under Root() and still
    // point at their own race.
    StubRace& race = NewRace();
    race.anticipation = c.anticipation;
    race.nonJoined = c.nonJoined;
    race.pending = c.pending;
    race.inEvent = c.inEvent;
    race.reward = c.reward;
    engine::di::Container scene;
    scene.BindInstance<IPiggyRaceEventManager>(race);
    scene.BindInstance<foundation::ILocalization>(localization);
    engine::GameObject& home = Root().CreateChild(std::string("Home ") + c.state);
    engine::ui::EnsureRectTransform(home);
    PiggyRaceHomeWidgets widgets = AttachPiggyRaceHomeWidgets(home, scene);
    EXPECT_EQ(widgets.HomeWidget->GetGameObject().ActiveSelf(), c.homeWidget) << c.state;
    EXPECT_EQ(widgets.ProgressWidget->GetGameObject().ActiveSelf(), c.progressWidget) << c.state;
  }
}

TEST_F(Track, TheSwitchedOffRaceShowsNoWidget) {
  platform::GameNotificationsManager notifications;
  notifications.Initialize({});
  engine::prefs::MemoryPlayerPrefs prefs;
  // It refers to the notifications and prefs above, so they must be declared first and outlive it.
  PiggyRaceNotifications raceNotifications{notifications, prefs, nullptr};
  NullPiggyRaceManager off(raceNotifications);
  container.BindInstance<IPiggyRaceEventManager>(off);
  engine::GameObject& home = Root().CreateChild("Home");
  engine::ui::EnsureRectTransform(home);
  PiggyRaceHomeWidgets widgets = AttachPiggyRaceHomeWidgets(home, container);
  EXPECT_FALSE(widgets.HomeWidget->GetGameObject().ActiveSelf());
  EXPECT_FALSE(widgets.ProgressWidget->GetGameObject().ActiveSelf());
  off.OnPlayerJoinedEvent.Invoke();  // never raised by the real thing; nothing subscribed either
  EXPECT_FALSE(widgets.ProgressWidget->GetGameObject().ActiveSelf());
}

TEST_F(Track, TheProgressWidgetAppearsWhenThePlayerJoinsAndOpensTheStatusPopup) {
  StubRace& race = NewRace();
  race.nonJoined = true;
  race.participants = {Runner(true, 1, 0, 0.0f, 0, 0.3f)};
  Bind(race);
  engine::GameObject& home = Root().CreateChild("Home");
  engine::ui::EnsureRectTransform(home);
  PiggyRaceHomeWidgets widgets = AttachPiggyRaceHomeWidgets(home, container);
  ASSERT_TRUE(widgets.HomeWidget->GetGameObject().ActiveSelf());
  EXPECT_EQ(widgets.HomeWidget->CurrentState(), PiggyRaceHomeScreenWidget::State::Join);
  // The fixture's localization returns the key in brackets, so this checks which key was chosen
  // and not a translation.
  EXPECT_EQ(widgets.HomeWidget->StartsInText(), "[PiggyRaceStarted]");
  race.nonJoined = false;
  // Both flags change before the event is raised, because the widgets read the race's state while
  // they handle it. No step lies between the event and the checks: the swap happens inside the
  // event.
  race.inEvent = true;
  race.JoinEvent();
  EXPECT_FALSE(widgets.HomeWidget->GetGameObject().ActiveSelf()) << "the invitation hides on the join";
  ASSERT_TRUE(widgets.ProgressWidget->GetGameObject().ActiveSelf());
  widgets.ProgressWidget->m_WidgetButton->Click();
  EXPECT_TRUE(IsOpen<PiggyRaceStatusPopup>());
}

TEST_F(Track, TheHomeWidgetCountsDownToTheStartThenInvites) {
  StubRace& race = NewRace();
  race.anticipation = true;
  race.untilStart = std::chrono::seconds(2);
  Bind(race);
  engine::GameObject& home = Root().CreateChild("Home");
  engine::ui::EnsureRectTransform(home);
  PiggyRaceHomeWidgets widgets = AttachPiggyRaceHomeWidgets(home, container);
  PiggyRaceHomeScreenWidget& widget = *widgets.HomeWidget;
  EXPECT_EQ(widget.CurrentState(), PiggyRaceHomeScreenWidget::State::Anticipation);
  EXPECT_EQ(widget.StartsInText(), "[PiggyRaceStartIn]");
  EXPECT_EQ(widget.TimeText(), "0:02");
  // Slightly longer than the 2 s countdown. The test changes no flag of the race here, so the move
  // to Join comes from the countdown running out.
  Step(2.1f);
  EXPECT_EQ(widget.CurrentState(), PiggyRaceHomeScreenWidget::State::Join);
  EXPECT_EQ(widget.TimeText(), "");
  widget.m_Button->Click();
  EXPECT_TRUE(IsOpen<PiggyRaceLaunchScreen>());
}

// The invitation's piggy swells over the race-started clip when the race opens to join, and
// stands at rest when it is over; before it (the countdown) it stands still.
TEST_F(Track, TheHomeWidgetsPiggySwellsAsTheRaceOpens) {
  StubRace& race = NewRace();
  race.anticipation = true;
  race.untilStart = std::chrono::seconds(1);
  Bind(race);
  engine::GameObject& home = Root().CreateChild("Home");
  engine::ui::EnsureRectTransform(home);
  PiggyRaceHomeScreenWidget& widget = *AttachPiggyRaceHomeWidgets(home, container).HomeWidget;
  foundation::UiClips* clips = widget.m_Clips.Get();
  ASSERT_NE(clips, nullptr);
  // The clip scales the object it sits on, so it has to be on the piggy's image itself; on the
  // widget it would swell the texts and the button as well.
  ASSERT_EQ(&clips->GetGameObject(), &widget.m_PiggyImage->GetGameObject());
  const engine::Transform& piggy = clips->GetTransform();
  EXPECT_EQ(clips->Current(), "");
  Step(1.1f);
  ASSERT_EQ(widget.CurrentState(), PiggyRaceHomeScreenWidget::State::Join);
  EXPECT_EQ(clips->Current(), PiggyRaceHomeScreenWidget::kRaceStartedClip);
  // Looks at the swell partway through the clip. The next step leads past the clip's end, where
  // the scale must be back at exactly 1 and not frozen at a size in between.
  Step(0.2f);
  EXPECT_GT(piggy.LocalScale().x, 1.1f) << "the piggy stood still";
  Step(0.6f);
  EXPECT_FLOAT_EQ(piggy.LocalScale().x, 1.0f);
}

TEST_F(Track, TheMatchmakingCountdownOfTheWidgetAsksForOneSync) {
  StubRace& race = NewRace();
  race.pending = true;
  race.backend = true;
  race.pendingMax = 1;
  Bind(race);
  engine::GameObject& home = Root().CreateChild("Home");
  engine::ui::EnsureRectTransform(home);
  PiggyRaceHomeWidgets widgets = AttachPiggyRaceHomeWidgets(home, container);
  // Showing the widget may sync by itself, so only the syncs after this point are compared.
  const int syncsAtShow = race.syncs;
  race.OnMatchmaking.Invoke();
  EXPECT_EQ(widgets.HomeWidget->CurrentState(), PiggyRaceHomeScreenWidget::State::Pending);
  // The matchmaking wait is set to 1 s, so 1.5 s runs past it once. The second 1.5 s shows that an
  // expired countdown doesn't ask again in later frames.
  Step(1.5f);
  EXPECT_EQ(race.syncs, syncsAtShow + 1);
  Step(1.5f);
  EXPECT_EQ(race.syncs, syncsAtShow + 1) << "once";
  race.OnSyncFail.Invoke();
  // The race still says it is pending, so a failed sync takes precedence over that state.
  EXPECT_EQ(widgets.HomeWidget->CurrentState(), PiggyRaceHomeScreenWidget::State::Offline);
  EXPECT_EQ(widgets.HomeWidget->StartsInText(), "[PiggyRace_Offline]");
}

TEST_F(Track, TheLaunchScreenCountsDownThenOffersTheJoin) {
  StubRace& race = NewRace();
  race.anticipation = true;
  race.untilStart = std::chrono::seconds(3);
  // Makes the join below the first one, which leads through the rules.
  race.presented = false;
  Bind(race);
  auto* launch = frame->Open<PiggyRaceLaunchScreen>();
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(launch->TitleText(), "[PiggyRaceLaunchTitle3]");
  // This countdown always spells out the hours, unlike the home widget's, which shows two seconds
  // as 0:02.
  EXPECT_EQ(launch->SubTitleText(), "0:00:03");
  EXPECT_EQ(launch->JoinLabelText(), "[OK_Button]");
  EXPECT_FALSE(launch->CloseButton()->GetGameObject().ActiveSelf());
  ASSERT_EQ(launch->PlaceholderAvatars().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const std::string& id = launch->PlaceholderAvatars()[static_cast<std::size_t>(i)];
    // The number must follow the slot, but either set of avatars is accepted, so the test doesn't
    // depend on which one was picked.
    EXPECT_TRUE(id == "AvatarsFemale_" + std::to_string(i) || id == "AvatarsMale_" + std::to_string(i)) << id;
  }
  // Cleared before the time runs out, so the screen finds the race open when its countdown reaches
  // zero.
  race.anticipation = false;
  Step(3.1f);
  EXPECT_EQ(launch->CurrentState(), PiggyRaceLaunchScreen::State::Join);
  EXPECT_EQ(launch->TitleText(), "[PiggyRaceLaunchTitle1]");
  EXPECT_EQ(launch->JoinLabelText(), "[PiggyRaceLaunchStart]");
  EXPECT_TRUE(launch->CloseButton()->GetGameObject().ActiveSelf());
  // The first join shows the rules; closing them closes the launch screen too.
  launch->JoinButton()->Click();
  EXPECT_EQ(race.joins, 1);
  auto* info = Screen<PiggyRaceInfoScreen>();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(race.presented);
  EXPECT_EQ(info->ShareTexts()[0], "10.0%");
  // A share far above 100 % shows that thousands are separated and one decimal is kept.
  EXPECT_EQ(info->ShareTexts()[2], "1,234.6%");
  EXPECT_TRUE(IsOpen<PiggyRaceLaunchScreen>());
  info->CloseButton()->Click();
  Step(RaceScreens::kStep);
  EXPECT_FALSE(IsOpen<PiggyRaceInfoScreen>());
  EXPECT_FALSE(IsOpen<PiggyRaceLaunchScreen>());
  // Later joins close at once.
  race.joins = 0;
  Step(RaceScreens::kStep);
  launch = frame->Open<PiggyRaceLaunchScreen>();
  ASSERT_NE(launch, nullptr);
  // The rules were marked as presented by the first join, so this one still joins but skips them.
  launch->JoinButton()->Click();
  Step(RaceScreens::kStep);
  EXPECT_EQ(race.joins, 1);
  EXPECT_FALSE(IsOpen<PiggyRaceInfoScreen>());
  EXPECT_FALSE(IsOpen<PiggyRaceLaunchScreen>());
}

TEST_F(Track, AServerLaunchScreenWaitsForTheSyncAndFallsBackToClosingButtons) {
  StubRace& race = NewRace();
  race.backend = true;
  race.nonJoined = true;
  Bind(race);
  auto* launch = frame->Open<PiggyRaceLaunchScreen>();
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(race.syncs, 1);
  EXPECT_TRUE(launch->IsLoadingShown());
  EXPECT_EQ(launch->CurrentState(), PiggyRaceLaunchScreen::State::Safe) << "every button closes until the answer";
  // In this state the join button only closes the screen. Joining before the server has answered
  // would act on a state that isn't known yet, hence no join is counted.
  launch->JoinButton()->Click();
  Step(RaceScreens::kStep);
  EXPECT_EQ(race.joins, 0);
  EXPECT_FALSE(IsOpen<PiggyRaceLaunchScreen>());

  launch = frame->Open<PiggyRaceLaunchScreen>();
  ASSERT_NE(launch, nullptr);
  race.connected = false;
  race.OnSyncFail.Invoke();
  EXPECT_FALSE(launch->IsLoadingShown());
  EXPECT_TRUE(launch->IsOfflineShown());
  EXPECT_TRUE(launch->CloseButton()->GetGameObject().ActiveSelf());
  // With the join hidden, the close button is the way out of the offline screen, so it has to be
  // visible.
  EXPECT_FALSE(launch->JoinButton()->GetGameObject().ActiveSelf());
}

TEST_F(Track, TheConstructionTrackStartsAtThePlayersTierAndMovesOnWhenItIsDone) {
  StubRace& race = NewRace();
  race.inEvent = true;
  // The track moves on to tier 6, so the prizes need entries up to that index. Eight entries cover
  // the tiers 0 to 7.
  race.coinsForTier.resize(8, 700);
  race.starsForTier.resize(8, 70);
  race.participants = {Runner(false, 1, 5, 0.5f, 5, 0.6f), Runner(false, 3, 3, 0.2f, 3, 0.2f),
                       Runner(true, 2, 5, 0.3f, 5, 0.4f)};
  Bind(race);
  engine::GameObject& home = Root().CreateChild("Home");
  engine::ui::EnsureRectTransform(home);
  PiggyRaceHomeWidgets widgets = AttachPiggyRaceHomeWidgets(home, container);
  ASSERT_TRUE(widgets.ProgressWidget->GetGameObject().ActiveSelf());
  PiggyRaceProgressWidgetAnimation& track = *widgets.Track;
  ASSERT_TRUE(track.GetGameObject().ActiveInHierarchy()) << "shown while racing";
  ASSERT_EQ(track.TierElements().size(), 1u);
  auto* bar = track.TierElements()[0].Get();
  EXPECT_EQ(bar->TierIndex(), 5);
  EXPECT_EQ(bar->CurrentTierIcon()->Label(), "6");
  EXPECT_EQ(bar->ParticipantViews().size(), 2u) << "the rival below the player's tier is left out";
  // Bricks spent: the player's marker follows, then leaves the bar and the next tier slides in.
  race.participants[2].CurrentProgress.TierIndex = 6;
  race.participants[2].CurrentProgress.TierProgress = 0.1f;
  Step(3.0f);
  ASSERT_EQ(track.TierElements().size(), 2u);
  EXPECT_EQ(track.TierElements()[1].Get()->TierIndex(), 6);
  EXPECT_EQ(track.TierElements()[1].Get()->CurrentTierIcon()->Label(), "7");
  // The root moved down by exactly one bar's height, so the bar of tier 6 now stands where tier 5
  // stood.
  EXPECT_FLOAT_EQ(track.m_TiersRoot->GetComponent<engine::ui::RectTransform>()->AnchoredPosition().y, -track.m_TierHeight);
  EXPECT_EQ(audio.PostedCount("PiggyRace_LevelUp"), 1u);
}

// The live marker leaves a trail of glows behind it while it follows the player, and none once
// it has completed its tier (the last glows fade out); without its trail it moves the same.
TEST_F(Track, TheLiveMarkerTrailsGlowsWhileItMoves) {
  for (const bool trail : {true, false}) {
    SCOPED_TRACE(trail ? "with its trail" : "without its trail");
    const PiggyRaceParticipant& p = participants.emplace_back(Runner(true, 1, 2, 0.2f, 2, 0.2f));
    PiggyRaceParticipantViewAutoUpdatePosition& marker = *MakeLiveMarker(Root(), true);
    // Kept apart from the marker's handle, so the second pass can still check that the detached
    // system stays empty.
    engine::ParticleSystem* glows = marker.m_UiParticle.Get();
    ASSERT_NE(glows, nullptr);
    if (!trail) marker.m_UiParticle = nullptr;
    marker.m_Time = &loop.GetTime();
    PiggyRaceParticipantProgress now = p.CurrentProgress;
    // The marker asks this source for its progress, and the capture by reference lets the
    // assignments below move it. So now must outlive the marker, which is destroyed at the end of
    // each pass.
    marker.m_ProgressSource = [&now] { return now; };
    marker.Init(2, p, 600.0f, 30.0f);
    bool completed = false;
    marker.StartUpdating(true, [&completed] { completed = true; });
    Step(0.3f);
    EXPECT_EQ(glows->ParticleCount(), 0) << "a marker standing still trails nothing";
    now.TierProgress = 0.7f;
    Step(0.3f);
    // This is true in both passes: it tells that the marker is moving, not that particles exist.
    // Only the particle count depends on the trail.
    EXPECT_TRUE(marker.IsParticlePlaying());
    EXPECT_EQ(glows->ParticleCount() > 0, trail);
    // The marker stands on tier 2, so a progress in tier 3 means its tier is completed. It then
    // runs to the end and calls the callback instead of jumping back to 0.1.
    now.TierIndex = 3;
    now.TierProgress = 0.1f;
    Step(2.0f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(marker.IsParticlePlaying());
    EXPECT_EQ(glows->ParticleCount(), 0) << "the trail outlived the move";
    engine::Destroy(marker.GetGameObject());
  }
}

// The build panel's track shows the player's tier while the player races and is rebuilt each
// time the panel shows; outside the race it stays hidden, and the switched-off race adds none.
TEST_F(Track, TheBuildPanelsTrackShowsThePlayersTierWhileRacing) {
  StubRace& race = NewRace();
  race.participants = {Runner(true, 2, 3, 0.3f, 3, 0.4f), Runner(false, 1, 3, 0.5f, 3, 0.6f)};
  race.coinsForTier.resize(8, 700);
  race.starsForTier.resize(8, 70);
  Bind(race);
  engine::GameObject& panel = Root().CreateChild("BuildPanel");
  engine::ui::EnsureRectTransform(panel);
  PiggyRaceProgressWidgetAnimation* track = AttachPiggyRaceConstructionTrack(panel, container);
  ASSERT_NE(track, nullptr);
  EXPECT_FALSE(track->GetGameObject().ActiveInHierarchy()) << "shown outside the race";
  // The race starts while the panel is hidden, so the track has to pick up the new state when the
  // panel is shown again.
  panel.SetActive(false);
  race.inEvent = true;
  panel.SetActive(true);
  ASSERT_TRUE(track->GetGameObject().ActiveInHierarchy());
  ASSERT_EQ(track->TierElements().size(), 1u);
  EXPECT_EQ(track->TierElements()[0].Get()->TierIndex(), 3);

  platform::GameNotificationsManager notifications;
  notifications.Initialize({});
  engine::prefs::MemoryPlayerPrefs prefs;
  PiggyRaceNotifications raceNotifications{notifications, prefs, nullptr};
  NullPiggyRaceManager none(raceNotifications);
  // A container of its own, because the fixture's already has the running race bound to the same
  // interface.
  engine::di::Container off;
  off.BindInstance<IPiggyRaceEventManager>(none);
  // Callers must expect null here, since no track is made at all for a switched-off race.
  EXPECT_EQ(AttachPiggyRaceConstructionTrack(panel, off), nullptr);
}

TEST_F(Track, TheCountdownEndsARaceOnTheDeviceOnScreenOnce) {
  StubRace& race = NewRace();
  race.inEvent = true;
  race.remaining = std::chrono::seconds(1);
  race.participants = {Runner(true, 1, 0, 0.1f, 0, 0.2f)};
  race.result.push_back({race.participants[0], 1.0f, 10, 0});
  Bind(race);
  engine::GameObject& home = Root().CreateChild("Home");
  engine::ui::EnsureRectTransform(home);
  AttachPiggyRaceHomeWidgets(home, container);
  Step(0.5f);
  EXPECT_EQ(race.finishes, 0);
  // 1.1 s in total, just past the 1 s that the race had left.
  Step(0.6f);
  EXPECT_EQ(race.finishes, 1);
  auto* results = Screen<PiggyRaceResultScreen>();
  ASSERT_NE(results, nullptr) << "the final results open";
  // The claim button tells the final results from the preliminary ones, where it is hidden.
  EXPECT_TRUE(results->ClaimButton()->GetGameObject().ActiveSelf());

  // With the reward already waiting, a countdown at zero finishes nothing and opens nothing.
  StubRace& over = NewRace();
  over.reward = true;
  over.remaining = std::chrono::seconds(0);
  engine::di::Container scene;
  scene.BindInstance<IPiggyRaceEventManager>(over);
  scene.BindInstance<foundation::ILocalization>(localization);
  // The clock is bound so that the countdown can run in this scene as well; no finish is then due
  // to the waiting reward.
  scene.BindInstance<engine::Time>(loop.GetTime());
  engine::GameObject& later = Root().CreateChild("Later");
  engine::ui::EnsureRectTransform(later);
  PiggyRaceHomeWidgets widgets = AttachPiggyRaceHomeWidgets(later, scene);
  ASSERT_TRUE(widgets.ProgressWidget->GetGameObject().ActiveSelf());
  EXPECT_FALSE(widgets.Track->GetGameObject().ActiveSelf()) << "no track while the reward waits";
  Step(0.2f);
  EXPECT_EQ(over.finishes, 0);
}

TEST(PiggyRaceRulesText, SharesAsTheFormatWritesThem) {
  EXPECT_EQ(FormatInfoShare(0.1f, "{0:N1}%"), "10.0%");
  EXPECT_EQ(FormatInfoShare(0.015f, "{0:N1}%"), "1.5%");
  // The share is a fraction, so it is multiplied by 100 first: 123.4567 becomes 12345.67, which is
  // rounded to one decimal and grouped by thousands.
  EXPECT_EQ(FormatInfoShare(123.4567f, "{0:N1}%"), "12,345.7%");
  EXPECT_EQ(FormatInfoShare(0.25f, ""), "25");
}

}  // namespace
}  // namespace events
