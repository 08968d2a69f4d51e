// The base's sequences: the construction run (its pacing, per-particle amounts, the remainder,
// hold mode, the surplus, its events and one spend a frame), the construction road of the main
// menu with its celebration, the build trigger, the coin repair and its road, and the viewer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/device_input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pressable_query.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"
#include "home/diorama_tutorial_popup.h"
#include "home/diorama_world_installer.h"
#include "home/diorama_tracking.h"
#include "home/diorama_viewer_screen.h"
#include "home/i_diorama_bonus_coins.h"
#include "home/main_menu_sequence_manager.h"
#include "home/repair_button.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "tests/collection/popup_frame.h"
#include "tests/home/base_world_fixture.h"
#include "tests/support/fake_progression.h"

namespace home {
namespace {

using test_support::BaseWorld;

// ---- tuning ----

TEST(SpendingTuning, RunTimeAndPerParticleAmountByAmount) {
  // The default tuning maps 100 to 1000 resources onto 1 to 2 seconds in a straight line, and
  // amounts outside that range take the nearer end.
  const DioramaSpendingTuning t;
  struct Case {
    int r;
    float seconds;
    int perParticle;
  };
  // The amount per particle is r / (seconds × 120), rounded up and at least 1. For 550 that is 550
  // / 180 = 3.06, so 4; for 5000 it is 5000 / 240 = 20.8, so 21.
  for (const Case& k : {Case{0, 1.0f, 1}, Case{100, 1.0f, 1}, Case{550, 1.5f, 4}, Case{1000, 2.0f, 5},
                        Case{5000, 2.0f, 21}}) {
    SCOPED_TRACE(k.r);
    EXPECT_FLOAT_EQ(t.SpendingTime(k.r), k.seconds);
    EXPECT_EQ(t.ResourcesPerParticle(k.r), k.perParticle);
  }
}

TEST(SpendingTuning, ValuesThatWouldDivideByZeroAreMendedWhenTheAssetLoads) {
  engine::log::SetConsoleEnabled(false);
  const DioramaSpendingTuning equalEnds = DioramaSpendingTuning::FromJson(
      nlohmann::json{{"m_MinMaxSpendingResources", {300, 300}}}, "test");
  // Equal ends leave a range of zero to divide by when an amount is placed between them, so the
  // range is widened to 900.
  EXPECT_FLOAT_EQ(equalEnds.m_MinMaxSpendingResources.y - equalEnds.m_MinMaxSpendingResources.x, 900.0f);
  EXPECT_TRUE(std::isfinite(equalEnds.SpendingTime(300)));

  const DioramaSpendingTuning noTime =
      DioramaSpendingTuning::FromJson(nlohmann::json{{"m_MinMaxSpendingTime", {0, 0}}}, "test");
  EXPECT_GT(noTime.m_MinMaxSpendingTime.x, 0.0f);
  EXPECT_GE(noTime.ResourcesPerParticle(100000), 1);
  // A time of zero would make the amount per particle unbounded. Staying below 1000 for 100000
  // resources takes a mended time of at least about 0.83 s at 120 particles a second.
  EXPECT_LT(noTime.ResourcesPerParticle(100000), 1000);

  // Usable values must come through the mending untouched.
  const DioramaSpendingTuning kept = DioramaSpendingTuning::FromJson(
      nlohmann::json{{"m_MinMaxSpendingTime", {0.5, 3}}, {"m_NextSegmentDelay", 0.7}}, "test");
  EXPECT_FLOAT_EQ(kept.m_MinMaxSpendingTime.x, 0.5f);
  EXPECT_FLOAT_EQ(kept.m_NextSegmentDelay, 0.7f);
}

TEST(ComingSoonPool, AnEmptyPoolGetsOneSetSoIndicesStillCycle) {
  engine::log::SetConsoleEnabled(false);
  const ComingSoonMaterialPool empty =
      ComingSoonMaterialPool::FromJson(nlohmann::json{{"m_DioramasMaterials", nlohmann::json::array()}}, "test");
  ASSERT_EQ(empty.m_DioramasMaterials.size(), 1u);
  // Indices wrap by the size of the pool, which an empty pool could not offer. The addresses are
  // compared to show that the entry itself is returned and not a copy.
  EXPECT_EQ(&empty.GetMaterial(37), &empty.m_DioramasMaterials[0]);
  const ComingSoonMaterialPool two = ComingSoonMaterialPool::FromJson(
      nlohmann::json{{"m_DioramasMaterials",
                      {{{"m_ActiveMaterial", "A"}}, {{"m_ActiveMaterial", "B"}}}}},
      "test");
  // With two sets, even indices give the first and odd ones the second: 4 wraps to 0 and 5 to 1.
  EXPECT_EQ(two.GetMaterial(4).m_ActiveMaterial, "A");
  EXPECT_EQ(two.GetMaterial(5).m_ActiveMaterial, "B");
}

// ---- the construction run ----

class ConstructionRun : public BaseWorld {
 protected:
  // 1003 is chosen because it does not divide by the 5 a particle carries. Base 0 costs 1203 in
  // all.
  ConstructionRun() : BaseWorld({{1003, 200}, {400, 400}}) {}
  void SetUp() override {
    Build(0, 0, 0);
    spentToken = manager->OnResourcesSpent.Add([this](int amount) {
      // The frame number is kept with each amount, so a test can tell several spends in one frame
      // from spends spread over frames.
      spends.push_back({loop.GetTime().FrameCount(), amount});
    });
  }
  // The listener captures the fixture, so it is taken off before the fixture goes.
  void TearDown() override { manager->OnResourcesSpent.Remove(spentToken); }
  // Looks up the current base at each call. A run that completes the base makes another one
  // current, so a test that needs the old sequence afterwards must keep the reference from before.
  DioramaAnimationSequenceController& Sequence() {
    return *world->CurrentDiorama().m_DioramaAnimationSequenceController.Get();
  }
  float RunWith(int balance) {
    // The same number is the balance and the amount asked for, so the run can pay for everything
    // it is told to build.
    manager->CHEAT_AddResources(balance);
    return Run(world->CurrentDiorama().TriggerConstructionSequenceCoroutine(balance));
  }

