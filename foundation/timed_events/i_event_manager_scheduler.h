#pragma once
// Places the next occurrence of a timed event: when its task completes, the record holds the
// occurrence's StartingTime, EventDurationInHours and a State of NoEvent or AnticipationTime.
// The calendar schedulers complete at once; one that asks a server completes on its answer.

#include "engine/routine/task.h"

namespace foundation {

class IEventManagerScheduler {
 public:
  virtual ~IEventManagerScheduler() = default;
  virtual engine::Task<void> InitializeDateEventData() = 0;
};

}  // namespace foundation
