#pragma once
// The economy analytics of cards (item transactions of duplicates gained and spent, coins paid
// for levels). The analytics service implements it; without one nothing is reported.

#include <string>

#include "game/economy/card_type.h"

namespace collection {

class ICardEconomyTracking {
 public:
  virtual ~ICardEconomyTracking() = default;
  // Duplicates gained: the card's item, the amount, the count now held, the source.
  virtual void TrackCardCollection(const std::string& item, int amount, int newCount,
                                   game::CardCollectionSource source) = 0;
  // Coins paid towards a card's level, with the coins left.
  virtual void TrackCardUpgrade(const std::string& cardTrackingName, int coins, int coinsLeft) = 0;
  // Duplicates consumed by a level-up, with the duplicates left.
  virtual void TrackCardConsumption(const std::string& item, int consumed, int left) = 0;
};

}  // namespace collection
