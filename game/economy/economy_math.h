#pragma once
// Balances (coins, stars, building resources) are 32-bit counts that never go below 0. Sums and
// products are taken in 64 bits and brought back into [0, int32 max] here, so no operation on a
// balance can overflow.

#include <cstdint>
#include <limits>

namespace game {

inline constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();

inline std::int32_t ClampBalance(std::int64_t value) {
  if (value < 0) return 0;
  if (value > kMaxBalance) return static_cast<std::int32_t>(kMaxBalance);
  return static_cast<std::int32_t>(value);
}

// a × b in 64 bits, saturated to the 32-bit range (signs kept).
inline std::int32_t SaturatingProduct(std::int32_t a, std::int32_t b) {
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  if (p > kMaxBalance) return static_cast<std::int32_t>(kMaxBalance);
  if (p < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(p);
}

}  // namespace game
