// Asynchronous tasks: delays, conditions, cancellation, faults, continuations.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/routine/task.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"

namespace {

using engine::CancellationToken;
using engine::CancellationTokenSource;
using engine::FrameLoop;
using engine::Task;
using engine::TaskScheduler;

// Drives tasks through the frame loop and checks how they end: with a value, a fault or a
// cancellation. Calling a task coroutine runs its body at once up to the first wait; Delay,
// NextFrame and WaitUntil are then settled by later frames or a cancelled token, and a completion
// source by whoever holds it. The outcome passes on to awaiters and continuations, which may run
// inside the call that settles the task. Copies of a Task share one outcome.
constexpr float kDt = 0.1f;

// As a local in a coroutine body, it counts down when the body ends or when its suspended frame is
// destroyed. A cancelled body never gets past its wait, so there a count of zero means the frame
// is gone.
struct Alive {
  explicit Alive(int& n) : count(n) { ++count; }
  ~Alive() { --count; }
  int& count;
};

Task<int> DelayedValue(TaskScheduler& tasks, float seconds, int value, bool unscaled = false,
                       CancellationToken ct = {}) {
  co_await tasks.Delay(seconds, unscaled, ct);
  co_return value;
}

class TaskTest : public ::testing::Test {
 protected:
  TaskTest() { engine::log::SetConsoleEnabled(false); }
  FrameLoop loop;
  TaskScheduler& tasks = loop.Tasks();
};

TEST_F(TaskTest, DelayCompletesOnTheFrameLoopAndAwaitersGetTheValue) {
  Task<int> inner = DelayedValue(tasks, 0.3f, 7);
  auto outer = [](Task<int> t) -> Task<std::string> {
    int v = co_await t;
    co_return "got " + std::to_string(v);
  };
  Task<std::string> o = outer(inner);
  EXPECT_FALSE(inner.IsCompleted());
  loop.RunFrames(2, kDt);
  EXPECT_FALSE(o.IsCompleted());
  // The third frame brings the delay to 0.3 s; inner finishes and outer runs on to its own result
  // within that same frame.
  loop.Frame(kDt);
  ASSERT_TRUE(o.IsCompletedSuccessfully());
  EXPECT_EQ(o.Result(), "got 7");
  EXPECT_EQ(inner.Result(), 7);
}

TEST_F(TaskTest, ScaledDelayStandsStillAtTimeScaleZeroUnscaledDoesNot) {
  Task<int> scaled = DelayedValue(tasks, 0.2f, 1);
  Task<int> unscaled = DelayedValue(tasks, 0.2f, 2, /*unscaled=*/true);
  loop.GetTime().SetTimeScale(0.0f);
  loop.RunFrames(5, kDt);
  EXPECT_TRUE(unscaled.IsCompleted());
  EXPECT_FALSE(scaled.IsCompleted());
}

TEST_F(TaskTest, CancelledTaskNeverResumesAndItsAwaitersAreCancelledToo) {
  CancellationTokenSource cts;
  int alive = 0;
  bool resumed = false;
  auto body = [](TaskScheduler& t, CancellationToken ct, int& a, bool& r) -> Task<void> {
    Alive guard(a);
    co_await t.Delay(1.0f, false, ct);
    r = true;
  };
  Task<void> task = body(tasks, cts.Token(), alive, resumed);
  auto awaiter = [](Task<void> t, bool& r) -> Task<int> {
    co_await t;
    r = true;
    co_return 1;
  };
  bool awaiterResumed = false;
  Task<int> outer = awaiter(task, awaiterResumed);
  int continued = 0;
  // Adds 1 for a cancelled task and 100 for any other outcome, so a total of 1 shows both that the
  // continuation saw the cancellation and that it ran once.
  task.ContinueWith([&](const Task<void>& t) { continued += t.IsCanceled() ? 1 : 100; });
  loop.Frame(kDt);
  cts.Cancel();
  loop.RunFrames(20, kDt);
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_TRUE(outer.IsCanceled());
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(awaiterResumed);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(alive, 0) << "the frame was freed";
  EXPECT_THROW(outer.Result(), engine::TaskCanceledError);

  // Already cancelled when the wait begins: cancelled at once.
  Task<void> late = body(tasks, cts.Token(), alive, resumed);
  EXPECT_TRUE(late.IsCanceled());
  EXPECT_EQ(alive, 0);
}

TEST_F(TaskTest, WaitUntilWithLinkedTokens) {
  bool ready = false;
  CancellationTokenSource a, b;
  CancellationTokenSource linked = CancellationTokenSource::CreateLinked({a.Token(), b.Token()});
  auto wait = [](TaskScheduler& t, bool& flag, CancellationToken ct) -> Task<void> {
    co_await t.WaitUntil([&flag] { return flag; }, ct);
  };
  Task<void> done = wait(tasks, ready, {});
  Task<void> cancelled = wait(tasks, ready, linked.Token());
  loop.RunFrames(3, kDt);
  EXPECT_FALSE(done.IsCompleted());
  b.Cancel();
  EXPECT_TRUE(linked.IsCancellationRequested());
  // By the next frame the condition holds for both waits. The one whose token was cancelled
  // beforehand still ends as cancelled.
  ready = true;
  loop.Frame(kDt);
  EXPECT_TRUE(done.IsCompletedSuccessfully());
  EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(TaskTest, FaultReachesAwaiterAndForgottenFaultIsLogged) {
  engine::log::Capture capture;
  auto failing = [](TaskScheduler& t) -> Task<int> {
    co_await t.NextFrame();
    throw std::runtime_error("server said no");
  };
  auto catcher = [](Task<int> t) -> Task<std::string> {
    try {
      // The fault is thrown again here with its own type. Awaiting it counts as receiving it, so
      // this one is not logged.
      co_await t;
    } catch (const std::runtime_error& e) {
      co_return std::string("caught ") + e.what();
    }
    co_return "not thrown";
  };
  Task<std::string> c = catcher(failing(tasks));
  // Forget is called on the only handle, so nobody is left to receive the fault and it goes to the
  // log instead.
  failing(tasks).Forget();
  loop.Frame(kDt);
  EXPECT_EQ(c.Result(), "caught server said no");
  EXPECT_EQ(capture.Count("server said no"), 1u) << "only the forgotten one is logged";

  // A predicate that throws faults the waiting task.
  auto badWait = [](TaskScheduler& t) -> Task<void> {
    co_await t.WaitUntil([]() -> bool { throw std::logic_error("bad predicate"); });
  };
  Task<void> bw = badWait(tasks);
  loop.Frame(kDt);
  EXPECT_TRUE(bw.IsFaulted());
  EXPECT_THROW(bw.Result(), std::logic_error);
}

TEST_F(TaskTest, UnobservedFaultIsLoggedWhenDropped) {
  engine::log::Capture capture;
  {
    auto failing = []() -> Task<void> {
      throw std::runtime_error("nobody looked");
      // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
      // failing() itself and there would be no faulted Task.
      co_return;
    };
    Task<void> t = failing();
    // Asking for the state does not count as looking at the fault: the message is still in the log
    // once t is gone.
    EXPECT_TRUE(t.IsFaulted());
  }
  EXPECT_TRUE(capture.Contains("nobody looked"));
}

TEST_F(TaskTest, CompletionSourceThenAndWhenAll) {
  engine::TaskCompletionSource<int> source;
  std::vector<int> seen;
  // The callback's return type decides the new task's type: int here, passing 21 * 2 = 42 to the
  // next step, and void for noted.
  Task<int> doubled = source.GetTask().Then([&](const int& v) {
    seen.push_back(v);
    return v * 2;
  });
  Task<void> noted = doubled.Then([&](const int& v) { seen.push_back(v); });
  engine::TaskCompletionSource<void> other;
  Task<void> all = engine::WhenAll({noted, other.GetTask()});
  EXPECT_TRUE(source.TrySetResult(21));
  EXPECT_FALSE(source.TrySetResult(5)) << "only once";
  EXPECT_EQ(seen, (std::vector<int>{21, 42})) << "continuations run inside the Set call";
  EXPECT_FALSE(all.IsCompleted());
  other.TrySetResult();
  EXPECT_TRUE(all.IsCompletedSuccessfully());

  engine::TaskCompletionSource<void> never;
  Task<void> pending = never.GetTask().Then([] {});
  EXPECT_FALSE(pending.IsCompleted());
  never.TrySetCanceled();
  EXPECT_TRUE(pending.IsCanceled());
}

TEST_F(TaskTest, DroppedSourceAndSchedulerEndFreeWaitingFrames) {
  int alive = 0;
  auto waitOn = [](Task<void> t, int& a) -> Task<void> {
    Alive guard(a);
    co_await t;
  };
  Task<void> orphan;
  {
    engine::TaskCompletionSource<void> source;
    // The coroutine frame keeps a copy of the source's task, but that does not keep the source
    // alive: once the block ends, nothing can complete the wait.
    orphan = waitOn(source.GetTask(), alive);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_TRUE(orphan.IsCanceled()) << "a source that can never answer cancels its waiters";
  EXPECT_EQ(alive, 0);

  Task<void> delayed;
  {
    FrameLoop local;
    auto body = [](TaskScheduler& t, int& a) -> Task<void> {
      Alive guard(a);
      co_await t.Delay(100.0f);
    };
    delayed = body(local.Tasks(), alive);
    EXPECT_EQ(alive, 1);
  }
  // The handle outlives its loop and scheduler and can still be asked how the task ended.
  EXPECT_TRUE(delayed.IsCanceled());
  EXPECT_EQ(alive, 0);
}

TEST_F(TaskTest, RoutineCanAwaitATask) {
  class Host : public engine::Component {};
  engine::GameObject& go = loop.Scenes().CreateGameObject("Host");
  Host& host = go.AddComponent<Host>();
  Task<int> value = DelayedValue(tasks, 0.2f, 3);
  bool after = false;
  auto r = [](Task<int> t, bool& a) -> engine::Routine {
    co_await t;
    a = t.Result() == 3;
  };
  host.StartCoroutine(r(value, after));
  // The value is due after two frames; the third leaves open whether the routine resumes in that
  // same frame or the next.
  loop.RunFrames(3, kDt);
  EXPECT_TRUE(after);
}

TEST_F(TaskTest, ComponentDestroyTokenCancelsItsTasks) {
  class Host : public engine::Component {};
  engine::GameObject& go = loop.Scenes().CreateGameObject("Host");
  Host& host = go.AddComponent<Host>();
  bool touched = false;
  auto useHost = [](TaskScheduler& t, CancellationToken ct, bool& flag) -> Task<void> {
    co_await t.Delay(1.0f, false, ct);
    flag = true;  // would touch the destroyed component
  };
  // The task holds a copy of the token and no reference to host, so nothing in it depends on the
  // component once Destroy has taken effect.
  Task<void> task = useHost(tasks, host.DestroyCancellationToken(), touched);
  engine::Destroy(go);
  loop.RunFrames(20, kDt);
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(touched);
}

}  // namespace
