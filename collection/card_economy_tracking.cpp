/*
 * Turns card economy events into calls on the economy tracking, dropping each one when that
 * pointer is null. Duplicates gained and duplicates spent both go through TrackTransaction and
 * differ in the sign of the amount, while coin payments use the tracking's own TrackCardUpgrade.
 */
#include "collection/card_economy_tracking.h"

#include <optional>

#include "foundation/tracking/i_economy_tracking.h"

namespace collection {

const char* CardEconomyTracking::Placement(game::CardCollectionSource source) {
  switch (source) {
    case game::CardCollectionSource::EndLevelSequence: return "level_end";
    case game::CardCollectionSource::ArmoryRv: return "card_rv";
    case game::CardCollectionSource::SeedingFromMigratingFromRandomCardToStackableSystem: return "seeding";
    case game::CardCollectionSource::Iap: return "iap";
    case game::CardCollectionSource::Cheating: return "cheating";
    case game::CardCollectionSource::Season: return "season";
  }
  // Reached by a value that matches no case, such as an integer cast to the enum. The switch has
  // no default, so a compiler can still warn about an unhandled enumerator.
  return "not_supported_placement";
}

void CardEconomyTracking::TrackCardCollection(const std::string& item, int amount, int newCount,
                                              game::CardCollectionSource source) {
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
  // Spending is sent as a negative amount beside the balance left, so consumed is passed positive:
  // 20 consumed with 5 left sends -20 and 5.
  m_Economy->TrackTransaction("unit_upgrade", std::nullopt, item, -consumed, left, std::nullopt);
}

}  // namespace collection
