/*
 * Parks suspended tasks until a frame count, a time or a predicate lets them go on. Awaiting one
 * of the scheduler's awaiters puts the coroutine frame in m_Entries with a pointer to the awaiter.
 * Tick destroys the frames whose token is cancelled, resumes those whose wait is over and keeps
 * the rest. The scheduler owns a frame while it is listed, and its destructor frees those left.
 */
#include "engine/routine/task.h"

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {

namespace detail {
void LogTaskException(const char* where, const std::exception_ptr& e) {
  if (!e) return;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    log::Exception(where, ex);
  } catch (...) {
    log::UnknownException(where);
  }
}
}  // namespace detail

Task<void> WhenAll(std::vector<Task<void>> tasks) {
  if (tasks.empty()) return CompletedTask();
  struct Shared {
    TaskCompletionSource<void> source;
    std::size_t remaining = 0;
    std::exception_ptr firstError;
    bool canceled = false;
  };
  auto shared = std::make_shared<Shared>();
  // The full count is set before a continuation is attached, so a task that reports at once cannot
  // bring it to zero early.
  shared->remaining = tasks.size();
  Task<void> result = shared->source.GetTask();
  for (const Task<void>& t : tasks) {
    t.ContinueWith([shared](const Task<void>& done) {
      if (done.IsFaulted() && !shared->firstError) shared->firstError = done.Exception();
      if (done.IsCanceled()) shared->canceled = true;
      // The result waits for the last task even after a failure, and an error wins over a
      // cancellation: with one task failed, one cancelled and one done, the count goes 3, 2, 1, 0
      // and the result is faulted.
      if (--shared->remaining > 0) return;
      if (shared->firstError) {
        shared->source.TrySetException(shared->firstError);
      } else if (shared->canceled) {
        shared->source.TrySetCanceled();
      } else {
        shared->source.TrySetResult();
      }
    });
  }
  return result;
}

TaskScheduler::TaskScheduler(const Time& time) : m_Time(time) {}

TaskScheduler::~TaskScheduler() {
  m_Dying = true;
  // Freeing a frame completes its task as cancelled; callbacks may queue more work, which is
  // freed at once while dying.
  while (!m_Entries.empty()) {
    auto entries = std::move(m_Entries);
    m_Entries.clear();
    for (Entry& e : entries) {
      if (e.frame) e.frame.destroy();
    }
  }
}

bool TaskScheduler::Awaiter::await_suspend(std::coroutine_handle<> h) {
  if (m_Wait.token.IsCancellationRequested() || m_Scheduler->m_Dying) {
    // Nothing of this awaiter may be touched once its frame is gone.
    h.destroy();
    // True means suspended; false would resume the frame just destroyed.
    return true;
  }
  m_Scheduler->Add(h, *this);
  return true;
}

void TaskScheduler::Add(std::coroutine_handle<> h, Awaiter& awaiter) {
  // The awaiter lives in the suspended frame, so the pointer holds until that frame is resumed or
  // destroyed.
  m_Entries.push_back(Entry{h, &awaiter, m_Time.FrameCount()});
}

TaskScheduler::Awaiter TaskScheduler::NextFrame(CancellationToken token) {
  return DelayFrames(1, std::move(token));
}

TaskScheduler::Awaiter TaskScheduler::DelayFrames(int frames, CancellationToken token) {
  Wait w;
  w.kind = Wait::Kind::Frames;
  // With 3, a wait begun in frame 10 is over in frame 13; zero and negative counts act like 1.
  w.frames = frames < 1 ? 1 : frames;
  w.token = std::move(token);
  return Awaiter(*this, std::move(w));
}

TaskScheduler::Awaiter TaskScheduler::Delay(float seconds, bool unscaled, CancellationToken token) {
  Wait w;
  w.kind = Wait::Kind::Delay;
  w.unscaled = unscaled;
  // The deadline is fixed when Delay is called, not when it is awaited: at 12.0, 1.5 seconds gives
  // 13.5. A negative time counts as 0.
  w.until = (unscaled ? m_Time.UnscaledTime() : m_Time.TimeSinceStart()) +
            static_cast<double>(seconds < 0.0f ? 0.0f : seconds);
  w.token = std::move(token);
  return Awaiter(*this, std::move(w));
}

TaskScheduler::Awaiter TaskScheduler::WaitUntil(std::function<bool()> predicate,
                                                CancellationToken token) {
  Wait w;
  w.kind = Wait::Kind::Until;
  w.predicate = std::move(predicate);
  w.token = std::move(token);
  return Awaiter(*this, std::move(w));
}

TaskScheduler::Awaiter TaskScheduler::WaitWhile(std::function<bool()> predicate,
                                                CancellationToken token) {
  Wait w;
  w.kind = Wait::Kind::While;
  w.predicate = std::move(predicate);
  w.token = std::move(token);
  return Awaiter(*this, std::move(w));
}

bool TaskScheduler::IsReady(const Entry& e) const {
  const Wait& w = e.awaiter->m_Wait;
  const std::int64_t frame = m_Time.FrameCount();
  // Keeps a wait from ending in the frame it began, even if Tick is called again in that frame.
  if (frame <= e.frameCount) return false;
  switch (w.kind) {
    case Wait::Kind::Frames:
      return frame - e.frameCount >= w.frames;
    case Wait::Kind::Delay: {
      const double now = w.unscaled ? m_Time.UnscaledTime() : m_Time.TimeSinceStart();
      return now + 1e-6 >= w.until;
    }
    case Wait::Kind::Until:
      return !w.predicate || w.predicate();
    case Wait::Kind::While:
      return !w.predicate || !w.predicate();
  }
  return true;
}

void TaskScheduler::Tick() {
  // Resumed bodies add new waits to m_Entries while the loop runs, so it works on its own list.
  std::vector<Entry> entries = std::move(m_Entries);
  m_Entries.clear();
  std::vector<Entry> keep;
  keep.reserve(entries.size());
  for (Entry& e : entries) {
    if (e.awaiter->m_Wait.token.IsCancellationRequested()) {
      // Cancelled: the task ends as cancelled without running any more of its body.
      std::coroutine_handle<> f = std::exchange(e.frame, {});
      f.destroy();
      continue;
    }
    bool ready = false;
    try {
      ready = IsReady(e);
    } catch (...) {
      // A throwing predicate counts as ready; its exception is left in the awaiter before the
      // frame is resumed.
      e.awaiter->m_Error = std::current_exception();
      ready = true;
    }
    if (ready) {
      // The resumed body may run to its end and free the frame, so the handle is cleared first and
      // the awaiter is not touched afterwards.
      std::exchange(e.frame, {}).resume();
    } else {
      keep.push_back(e);
    }
  }
  // Waits added while resuming go after the ones kept, in the order they were made.
  keep.insert(keep.end(), m_Entries.begin(), m_Entries.end());
  m_Entries = std::move(keep);
}

}  // namespace engine
