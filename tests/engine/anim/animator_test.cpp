/*
 * Checks animation playback from the JSON text up to the scene component. A controller is parsed
 * once into constant data, a state machine steps through it with Update, and an Animator lets the
 * frame loop do the stepping. The state machine tests call Update themselves with chosen steps, so
 * they can say in which step an event or a transition falls. End events matter throughout, because
 * code that waits for a state to finish depends on one arriving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_state_machine.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace {

using engine::anim::AnimationEvent;
using engine::anim::AnimatorController;
using engine::anim::AnimatorStateMachine;

// A popup-like controller: Idle (looping) -> Show on the trigger, Show -> Shown by exit
// time, Any -> Hidden while the bool "Hide" is set.
const char* kPopup = R"({
  "parameters": [ {"name": "Show", "type": "trigger"}, {"name": "Hide", "type": "bool"},
                  {"name": "Level", "type": "int"} ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true,
     "events": [ {"time": 0.5, "function": "OnBlink", "int": 7, "string": "eye"} ]},
    {"name": "Show", "length": 0.5},
    {"name": "Shown", "length": 2.0, "events": [ {"time": 1.0, "function": "OnAnimationEnd"} ]},
    {"name": "Hidden", "length": 0.0},
    {"name": "Big", "length": 1.0}
  ],
  "transitions": [
    {"from": "Idle", "to": "Show", "conditions": [ {"parameter": "Show", "mode": "if"} ]},
    {"from": "Show", "to": "Shown", "hasExitTime": true, "exitTime": 1.0},
    {"from": "Any", "to": "Hidden", "conditions": [ {"parameter": "Hide", "mode": "if"} ]},
    {"from": "Idle", "to": "Big",
     "conditions": [ {"parameter": "Level", "mode": "greater", "threshold": 2} ]}
  ]
})";

// Parses the controller anew for each caller and hands it out as shared constant data. The
// changing parts, such as the current state, parameters and counts, belong to the machine that
// plays it.
std::shared_ptr<const AnimatorController> Popup() {
  std::string error;
  auto c = AnimatorController::FromString(kPopup, error);
  EXPECT_TRUE(c) << error;
  return std::make_shared<const AnimatorController>(std::move(*c));
}

// Writes events down as "state:function", with "(end)" added for those that count as the state's
// end. The sink keeps a pointer to the recorder, so the recorder must stay where it is while the
// machine is being updated.
struct Recorder {
  std::vector<std::string> calls;
  void Attach(AnimatorStateMachine& m) {
    m.SetEventSink([this](const AnimationEvent& e) {
      calls.push_back(e.stateName + ":" + e.function + (e.isEndEvent ? "(end)" : ""));
    });
  }
};

TEST(AnimatorStateMachine, TriggersBoolsIntsAndExitTimesDriveTransitions) {
  AnimatorStateMachine m(Popup());
  Recorder rec;
  rec.Attach(m);
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Idle"));
  m.Update(0.25f);
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Idle"));

  m.SetTrigger("Show");
  m.Update(0.1f);
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Show"));
  EXPECT_FALSE(m.IsTriggerSet("Show"));  // used by the transition
  // The transition is taken before time moves on, so the whole step of 0.1 s goes to the new
  // state: 0.1 / 0.5 = 0.2.
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  m.Update(0.4f);  // Show reaches its end (its end event at its length) ...
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Show"));
  // A step of zero moves no time but still tests the transitions, which is enough to leave a state
  // whose exit time has been reached.
  m.Update(0.0f);  // ... and leaves by exit time at the next step
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Shown"));

  m.SetBool("Hide", true);
  m.Update(0.1f);
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Hidden"));
  m.Update(0.1f);  // Any-state transitions do not re-enter the current state
  // The four entries are Idle, Show, Shown and Hidden. "Hide" is still set here, so entering
  // Hidden again would have made it five.
  EXPECT_EQ(m.EntryCount(0), 4u);

  // The bool has to be cleared before Play, or the transition from any state would lead straight
  // back to Hidden at the next update.
  m.SetBool("Hide", false);
  ASSERT_TRUE(m.Play("Idle", 0, 0.0f));
  // The mode "greater" is strict: with a threshold of 2, a level of 2 stays in Idle and 3 leaves
  // it.
  m.SetInteger("Level", 2);
  m.Update(0.1f);
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Idle"));
  m.SetInteger("Level", 3);
  m.Update(0.1f);
  EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Big"));
  // Show lists no events, yet its end is sent under the name OnAnimationEnd. Idle was left before
  // its blink at 0.5 in both visits, Shown got no time at all, and Hidden ended once although it
  // was updated twice.
  EXPECT_EQ(rec.calls,
            (std::vector<std::string>{"Show:OnAnimationEnd(end)", "Hidden:OnAnimationEnd(end)"}));
}

TEST(AnimatorStateMachine, ClipEventsFireAtTheirTimesEveryLoop) {
  AnimatorStateMachine m(Popup());
  std::vector<AnimationEvent> events;
  m.SetEventSink([&](const AnimationEvent& e) { events.push_back(e); });
  m.Update(0.4f);
  EXPECT_TRUE(events.empty());
  m.Update(0.2f);  // 0.6: the blink at 0.5
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].function, "OnBlink");
  EXPECT_EQ(events[0].intParameter, 7);
  EXPECT_EQ(events[0].stringParameter, "eye");
  events.clear();
  // One step can cross several event times. They are sent in the order of time, so the end at 1.0
  // comes before the blink at 1.5.
  m.Update(1.0f);  // 1.6: the loop's end (1.0) and the next blink (1.5)
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].isEndEvent);
  EXPECT_EQ(events[1].function, "OnBlink");
  // The normalised time keeps the finished loops in its whole part: 1.6 means one full loop and
  // 0.6 of the next.
  EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 1.6f, 1e-5f);

  // Speed 0 pauses; a negative or zero step sends nothing.
  events.clear();
  m.SetSpeed(0.0f);
  m.Update(5.0f);
  EXPECT_TRUE(events.empty());
}

TEST(AnimatorStateMachine, EveryPlayedStateEndsSoWaitsNeverHang) {
  AnimatorStateMachine m(Popup());
  Recorder rec;
  rec.Attach(m);
  struct Case {
    const char* state;
    float step;
    // The number of the update in which the end must arrive. The earlier ones must send none, and
    // one more afterwards must not send a second. Steps of 0.25 add up exactly in a float, so the
    // fourth lands on 1.0 and not just before it.
    int stepsToEnd;
  } cases[] = {
      {"Big", 0.25f, 4},    // no events: the end event comes at its length
      {"Shown", 0.25f, 4},  // its own end event at 1 s of 2 s
      {"Hidden", 0.0f, 1},  // zero length: over at the first evaluation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Play starts the state from the beginning even though another is running, so time left over
    // from the previous case does not count.
    ASSERT_TRUE(m.Play(c.state, 0, 0.0f));
    const auto before = m.EndCount(0);
    for (int i = 1; i < c.stepsToEnd; ++i) {
      m.Update(c.step);
      EXPECT_EQ(m.EndCount(0), before);
    }
    m.Update(c.step);
    EXPECT_EQ(m.EndCount(0), before + 1);
    m.Update(c.step);
    EXPECT_EQ(m.EndCount(0), before + 1);  // once per entry for a non-looping state
  }
  EXPECT_FALSE(m.Play("Missing"));
  EXPECT_FALSE(m.HasState(0, "Missing"));
  EXPECT_TRUE(m.HasState(0, engine::anim::StringToHash("Shown")));
}

TEST(AnimatorStateMachine, LoopsKeepSendingEndsWhateverTheirLengthAndSpeed) {
  engine::log::Capture capture;
  std::string error;
  auto c = AnimatorController::FromString(
      R"({"states": [{"name": "Spin", "length": 1e-30, "loop": true},
                     {"name": "Idle", "length": 1.0, "loop": true},
                     {"name": "Flash", "length": 0.0, "loop": true}]})",
      error);
  ASSERT_TRUE(c) << error;
  // A length of 1e-30 would make the normalised time explode, so the parser raises it to the
  // minimum and logs that. A length of exactly zero is a case of its own, played as "Flash" below.
  EXPECT_EQ(c->Layers()[0].states[0].length, AnimatorController::kMinLength);
  EXPECT_TRUE(capture.Contains("\"Spin\" has a length of"));
  AnimatorStateMachine m(std::make_shared<const AnimatorController>(std::move(*c)));
  struct Case {
    const char* state;
    float speed;
  } cases[] = {{"Spin", 1.0f}, {"Idle", 1e30f}, {"Flash", 1e30f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    ASSERT_TRUE(m.Play(k.state, 0, 0.0f));
    m.SetSpeed(k.speed);
    // Long enough for the normalised time to pass where a float still holds its fraction.
    for (int frame = 0; frame < 5000; ++frame) {
      const auto before = m.EndCount(0);
      m.Update(1.0f / 60.0f);
      // A single frame may cover a huge number of loops. The rule is that at least one end arrives
      // in each frame, not one for every loop.
      ASSERT_GT(m.EndCount(0), before) << "frame " << frame;
    }
    // At 65536 neighbouring floats are 1/128 apart, and from about 8.4 million on they hold no
    // fraction at all, so the passing of a loop's end could no longer be seen. The time is
    // therefore kept near this bound however long the state plays.
    EXPECT_LT(m.GetCurrentStateInfo(0).normalizedTime, 65536.0f + 66.0f);
  }
}

TEST(AnimatorController, IntegersThatDoNotFitFallBackToZeroWithAWarning) {
  engine::log::Capture capture;
  std::string error;
  auto c = AnimatorController::FromString(
      R"({"parameters": [{"name": "N", "type": "int", "default": 1e10}],
          "states": [{"name": "A", "events": [{"time": 0, "function": "F", "int": 4294967297},
                                              {"time": 0, "function": "G", "int": -3}]}]})",
      error);
  ASSERT_TRUE(c) << error;
  // 1e10 is beyond the largest 32-bit int, 2147483647. The event's 4294967297 is 2^32 + 1, which
  // would turn into 1 if its upper bits were just cut off, so the expected 0 shows that the range
  // is really checked.
  EXPECT_EQ(c->Parameters()[0].defaultInt, 0);
  EXPECT_EQ(c->Layers()[0].states[0].events[0].intParameter, 0);
  EXPECT_EQ(c->Layers()[0].states[0].events[1].intParameter, -3);
  // Two values do not fit and give two warnings. The -3 is in range and passes without one.
  EXPECT_EQ(capture.Count(engine::log::Level::Warning), 2u);
}

TEST(AnimatorController, MalformedControllersAreRefusedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {"{not json", "not valid JSON"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "appears twice"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B",
          "hasExitTime": true}]})",
       "unknown state \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
          "conditions": [{"parameter": "Nope"}]}]})",
       "unknown parameter"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})", "neither conditions"},
      {R"({"states": [{"name": "A", "length": "long"}]})", "type"},
      {R"({"states": [{"name": "A", "length": 1e300}]})", "endless length"},
      {R"({"states": [{"name": "A", "speed": -1e300}]})", "not a finite number"},
      {R"({"parameters": [{"name": "P", "type": "vector"}]})", "unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // A refused text gives no controller and fills in the reason. Numbers such as 1e300 are valid
    // as a double but too large for a float, which is why they are refused along with text that is
    // plainly wrong.
    EXPECT_FALSE(AnimatorController::FromString(c.json, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(Animator, ComponentCallsNamedHandlersAndRunsUnscaledWhenAsked) {
  engine::FrameLoop loop;
  auto& go = loop.Scenes().CreateGameObject("Popup");
  auto& anim = go.AddComponent<engine::anim::Animator>();
  anim.SetController(Popup());
  int blinks = 0;
  anim.AddEventHandler("OnBlink", [&](const AnimationEvent& e) { blinks += e.intParameter; });

  loop.GetTime().SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) loop.Frame(0.1f);
  EXPECT_EQ(blinks, 0);  // scaled time stands still
  anim.SetUpdateMode(engine::anim::AnimatorUpdateMode::UnscaledTime);
  for (int i = 0; i < 10; ++i) loop.Frame(0.1f);
  // Ten unscaled frames come to about 1 s and pass the blink at 0.5 once, adding its parameter of
  // 7. The next blink would be at 1.5.
  EXPECT_EQ(blinks, 7);

  // Waiting for a state's end: set the trigger, wait for Show's end.
  auto wait = anim.WaitForStateEnd("Show");
  anim.SetTrigger("Show");
  loop.Frame(0.1f);
  EXPECT_FALSE(wait.predicate());
  // Show has had 0.1 s of its 0.5 s, and five more frames bring the total to 0.6, past its end.
  for (int i = 0; i < 5; ++i) loop.Frame(0.1f);
  EXPECT_TRUE(wait.predicate());
  // A state the controller does not have could not end, so the wait is over at once instead of
  // holding its caller forever.
  EXPECT_TRUE(anim.WaitForStateEnd("NoSuchState").predicate());

  // Destroying the animator releases a pending wait.
  auto pending = anim.WaitForStateEnd("Show");
  // Show has ended once by now, but a wait counts from the moment it is made, so that earlier end
  // does not satisfy it.
  EXPECT_FALSE(pending.predicate());
  engine::Destroy(&anim);
  loop.Frame(0.1f);
  // The predicate is asked after its animator is gone, so it must not depend on the component
  // still being alive.
  EXPECT_TRUE(pending.predicate());
}

TEST(Animator, ABrokenControllerIsLoggedAndNothingWaitsOnIt) {
  engine::log::Capture capture;
  engine::FrameLoop loop;
  auto& anim = loop.Scenes().CreateGameObject("Broken").AddComponent<engine::anim::Animator>();
  // An array is valid JSON but not a controller. The component stays usable: Play reports false,
  // waits are over at once, and the frame at the end runs without a controller.
  EXPECT_FALSE(anim.LoadController(nlohmann::json::array()));
  EXPECT_TRUE(capture.Contains("controller not loaded"));
  EXPECT_FALSE(anim.Play("Show"));
  EXPECT_TRUE(anim.WaitForAnyStateEnd().predicate());
  EXPECT_TRUE(anim.WaitForStateEnd("Show").predicate());
  loop.Frame(0.1f);
}

}  // namespace
