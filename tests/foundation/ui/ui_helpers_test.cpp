/*
 * Exercises the small UI helper components one at a time, each on objects made in a fresh frame
 * loop. A test builds the object, often inactive so that fields are set before the component
 * wakes, then activates it and advances time by calling Frame with a chosen step. Nothing depends
 * on the real clock, so the number of frames times the step gives the exact moment a check refers
 * to.
 */
#include "foundation/ui/animation_curve_extensions.h"
#include "foundation/ui/animator_trigger.h"
#include "foundation/ui/awaker.h"
#include "foundation/ui/button_listener.h"
#include "foundation/ui/content_size_fitter_updater.h"
#include "foundation/ui/direction_controls.h"
#include "foundation/ui/force_ui_refresh.h"
#include "foundation/ui/home_button.h"
#include "foundation/ui/layer_helper.h"
#include "foundation/ui/scale_animation.h"
#include "foundation/ui/self_destroy.h"
#include "foundation/ui/ui_tab.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/i_banner_advert.h"

namespace foundation {
namespace {

// The loop owns the scenes and their objects, so references from Make are valid only while the
// object lives; tests that expect destruction keep a Handle instead.
class UIHelpersTest : public ::testing::Test {
 protected:
  UIHelpersTest() { engine::log::SetConsoleEnabled(false); }
  engine::GameObject& Make(const char* name) { return loop.Scenes().CreateGameObject(name); }
  engine::FrameLoop loop;
};

TEST_F(UIHelpersTest, ScaleAnimationWithoutDurationTakesTheCurveLength) {
  engine::GameObject& go = Make("Pulse");
  // Kept inactive while the fields are set, because enabling starts the animation and would
  // otherwise use the defaults.
  go.SetActive(false);
  auto& anim = go.AddComponent<ScaleAnimation>();
  anim.duration = 0.0f;
  anim.ignoreZ = true;
  anim.playOnAwake = false;
  anim.curve = engine::anim::AnimationCurve({{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}});
  bool done = false;
  go.SetActive(true);  // plays on enable
  // Called while the animation started by enabling is already under way; the callback given here
  // must still be the one that runs at the end.
  anim.Play([&] { done = true; });
  for (int i = 0; i < 50; ++i) loop.Frame(0.02f);  // 1 s: evaluated at t / 2 = 0.5
  // The keys lie on a line of slope 2, so the value at 0.5 is 1. One frame of 0.02 s moves the
  // result by 0.02, so the tolerance allows about two frames of offset.
  EXPECT_NEAR(go.GetTransform().LocalScale().x, 1.0f, 0.05f);
  EXPECT_EQ(go.GetTransform().LocalScale().z, 1.0f);
  EXPECT_FALSE(done);
  // Brings the total to 105 frames, 2.1 s, just past the curve's length of 2 s.
  for (int i = 0; i < 55; ++i) loop.Frame(0.02f);
  EXPECT_TRUE(done);
  // The end value comes from the last key, 4, not from the curve at 1, which is 2. It is also
  // written to z, which ignoreZ had kept at 1 until then.
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().z, 4.0f);  // last step ignores the flags
}

TEST_F(UIHelpersTest, ContentSizeFitterUpdaterUpdatesChildrenDepthFirstBeforeItself) {
  std::vector<std::string> order;
  // The return type is spelled out because a deduced one would drop the reference and try to
  // return a copy of the component.
  auto make = [&](const char* name) -> ContentSizeFitterUpdater& {
    auto& u = Make(name).AddComponent<ContentSizeFitterUpdater>();
    u.m_OnUpdated = [&order](ContentSizeFitterUpdater& self) { order.push_back(self.Name()); };
    return u;
  };
  auto& parent = make("Parent");
  auto& a = make("A");
  auto& b = make("B");
  auto& a1 = make("A1");
  // The tree exists only in these handle lists; all four objects are roots in the scene. A1
  // therefore comes first because A lists it, not because of any parent transform.
  a.m_ChildContentSizeFittersUpdaters = {engine::Handle<ContentSizeFitterUpdater>(a1)};
  parent.m_ChildContentSizeFittersUpdaters = {engine::Handle<ContentSizeFitterUpdater>(a),
                                              engine::Handle<ContentSizeFitterUpdater>(b)};
  parent.UpdateContentSizeFitters();
  EXPECT_EQ(order, (std::vector<std::string>{"A1", "A", "B", "Parent"}));
}

TEST_F(UIHelpersTest, SelfDestroyGoesInTheFirstFrameAfterItsDelay) {
  engine::GameObject& go = Make("Fx");
  go.AddComponent<SelfDestroy>();
  engine::Handle<engine::GameObject> handle(go);
  // 0.125 is a power of two, so eight steps add up to 1 without rounding. A step such as 0.1 could
  // land just beside the limit and blur the difference between reaching the delay and passing it.
  for (int i = 0; i < 8; ++i) loop.Frame(0.125f);  // exactly 1 s: not more than the delay
  EXPECT_TRUE(handle.IsAlive());
  loop.Frame(0.125f);
  EXPECT_FALSE(handle.IsAlive());
}

TEST_F(UIHelpersTest, AnimatorTriggerWaitsForTheClipEvent) {
  engine::GameObject& go = Make("Chest");
  auto& animator = go.AddComponent<engine::anim::Animator>();
  // The event sits at 0.4 s in a clip of 0.5 s, and its function name has to match what the
  // trigger component listens for, or the wait would not end.
  animator.LoadController(nlohmann::json::parse(R"({
    "parameters": [{"name": "Open", "type": "trigger"}],
    "states": [{"name": "Idle", "loop": true},
               {"name": "Open", "length": 0.5,
                "events": [{"time": 0.4, "function": "OnAnimationEventSent"}]}],
    "transitions": [{"from": "Any", "to": "Open", "conditions": [{"parameter": "Open"}]}]})"));
  auto& trigger = go.AddComponent<AnimatorTrigger>();
  auto handle = trigger.StartCoroutine(
      trigger.TriggerAnimation(engine::anim::Animator::StringToHash("Open")));
  EXPECT_TRUE(trigger.IsAnimating());
  // Ten frames are 0.2 s, before the event, so the coroutine is still waiting. The 25 that follow
  // bring it to 0.7 s, past both the event and the clip.
  for (int i = 0; i < 10; ++i) loop.Frame(0.02f);
  EXPECT_TRUE(handle.IsRunning());
  for (int i = 0; i < 25; ++i) loop.Frame(0.02f);
  EXPECT_FALSE(trigger.IsAnimating());
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(UIHelpersTest, AwakerWakesInactiveTargetsOnce) {
  engine::GameObject& root = Make("Root");
  root.SetActive(false);
  engine::GameObject& child = root.CreateChild("Child");
  child.SetActive(false);
  auto& target = child.AddComponent<AwakerTarget>();
  root.AddComponent<Awaker>();
  // The child is inactive in its own right, so activating the root alone would not wake its
  // target. The Awaker has to reach into inactive children and leaves them active.
  root.SetActive(true);
  EXPECT_TRUE(target.WasAwoken);
  EXPECT_TRUE(child.ActiveSelf());
}

// Stands in for the advert service and counts the requests, so a missing or doubled call shows up.
struct BannerRecorder : IBannerAdvert {
  void HideBanner() override { ++hideRequests; }
  int hideRequests = 0;
};

TEST_F(UIHelpersTest, HomeButtonRaisesItsEventAndHidesTheBanner) {
  BannerRecorder sdk;
  engine::GameObject& go = Make("Home");
  go.SetActive(false);
  auto& button = go.AddComponent<engine::ui::Button>();
  auto& home = go.AddComponent<HomeButton>();
  // Receives the HideBanner call. It points at a local of this body, so the button must not be
  // pressed after the body ends.
  home.m_QuorinZemba = &sdk;
  int pressed = 0;
  home.OnButtonPressed.Add([&] { ++pressed; });
  go.SetActive(true);
  button.Click();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(sdk.hideRequests, 1);
}

TEST_F(UIHelpersTest, TabsCurveMaxAndLayerMask) {
  engine::GameObject& on = Make("On");
  engine::GameObject& off = Make("Off");
  auto& tab = Make("Tab").AddComponent<UITab>();
  tab.m_ActiveObjectsWhenEnabled = {engine::Handle<engine::GameObject>(on)};
  tab.m_ActiveObjectsWhenDisabled = {engine::Handle<engine::GameObject>(off)};
  tab.SetTabAvailability(false);
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());

  // The peak of 3 is on the middle key; taking the larger of the two ends would give 1.
  engine::anim::AnimationCurve hump({{0.0f, 0.0f}, {0.5f, 3.0f}, {1.0f, 1.0f}});
  EXPECT_NEAR(AnimationCurveExtensions::GetMax(hump, 0.25f), 3.0f, 1e-4f);
  engine::GameObject& layered = Make("L");
  layered.SetLayer(5);
  // The object holds a layer number, the mask holds bits. Layer 5 is bit 32: it is found in 1 << 5
  // = 32 but not in 1 << 4 = 16.
  EXPECT_TRUE(LayerHelper::IsObjectInLayerMask(layered, 1 << 5));
  EXPECT_FALSE(LayerHelper::IsObjectInLayerMask(layered, 1 << 4));
}

}  // namespace
}  // namespace foundation

