#pragma once
// Where the current occurrence of a timed event stands. Stored in the event's record as its
// integer value, so a record may hold a value outside the list (a corrupt or newer save).

#include <cstdint>

namespace foundation {

enum class EventState : std::int32_t {
  // No occurrence is announced; the next one lies beyond the anticipation window.
  NoEvent = 0,
  // The next occurrence is announced and has not started (or has, and the tick has not run).
  AnticipationTime = 1,
  EventRunningWithoutPlayer = 2,
  PlayerInEvent = 3,
  // The occurrence the player took part in is over; its reward waits to be claimed.
  ExistRewardNotClaimed = 4,
  // The player asked to join and the derived manager waits for an outside answer.
  PendingTime = 5,
};

inline bool IsKnownEventState(EventState state) {
  const auto v = static_cast<std::int32_t>(state);
  return v >= 0 && v <= 5;
}

}  // namespace foundation
