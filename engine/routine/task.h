#pragma once
// Asynchronous tasks: C++20 coroutines that start at once (like an async method) and whose
// waits are resumed by the frame loop on the main thread, never on another thread.
//
//   engine::Task<int> LoadAsync(engine::TaskScheduler& tasks, engine::CancellationToken ct) {
//     co_await tasks.Delay(1.0f, /*unscaled=*/true, ct);      // cancelled: body never resumes
//     co_await tasks.WaitUntil([&] { return m_Ready; }, ct);
//     co_return 42;
//   }
//   engine::Task<void> Outer(...) { int v = co_await LoadAsync(tasks, ct); ... }
//   Outer(...).Forget();    // fire and forget; an exception is logged
//
// Completion: Succeeded (value), Faulted (exception, rethrown to whoever awaits it) or
// Canceled. A task awaiting a cancelled task is cancelled too (its body does not resume).
// A faulted task nobody awaited, forgot or continued is logged when its last handle goes.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/routine/cancellation.h"

namespace engine {

class Time;

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// Thrown by Result() of a cancelled task.
class TaskCanceledError : public std::runtime_error {
 public:
  TaskCanceledError() : std::runtime_error("the task was cancelled") {}
};

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace detail {

// Logs an exception that escaped a task and was never observed.
void LogTaskException(const char* where, const std::exception_ptr& e);

struct TaskStateBase {
  struct Continuation {
    std::coroutine_handle<> frame;   // owned until resumed or destroyed
    std::function<void()> callback;  // or a plain callback
  };

  TaskStatus status = TaskStatus::Pending;
  std::exception_ptr exception;
  bool observed = false;
  std::vector<Continuation> continuations;

  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase() {
    // Frames still waiting on a result that never comes are freed (and so cancelled).
    auto pending = std::move(continuations);
    for (auto& c : pending) {
      if (c.frame) c.frame.destroy();
    }
    if (status == TaskStatus::Faulted && !observed) LogTaskException("unobserved task", exception);
  }

  bool IsCompleted() const { return status != TaskStatus::Pending; }

  // Runs the continuations once the status is final. A frame awaiting a cancelled task is
  // destroyed instead of resumed.
  void RunContinuations() {
    while (!continuations.empty()) {
      auto list = std::move(continuations);
      continuations.clear();
      for (auto& c : list) {
        if (c.frame) {
          if (status == TaskStatus::Canceled) {
            c.frame.destroy();
          } else {
            c.frame.resume();
          }
        } else if (c.callback) {
          c.callback();
        }
      }
    }
  }

  void AddCallback(std::function<void()> cb) {
    if (IsCompleted()) {
      cb();
    } else {
      continuations.push_back({{}, std::move(cb)});
    }
  }
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      std::shared_ptr<TaskState<T>> s = h.promise().state;
      s->status = s->exception ? TaskStatus::Faulted : TaskStatus::Succeeded;
      h.destroy();  // frame gone before anyone continues
      s->RunContinuations();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() { state->exception = std::current_exception(); }

  ~TaskPromiseBase() {
    // Destroyed before completing: the task was cancelled (or its scheduler went away).
    if (state && state->status == TaskStatus::Pending) {
      std::shared_ptr<TaskState<T>> s = state;
      s->status = TaskStatus::Canceled;
      s->RunContinuations();
    }
  }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& v) {
    this->state->value.emplace(std::forward<U>(v));
  }
};
template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() noexcept {}
};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;
  bool await_ready() const noexcept {
    return state->status == TaskStatus::Succeeded || state->status == TaskStatus::Faulted;
  }
  bool await_suspend(std::coroutine_handle<> h) {
    if (state->status == TaskStatus::Canceled) {
      // Cancelled already: the awaiting task is cancelled as well. Nothing of this awaiter
      // may be touched after the destroy.
      h.destroy();
      return true;
    }
    state->continuations.push_back({h, {}});
    return true;
  }
  decltype(auto) await_resume() {
    state->observed = true;
    if (state->status == TaskStatus::Faulted) std::rethrow_exception(state->exception);
    if constexpr (!std::is_void_v<T>) return T(*state->value);
  }
};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using ValueType = T;

  // An empty task reads as cancelled.
  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> s) : m_State(std::move(s)) {}

  TaskStatus Status() const { return m_State ? m_State->status : TaskStatus::Canceled; }
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  bool Valid() const { return m_State != nullptr; }

  // The value of a succeeded task. Throws the task's exception when it faulted,
  // TaskCanceledError when cancelled, std::logic_error while pending.
  decltype(auto) Result() const {
    if (!m_State || m_State->status == TaskStatus::Canceled) throw TaskCanceledError();
    if (m_State->status == TaskStatus::Pending) throw std::logic_error("the task is pending");
    m_State->observed = true;
    if (m_State->status == TaskStatus::Faulted) std::rethrow_exception(m_State->exception);
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*m_State->value);
  }
  std::exception_ptr Exception() const { return m_State ? m_State->exception : nullptr; }

  detail::TaskAwaiter<T> operator co_await() const { return {m_State ? m_State : CanceledState()}; }

  // Calls back when the task completes in any way (at once when it already has), on the
  // thread that completes it (the main thread). Marks a fault as observed.
  void ContinueWith(std::function<void(const Task<T>&)> callback) const {
    if (!m_State) {
      callback(*this);
      return;
    }
    Task<T> self = *this;
    m_State->AddCallback([self, cb = std::move(callback)] {
      self.m_State->observed = true;
      cb(self);
    });
  }

  // Runs f with the value when the task succeeds; the result is a new task with f's result.
  // A fault or cancellation passes on to the new task without calling f.
  template <class F>
  auto Then(F f) const {
    if constexpr (std::is_void_v<T>) {
      return ThenImpl<std::invoke_result_t<F>>(*this, std::move(f));
    } else {
      return ThenImpl<std::invoke_result_t<F, const T&>>(*this, std::move(f));
    }
  }

  // Fire and forget: nobody awaits this task; an exception it ends with is logged.
  void Forget() const {
    ContinueWith([](const Task<T>& t) {
      if (t.IsFaulted()) detail::LogTaskException("forgotten task", t.Exception());
    });
  }

  static Task<T> FromCanceled() { return Task<T>(CanceledState()); }

 private:
  static std::shared_ptr<detail::TaskState<T>> CanceledState() {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->status = TaskStatus::Canceled;
    return s;
  }
  template <class R, class F>
  static Task<R> ThenImpl(Task<T> self, F f) {
    if constexpr (std::is_void_v<T>) {
      co_await self;
      if constexpr (std::is_void_v<R>) {
        f();
      } else {
        co_return f();
      }
    } else {
      T v = co_await self;
      if constexpr (std::is_void_v<R>) {
        f(v);
      } else {
        co_return f(v);
      }
    }
  }

  std::shared_ptr<detail::TaskState<T>> m_State;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(this->state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() {
  return Task<void>(state);
}

template <class T>
Task<T> FromResult(T value) {
  auto s = std::make_shared<detail::TaskState<T>>();
  s->value.emplace(std::move(value));
  s->status = TaskStatus::Succeeded;
  return Task<T>(s);
}
inline Task<void> CompletedTask() {
  auto s = std::make_shared<detail::TaskState<void>>();
  s->status = TaskStatus::Succeeded;
  return Task<void>(s);
}

// Completes a task from a callback (a server reply, an SDK answer). Awaiting code resumes
// inside the Set call, on the caller's (main) thread. Dropping a source whose task is still
// pending cancels the tasks awaiting it.
template <class T>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : m_Guard(std::make_shared<Guard>()) {}

  Task<T> GetTask() const { return Task<T>(m_Guard->state); }

  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  bool TrySetResult(U value) {
    if (m_Guard->state->IsCompleted()) return false;
    m_Guard->state->value.emplace(std::move(value));
    return m_Guard->Complete(TaskStatus::Succeeded);
  }
  template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
  bool TrySetResult() {
    if (m_Guard->state->IsCompleted()) return false;
    return m_Guard->Complete(TaskStatus::Succeeded);
  }
  bool TrySetException(std::exception_ptr e) {
    if (m_Guard->state->IsCompleted()) return false;
    m_Guard->state->exception = std::move(e);
    return m_Guard->Complete(TaskStatus::Faulted);
  }
  bool TrySetCanceled() {
    if (m_Guard->state->IsCompleted()) return false;
    return m_Guard->Complete(TaskStatus::Canceled);
  }

 private:
  // Shared by copies of the source; the last copy to go cancels a task still pending, so
  // that frames awaiting it are freed rather than kept alive by each other.
  struct Guard {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    Guard() = default;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
      if (!state->IsCompleted()) Complete(TaskStatus::Canceled);
    }
    bool Complete(TaskStatus st) {
      std::shared_ptr<detail::TaskState<T>> keep = state;
      keep->status = st;
      keep->RunContinuations();
      return true;
    }
  };
  std::shared_ptr<Guard> m_Guard;
};

