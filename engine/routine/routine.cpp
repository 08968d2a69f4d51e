/*
 * Runs coroutines in slices, driven by the frame loop. StartState takes over a frame, lists it and
 * runs it to its first wait; await_transform turns what is awaited into a wait record, stored in
 * the routine's state on suspending. In each phase ResumePhase tests these records with IsReady
 * and resumes the routines whose wait is over. Finish is the one place that frees a started frame,
 * and it then resumes the routines waiting on it. Ended entries stay in m_Routines until Compact
 * runs at depth zero.
 */
#include "engine/routine/routine.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {

using detail::RoutineState;
using detail::RoutineWait;
using detail::RoutineWaitKind;

namespace {
// Tolerance for rounding in the clock: a wait until 0.5 is over at 0.4999995, since adding 1e-6
// gives 0.5000005.
constexpr double kTimeEpsilon = 1e-6;

// Blocks of the routines' frames and states that ended, by size class, kept for the next of
// their size. Shared by every thread (behind a spin lock) and never destroyed, so that a
// routine ended by a static's destructor at exit still has it; what it keeps stays reachable.
// Under the address sanitizer a kept block is poisoned: a use after its routine ended is
// still caught.
class BlockPool {
 public:
  static constexpr std::size_t kStep = 64;
  static constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB
  // Further blocks are freed on return, which caps the pool at 64 × 64 × 528 bytes, about 2 MiB.
  static constexpr std::size_t kKeptPerClass = 64;

  void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    void* block = nullptr;
    Lock();
    if (m_Counts[c] > 0) block = m_Blocks[c][--m_Counts[c]];
    Unlock();
    // A new block gets the full size of its class, so that it can later serve any request of that
    // class: 100 bytes fall into class 1 and take 128.
    if (!block) return ::operator new((c + 1) * kStep);
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, (c + 1) * kStep);
#endif
    return block;
  }

  void Give(void* block, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
      Lock();
      const bool kept = m_Counts[c] < kKeptPerClass;
      if (kept) m_Blocks[c][m_Counts[c]++] = block;
      Unlock();
      if (kept) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(block, (c + 1) * kStep);
#endif
        return;
      }
    }
    ::operator delete(block);
  }

 private:
  // Sizes 1 to 64 give class 0, 65 gives 1 and 2048 gives 31; 2049 gives 32, which is not pooled.
  static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
  void Lock() noexcept {
    while (m_Lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  void Unlock() noexcept { m_Lock.clear(std::memory_order_release); }

  std::atomic_flag m_Lock;
  std::array<std::size_t, kClasses> m_Counts{};
  std::array<std::array<void*, kKeptPerClass>, kClasses> m_Blocks{};
};

BlockPool& Blocks() {
  static BlockPool* pool = new BlockPool();
  return *pool;
}

// The routine states' allocator: their blocks come from the pool as well.
template <class T>
struct PooledAllocator {
  using value_type = T;
  PooledAllocator() = default;
  // allocate_shared rebinds the allocator to its own block type and needs this conversion. That
  // block holds state and reference counts together, so it returns to the pool only once the last
  // weak handle is gone.
  template <class U>
  PooledAllocator(const PooledAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Blocks().Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Blocks().Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PooledAllocator<U>&) const noexcept {
    return true;
  }
};

std::string RoutineWhere(const RoutineState* s) {
  if (s && s->hasOwner) {
    if (Component* c = s->owner.Get()) return "routine of '" + c->Name() + "'";
  }
  return "routine";
}
}  // namespace

// --- promise -------------------------------------------------------------------------

void* Routine::promise_type::operator new(std::size_t size) {
  return Blocks().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  Blocks().Give(frame, size);
}

// Once this returns, the coroutine goes to its final suspend point, so Resume finds the handle
// done and calls Finish.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Exception(RoutineWhere(state), e);
  } catch (...) {
    log::UnknownException(RoutineWhere(state));
  }
}

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  state->wait = std::move(wait);
}

