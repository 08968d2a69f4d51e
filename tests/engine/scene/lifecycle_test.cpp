// Component lifecycle, destruction through handles, and the frame loop's fixed steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"

namespace {

using engine::Component;
using engine::FrameLoop;
using engine::GameObject;
using engine::Handle;

// Drives a FrameLoop with hand-picked frame lengths and checks which component callbacks run, and
// in what order. Recorder and Ticker append to the calls vector of the fixture, and tests clear it
// between phases so that an expected list covers one phase only. State changes go through
// SetActive, SetEnabled and Destroy, and the following Frame shows what they did to the pass. The
// fixed-step and quit tests use no components: they count steps and frames through the loop's own
// events and counters.
constexpr float kDt = 1.0f / 60.0f;

// Turns callbacks into text, so that one vector comparison checks both which ones ran and their
// order across several objects.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& out, std::string id) : m_Out(out), m_Id(std::move(id)) {}
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void Update() override { Add("Update"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

 private:
  // Entries have the form id, colon, callback: id "P" in Awake gives "P:Awake". The expected lists
  // compare this text exactly.
  void Add(const char* what) { m_Out.push_back(m_Id + ":" + what); }
  std::vector<std::string>& m_Out;
  std::string m_Id;
};

class LifecycleTest : public ::testing::Test {
 protected:
  // Some tests provoke logged errors on purpose; they should not clutter the test output.
  LifecycleTest() { engine::log::SetConsoleEnabled(false); }
  std::vector<std::string> calls;  // outlives the loop: OnDestroy records into it
  FrameLoop loop;
};

TEST_F(LifecycleTest, HierarchyWakesParentFirstAndStartsBeforeFirstUpdate) {
  // With the fixed delta equal to the frame length, one frame owes exactly one step, so
  // FixedUpdate appears once per component below.
  loop.GetTime().SetFixedDeltaTime(kDt);
  auto tmpl = engine::Template::FromBuilder("P", [&](GameObject& root) {
    root.AddComponent<Recorder>(calls, "P");
    root.CreateChild("C").AddComponent<Recorder>(calls, "C");
    EXPECT_TRUE(calls.empty()) << "nothing wakes while the template is built";
  });
  loop.Scenes().Instantiate(tmpl);
  // Awake and OnEnable run as a pair on the parent before the child gets either. Start is absent
  // because it waits for the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));
  calls.clear();
  loop.Frame(kDt);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"P:Start", "C:Start", "P:FixedUpdate", "C:FixedUpdate",
                                      "P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesAtFirstActivation) {
  GameObject& parent = loop.Scenes().CreateGameObject("Parent");
  // The parent is deactivated before the child exists, so the Recorder is added under an inactive
  // hierarchy and has no chance to wake early.
  parent.SetActive(false);
  GameObject& child = parent.CreateChild("Child");
  child.AddComponent<Recorder>(calls, "C");
  loop.RunFrames(2, kDt);
  EXPECT_TRUE(calls.empty()) << "no callback of any kind for an inactive hierarchy";
  // The child's own flag stays true; only the state combined with its parents is false. That is
  // why activating the parent alone is enough to wake it.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());

  parent.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"C:Awake", "C:OnEnable"}));
  calls.clear();
  // A fixed delta of 0 runs no fixed steps, which keeps FixedUpdate out of the expected list.
  loop.GetTime().SetFixedDeltaTime(0.0f);
  loop.Frame(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"C:Start", "C:Update", "C:LateUpdate"}));

  calls.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"C:OnDisable", "C:OnEnable"}))
      << "Awake and Start happen once only";
}