  struct Spend {
    std::int64_t frame;
    int amount;
  };
  std::vector<Spend> spends;
  engine::EventToken spentToken = 0;
};

TEST_F(ConstructionRun, AnAmountBelowOneOnlyShowsThePanel) {
  const float took = RunWith(0);
  // Only the entry of the panel takes time. The tolerance of two frames allows for the run
  // starting and ending on frame boundaries.
  EXPECT_NEAR(took, DioramaConstructionSequence::kEntryDuration, 2 * kDt);
  EXPECT_TRUE(spends.empty());
  EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
  // The panel counts as shown even when there is nothing to build.
  EXPECT_EQ(dots.Count("Panel scene build_panel"), 1);
}

TEST_F(ConstructionRun, TheRemainderIsSpentInOneStepWithAnEmptyParticle) {
  // 1003 on a segment of 1003: 5 a particle (1003 / (2 s × 120) rounded up), 3 left over.
  RunWith(1003);
  EXPECT_EQ(Sequence().m_ResourcesPerParticle, 5);
  // 200 particles of 5 bring 1000. The last 3 are spent without counting as another hit.
  EXPECT_EQ(Sequence().ParticleHits(), 200);
  int total = 0;
  for (const Spend& s : spends) total += s.amount;
  EXPECT_EQ(total, 1003);
  EXPECT_EQ(data.DioramaSegmentIndex(), 1);
  // The segment is finished exactly, so the next one starts at 0.
  EXPECT_EQ(data.DioramaSegmentSpentResources(), 0);
  EXPECT_EQ(manager->Resources(), 0);
}

TEST_F(ConstructionRun, LandingsAreSpentOncePerFrame) {
  RunWith(600);
  // Guards the loop below, which would pass without checking anything if no spend had been
  // recorded.
  ASSERT_GT(spends.size(), 10u);
  std::map<std::int64_t, int> perFrame;
  for (const Spend& s : spends) ++perFrame[s.frame];
  for (const auto& [frame, count] : perFrame) EXPECT_EQ(count, 1) << "frame " << frame;
  // At 60 frames a second, two particles land together in most frames.
  EXPECT_LT(spends.size(), static_cast<std::size_t>(Sequence().ParticleHits()));
}

TEST_F(ConstructionRun, EmissionTakesTheRunTimeOfItsAmount) {
  // 1000 of the 1003: the longest time (2 s) sets 5 a particle; its 200 particles leave at
  // 120 a second. The run then waits for the fill to catch up.
  manager->CHEAT_AddResources(1000);
  // Started by hand instead of through RunWith, because the test has to look at the panel between
  // frames.
  engine::RoutineHandle h = world->StartCoroutine(world->CurrentDiorama().TriggerConstructionSequenceCoroutine(1000));
  // Nothing is emitted during the entry, so it is passed before the counting starts.
  Seconds(DioramaConstructionSequence::kEntryDuration);
  int framesEmitting = 0;
  int lastCalls = panel->EmitCalls();
  for (int i = 0; i < 600 && h.IsRunning(); ++i) {
    loop.Frame(kDt);
    // Several particles may leave in one frame, so this counts frames with any emission and not
    // the particles.
    if (panel->EmitCalls() != lastCalls) ++framesEmitting;
    lastCalls = panel->EmitCalls();
  }
  EXPECT_EQ(Sequence().m_ResourcesPerParticle, 5);
  // 200 / 120 is 1.67 s, or about 100 frames of 60 a second.
  EXPECT_NEAR(framesEmitting * kDt, 200.0f / 120.0f, 2 * kDt);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(data.DioramaSegmentSpentResources(), 1000);
  EXPECT_FALSE(Segment(0, 0).IsHudShown() && Segment(0, 0).CompletionEffectsPlayed() > 0);
  // The segment is 3 short of its 1003, so it must not celebrate.
  EXPECT_EQ(Segment(0, 0).CompletionEffectsPlayed(), 0);
}

TEST_F(ConstructionRun, TheSurplusStaysInTheBalanceAndEverySegmentFills) {
  // Taken before the run, which makes base 1 current; Sequence() would then return that base's
  // sequence.
  DioramaAnimationSequenceController& sequence = Sequence();
  RunWith(1500);
  EXPECT_EQ(data.DioramaIndex(), 1);
  // The base takes 1003 + 200. The other 297 are not carried into base 1 but wait in the balance.
  EXPECT_EQ(manager->Resources(), 1500 - 1203);
  EXPECT_TRUE(sequence.DiaoramaCompleteParticlesPlayed());
  EXPECT_EQ(Segment(0, 0).CompletionEffectsPlayed(), 1);
  EXPECT_EQ(Segment(0, 1).CompletionEffectsPlayed(), 1);
  // This event comes once for each completed segment, the panel's event below once for the whole
  // run.
  EXPECT_EQ(dots.Count("Game levelPro"), 2);
  EXPECT_EQ(dots.Count("Panel scene build_panel"), 1);
}

TEST_F(ConstructionRun, HoldModeWaitsWhileTheButtonIsReleased) {
  Sequence().m_Tuning.m_ShouldHoldToSpend = true;
  manager->CHEAT_AddResources(100);
  engine::RoutineHandle h = world->StartCoroutine(world->CurrentDiorama().TriggerConstructionSequenceCoroutine(100));
  // The wait is well past the entry, so the missing emission is due to the button and not to a run
  // that has yet to begin.
  Seconds(3.0f);
  EXPECT_TRUE(panel->IsBuildButtonShown());
  EXPECT_EQ(panel->EmitCalls(), 0);
  panel->HoldButtonDown();
  Seconds(0.25f);
  panel->HoldButtonUp();
  const int calls = panel->EmitCalls();
  EXPECT_GT(calls, 0);
  Seconds(1.0f);
  // Releasing pauses the run without ending it: no more particles leave, but the routine stays
  // alive for the next press.
  EXPECT_EQ(panel->EmitCalls(), calls);
  EXPECT_TRUE(h.IsRunning());
  panel->HoldButtonDown();
  Seconds(10.0f);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(manager->Resources(), 0);
}

// The bricks spent are drawn on their way: each leaves the counter and ends on the building,
// one drawn brick per brick in flight, none left once they have landed.
TEST_F(ConstructionRun, TheBricksInFlightAreDrawnFromTheCounterToTheBuilding) {
  engine::ui::UISystem ui{loop.Scenes()};
  c.BindInstance<engine::SceneManager>(loop.Scenes());
  // The panel needs a frame to draw its bricks in, and the frame is made through the container, so
  // the scene manager is bound first.
  panel->m_UiFrame = &collection::test_support::BuildPopupFrame(loop, ui, c, {});
  manager->CHEAT_AddResources(100);
  engine::RoutineHandle h = world->StartCoroutine(world->CurrentDiorama().TriggerConstructionSequenceCoroutine(100));
  // Stops at the first brick in flight, so the checks begin with a brick that has just left the
  // counter.
  for (int i = 0; i < 600 && panel->ParticlesInFlight() == 0; ++i) loop.Frame(kDt);
  const engine::ParticleSystem* bricks = panel->BrickView();
  ASSERT_NE(bricks, nullptr);
  int checked = 0;
  for (int i = 0; i < 600 && h.IsRunning(); ++i) {
    // An assertion that ends the test, because the loop below uses one index for both lists.
    ASSERT_EQ(bricks->ParticleCount(), panel->ParticlesInFlight());
    for (std::size_t k = 0; k < panel->Particles().size(); ++k) {
      const DioramaConstructionSequence::Particle& p = panel->Particles()[k];
      const engine::Vector3 drawn = bricks->Particles()[k].position;
      const float t = p.age / panel->m_ParticleFlightTime;
      // Only the first and last 5% of a flight are held to a known place. In between, the expected
      // point is the drawn one, so the shape of the path is left open.
      const engine::Vector3 expected = t < 0.05f ? p.from : t > 0.95f ? p.to : drawn;
      // The brick may be off by 2% of its path, but by at least 0.02 units, so that a very short
      // path does not demand an exact match.
      EXPECT_LT((drawn - expected).Magnitude(), 0.02f * std::max(1.0f, (p.to - p.from).Magnitude()));
      checked += t < 0.05f || t > 0.95f ? 1 : 0;
    }
    loop.Frame(kDt);
  }
  EXPECT_FALSE(h.IsRunning());
  // Proves that some bricks were really compared at an end of their path.
  EXPECT_GT(checked, 0);
  EXPECT_EQ(bricks->ParticleCount(), 0);
}

TEST_F(ConstructionRun, APersonBuildsByHoldingTheDrawnButton) {
  engine::ui::UISystem ui{loop.Scenes()};
  c.BindInstance<engine::SceneManager>(loop.Scenes());
  foundation::UIFrame& frame = collection::test_support::BuildPopupFrame(loop, ui, c, {});
  panel->m_UiFrame = &frame;
  engine::ui::DeviceInput input(ui, nullptr);
  // Searches anew at each call, since the button appears and goes during the run.
  auto button = [&ui] { return engine::ui::PressableQuery(ui).Find("HOLD TO BUILD"); };
  Sequence().m_Tuning.m_ShouldHoldToSpend = true;
  manager->CHEAT_AddResources(100);
  engine::RoutineHandle h = world->StartCoroutine(world->CurrentDiorama().TriggerConstructionSequenceCoroutine(100));
  // Two frames are still inside the entry, where the counter shows but the button must not.
  Frames(2);
  // The panel shows its counter at once; the button once the entry is over.
  ASSERT_TRUE(panel->m_PanelView.Get());
  EXPECT_TRUE(panel->m_PanelView.Get()->ActiveInHierarchy());
  EXPECT_FALSE(button().has_value());
  Seconds(2.0f);
  // The position is kept for the rest of the test, so later presses hit the same spot without
  // another search.
  const std::optional<engine::ui::Pressable> hold = button();
  ASSERT_TRUE(hold.has_value()) << "no hold-to-build button shows";
  EXPECT_EQ(panel->EmitCalls(), 0);

  // Held, then slid off the button: it builds until the finger lifts, wherever it is.
  input.PointerDown(hold->point);
  Seconds(0.25f);
  // 500 units away is off the button. The hold belongs to the press that began on it, so the slide
  // must not end it.
  input.PointerMove(hold->point + engine::Vector2{0, 500});
  Seconds(0.25f);
  input.PointerUp(hold->point + engine::Vector2{0, 500});
  const int calls = panel->EmitCalls();
  EXPECT_GT(calls, 0);
  Seconds(1.0f);
  EXPECT_EQ(panel->EmitCalls(), calls) << "the build went on without the finger";
  EXPECT_TRUE(h.IsRunning());

  // A press beside the button builds nothing.
  input.PointerDown(hold->point + engine::Vector2{0, 500});
  Seconds(0.5f);
  input.PointerUp(hold->point + engine::Vector2{0, 500});
  // A press that begins off the button is no hold, even while the run is waiting for one.
  EXPECT_EQ(panel->EmitCalls(), calls);

  input.PointerDown(hold->point);
  Seconds(10.0f);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(manager->Resources(), 0);
  // The run is over: the panel and its button are gone, and the finger lifting does nothing.
  EXPECT_FALSE(button().has_value());
  ASSERT_TRUE(panel->m_PanelView.Get());
  EXPECT_FALSE(panel->m_PanelView.Get()->ActiveSelf());
  input.PointerUp(hold->point);
  // The release arrives after the button has gone and must not leave the hold flag set.
  EXPECT_FALSE(Sequence().m_IsHoldingButton);
  // The UI system is a local and is destroyed at the end of the test, while the frame lives on in
  // the scene, so the frame has to let go of it first.
  frame.SetUISystem(nullptr);
}

TEST_F(ConstructionRun, WithServerPvpTheFirstSpendingFrameRepairs) {
  data.SetIsDamaged(true);
  pvp.enabled = true;
  RunWith(50);
  // With server pvp no coin repair is needed: spending removes the damage, and the same 50 still
  // count as progress.
  EXPECT_FALSE(data.IsDamaged());
  EXPECT_EQ(data.DioramaSegmentSpentResources(), 50);
}

// ---- the construction road ----

class Road : public BaseWorld {
 protected:
  // Three authored bases costing 800, 600 and 500. Indices from 3 on are coming-soon bases with
  // three segments of 100.
  Road() : BaseWorld({{400, 400}, {300, 300}, {500}}) {}
};

TEST_F(Road, BalanceZeroDoesNothing) {
  Build(0, 0, 0);
  const engine::Vector3 cam = camera->m_camTransform.Get()->LocalPosition();
  EXPECT_EQ(Run(world->TriggerMainMenuSequenceCoroutine()), 0.0f);
  // Gives a camera move that starts late the time to show before the position is compared.
  Frames(40);
  EXPECT_EQ(camera->m_camTransform.Get()->LocalPosition(), cam);
  EXPECT_TRUE(road.log.empty());
}

TEST_F(Road, PartOfTheCostBuildsWithoutCelebration) {
  Build(0, 0, 0);
  // Makes the "piggy race" entry appear in the log ahead of "league"; without it a run logs only
  // "league".
  road.tierMoved = true;
  manager->CHEAT_AddResources(500);
  Run(world->TriggerMainMenuSequenceCoroutine());
  EXPECT_EQ(data.DioramaIndex(), 0);
  EXPECT_EQ(data.DioramaSegmentIndex(), 1);
  // 400 of the 500 fill segment 0, and the remaining 100 go into segment 1.
  EXPECT_EQ(data.DioramaSegmentSpentResources(), 100);
  EXPECT_EQ(world->m_Celebration.Get()->LastTrigger(), "");
  EXPECT_EQ(road.log, (std::vector<std::string>{"piggy race", "league"}));
  EXPECT_EQ(world->FindDiorama(1), nullptr);
  // The camera needs a moment after the run to return to its zoomed-out place.
  Seconds(0.6f);
  EXPECT_EQ(camera->m_camTransform.Get()->LocalPosition(), camera->m_zoomedOutCamPosition);
}

TEST_F(Road, AWholeCostCelebratesWithTheTutorialThenPresentsTheNextBase) {
  engine::ui::UISystem ui(loop.Scenes());
  c.BindInstance<engine::SceneManager>(loop.Scenes());  // the popup is made through the container
  foundation::ScreenRegistry registry;
  foundation::UIFrame& frame = collection::test_support::BuildPopupFrame(
      loop, ui, c, {registry.Register<DioramaTutorialPopup>("DioramaTutorialPopup")});
  Build(0, 0, 0);
  // Exactly the price of base 0, 400 + 400, so the base completes with nothing over.
  manager->CHEAT_AddResources(800);
  DioramaCompletedCelebrationSequence& celebration = *world->m_Celebration.Get();
  engine::RoutineHandle h = world->StartCoroutine(world->TriggerMainMenuSequenceCoroutine());
  // Run would not return here, since the sequence waits for a press. The frames are stepped until
  // it does, up to a limit.
  for (int i = 0; i < 60 * 30 && !celebration.IsPopupWaiting(); ++i) loop.Frame(kDt);
  ASSERT_TRUE(celebration.IsPopupWaiting());
  // The popup has no time limit: five idle seconds change nothing.
  Seconds(5.0f);
  EXPECT_TRUE(celebration.IsPopupWaiting());
  EXPECT_TRUE(h.IsRunning());
  // The popup is drawn with its accept button; the back key does not close it.
  ASSERT_TRUE(frame.IsOpen<DioramaTutorialPopup>());
  ui.KeyDown(engine::ui::KeyCode::Escape);
  ui.KeyUp(engine::ui::KeyCode::Escape);
  Seconds(0.5f);
  ASSERT_TRUE(frame.IsOpen<DioramaTutorialPopup>());
  EXPECT_TRUE(h.IsRunning());
  engine::ui::Button* accept = frame.GetScreen<DioramaTutorialPopup>()->AcceptButton();
  ASSERT_NE(accept, nullptr);
  // The accept button is what releases the waiting sequence; the seconds after it cover the
  // presentation of base 1.
  accept->Click();
  Seconds(5.0f);
  EXPECT_FALSE(frame.IsVisible<DioramaTutorialPopup>());
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(data.DioramaIndex(), 1);
  ASSERT_NE(world->FindDiorama(1), nullptr);
  EXPECT_EQ(celebration.LastTrigger(), "ShowNextDioramaPresentation");
  // The label counts from one, so base index 1 shows as 2, while the name keeps the index.
  EXPECT_EQ(celebration.NumberLabel(), "2");
  EXPECT_EQ(celebration.NameLabel(), "Diorama_Name_1");
  EXPECT_NEAR(camera->m_CameraHolderTransform.Get()->Position().x,
              world->GetDioramaWorldCameraPosition(1).x, 1e-3f);
  EXPECT_EQ(road.log, (std::vector<std::string>{"league"}));
  frame.SetUISystem(nullptr);  // the UI system goes first
}

// With no frame to show the popup, nothing could ever press its button: the celebration goes on.
TEST_F(Road, WithoutAFrameTheTutorialPopupIsSkippedInsteadOfWaitedFor) {
  engine::log::Capture log;
  Build(0, 0, 0);
  manager->CHEAT_AddResources(800);
  engine::RoutineHandle h = world->StartCoroutine(world->TriggerMainMenuSequenceCoroutine());
  // Long enough for the construction and the whole celebration, so a routine still running would
  // be one stuck on the popup.
  Seconds(20.0f);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(data.DioramaIndex(), 1);
  EXPECT_TRUE(log.Contains("the celebration's tutorial popup cannot be shown"));
}

TEST_F(Road, ALaterBaseCelebratesWithoutThePopup) {
  // Segment 0 of base 1 is already full, so 300 for segment 1 complete it.
  Build(1, 1, 0);
  manager->CHEAT_AddResources(300);
  Run(world->TriggerMainMenuSequenceCoroutine());
  EXPECT_EQ(data.DioramaIndex(), 2);
  EXPECT_EQ(world->m_Celebration.Get()->LastTrigger(), "ShowNextDioramaPresentation");
  EXPECT_FALSE(world->m_Celebration.Get()->IsPopupWaiting());
}

TEST_F(Road, TheContactPopupFollowsTheLastAuthoredBaseOnly) {
  Build(2, 0, 0);
  manager->CHEAT_AddResources(500);
  Run(world->TriggerMainMenuSequenceCoroutine());
  EXPECT_EQ(data.DioramaIndex(), 3);
  // Base 2 is the last one with authored segments, and completing it brings the popup once.
  EXPECT_EQ(std::count(road.log.begin(), road.log.end(), "contact"), 1);
  // The coming-soon base (three segments of 100) completes without it.
  road.log.clear();
  manager->CHEAT_AddResources(300);
  Run(world->TriggerMainMenuSequenceCoroutine());
  EXPECT_EQ(data.DioramaIndex(), 4);
  EXPECT_EQ(std::count(road.log.begin(), road.log.end(), "contact"), 0);
}

TEST_F(Road, AnEarlierBaseIsShownFullyBuilt) {
  Build(2, 0, 0);
  world->TransitionCameraToDiorama(0);
  // Segments of a base the player has passed are full, although the saved progress only speaks of
  // base 2.
  EXPECT_FLOAT_EQ(Segment(0, 0).FillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(Segment(0, 1).FillAmount(), 1.0f);
  world->TransitionCameraToDiorama(3);
  EXPECT_TRUE(Segment(3, 0).IsFlat());
}

struct Navigation final : game::IMainMenuNavigation {
  // All three calls write to one log, because their order is what matters.
  void SetNavScreensVisibility(bool visible) override { log.push_back(visible ? "nav on" : "nav off"); }
  void HideEverything() override { log.push_back("hide"); }
  void ShowHomeScreen() override { log.push_back("home"); }
  std::vector<std::string> log;
};

TEST_F(Road, ComingHomeWithBricksRunsTheConstructionBeforeTheHomeScreen) {
  MainMenuSequenceManager sequences;
  // Bound before Build, since the world registers its sequence with this manager while it is set
  // up. The count of one below depends on that.
  c.Bind<game::IMainMenuSequenceManager>().FromInstance(static_cast<game::IMainMenuSequenceManager&>(sequences));
  Build(1, 0, 0);
  ASSERT_EQ(sequences.PreMainMenuSequenceCount(), 1u);
  manager->CHEAT_AddResources(250);
  Navigation navigation;
  Run(sequences.RunEnterMainMenuSequence(navigation));
  EXPECT_EQ(data.DioramaSegmentIndex(), 0);
  // 250 stay below the 300 of segment 0, so nothing completes and no celebration lengthens the
  // run.
  EXPECT_EQ(data.DioramaSegmentSpentResources(), 250);
  EXPECT_EQ(manager->Resources(), 0);
  // The presentation plays with everything hidden, and the home screen comes after it.
  ASSERT_FALSE(navigation.log.empty());
  EXPECT_EQ(navigation.log.front(), "hide");
  EXPECT_EQ(navigation.log.back(), "home");
  // No bricks: the next entry plays nothing.
  navigation.log.clear();
  // Half a second leaves no room for a construction run, whose longer parts would take more than
  // that.
  EXPECT_LT(Run(sequences.RunEnterMainMenuSequence(navigation)), 0.5f);
}

// ---- placement ----

TEST_F(Road, BasesArePlacedByTheOffsetFromTheFirstOne) {
  Build(4, 0, 0);
  // The base that is current at the start becomes the origin, so its place is zero whatever its
  // index.
  EXPECT_EQ(world->OriginDioramaId(), 4);
  EXPECT_EQ(world->FindDiorama(4)->GetTransform().Position(), engine::Vector3::Zero());
  world->TransitionCameraToDiorama(2);
  // Bases stand 60 units apart, counted from the origin: (2 - 4) × 60 = -120, and (5 - 4) × 60 =
  // 60.
  EXPECT_EQ(world->FindDiorama(2)->GetTransform().Position(), (engine::Vector3{-120.0f, 0.0f, 0.0f}));
  world->TransitionCameraToDiorama(5);
  EXPECT_EQ(world->FindDiorama(5)->GetTransform().Position(), (engine::Vector3{60.0f, 0.0f, 0.0f}));
}

TEST_F(Road, BasesFarFromTheCameraAreReleasedButTheCurrentOneStays) {
  Build(0, 0, 0);
  ASSERT_NE(world->m_DioramasRoot.Get(), nullptr);
  const engine::GameObject* dioramas = &world->m_DioramasRoot.Get()->GetGameObject();
  for (int i = 1; i <= 6; ++i) world->TransitionCameraToDiorama(i);
  // Gives the camera time to arrive, since what is released depends on where it looks.
  Seconds(3.0f);
  // The camera looks at base 6: bases 5 and 6 are near; 0 is the player's. The others are
  // gone from the scene, not kept asleep.
  for (int i = 0; i <= 6; ++i) {
    EXPECT_EQ(world->FindDiorama(i) != nullptr, i == 0 || i >= 5) << i;
  }
  // The scene and the world's own list must agree on bases 0, 5 and 6; a base dropped from only
  // one of them would show here.
  EXPECT_EQ(dioramas->ChildCount(), 3u);
  EXPECT_EQ(world->Dioramas().size(), 3u);
  // Coming back builds a released base again, in its place.
  world->TransitionCameraToDiorama(1);
  Seconds(3.0f);
  ASSERT_NE(world->FindDiorama(1), nullptr);
  EXPECT_EQ(world->FindDiorama(1)->GetTransform().Position(), (engine::Vector3{60.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(world->FindDiorama(1)->GetGameObject().ActiveSelf());
  // Base 6 is now the far one, and it is not the player's, so it goes in its turn.
  EXPECT_EQ(world->FindDiorama(6), nullptr);
  // However often the camera goes back and forth, the world holds the same bases.
  const std::size_t objects = world->Scenes().ObjectCount();
  for (int round = 0; round < 3; ++round) {
    world->TransitionCameraToDiorama(6);
    Seconds(3.0f);
    world->TransitionCameraToDiorama(1);
    Seconds(3.0f);
  }
  // Compared with the count taken before the rounds. An object left behind at each release would
  // add up here.
  EXPECT_EQ(world->Scenes().ObjectCount(), objects);
}

// ---- build trigger ----

TEST_F(Road, TheTriggerIsDueWithResourcesUnlessTheBaseIsDamagedWithoutServerPvp) {
  Build(0, 0, 10);
  BuildDioramaSequenceTrigger trigger(*manager, *world, &pvp);
  // The 10 already spent belong to the base. Only an unspent balance makes the sequence due.
  EXPECT_FALSE(trigger.ShouldTriggerSequence());
  EXPECT_FALSE(trigger.ShouldShowHomeScreen());
  manager->CHEAT_AddResources(5);
  EXPECT_TRUE(trigger.ShouldTriggerSequence());
  data.SetIsDamaged(true);
  // Without server pvp a damaged base has to be repaired with coins first, so the bricks wait.
  EXPECT_FALSE(trigger.ShouldTriggerSequence());
  pvp.enabled = true;
  // With server pvp the construction itself repairs, so damage is no reason to wait.
  EXPECT_TRUE(trigger.ShouldTriggerSequence());
}

// ---- repair ----

TEST_F(Road, RepairButtonShowsThePriceAndFollowsTheCoins) {
  Build(5, 0, 0);
  data.SetIsDamaged(true);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Repair");
  // Inactive while the component is added, so that its dependencies are injected before it is
  // enabled and first reads them.
  go.SetActive(false);
  auto& button = go.AddComponent<RepairButton>();
  c.Bind<game::ICurrencyManager>().FromInstance(static_cast<game::ICurrencyManager&>(coins));
  c.InjectGameObject(go);
  // One coin short of the price of 1,500, so the next coin marks the exact boundary.
  coins.coins = 1499;
  go.SetActive(true);
  EXPECT_EQ(button.Alpha(), 1.0f);
  EXPECT_EQ(button.PriceText(), "$ 1,500");
  EXPECT_FALSE(button.Interactable());
  coins.AddCoins(1);
  // The button follows the change in coins by itself; the test asks for no refresh.
  EXPECT_TRUE(button.Interactable());
  button.OnRepairButtonPressed();
  EXPECT_FALSE(data.IsDamaged());
  // The whole price is charged, and 1,500 coins are enough for it.
  EXPECT_EQ(coins.coins, 0);
  EXPECT_EQ(button.Alpha(), 0.0f);
}

// The widgets follow the state: the look shows while the base is damaged, the button presses
// only once the coins cover the price, and a press repairs and hides the look.
TEST_F(Road, RepairButtonWidgetsFollowTheState) {
  Build(5, 0, 0);
  data.SetIsDamaged(true);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Repair");
  go.SetActive(false);
  engine::GameObject& visual = go.CreateChild("Visual");
  auto& press = visual.AddComponent<engine::ui::Button>();
  auto& label = visual.CreateChild("Label").AddComponent<engine::ui::Text>();
  visual.SetActive(false);
  // The component sits on the parent and the look on a child, so hiding the look does not disable
  // the component that must show it again.
  auto& button = go.AddComponent<RepairButton>();
  // The widgets are handed over before the object is activated, so they are in place when the
  // component first shows its state.
  button.m_Visual = engine::Handle<engine::GameObject>(&visual);
  button.m_Button = engine::Handle<engine::ui::Button>(&press);
  button.m_PriceLabel = engine::Handle<engine::ui::Text>(&label);
  c.Bind<game::ICurrencyManager>().FromInstance(static_cast<game::ICurrencyManager&>(coins));
  c.InjectGameObject(go);
  coins.coins = 1499;
  go.SetActive(true);
  EXPECT_TRUE(visual.ActiveSelf());
  EXPECT_EQ(label.GetText(), "$ 1,500");
  EXPECT_FALSE(press.Interactable());
  coins.AddCoins(1);
  EXPECT_TRUE(press.Interactable());
  // Goes through the widget's own event: the component has to connect itself to the button, since
  // the test does not.
  press.onClick.Invoke();
  EXPECT_FALSE(data.IsDamaged());
  EXPECT_FALSE(visual.ActiveSelf());
}

// The main menu takes no input while the repair presentation plays, and takes it again after.
TEST_F(Road, TheRepairRoadBlocksInputWhileItPlays) {
  foundation::UISettings settings;
  foundation::LayerInfo screens;
  screens.Name = "Screens";
  screens.LayerId = foundation::ELayerId::Screens;
  // A single layer is enough, because the frame is only used here to count input blocks.
  settings.layers = {screens};
  foundation::UIFrame& frame = foundation::UIFrame::BuildUIFrame(loop.Scenes(), settings);
  frame.Initialize();
  // Bound before Build, so that the world finds the frame when it is set up.
  c.BindInstance<foundation::UIFrame>(frame);
  Build(1, 0, 0);
  data.SetIsDamaged(true);
  coins.coins = 100000;
  Frames(2);
  // Compared as a difference, so blocks held for other reasons do not disturb the test.
  const int before = frame.BlockCount();
  auto* presentations = world->GetGameObject().GetComponent<DioramaWorldPresentations>();
  ASSERT_NE(presentations, nullptr);
  manager->RepairDiorama();
  ASSERT_TRUE(presentations->IsRepairRoadRunning());
  // Input is blocked at once, before another frame runs, so no press can slip in ahead of the
  // presentation.
  EXPECT_EQ(frame.BlockCount(), before + 1);
  for (int i = 0; i < 60 * 30 && presentations->IsRepairRoadRunning(); ++i) loop.Frame(kDt);
  EXPECT_FALSE(presentations->IsRepairRoadRunning());
  // The block is given back when the road ends; one left over would keep the menu from taking
  // input.
  EXPECT_EQ(frame.BlockCount(), before);
}

TEST_F(Road, RepairButtonStaysHiddenWithServerPvp) {
  Build(0, 0, 0);
  pvp.enabled = true;
  data.SetIsDamaged(true);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Repair");
  auto& button = go.AddComponent<RepairButton>();
  // The fields are set directly because nothing is injected here, and so the refresh has to be
  // called by hand.
  button.m_DioramaManager = manager.get();
  button.m_TruePvpManager = &pvp;
  button.RefreshVisibility();
  // The base is damaged, but with server pvp it is repaired by building, so no coin repair is
  // offered.
  EXPECT_EQ(button.Alpha(), 0.0f);
  EXPECT_FALSE(button.Interactable());
}

TEST(RepairPrice, FormatGroupsThousandsWithAtLeastTwoDigits) {
  EXPECT_EQ(FormatRepairPrice("$ {0:0,0}", 1500), "$ 1,500");
  // The format asks for at least two digits, so a single one gets a leading zero.
  EXPECT_EQ(FormatRepairPrice("$ {0:0,0}", 7), "$ 07");
  EXPECT_EQ(FormatRepairPrice("$ {0:0,0}", 1234567), "$ 1,234,567");
}

TEST_F(Road, ARepairPlaysBeforeTheWaitingConstruction) {
  Build(0, 0, 100);
  data.SetIsDamaged(true);
  // Given while the base is damaged, so the bricks have to wait for the repair.
  manager->CHEAT_AddResources(50);
  coins.coins = 5000;
  manager->RepairDiorama();
  // The data is repaired at once; only the presentation takes time, and it holds back the
  // construction.
  ASSERT_FALSE(data.IsDamaged());
  Seconds(2.0f);
  // The repair animation still plays: nothing spent yet.
  EXPECT_EQ(manager->Resources(), 50);
  EXPECT_TRUE(Segment(0, 0).IsShowingDamage() == false);
  Seconds(20.0f);
  EXPECT_EQ(manager->Resources(), 0);
  // The 100 from the start plus the 50 that waited, spent without any further call.
  EXPECT_EQ(data.DioramaSegmentSpentResources(), 150);
}

// ---- viewer ----

struct Tracking final : foundation::ITrackingManager {
  void TrackCustomEvent(const std::string& name, const std::map<std::string, std::string>& p) override {
    // A missing key makes at() throw, so an event without either value fails the test.
    events.push_back(name + " " + p.at("diorama_index") + " " + p.at("diorama_type"));
  }
  std::vector<std::string> events;
};

class Viewer : public Road {
 protected:
  void Open(int current) {
    // Builds the world first, because the tracking and the screen below take the progress and the
    // world controller from it.
    Build(current, 0, 0);
    // Tiers count from one: base index 1 reads tier 2, whose factor of 1.25 is shown as 25%.
    bonus.m_ConfigTiers = {{1, 1.0f}, {2, 1.25f}, {3, 1.5f}};
    tracking = std::make_unique<DioramaTracking>(data, *progress, levels, trackingEvents);
    engine::GameObject& go = loop.Scenes().CreateGameObject("Viewer");
    viewer = &go.AddComponent<DioramaViewerScreen>();
    // The dependencies are set by hand before Show, which already needs them for the title, the
    // lock and the tracked event.
    viewer->m_DioramaProgress = progress.get();
    viewer->m_DioramaProgressionDescriptor = &descriptor;
    viewer->m_DioramaWorldController = world;
    viewer->m_GameplayRewardsManager = &bonus;
    viewer->m_DioramaTracking = tracking.get();
    viewer->Show(DioramaViewerScreenProperties([this] { closed = true; }));
  }
  DioramaBonusCoinsConfig bonus;
  ::test_support::FakeProgression levels;
  Tracking trackingEvents;
  std::unique_ptr<DioramaTracking> tracking;
  DioramaViewerScreen* viewer = nullptr;
  bool closed = false;
};

TEST_F(Viewer, ArrowsTitleLockAndBonusFollowTheShownBase) {
  Open(1);
  // Opening reports the base the player is at.
  EXPECT_EQ(trackingEvents.events, (std::vector<std::string>{"diorama_viewed 1 normal"}));
  EXPECT_EQ(viewer->Title(), "2. Diorama_Name_1");
  EXPECT_EQ(viewer->RewardBonusText(), "25%");
  EXPECT_FALSE(viewer->IsLocked());
  viewer->SelectPrevDiorama();
  EXPECT_EQ(viewer->SelectedDiorama(), 0);
  EXPECT_FALSE(viewer->LeftArrowShown());
  EXPECT_TRUE(viewer->RightArrowShown());
  // Base 0 lies before the player's base 1 and therefore counts as complete.
  EXPECT_FLOAT_EQ(viewer->ProgressBar(), 1.0f);
  viewer->SelectNextDiorama();
  viewer->SelectNextDiorama();
  EXPECT_EQ(viewer->SelectedDiorama(), 2);
  // Base 2 is beyond the player's, so it is locked and its bar is empty.
  EXPECT_TRUE(viewer->IsLocked());
  EXPECT_FLOAT_EQ(viewer->ProgressBar(), 0.0f);
  viewer->SelectNextDiorama();
  // The coming-soon base: no further while the player is before it.
  EXPECT_EQ(viewer->SelectedDiorama(), 3);
  EXPECT_FALSE(viewer->RightArrowShown());
}

TEST_F(Viewer, TheComingSoonBaseLeadsOnWhenThePlayerIsPastIt) {
  Open(5);
  // The player is at base 5, so bases after the first coming-soon one are open to look at and the
  // right arrow stays.
  viewer->ChangeToDiorama(3);
  EXPECT_TRUE(viewer->RightArrowShown());
  // Still a single event, the one from opening at base 5: changing the base inside the viewer adds
  // none.
  EXPECT_EQ(trackingEvents.events, (std::vector<std::string>{"diorama_viewed 5 coming soon"}));
}

TEST_F(Viewer, DraggingTurnsTheShownBaseWithinItsLimit) {
  Open(0);
  viewer->OnDrag(-0.25f * viewer->m_ScreenWidth);
  // A full screen width stands for 60 degrees, and dragging left turns the base the positive way:
  // 0.25 × 60 = 15.
  EXPECT_FLOAT_EQ(viewer->TargetRotation(), 15.0f);
  Seconds(2.0f);
  // The drag only sets a target, and the shown angle moves to it over the following frames.
  EXPECT_NEAR(viewer->CurrentRotation(), 15.0f, 0.01f);
  EXPECT_NEAR(world->FindDiorama(0)->m_SegmentsHolder.Get()->LocalEulerAngles().y, 15.0f, 0.05f);
  viewer->OnDrag(-2.0f * viewer->m_ScreenWidth);
  // Two more widths would add 120 degrees; the target stops at the limit of 30.
  EXPECT_FLOAT_EQ(viewer->TargetRotation(), 30.0f);
  // Another base: the turned one goes back to rest over half a second.
  viewer->SelectNextDiorama();
  EXPECT_FLOAT_EQ(viewer->TargetRotation(), 0.0f);
  Seconds(0.6f);
  // Checked on base 0, which is no longer the selected one but still has to finish turning back.
  EXPECT_NEAR(world->FindDiorama(0)->m_SegmentsHolder.Get()->LocalEulerAngles().y, 0.0f, 0.05f);
}

TEST_F(Viewer, ClosingReturnsToThePlayersBaseAndReopeningStartsThere) {
  Open(1);
  viewer->SelectNextDiorama();
  // Closed while base 2 is selected, so both the camera and the selection have a way to go back.
  viewer->OnCloseButtonPressed();
  EXPECT_TRUE(closed);
  Seconds(3.0f);
  EXPECT_NEAR(camera->m_CameraHolderTransform.Get()->Position().x,
              world->GetDioramaWorldCameraPosition(1).x, 1e-3f);
  EXPECT_EQ(camera->m_camTransform.Get()->LocalPosition(), camera->m_zoomedOutCamPosition);
  // The screen is used again after closing, and its selection starts from the player's progress
  // and not from the last base viewed.
  viewer->Show({});
  EXPECT_EQ(viewer->SelectedDiorama(), 1);
}

// The celebration is a clip on the celebration's own animator: it bursts its stars when it
// starts, and the sequence goes on at the clip's end event, not after a wait of its own. An
// animator held still holds the sequence with it.
TEST_F(Road, TheCelebrationClipBurstsAndItsEndEventMovesTheSequenceOn) {
  // A later base, so no tutorial popup stands between the construction and the celebration.
  Build(1, 1, 0);
  manager->CHEAT_AddResources(300);
  DioramaCompletedCelebrationSequence& celebration = *world->m_Celebration.Get();
  engine::anim::Animator* animator = celebration.GetAnimator();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(celebration.Confetti(), nullptr);
  std::vector<std::string> ends;
  animator->OnStateEnd.Add([&](const engine::anim::AnimationEvent& e) { ends.push_back(e.stateName); });
  engine::RoutineHandle h = world->StartCoroutine(world->TriggerMainMenuSequenceCoroutine());
  const std::string_view celebrating = DioramaCompletedCelebrationSequence::kCelebrationState;
  // Stepped frame by frame to stop as the clip starts, while the whole burst is still alive to be
  // counted.
  for (int i = 0; i < 60 * 30 && !animator->GetCurrentStateInfo(0).IsName(celebrating); ++i) loop.Frame(kDt);
  ASSERT_TRUE(animator->GetCurrentStateInfo(0).IsName(celebrating));
  EXPECT_EQ(celebration.Confetti()->ParticleCount(), DioramaCompletedCelebrationSequence::kBurstParticles);
  animator->SetSpeed(0.0f);
  // Ten seconds would be enough for a wait measured by the sequence itself, so a routine still on
  // the celebration shows that it depends on the animator.
  Seconds(10.0f);
  EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(celebration.LastTrigger(), DioramaCompletedCelebrationSequence::kCelebrationState);
  animator->SetSpeed(1.0f);
  Seconds(20.0f);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(data.DioramaIndex(), 2);
  EXPECT_EQ(celebration.LastTrigger(), "ShowNextDioramaPresentation");
  // Exactly one end event, although the clip was held still halfway; a second could move the
  // sequence on twice.
  EXPECT_EQ(std::count(ends.begin(), ends.end(), DioramaCompletedCelebrationSequence::kCelebrationState), 1);
  EXPECT_FALSE(celebration.Confetti()->IsAlive());  // the stars are gone with the clip
}

}  // namespace
}  // namespace home