namespace {
Routine::WaitAwaiter MakeWait(RoutineState* state, RoutineWaitKind kind) {
  Routine::WaitAwaiter a{state, {}, false};
  a.wait.kind = kind;
  // Timed and predicate waits must see a later frame than this one, so even WaitForSeconds{0} does
  // not end at once.
  a.wait.frame = state->scheduler->GetTime().FrameCount();
  return a;
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return MakeWait(state, RoutineWaitKind::NextFrame);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  auto a = MakeWait(state, RoutineWaitKind::Seconds);
  a.wait.until = state->scheduler->GetTime().TimeSinceStart() + static_cast<double>(w.seconds);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  auto a = MakeWait(state, RoutineWaitKind::SecondsRealtime);
  a.wait.until = state->scheduler->GetTime().UnscaledTime() + static_cast<double>(w.seconds);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  auto a = MakeWait(state, RoutineWaitKind::Until);
  a.wait.predicate = std::move(w.predicate);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
  auto a = MakeWait(state, RoutineWaitKind::While);
  a.wait.predicate = std::move(w.predicate);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
  return MakeWait(state, RoutineWaitKind::EndOfFrame);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
  auto a = MakeWait(state, RoutineWaitKind::FixedUpdate);
  // Counts fixed steps instead of frames: a wait begun when the count is 5 ends in the step that
  // raises it to 6.
  a.wait.frame = state->scheduler->m_FixedSteps;
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
  auto a = MakeWait(state, RoutineWaitKind::Routine);
  std::shared_ptr<RoutineState> o = other.State().lock();
  if (!o || o->done || o.get() == state) {
    a.ready = true;  // nothing to wait for (waiting on itself would never end)
    return a;
  }
  a.wait.other = o;
  // Lets Finish on the other routine resume this one at once. The entry is weak, so a waiter
  // stopped earlier is not kept alive.
  o->waiters.push_back(state->self);
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine&& inner) {
  Component* owner = state->hasOwner ? state->owner.Get() : nullptr;
  // hasOwner is passed beside the pointer so that, with the owner gone, StartState starts nothing
  // instead of running the inner routine without an owner. The empty handle then makes the wait
  // ready, as does an inner routine that ends in its first run.
  RoutineHandle h(state->scheduler->StartState(std::move(inner), owner, state->hasOwner));
  return await_transform(h);
}

// --- scheduler -----------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(const Time& time) : m_Time(time) {}

RoutineScheduler::~RoutineScheduler() {
  // Set before StopAll, so that Finish resumes no waiters and a routine started by a destructor in
  // a freed frame is ended before it runs.
  m_Dying = true;
  StopAll();
  m_Routines.clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  return RoutineHandle(StartState(std::move(routine), owner, owner != nullptr));
}

std::shared_ptr<RoutineState> RoutineScheduler::StartState(Routine routine, Component* owner,
                                                           bool hasOwner) {
  if (!routine.Valid()) return nullptr;
  if (hasOwner && !owner) return nullptr;  // the owner went away: the frame is freed
  auto s = std::allocate_shared<RoutineState>(PooledAllocator<RoutineState>());
  Routine::HandleType h = routine.Release();
  h.promise().state = s.get();
  s->handle = h;
  s->scheduler = this;
  s->self = s;
  s->hasOwner = hasOwner;
  s->owner = owner;
  s->id = ++m_LastId;
  m_Routines.push_back(s);
  if (owner) {
    auto& list = owner->m_Routines;
    // Ended routines are cleared from the owner's list at each start, so the list does not grow
    // over a long life.
    std::erase_if(list, [](const std::weak_ptr<RoutineState>& w) {
      auto l = w.lock();
      return !l || l->done;
    });
    list.push_back(s);
  }
  if (m_Dying) {
    Finish(s);
    return s;
  }
  Resume(s);
  return s;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  std::shared_ptr<RoutineState> s = handle.State().lock();
  if (!s || s->done || s->scheduler != this) return;
  // A frame must not be destroyed while its body runs, so this only leaves a flag for Resume to
  // read at the next suspension. That includes a routine further up the call stack that started
  // the one calling Stop.
  if (s->running) {
    s->stopRequested = true;
    return;
  }
  Finish(s);
}

void RoutineScheduler::StopAll() {
  // Finish can resume waiters, and these can start routines that change m_Routines, so the loop
  // walks a copy.
  auto list = m_Routines;
  for (auto& s : list) {
    if (s->done) continue;
    if (s->running) {
      s->stopRequested = true;
    } else {
      Finish(s);
    }
  }
  if (m_Depth == 0) Compact();
}

std::size_t RoutineScheduler::Count() const {
  std::size_t n = 0;
  for (const auto& s : m_Routines) n += s->done ? 0 : 1;
  return n;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || s->running) return;
  s->running = true;
  s->wait = RoutineWait{};
  // While the depth is above zero no entry is erased, which keeps the indices of an outer
  // ResumePhase valid.
  ++m_Depth;
  s->handle.resume();
  --m_Depth;
  s->running = false;
  if (s->handle.done() || s->stopRequested) {
    Finish(s);
  } else if (s->wait.kind == RoutineWaitKind::Routine) {
    // The awaited routine may have ended in the meantime without us on its list.
    auto o = s->wait.other.lock();
    if (!o || o->done) Resume(s);
  }
  if (m_Depth == 0) Compact();
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& s) {
  if (s->done) return;
  // Marked first because destroying the frame runs its locals' destructors, and these may try to
  // stop this routine again.
  s->done = true;
  std::coroutine_handle<> h = std::exchange(s->handle, {});
  if (h) h.destroy();
  if (m_Dying) return;
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  for (auto& w : waiters) {
    std::shared_ptr<RoutineState> ws = w.lock();
    // A running waiter is left to the check at the end of its own Resume. The next test skips one
    // that has moved on to another wait since it joined the list.
    if (!ws || ws->done || ws->running) continue;
    if (ws->wait.kind != RoutineWaitKind::Routine || ws->wait.other.lock() != s) continue;
    Resume(ws);
  }
}