TEST_F(LifecycleTest, DisabledComponentAwakesButStartsOnlyWhenEnabled) {
  loop.GetTime().SetFixedDeltaTime(0.0f);
  GameObject& go = loop.Scenes().CreateGameObject("Go");
  // Deactivating the object first lets the component be disabled before its first wake-up, so
  // OnEnable has never run when the object is activated.
  go.SetActive(false);
  auto& r = go.AddComponent<Recorder>(calls, "R");
  r.SetEnabled(false);
  go.SetActive(true);
  loop.Frame(kDt);
  // Awake depends on the object being active, not on the component being enabled; OnEnable, Start
  // and the updates need both.
  EXPECT_EQ(calls, (std::vector<std::string>{"R:Awake"}));
  calls.clear();
  r.SetEnabled(true);
  loop.Frame(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"R:OnEnable", "R:Start", "R:Update", "R:LateUpdate"}));
  calls.clear();
  r.SetEnabled(false);
  loop.Frame(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"R:OnDisable"}));
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsGoneAfterEndOfFrame) {
  loop.GetTime().SetFixedDeltaTime(0.0f);
  GameObject& go = loop.Scenes().CreateGameObject("Doomed");
  auto& r = go.AddComponent<Recorder>(calls, "R");
  GameObject& child = go.CreateChild("Child");
  Handle<GameObject> h(go);
  Handle<GameObject> hc(child);
  Handle<Recorder> hr(r);
  // Gets Start out of the way, so that after the clear the list holds only what happens from
  // Destroy onwards.
  loop.Frame(kDt);
  calls.clear();

  engine::Destroy(go);
  EXPECT_TRUE(h.IsAlive()) << "still there until the end of the frame";
  // Destroy only marks the object. Until the frame ends the handle is alive but no longer usable,
  // so code that must skip doomed objects has to test IsUsable rather than IsAlive.
  EXPECT_FALSE(h.IsUsable());
  EXPECT_TRUE(h->IsDestroying());
  engine::Destroy(go);  // twice is harmless
  loop.Frame(kDt);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc) << "children go with their parent";
  EXPECT_FALSE(hr) << "components go with their object";
  EXPECT_TRUE(h == nullptr);
  // The marked object still gets its Update and LateUpdate in this frame; OnDisable and OnDestroy
  // follow once each, despite the two Destroy calls.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"R:Update", "R:LateUpdate", "R:OnDisable", "R:OnDestroy"}));
  EXPECT_EQ(loop.Scenes().Find("Doomed", true), nullptr);
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
  GameObject& go = loop.Scenes().CreateGameObject("Go");
  auto& r = go.AddComponent<Recorder>(calls, "R");
  // A handle typed to the base class tracks the derived component just as well.
  Handle<Component> hr(r);
  engine::Destroy(&r);
  engine::Destroy(&go.GetTransform());  // refused: logged
  loop.Frame(kDt);
  EXPECT_FALSE(hr);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  // The refused call leaves the Transform in place, and the object itself outlives the loss of its
  // Recorder.
  EXPECT_NE(go.GetComponent<engine::Transform>(), nullptr);
}

class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("boom in update"); }
};