#include "engine/ui/ui_system.h"
#include "foundation/ui/canvas_manager.h"

namespace foundation {
namespace {

TEST_F(UIHelpersTest, CanvasManagerShowsOnlyThePressedButtonsPanel) {
  engine::GameObject& login = Make("LoginPanel");
  engine::GameObject& pay = Make("PayPanel");
  auto& payButton = Make("PayButton").AddComponent<engine::ui::Button>();
  auto& manager = Make("Canvas").AddComponent<CanvasManager>();
  // The pay panel is in the list and also named as PayPanel: a press hides the listed panels and
  // leaves the one belonging to the button showing.
  manager.GamePanel = {engine::Handle<engine::GameObject>(login),
                       engine::Handle<engine::GameObject>(pay)};
  manager.PayButton = engine::Handle<engine::ui::Button>(payButton);
  manager.PayPanel = engine::Handle<engine::GameObject>(pay);
  loop.Frame(0.016f);  // Start wires the buttons
  payButton.Click();
  EXPECT_FALSE(login.ActiveSelf());
  EXPECT_TRUE(pay.ActiveSelf());
}

// Records what the controls report. It sits on the same object as DirectionControls and is added
// before activation.
class Receiver : public engine::Component, public IDirectionControlsReceiver {
 public:
  void OnTouchDown() override { ++downs; }
  void OnDrag(engine::Vector2 d) override { drags.push_back(d); }
  void OnTouchUp() override { ++ups; }
  int downs = 0, ups = 0;
  std::vector<engine::Vector2> drags;
};

TEST_F(UIHelpersTest, DirectionControlsReportsScaledDragsAndIgnoresAThirdTouch) {
  engine::ui::UISystem ui(loop.Scenes());
  ui.Attach(loop);
  ui.SetScreenSize({1000.0f, 2000.0f});
  engine::GameObject& go = Make("Controls");
  go.SetActive(false);
  auto& receiver = go.AddComponent<Receiver>();
  auto& controls = go.AddComponent<DirectionControls>();
  controls.m_UI = &ui;
  controls.filterTouchByPosition = true;
  go.SetActive(true);
  loop.Frame(1.5f);                     // past the focus guard
  ui.PointerDown({500.0f, 500.0f}, 2);  // a third touch: ignored
  loop.Frame(0.016f);
  EXPECT_EQ(receiver.downs, 0);
  // Lifts the ignored pointer first, so that the next press is counted as a first touch.
  ui.PointerUp({500.0f, 500.0f}, 2);
  ui.PointerDown({500.0f, 500.0f}, 0);
  loop.Frame(0.016f);
  EXPECT_EQ(receiver.downs, 1);
  // The move is reported as a percentage of the screen on each axis: 100 of 1000 wide and 200 of
  // 2000 high both give 10.
  ui.PointerMove({600.0f, 700.0f}, 0);
  loop.Frame(0.016f);
  // Calling back() on an empty vector is undefined, so the body has to stop here if no drag
  // arrived.
  ASSERT_FALSE(receiver.drags.empty());
  EXPECT_FLOAT_EQ(receiver.drags.back().x, 10.0f);
  EXPECT_FLOAT_EQ(receiver.drags.back().y, 10.0f);
  ui.PointerUp({600.0f, 700.0f}, 0);
  loop.Frame(0.016f);
  EXPECT_EQ(receiver.ups, 1);
}

}  // namespace
}  // namespace foundation