// Completes when every task has completed: faulted with the first fault, else cancelled
// when any was cancelled.
Task<void> WhenAll(std::vector<Task<void>> tasks);

// The waits a task awaits, resumed by the frame loop (after the components' Update).
// Owned by the frame loop; reached through the container.
class TaskScheduler {
 public:
  explicit TaskScheduler(const Time& time);
  // Tasks still waiting complete as cancelled, their frames freed.
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  struct Wait {
    enum class Kind { Frames, Delay, Until, While };
    Kind kind = Kind::Frames;
    double until = 0.0;
    bool unscaled = false;
    int frames = 1;
    std::function<bool()> predicate;
    CancellationToken token;
  };

  class Awaiter {
   public:
    Awaiter(TaskScheduler& s, Wait w) : m_Scheduler(&s), m_Wait(std::move(w)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    // Rethrows what the wait's predicate threw (the task then faults).
    void await_resume() const {
      if (m_Error) std::rethrow_exception(m_Error);
    }

   private:
    friend class TaskScheduler;
    TaskScheduler* m_Scheduler;
    Wait m_Wait;
    std::exception_ptr m_Error;
  };

  // Every wait ends at a later frame's tick, never in the frame it began. A cancelled token
  // ends the awaiting task as cancelled at the next tick (at once when already cancelled).
  Awaiter NextFrame(CancellationToken token = {});
  Awaiter DelayFrames(int frames, CancellationToken token = {});
  Awaiter Delay(float seconds, bool unscaled = false, CancellationToken token = {});
  Awaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {});
  Awaiter WaitWhile(std::function<bool()> predicate, CancellationToken token = {});

  // Called by the frame loop once a frame.
  void Tick();
  std::size_t PendingCount() const { return m_Entries.size(); }
  const Time& GetTime() const { return m_Time; }

 private:
  struct Entry {
    std::coroutine_handle<> frame;
    Awaiter* awaiter = nullptr;  // lives in the frame
    std::int64_t frameCount = 0;
  };
  void Add(std::coroutine_handle<> h, Awaiter& awaiter);
  bool IsReady(const Entry& e) const;

  const Time& m_Time;
  std::vector<Entry> m_Entries;
  bool m_Dying = false;
};

}  // namespace engine
