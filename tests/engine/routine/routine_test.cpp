// Routines owned by components: waits, stopping with the owner, waiting on each other.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"

namespace {

using engine::Component;
using engine::FrameLoop;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;

// Checks when a routine started on a component runs, waits and ends, one engine frame at a time.
// Starting a routine runs its body at once up to the first wait; later frames resume it when that
// wait is over. The fixture supplies a loop, an active object and a component as owner, and bodies
// report through references to the trace or to test locals. A local counted by an Alive guard must
// outlive the coroutine frame, since the guard writes to it when freed.
constexpr float kDt = 0.1f;

// Counts live instances so a test sees whether a routine's frame (and its locals) was freed.
struct Alive {
  explicit Alive(int& n) : count(n) { ++count; }
  ~Alive() { --count; }
  int& count;
};

class Host : public Component {};

class RoutineTest : public ::testing::Test {
 protected:
  // Some tests provoke log messages on purpose. With the console off, log::Capture still receives
  // them, and the tests search it.
  RoutineTest() { engine::log::SetConsoleEnabled(false); }
  FrameLoop loop;
  GameObject& go = loop.Scenes().CreateGameObject("Host");
  Host& host = go.AddComponent<Host>();
  std::vector<std::string> trace;
};

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitThenOncePerFrame) {
  // The lambda captures nothing and takes its state as a parameter: parameters are kept in the
  // coroutine frame, while captures stay in the closure, which must then outlive the routine.
  auto r = [](std::vector<std::string>& t) -> Routine {
    t.push_back("a");
    co_yield nullptr;
    t.push_back("b");
    co_await engine::NextFrame{};
    t.push_back("c");
  };
  RoutineHandle h = host.StartCoroutine(r(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(h.IsRunning());
  loop.Frame(kDt);
  EXPECT_EQ(trace.size(), 2u);
  loop.Frame(kDt);
  EXPECT_EQ(trace.size(), 3u);
  EXPECT_TRUE(h.IsDone());
  EXPECT_EQ(loop.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AtTimeScaleZeroScaledWaitsStayAndUnscaledGoOn) {
  auto wait = [](bool& flag, bool realtime) -> Routine {
    if (realtime) {
      co_await engine::WaitForSecondsRealtime{0.5f};
    } else {
      co_await engine::WaitForSeconds{0.5f};
    }
    flag = true;
  };
  bool scaled = false, unscaled = false;
  host.StartCoroutine(wait(scaled, false));
  host.StartCoroutine(wait(unscaled, true));
  // Both waits have begun, but no frame has run, so no time has counted yet. Four frames of 0.1 s
  // make 0.4 s of real time, short of 0.5; the fifth ends the unscaled wait.
  loop.GetTime().SetTimeScale(0.0f);
  loop.RunFrames(4, kDt);
  EXPECT_FALSE(unscaled);
  loop.Frame(kDt);
  EXPECT_TRUE(unscaled) << "0.5 s of real time passed";
  loop.RunFrames(20, kDt);
  EXPECT_FALSE(scaled) << "scaled time stands still";
  // The frames at scale zero added nothing, so the scaled wait still needs five full frames from
  // here.
  loop.GetTime().SetTimeScale(1.0f);
  loop.RunFrames(4, kDt);
  EXPECT_FALSE(scaled);
  loop.Frame(kDt);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, WaitUntilWhileAndEndOfFrame) {
  int counter = 0;
  auto r = [](int& c, std::vector<std::string>& t) -> Routine {
    // Conditions are tested after OnTick and before OnLateTick, so a counter raised in a tick is
    // seen in the same frame. That is why "until" comes before the second "late".
    co_await engine::WaitUntil{[&c] { return c >= 2; }};
    t.push_back("until");
    co_await engine::WaitWhile{[&c] { return c < 4; }};
    t.push_back("while");
    co_await engine::WaitForEndOfFrame{};
    t.push_back("end");
  };
  host.StartCoroutine(r(counter, trace));
  loop.OnLateTick.Add([&] { trace.push_back("late"); });
  loop.OnTick.Add([&] { ++counter; });
  loop.Frame(kDt);  // counter 1
  loop.Frame(kDt);  // counter 2: until
  loop.Frame(kDt);  // counter 3
  loop.Frame(kDt);  // counter 4: while, then end of this same frame after the late tick
  EXPECT_EQ(trace,
            (std::vector<std::string>{"late", "until", "late", "late", "while", "late", "end"}));
}

TEST_F(RoutineTest, StopsWithOwnerDeactivatedOrDestroyedAndFreesFrame) {
  int alive = 0;
  int steps = 0;
  auto forever = [](int& a, int& s) -> Routine {
    Alive guard(a);
    while (true) {
      ++s;
      co_yield nullptr;
    }
  };
  GameObject& other = loop.Scenes().CreateGameObject("Other");
  Host& otherHost = other.AddComponent<Host>();
  RoutineHandle byDeactivation = host.StartCoroutine(forever(alive, steps));
  RoutineHandle byDestroy = otherHost.StartCoroutine(forever(alive, steps));
  EXPECT_EQ(alive, 2);
  loop.Frame(kDt);
  EXPECT_EQ(steps, 4);

  host.SetEnabled(false);
  loop.Frame(kDt);
  EXPECT_TRUE(byDeactivation.IsRunning()) << "disabling the component alone keeps routines";

  // Deactivating the object ends the routine inside the call, with no frame needed. Destroy is
  // checked only after the next frame.
  go.SetActive(false);
  EXPECT_TRUE(byDeactivation.IsDone());
  engine::Destroy(other);
  loop.Frame(kDt);
  EXPECT_TRUE(byDestroy.IsDone());
  EXPECT_EQ(alive, 0) << "frames and their locals are freed";
  const int stepsAfter = steps;
  loop.RunFrames(3, kDt);
  EXPECT_EQ(steps, stepsAfter);

  engine::log::Capture capture;
  // The object is still inactive, so the start is refused: the handle comes back already done, no
  // Alive is left behind and the log says why.
  RoutineHandle refused = host.StartCoroutine(forever(alive, steps));
  EXPECT_TRUE(refused.IsDone());
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(capture.Contains("inactive"));
}

TEST_F(RoutineTest, StopOneAndStopAllIncludingFromInside) {
  int alive = 0;
  auto forever = [](int& a) -> Routine {
    Alive guard(a);
    while (true) co_yield nullptr;
  };
  RoutineHandle a = host.StartCoroutine(forever(alive));
  RoutineHandle b = host.StartCoroutine(forever(alive));
  host.StopCoroutine(a);
  EXPECT_TRUE(a.IsDone());
  EXPECT_TRUE(b.IsRunning());
  host.StopAllCoroutines();
  EXPECT_EQ(alive, 0);

  auto selfStop = [](Host& h, std::vector<std::string>& t) -> Routine {
    co_yield nullptr;
    // Stopping from inside must not destroy the frame that is executing. The body goes on to its
    // next wait and is never resumed from there; the two further frames would add "never" if it
    // were.
    h.StopAllCoroutines();
    t.push_back("after stop");  // the rest of this step still runs
    co_yield nullptr;
    t.push_back("never");
  };
  host.StartCoroutine(selfStop(host, trace));
  loop.RunFrames(3, kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"after stop"}));
}

TEST_F(RoutineTest, WaitsOnAnotherRoutine) {
  auto inner = [](std::vector<std::string>& t, int frames) -> Routine {
    for (int i = 0; i < frames; ++i) co_yield nullptr;
    t.push_back("inner done");
  };
  auto outer = [&inner](std::vector<std::string>& t) -> Routine {
    co_await inner(t, 2);  // started on the same owner, waited for
    t.push_back("outer after nested");
    co_await inner(t, 0);  // ends at once: no wait at all
    t.push_back("outer after instant");
  };
  host.StartCoroutine(outer(trace));
  loop.Frame(kDt);
  EXPECT_TRUE(trace.empty());
  loop.Frame(kDt);
  EXPECT_EQ(trace, (std::vector<std::string>{"inner done", "outer after nested", "inner done",
                                             "outer after instant"}))
      << "the waiter resumes in the frame the awaited routine ends";

  // Waiting on a handle; a stopped routine releases its waiters.
  trace.clear();
  RoutineHandle longOne = host.StartCoroutine(inner(trace, 100));
  auto waiter = [](RoutineHandle h, std::vector<std::string>& t) -> Routine {
    co_await h;
    t.push_back("released");
  };
  host.StartCoroutine(waiter(longOne, trace));
  loop.RunFrames(2, kDt);
  EXPECT_TRUE(trace.empty());
  // The waiter is released inside StopCoroutine, not in a later frame. The stopped routine never
  // reaches "inner done", so "released" stands alone.
  host.StopCoroutine(longOne);
  EXPECT_EQ(trace, (std::vector<std::string>{"released"}));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
  engine::log::Capture capture;
  auto bad = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("routine failed");
  };
  auto good = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_yield nullptr;
    }
  };
  int n = 0;
  RoutineHandle hb = host.StartCoroutine(bad());
  host.StartCoroutine(good(n));
  loop.RunFrames(3, kDt);
  EXPECT_TRUE(hb.IsDone());
  // One step at the start plus one in each of three frames: the exception in the first frame did
  // not hold the other routine back.
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(capture.Contains("routine failed"));
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesAfterAFixedStep) {
  loop.GetTime().SetFixedDeltaTime(0.05f);
  int steps = 0;
  loop.OnFixedStep.Add([&] { ++steps; });
  auto r = [](int& s, std::vector<std::string>& t) -> Routine {
    co_await engine::WaitForFixedUpdate{};
    t.push_back("fixed " + std::to_string(s));
  };
  host.StartCoroutine(r(steps, trace));
  loop.Frame(kDt);  // two steps: resumes after the first one, before its OnFixedStep
  // The count is still zero on resuming; a resume after the OnFixedStep handler would give "fixed
  // 1".
  EXPECT_EQ(trace, (std::vector<std::string>{"fixed 0"}));
}

TEST_F(RoutineTest, SchedulerEndFreesRemainingFrames) {
  // Declared outside the block because the guards count down while local is being destroyed.
  int alive = 0;
  {
    FrameLoop local;
    GameObject& g = local.Scenes().CreateGameObject("G");
    Host& h = g.AddComponent<Host>();
    auto forever = [](int& a) -> Routine {
      Alive guard(a);
      // No frame is run, so this wait cannot end by itself; only the end of the loop frees the two
      // coroutine frames.
      for (;;) co_await engine::WaitForSeconds{100.0f};
    };
    h.StartCoroutine(forever(alive));
    local.Routines().Start(forever(alive));  // a routine of no component
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
