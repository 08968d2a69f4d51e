#pragma once
// A unit of work that the screen queue runs one at a time, lowest priority value first.

#include "engine/event.h"

namespace foundation {

class IQueueableTask {
 public:
  virtual ~IQueueableTask() = default;
  virtual int Priority() const = 0;
  virtual void Execute() = 0;
  // Raised with the task itself when it has finished.
  engine::Event<void(IQueueableTask*)> OnComplete;
};

}  // namespace foundation
