/*
 * Plays the fade, scale, slide and animator transitions and checks where they start, where they
 * end and when they report completion. Most tests go through the screen frame: Open or Close
 * starts a transition, stepped frames advance it, and its callback moves the screen to Opened or
 * Closed and gives input back. Others call a transition directly to see what becomes of a callback
 * when a new animation interrupts the old one. Time scale is set to zero in several tests to prove
 * that progress comes from unscaled time.
 */
#include "foundation/ui/built_in_transitions.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "screen_test_support.h"

namespace foundation {
namespace {

// Each setup needs a type of its own, because screens are registered, opened and looked up by
// type.
class FadedScreen : public UIScreen<> {};
class ScaledScreen : public UIScreen<> {};
class SlidScreen : public UIScreen<> {};
class BareFadeScreen : public UIScreen<> {};
class DisposableScaledScreen : public UIScreen<> {};

class TransitionsTest : public ::testing::Test, public test_support::ScreenFixture {
 protected:
  // The fixture base is already constructed here, so its registry and tween manager are ready for
  // use. Each transition is handed that same manager, which the fixture's loop updates; with it,
  // Step is what moves the animation.
  TransitionsTest() {
    registry.Register<FadedScreen>("FadedScreen", [this](engine::GameObject& root, FadedScreen& s) {
      root.AddComponent<engine::ui::CanvasGroup>();
      auto& t = root.AddComponent<SimpleFadeTransition>();
      t.SetTweenManager(&tweens);
      s.transition = engine::Handle<UITransition>(t);
    });
    // The same fade as FadedScreen but with no CanvasGroup on the root, which leaves the
    // transition nothing to fade.
    registry.Register<BareFadeScreen>("BareFadeScreen",
                                      [this](engine::GameObject& root, BareFadeScreen& s) {
                                        auto& t = root.AddComponent<SimpleFadeTransition>();
                                        t.SetTweenManager(&tweens);
                                        s.transition = engine::Handle<UITransition>(t);
                                      });
    registry.Register<ScaledScreen>("ScaledScreen",
                                    [this](engine::GameObject& root, ScaledScreen& s) {
                                      auto& t = root.AddComponent<SimpleScaleTransition>();
                                      t.SetTweenManager(&tweens);
                                      s.transition = engine::Handle<UITransition>(t);
                                    });
    // Set up like ScaledScreen; the difference lies in its settings entry, which loads it on
    // demand and destroys it on close.
    registry.Register<DisposableScaledScreen>(
        "DisposableScaledScreen", [this](engine::GameObject& root, DisposableScaledScreen& s) {
          auto& t = root.AddComponent<SimpleScaleTransition>();
          t.SetTweenManager(&tweens);
          s.transition = engine::Handle<UITransition>(t);
        });
    registry.Register<SlidScreen>("SlidScreen", [this](engine::GameObject& root, SlidScreen& s) {
      auto& rect = engine::ui::EnsureRectTransform(root);
      // The slide tests derive their numbers from this size and resting place: 400 wide and 300
      // high, at (10, 20).
      rect.SetSizeDelta({400.0f, 300.0f});
      rect.SetAnchoredPosition({10.0f, 20.0f});
      auto& t = root.AddComponent<ScreenSlideTransition>();
      t.SetTweenManager(&tweens);
      t.openDirection = ScreenSlideTransition::Direction::Left;
      t.closeDirection = ScreenSlideTransition::Direction::Bottom;
      s.transition = engine::Handle<UITransition>(t);
    });
    UISettings settings;
    LayerInfo layer;
    layer.Name = "Screens";
    layer.UseSafeArea = false;
    for (const char* name : {"FadedScreen", "BareFadeScreen", "ScaledScreen", "SlidScreen"}) {
      layer.Screens.push_back(Entry(registry.Find(name)));
    }
    layer.Screens.push_back(Entry(registry.Find("DisposableScaledScreen"), true, true));
    settings.layers = {layer};
    Build(settings);
  }
};

TEST_F(TransitionsTest, FadeRunsOnUnscaledTimeAndHoldsTheBlockUntilItEnds) {
  // Scaled time now stands still, so the fade can finish only if it runs on unscaled time.
  loop.GetTime().SetTimeScale(0.0f);
  auto* screen = frame->Open<FadedScreen>();
  auto* group = screen->GetComponent<engine::ui::CanvasGroup>();
  EXPECT_EQ(screen->GetState(), ScreenState::Opening);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  Step(5, 0.02f);  // 0.1 s of 0.15 s
  EXPECT_EQ(screen->GetState(), ScreenState::Opening);
  EXPECT_FALSE(frame->IsInteractable());
  EXPECT_GT(group->Alpha(), 0.0f);
  // Brings the total to 0.2 s, past the fade's 0.15 s.
  Step(5, 0.02f);
  EXPECT_EQ(screen->GetState(), ScreenState::Opened);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_TRUE(frame->IsInteractable());

  frame->Close<FadedScreen>();
  EXPECT_FALSE(frame->IsInteractable());
  Step(10, 0.02f);
  EXPECT_EQ(screen->GetState(), ScreenState::Closed);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
  EXPECT_TRUE(frame->IsInteractable());
}

TEST_F(TransitionsTest, FadeWithoutCanvasGroupCompletesInsideTheCall) {
  auto* screen = frame->Open<BareFadeScreen>();
  // No frame is stepped: the callback has run before Open returns, so the screen is already open
  // and input was not left blocked.
  EXPECT_EQ(screen->GetState(), ScreenState::Opened);
  EXPECT_TRUE(frame->IsInteractable());
}

TEST_F(TransitionsTest, ScaleGrowsFromNothingAndShrinksBack) {
  loop.GetTime().SetTimeScale(0.0f);
  auto* screen = frame->Open<ScaledScreen>();
  EXPECT_EQ(screen->GetTransform().LocalScale(), engine::Vector3(0.0f, 0.0f, 0.0f));
  // 15 × 0.02 = 0.3 s is enough for the growth to end, and the 0.2 s stepped after Close is enough
  // for the shrinking.
  Step(15, 0.02f);
  EXPECT_EQ(screen->GetState(), ScreenState::Opened);
  EXPECT_EQ(screen->GetTransform().LocalScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
  frame->Close<ScaledScreen>();
  Step(10, 0.02f);
  EXPECT_EQ(screen->GetState(), ScreenState::Closed);
  EXPECT_EQ(screen->GetTransform().LocalScale(), engine::Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(TransitionsTest, SlideComesFromItsEdgeAndRestoresTheRestingPlaceAfterClosing) {
  auto* screen = frame->Open<SlidScreen>();
  auto* rect = screen->GetComponent<engine::ui::RectTransform>();
  // Opening from the left starts one full width away: x = 10 - 400 = -390, with y unchanged at 20.
  EXPECT_EQ(rect->AnchoredPosition(), engine::Vector2(10.0f - 400.0f, 20.0f));
  Step(15, 0.02f);
  EXPECT_EQ(screen->GetState(), ScreenState::Opened);
  EXPECT_EQ(rect->AnchoredPosition(), engine::Vector2(10.0f, 20.0f));
  frame->Close<SlidScreen>();
  Step(6, 0.02f);  // 0.12 s: half way down
  // Closing towards the bottom heads for y = 20 - 300 = -280, so halfway through, y must lie
  // strictly between the two.
  EXPECT_LT(rect->AnchoredPosition().y, 20.0f);
  EXPECT_GT(rect->AnchoredPosition().y, 20.0f - 300.0f);
  Step(10, 0.02f);
  EXPECT_EQ(screen->GetState(), ScreenState::Closed);
  // Once closed, the rect is back at its resting place instead of staying at y = -280. The next
  // opening measures its start from there, which is why the last check finds (-390, 20) again.
  EXPECT_EQ(rect->AnchoredPosition(), engine::Vector2(10.0f, 20.0f));
  frame->Open<SlidScreen>();
  EXPECT_EQ(rect->AnchoredPosition(), engine::Vector2(10.0f - 400.0f, 20.0f));
}

// A popup's button pressed again while the popup still shrinks away: the closing ends at once
// (its events, its release of input, a destroy-on-close screen destroyed) and the screen opens
// again, growing from nothing, with no block left behind.
template <class T>
void ReopenWhileClosing(test_support::ScreenFixture& f, bool destroyed) {
  // Captures the log from the start, so a refusal to open would be noticed below.
  engine::log::Capture capture;
  UIScreenBase* first = f.frame->Open<T>();
  ASSERT_NE(first, nullptr);
  f.Step(20, 0.02f);
  ASSERT_EQ(first->GetState(), ScreenState::Opened);
  // Outlives this function: the screen reports again when the scene goes.
  auto events = std::make_shared<std::vector<ScreenEvent>>();
  // A handle can still be asked whether its screen exists after that screen is destroyed, which
  // the raw pointer cannot.
  engine::Handle<UIScreenBase> old(first);
  // Added only once the screen is open, so the list begins with the closing. The lambda holds its
  // own share of the list.
  first->OnScreenEvent.Add([events](ScreenEvent e, UIScreenBase&) { events->push_back(e); });
  f.frame->Close<T>();
  // 0.06 s leaves the shrinking unfinished, so the next Open meets a screen in the Closing state
  // that still holds its block.
  f.Step(3, 0.02f);
  ASSERT_EQ(first->GetState(), ScreenState::Closing);
  EXPECT_EQ(f.frame->BlockCount(), 1);

  UIScreenBase* again = f.frame->Open<T>();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(capture.Contains("can not open"));
  // A destroy-on-close screen must come back as a new instance, any other as the same one.
  EXPECT_EQ(again != first, destroyed);
  // Checked only for a screen that is kept: a new instance does not have this listener, so its
  // Opening would not appear in the list. Closed has to come before Opening, which shows that the
  // closing was finished and not skipped.
  if (!destroyed) {
    const std::vector<ScreenEvent> expected{ScreenEvent::Closing, ScreenEvent::Closed, ScreenEvent::Opening};
    EXPECT_EQ(*events, expected);
  }
  EXPECT_EQ(again->GetState(), ScreenState::Opening);
  EXPECT_EQ(again->GetTransform().LocalScale(), engine::Vector3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(f.frame->BlockCount(), 1);  // the opening's; the closing's was given back
  f.Step(20, 0.02f);
  EXPECT_EQ(again->GetState(), ScreenState::Opened);
  EXPECT_EQ(again->GetTransform().LocalScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(f.frame->BlockCount(), 0);
  EXPECT_TRUE(f.frame->IsInteractable());
  EXPECT_EQ(f.frame->GetScreen<T>(), again);
  if (destroyed) {
    EXPECT_FALSE(old.Get()) << "the closed screen was not destroyed";
  }
}

TEST_F(TransitionsTest, OpeningAScreenStillClosingEndsTheClosingAndOpensItAgain) {
  ReopenWhileClosing<ScaledScreen>(*this, false);
  // Runs in the same frame as the call above, which has to leave no block behind for the counts
  // here to hold.
  ReopenWhileClosing<DisposableScaledScreen>(*this, true);
}

TEST_F(TransitionsTest, ANewTweenOnTheSameTargetAbandonsTheOldOneWithoutItsCallback) {
  engine::GameObject& object = loop.Scenes().CreateGameObject("Target");
  auto& t = object.AddComponent<SimpleScaleTransition>();
  t.SetTweenManager(&tweens);
  int first = 0, second = 0;
  // Called directly, with no screen or frame involved, so the counters see just what the
  // transition does with its callbacks.
  t.AnimateOpen(object.GetTransform(), [&] { ++first; });
  Step(3, 0.02f);
  // Begins 0.06 s into the opening. The opening's callback is dropped and not run early, and the
  // object ends at the closing's scale of zero.
  t.AnimateClose(object.GetTransform(), [&] { ++second; });
  Step(20, 0.02f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(object.GetTransform().LocalScale(), engine::Vector3(0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace foundation

#include <nlohmann/json.hpp>
#include "engine/anim/animator.h"

namespace foundation {
namespace {

// Tests AnimatorTransition on a plain object with an animator, without a screen frame. The
// pointers refer to an object created in the loop's scene, so they are good only while the loop
// lives.
class AnimatorTransitionTest : public ::testing::Test {
 protected:
  AnimatorTransitionTest() {
    engine::log::SetConsoleEnabled(false);
    object = &loop.Scenes().CreateGameObject("Popup");
    animator = &object->AddComponent<engine::anim::Animator>();
    // With scaled time the animator would stand still at time scale zero and the wait would not
    // end.
    animator->SetUpdateMode(engine::anim::AnimatorUpdateMode::UnscaledTime);
    // Idle loops, while Show and Hide play through once, in 0.5 s and 0.25 s. The frame counts in
    // the tests follow from these lengths.
    animator->LoadController(nlohmann::json::parse(R"({
      "defaultState": "Idle",
      "states": [{"name": "Idle", "length": 1.0, "loop": true},
                 {"name": "Show", "length": 0.5}, {"name": "Hide", "length": 0.25}]})"));
    transition = &object->AddComponent<AnimatorTransition>();
  }
  engine::FrameLoop loop;
  engine::GameObject* object = nullptr;
  engine::anim::Animator* animator = nullptr;
  AnimatorTransition* transition = nullptr;
};

TEST_F(AnimatorTransitionTest, EndsWhenTheStateHasPlayedThroughAlsoAtTimeScaleZero) {
  loop.GetTime().SetTimeScale(0.0f);
  int done = 0;
  transition->AnimateOpen(object->GetTransform(), [&] { ++done; });
  EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Show"));
  EXPECT_EQ(done, 0);
  // Still short of Show's 0.5 s, so the callback must not have run; the ten frames after it reach
  // 0.6 s, and it runs once.
  for (int i = 0; i < 20; ++i) loop.Frame(0.02f);  // 0.4 s
  EXPECT_EQ(done, 0);
  for (int i = 0; i < 10; ++i) loop.Frame(0.02f);
  EXPECT_EQ(done, 1);
}

TEST_F(AnimatorTransitionTest, MissingStateEndsAtOnceAndANewCallAbandonsTheOldWait) {
  int missing = 0;
  // The controller has no state of this name, so there is nothing to wait for.
  transition->openAnimationStateName = "Nope";
  transition->AnimateOpen(object->GetTransform(), [&] { ++missing; });
  EXPECT_EQ(missing, 1);  // first look happens inside the call

  int first = 0, second = 0;
  transition->AnimateClose(object->GetTransform(), [&] { ++first; });
  // Replaces the wait begun just above. The 0.6 s that follow are well past Hide's 0.25 s, so a
  // first wait still alive would have shown up in its counter.
  transition->AnimateClose(object->GetTransform(), [&] { ++second; });
  for (int i = 0; i < 30; ++i) loop.Frame(0.02f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace foundation
