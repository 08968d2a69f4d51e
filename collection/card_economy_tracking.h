#pragma once
// The cards' economy analytics on the game's economy tracking: duplicates gained (placement by
// their source), duplicates spent on a level-up and coins paid towards a level ("unit_upgrade",
// with the card's tracking name as sub-placement). Without an economy tracking nothing is sent.

#include "collection/i_card_economy_tracking.h"

namespace foundation {
class IEconomyTracking;
}

namespace collection {

class CardEconomyTracking final : public ICardEconomyTracking {
 public:
  explicit CardEconomyTracking(foundation::IEconomyTracking* economy) : m_Economy(economy) {}

  void TrackCardCollection(const std::string& item, int amount, int newCount,
                           game::CardCollectionSource source) override;
  void TrackCardUpgrade(const std::string& cardTrackingName, int coins, int coinsLeft) override;
  void TrackCardConsumption(const std::string& item, int consumed, int left) override;

  // The placement of duplicates gained from a source; "not_supported_placement" for a value
  // outside the known sources.
  static const char* Placement(game::CardCollectionSource source);

 private:
  foundation::IEconomyTracking* m_Economy;
};

}  // namespace collection
