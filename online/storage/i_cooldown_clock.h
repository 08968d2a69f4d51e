#pragma once
// Whole seconds of a clock that only goes forward, for the storage's cooldowns: the trusted
// wall clock may step back or jump ahead when the server corrects it, which would hold a key
// back for hours or let it through at once.

#include <chrono>
#include <cstdint>

namespace online {

class ICooldownClock {
 public:
  virtual ~ICooldownClock() = default;
  virtual std::int64_t Seconds() const = 0;
};

class SteadyCooldownClock final : public ICooldownClock {
 public:
  std::int64_t Seconds() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace online