// Only Update: the frame loop calls it and nothing else per frame.
class Ticker : public Component {
 public:
  Ticker(std::vector<std::string>& out, std::string id) : m_Out(out), m_Id(std::move(id)) {}
  void Update() override {
    m_Out.push_back(m_Id);
    // The hook is optional: calling an empty std::function would throw std::bad_function_call.
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;

 private:
  std::vector<std::string>& m_Out;
  std::string m_Id;
};

// No per-frame callback at all.
class Marker : public Component {};

TEST_F(LifecycleTest, UpdatesRunInCreationOrderWhateverOrderTheyWereEnabledIn) {
  loop.GetTime().SetFixedDeltaTime(0.0f);
  GameObject& a = loop.Scenes().CreateGameObject("A");
  GameObject& b = loop.Scenes().CreateGameObject("B");
  auto& ta = a.AddComponent<Ticker>(calls, "a");
  auto& tb = b.AddComponent<Ticker>(calls, "b");
  auto& tc = b.CreateChild("C").AddComponent<Ticker>(calls, "c");
  loop.Frame(kDt);
  calls.clear();
  // The three go off and come back as c, b, a, the reverse of their creation. A list that simply
  // appended on enable would then run c, b, a.
  a.SetActive(false);
  tb.SetEnabled(false);
  tc.SetEnabled(false);
  tc.SetEnabled(true);
  tb.SetEnabled(true);
  a.SetActive(true);
  loop.Frame(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  (void)ta;
}

TEST_F(LifecycleTest, ComponentsEnabledOrDisabledDuringAPassAsAWalkOfAllComponentsWould) {
  loop.GetTime().SetFixedDeltaTime(0.0f);
  GameObject& early = loop.Scenes().CreateGameObject("Early");
  auto& te = early.AddComponent<Ticker>(calls, "early");
  GameObject& spawner = loop.Scenes().CreateGameObject("Spawner");
  auto& ts = spawner.AddComponent<Ticker>(calls, "spawner");
  GameObject& pooled = loop.Scenes().CreateGameObject("Pooled");
  pooled.AddComponent<Ticker>(calls, "pooled");
  GameObject& doomed = loop.Scenes().CreateGameObject("Doomed");
  doomed.AddComponent<Ticker>(calls, "doomed");
  // Runs every Ticker once, so that the pass under test deals with components being switched on
  // again rather than starting for the first time.
  loop.Frame(kDt);  // all started
  early.SetActive(false);
  pooled.SetActive(false);
  calls.clear();
  // The spawner brings back an object made before it and one made after it, and puts away one
  // that comes later: only the later one it brings back is called in this pass.
  ts.onUpdate = [&] {
    early.SetActive(true);
    pooled.SetActive(true);
    doomed.SetActive(false);
    ts.onUpdate = nullptr;
  };
  loop.Frame(kDt);
  // The pass has already gone by early's place when the spawner wakes it, so early waits a frame.
  // Pooled lies ahead and is called; doomed lies ahead too but is inactive by the time its turn
  // comes.
  EXPECT_EQ(calls, (std::vector<std::string>{"spawner", "pooled"}));
  calls.clear();
  loop.Frame(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"early", "spawner", "pooled"}));
  (void)te;
}

TEST_F(LifecycleTest, OnlyActiveComponentsWithAFrameCallbackAreInTheFrameLoopsList) {
  loop.GetTime().SetFixedDeltaTime(0.0f);
  GameObject& pool = loop.Scenes().CreateGameObject("Pool");
  for (int i = 0; i < 50; ++i) {
    GameObject& unit = pool.CreateChild("Unit");
    unit.AddComponent<Ticker>(calls, "unit");
    unit.AddComponent<Marker>();
    // The unit is put away only after its components were added to an active object, so this also
    // checks that a Ticker is out of the list once deactivated.
    unit.SetActive(false);  // waiting in the pool
  }
  GameObject& hud = loop.Scenes().CreateGameObject("Hud");
  hud.AddComponent<Marker>();
  hud.AddComponent<Recorder>(calls, "hud");
  loop.Frame(kDt);
  // The one live component is the hud's Recorder: 50 Tickers are inactive, and the Markers have no
  // frame callback whether active or not.
  EXPECT_EQ(loop.Scenes().LiveComponentCount(), 1u) << "sleeping units and markers cost nothing";
  // Wakes one Ticker and one Marker, yet the count rises by just one, from 1 to 2.
  pool.GetChild(7)->SetActive(true);
  loop.Frame(kDt);
  EXPECT_EQ(loop.Scenes().LiveComponentCount(), 2u);
  engine::Destroy(hud);
  loop.Frame(kDt);
  EXPECT_EQ(loop.Scenes().LiveComponentCount(), 1u);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
  engine::log::Capture capture;
  GameObject& go = loop.Scenes().CreateGameObject("Go");
  go.AddComponent<Thrower>();
  // Shares its object with the Thrower, which shows that a throwing Update does not cost its
  // neighbour the later LateUpdate.
  go.AddComponent<Recorder>(calls, "R");
  int ticks = 0;
  loop.OnTick.Add([&] { ++ticks; });
  loop.OnLateTick.Add([] { throw std::runtime_error("late tick failed"); });
  loop.GetTime().SetFixedDeltaTime(0.0f);
  loop.RunFrames(2, kDt);
  EXPECT_EQ(ticks, 2);
  // One entry per frame for two frames: the Thrower is not switched off after its first exception.
  EXPECT_EQ(capture.Count("boom in update"), 2u);
  EXPECT_EQ(capture.Count("late tick failed"), 2u);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "R:LateUpdate"), 2);
}

