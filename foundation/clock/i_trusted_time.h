#pragma once
// A server-corrected Unix clock, for timestamps that must not depend on the device's clock.

#include <cstdint>

namespace foundation {

class ITrustedTime {
 public:
  virtual ~ITrustedTime() = default;
  // Whole Unix seconds.
  virtual std::int64_t Timestamp() const = 0;
};

}  // namespace foundation