void RoutineScheduler::Compact() {
  std::erase_if(m_Routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

bool RoutineScheduler::IsReady(RoutineState& s, Phase phase) {
  const RoutineWait& w = s.wait;
  const std::int64_t frame = m_Time.FrameCount();
  switch (w.kind) {
    case RoutineWaitKind::None:
      return false;
    case RoutineWaitKind::NextFrame:
      return phase == Phase::Update && frame > w.frame;
    case RoutineWaitKind::Seconds:
      return phase == Phase::Update && frame > w.frame &&
             m_Time.TimeSinceStart() + kTimeEpsilon >= w.until;
    case RoutineWaitKind::SecondsRealtime:
      return phase == Phase::Update && frame > w.frame &&
             m_Time.UnscaledTime() + kTimeEpsilon >= w.until;
    case RoutineWaitKind::Until:
    case RoutineWaitKind::While: {
      if (phase != Phase::Update || frame <= w.frame) return false;
      const bool value = !w.predicate || w.predicate();
      return w.kind == RoutineWaitKind::Until ? value : !value;
    }
    case RoutineWaitKind::EndOfFrame:
      // No frame test here: a wait begun in this frame's Update ends in the same frame.
      return phase == Phase::EndOfFrame;
    case RoutineWaitKind::FixedUpdate:
      return phase == Phase::FixedUpdate && m_FixedSteps > w.frame;
    case RoutineWaitKind::Routine: {
      auto o = w.other.lock();
      return !o || o->done;
    }
  }
  return false;
}

void RoutineScheduler::ResumePhase(Phase phase) {
  ++m_Depth;
  // Routines started during the loop lie past n; they have already run to their first wait and are
  // first tested in a later phase.
  const std::size_t n = m_Routines.size();
  for (std::size_t i = 0; i < n && i < m_Routines.size(); ++i) {
    // An own reference, because a routine started during Resume can make the vector move its
    // storage.
    std::shared_ptr<RoutineState> s = m_Routines[i];
    if (s->done || s->running) continue;
    // Tested before the wait, so that a predicate that uses a destroyed owner is not called.
    if (s->hasOwner && !s->owner.IsAlive()) {
      Finish(s);
      continue;
    }
    bool ready = false;
    try {
      ready = IsReady(*s, phase);
    } catch (const std::exception& e) {
      log::Exception(RoutineWhere(s.get()) + " wait condition", e);
      Finish(s);
      continue;
    } catch (...) {
      log::UnknownException(RoutineWhere(s.get()) + " wait condition");
      Finish(s);
      continue;
    }
    if (ready) Resume(s);
  }
  --m_Depth;
  if (m_Depth == 0) Compact();
}

void RoutineScheduler::ResumeFixedUpdate() {
  ++m_FixedSteps;
  ResumePhase(Phase::FixedUpdate);
}
void RoutineScheduler::ResumeUpdate() {
  ResumePhase(Phase::Update);
}
void RoutineScheduler::ResumeEndOfFrame() {
  ResumePhase(Phase::EndOfFrame);
}

}  // namespace engine
