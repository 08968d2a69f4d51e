#pragma once
// Item transactions of the economy (coins seeded, earned, spent) as analytics events.

#include <string>

namespace foundation {

class IEconomyTracking {
 public:
  virtual ~IEconomyTracking() = default;
  // The starting coins of a new player (placement "seeding", item "coins").
  virtual void TrackCoinsSeeding(int amount) = 0;
};

}  // namespace foundation
