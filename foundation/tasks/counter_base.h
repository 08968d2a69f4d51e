#pragma once
// What every counter shares. The concrete counters live with the part whose events they count
// and are registered with the counter factory; each subscribes at construction and
// unsubscribes when destroyed.

#include <memory>
#include <utility>

#include "engine/log/log.h"
#include "foundation/tasks/event_subscription.h"
#include "foundation/tasks/i_counter.h"

namespace foundation {

class CounterBase : public ICounter {
 public:
  ~CounterBase() override = default;

  int Count() const override { return m_Count; }
  void SetCanProgress(Gate gate) override { m_CanProgress = std::move(gate); }
  void OverrideCount(int count) override { m_Count = count; }

 protected:
  // Ignored for amounts of 0 or less, without a gate, or while the gate answers false. The gate
  // may reset the count before answering; the increase is then added to the reset count.
  void IncrementCount(int advanceAmount);

 private:
  int m_Count = 0;
  Gate m_CanProgress;
};

// A counter whose event source is not part of this game run: it never counts.
class CounterWithoutSource final : public CounterBase {};

// The counter T over its event source, or, when the source is not part of this run (null), one
// that never counts, with a warning naming the source.
template <class T, class Source, class... Args>
std::unique_ptr<ICounter> MakeCounter(Source* source, const char* what, Args&&... args) {
  if (!source) {
    engine::log::Warning("{} is not available in this game: the counter never counts", what);
    return std::make_unique<CounterWithoutSource>();
  }
  return std::make_unique<T>(*source, std::forward<Args>(args)...);
}

}  // namespace foundation
