#include "collection/card_economy_tracking.h"

#include <optional>

#include "foundation/tracking/i_economy_tracking.h"

namespace collection {

const char* CardEconomyTracking::Placement(CardCollectionSource source) {
  switch (source) {
    case CardCollectionSource::EndLevelSequence: return "level_end";
    case CardCollectionSource::ArmoryRv: return "card_rv";
    case CardCollectionSource::SeedingFromMigratingFromRandomCardToStackableSystem: return "seeding";
    case CardCollectionSource::Iap: return "iap";
    case CardCollectionSource::Cheating: return "cheating";
    case CardCollectionSource::Season: return "season";
  }
  return "not_supported_placement";
}

void CardEconomyTracking::TrackCardCollection(const std::string& item, int amount, int newCount,
                                              CardCollectionSource source) {
  if (!m_Economy) return;
  m_Economy->TrackTransaction(Placement(source), std::nullopt, item, amount, newCount,
                              std::nullopt);
}

void CardEconomyTracking::TrackCardUpgrade(const std::string& cardTrackingName, int coins,
                                           int coinsLeft) {
  if (m_Economy) m_Economy->TrackCardUpgrade(cardTrackingName, coins, coinsLeft);
}

void CardEconomyTracking::TrackCardConsumption(const std::string& item, int consumed, int left) {
  if (!m_Economy) return;
  m_Economy->TrackTransaction("unit_upgrade", std::nullopt, item, -consumed, left, std::nullopt);
}

}  // namespace collection