// --- fixed steps ---------------------------------------------------------------------

struct FixedCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  float timeScale;
  float fixedDelta;
  float frameDt;
  int frames;
  // Total over all frames, not per frame.
  int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<FixedCase> {};

// Steps owed are frames * frameDt * timeScale / fixedDelta, subject to the per-frame cap.
// SlowMotionHalf: 10 * 0.02 * 0.5 / 0.02 = 5. Accumulated: 6 frames of 1/60 s make 0.1 s, so 5
// steps, although a single frame is too short for one.
TEST_P(FixedStepTest, RunsAsManyStepsAsScaledTimeOwes) {
  const FixedCase& c = GetParam();
  FrameLoop loop;
  loop.GetTime().SetTimeScale(c.timeScale);
  loop.GetTime().SetFixedDeltaTime(c.fixedDelta);
  int steps = 0;
  loop.OnFixedStep.Add([&] { ++steps; });
  loop.RunFrames(c.frames, c.frameDt);
  EXPECT_EQ(steps, c.expectedSteps);
}

// The capped cases owe 5.0 / 0.02 = 250 steps a frame but run 8, so three such frames give 24. A
// zero time scale or a zero fixed delta gives no steps at all.
INSTANTIATE_TEST_SUITE_P(Cases, FixedStepTest,
                         ::testing::Values(FixedCase{"OnePerFrame", 1.0f, 1.0f / 60, 1.0f / 60, 60,
                                                     60},
                                           FixedCase{"SeveralInOneFrame", 1.0f, 0.02f, 0.1f, 1, 5},
                                           FixedCase{"Accumulated", 1.0f, 0.02f, 1.0f / 60, 6, 5},
                                           FixedCase{"TimeScaleZero", 0.0f, 0.02f, 0.1f, 10, 0},
                                           FixedCase{"FixedDeltaZero", 1.0f, 0.0f, 0.1f, 10, 0},
                                           FixedCase{"SlowMotionHalf", 0.5f, 0.02f, 0.02f, 10, 5},
                                           FixedCase{"LongFrameCapped", 1.0f, 0.02f, 5.0f, 1, 8},
                                           FixedCase{"ExcessDropped", 1.0f, 0.02f, 5.0f, 3, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameLoopTest, ExcessDroppedSoNextFrameIsNormal) {
  FrameLoop loop;
  loop.GetTime().SetFixedDeltaTime(0.02f);
  // Owes 500 steps and runs 8. If the other 492 were carried over, the next frame would hit the
  // cap again instead of running its single step.
  loop.Frame(10.0f);
  EXPECT_EQ(loop.FixedStepsLastFrame(), 8);
  loop.Frame(0.02f);
  EXPECT_EQ(loop.FixedStepsLastFrame(), 1);
  loop.Frame(-1.0f);  // ignored length
  EXPECT_EQ(loop.FixedStepsLastFrame(), 0);
}

TEST(FrameLoopTest, QuitStopsRunFrames) {
  FrameLoop loop;
  loop.OnTick.Add([&] {
    // The frame that asks to quit is finished and counted, so RunFrames returns 3 rather than 2.
    if (loop.GetTime().FrameCount() == 3) loop.RequestQuit();
  });
  EXPECT_EQ(loop.RunFrames(100, kDt), 3);
}

}  // namespace
