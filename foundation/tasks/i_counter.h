#pragma once
// The measuring half of a task: counts one kind of game event while its owner's gate allows.

#include <functional>

#include "engine/event.h"

namespace foundation {

class ICounter {
 public:
  using Gate = std::function<bool()>;
  virtual ~ICounter() = default;

  virtual int Count() const = 0;
  // The owner's gate; the counter counts only while it answers true (never without one).
  virtual void SetCanProgress(Gate gate) = 0;
  // Sets the count without raising anything (restoring, resetting, forcing completion).
  virtual void OverrideCount(int count) = 0;

  // Raised after every increase.
  engine::Event<void()> OnCounterProgress;
};

}  // namespace foundation
