#pragma once
// The game clock of event tests, set by the test: Now() is read once per Tick of the provider,
// as in the game.

#include <chrono>

#include "foundation/clock/date_time_provider.h"

namespace events::test_support {

using namespace std::chrono;
using foundation::LocalDateTime;

inline LocalDateTime At(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
  return LocalDateTime(local_days{year{y} / month{m} / day{d}}) + hours(hour) + minutes(minute);
}

struct FakeClock {
  LocalDateTime now = At(2024, 1, 1);
  foundation::DateTimeProvider provider{[this] { return now; }};
  void Set(LocalDateTime t) {
    now = t;
    provider.Tick();
  }
};

}  // namespace events::test_support
