#pragma once
// Resumable routines: C++20 coroutines spread over frames, owned by a component (or by no
// one) and resumed by the frame loop on the main thread.
//
//   engine::Routine Blink() {
//     while (true) {
//       m_Light->SetActive(!m_Light->ActiveSelf());
//       co_await engine::WaitForSeconds{0.5f};   // scaled time
//       co_yield nullptr;                         // and one more frame
//     }
//   }
//   ...  m_Blink = StartCoroutine(Blink());      // runs at once up to its first wait
//
// Waits and when they end (checked after the components' Update, in the frame loop):
//   co_yield nullptr / co_await NextFrame{}   the next frame
//   WaitForSeconds{s}                         scaled time advanced by s (never the same frame)
//   WaitForSecondsRealtime{s}                 unscaled time advanced by s
//   WaitUntil{pred} / WaitWhile{pred}         checked once a frame from the next frame on
//   WaitForEndOfFrame{}                       end of the current frame
//   WaitForFixedUpdate{}                      after the next fixed step
//   co_await otherHandle / co_await Inner()   when the other routine ends (inner ones are
//                                             started on the same owner); resumes at once then
//   co_await task                             an engine::Task, checked once a frame
// A routine is stopped (its frame freed, no more code of it runs) by StopCoroutine,
// StopAllCoroutines, or when its owner's object is deactivated or the owner destroyed.
// An exception escaping a routine is logged and ends that routine.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class Component;
class Time;
class RoutineScheduler;
class Routine;
template <class T>
class Task;

struct NextFrame {};
struct WaitForSeconds {
  float seconds = 0.0f;
};
struct WaitForSecondsRealtime {
  float seconds = 0.0f;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

namespace detail {

enum class RoutineWaitKind {
  None,
  NextFrame,
  Seconds,
  SecondsRealtime,
  Until,
  While,
  EndOfFrame,
  FixedUpdate,
  Routine,
};

struct RoutineState;

struct RoutineWait {
  RoutineWaitKind kind = RoutineWaitKind::None;
  double until = 0.0;                 // Seconds / SecondsRealtime: target time
  std::function<bool()> predicate;    // Until / While
  std::weak_ptr<RoutineState> other;  // Routine
  std::int64_t frame = 0;             // frame in which the wait began
};

struct RoutineState {
  std::coroutine_handle<> handle;
  RoutineScheduler* scheduler = nullptr;
  Handle<Component> owner;
  bool hasOwner = false;
  RoutineWait wait;
  bool running = false;
  bool done = false;
  bool stopRequested = false;  // stopped while running: ends when it next suspends
  std::weak_ptr<RoutineState> self;
  std::uint64_t id = 0;
  // Routines suspended on this one, resumed when it ends.
  std::vector<std::weak_ptr<RoutineState>> waiters;
};

}  // namespace detail

// Refers to a started routine; empty when the start failed. Does not keep it alive.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : m_State(std::move(s)) {}

  // Started and not yet ended or stopped.
  bool IsRunning() const {
    auto s = m_State.lock();
    return s && !s->done;
  }
  // Ended or stopped (or never started).
  bool IsDone() const { return !IsRunning(); }
  explicit operator bool() const { return IsRunning(); }
  bool operator==(const RoutineHandle& o) const {
    return !m_State.owner_before(o.m_State) && !o.m_State.owner_before(m_State);
  }

  const std::weak_ptr<detail::RoutineState>& State() const { return m_State; }

 private:
  std::weak_ptr<detail::RoutineState> m_State;
};

// The return type of a routine function. Nothing runs until it is started.
class Routine {
 public:
  struct promise_type;
  using HandleType = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    detail::RoutineState* state;
    detail::RoutineWait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(HandleType::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();
    // Frames come from a pool of the ones that ended: a routine started in play allocates
    // nothing once one of its size has ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    WaitAwaiter yield_value(std::nullptr_t) { return await_transform(NextFrame{}); }
    template <class W>
    WaitAwaiter yield_value(W&& w) {
      return await_transform(std::forward<W>(w));
    }

    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitWhile w);
    WaitAwaiter await_transform(WaitForEndOfFrame);
    WaitAwaiter await_transform(WaitForFixedUpdate);
    WaitAwaiter await_transform(const RoutineHandle& other);
    // Starts the inner routine on the same owner and waits for it.
    WaitAwaiter await_transform(Routine&& inner);
    template <class T>
    WaitAwaiter await_transform(const Task<T>& task) {
      return await_transform(WaitUntil{[task] { return task.IsCompleted(); }});
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (m_Handle) m_Handle.destroy();
      m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // A routine that was never started is freed here.
  ~Routine() {
    if (m_Handle) m_Handle.destroy();
  }

  bool Valid() const { return static_cast<bool>(m_Handle); }
  // Gives up ownership of the coroutine frame (the scheduler takes it).
  HandleType Release() { return std::exchange(m_Handle, {}); }

 private:
  explicit Routine(HandleType h) : m_Handle(h) {}
  HandleType m_Handle;
};

// Runs every routine of one engine. Owned by the frame loop.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();  // frees every routine frame still alive
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait. owner may be null (a routine of no
  // component: only Stop or the scheduler's end stop it). Prefer Component::StartCoroutine.
  RoutineHandle Start(Routine routine, Component* owner = nullptr);
  // Stops one routine: no more code of it runs; a routine stopping itself ends at its next
  // wait. Routines waiting on it resume.
  void Stop(const RoutineHandle& handle);
  void StopAll();

  // Live (started, not ended) routines.
  std::size_t Count() const;
  const Time& GetTime() const { return m_Time; }

  // Frame-loop phases.
  void ResumeFixedUpdate();
  void ResumeUpdate();
  void ResumeEndOfFrame();

 private:
  friend struct Routine::promise_type;
  friend struct Routine::WaitAwaiter;
  enum class Phase { FixedUpdate, Update, EndOfFrame };
  void ResumePhase(Phase phase);
  bool IsReady(detail::RoutineState& s, Phase phase);
  void Resume(const std::shared_ptr<detail::RoutineState>& s);
  void Finish(const std::shared_ptr<detail::RoutineState>& s);
  void Compact();
  std::shared_ptr<detail::RoutineState> StartState(Routine routine, Component* owner,
                                                   bool hasOwner);

  const Time& m_Time;
  std::vector<std::shared_ptr<detail::RoutineState>> m_Routines;
  std::uint64_t m_LastId = 0;
  std::int64_t m_FixedSteps = 0;
  int m_Depth = 0;
  bool m_Dying = false;
};

}  // namespace engine
