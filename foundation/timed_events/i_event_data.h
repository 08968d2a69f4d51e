#pragma once
// The saved record of a timed event's current occurrence. Every implementation saves its
// record after each set, so every state change of the life cycle is persisted.

#include <cstdint>

#include "foundation/clock/date_time.h"
#include "foundation/timed_events/event_state.h"

namespace foundation {

class IEventData {
 public:
  virtual ~IEventData() = default;
  // The occurrence's identifier; 0 while none has been drawn.
  virtual std::int64_t EventId() const = 0;
  virtual void SetEventId(std::int64_t id) = 0;
  virtual EventState State() const = 0;
  virtual void SetState(EventState state) = 0;
  virtual foundation::LocalDateTime StartingTime() const = 0;
  virtual void SetStartingTime(foundation::LocalDateTime time) = 0;
  virtual float EventDurationInHours() const = 0;
  virtual void SetEventDurationInHours(float hours) = 0;
};

}  // namespace foundation
