#pragma once
// Item transactions of the economy (coins seeded, earned, spent) as analytics events.

#include <string>

namespace foundation {

class IEconomyTracking {
 public:
  virtual ~IEconomyTracking() = default;
  // The starting coins of a new player (placement "seeding", item "coins").
  virtual void TrackCoinsSeeding(int amount) = 0;
  // One item transaction: where it happened, the item, the signed amount gained and the balance
  // after it. Features name their own placements ("diorama_repair", "building_complete").
  virtual void TrackItemTransaction(const std::string& /*placement*/, const std::string& /*item*/,
                                    int /*amount*/, int /*finalBalance*/) {}
};

}  // namespace foundation
