/*
 * Sends the two collection events, each as a flat map of strings under the event's name. Both
 * carry the same context, the diorama's index and type and the progression level, read at the
 * moment of sending, so an event describes the state after whatever the caller has already
 * changed.
 */
#include "collection/armory_tracking.h"

#include <map>

#include "collection/i_armory_base_progress.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/progress/i_progression_manager.h"

namespace collection {

// Numbers are sent as text, and all three cost fields go out whichever way the upgrade was paid.
// With cardLevel 5, cost 200 and wasUpgradedWithRv false, the event has upgrade_level "5",
// upgrade_type "coins" and cost "200", beside the RV count the caller passed.
void ArmoryTracking::TrackCardUpgrade(const std::string& cardTracking, game::CardType cardType,
                                      int cardLevel, bool wasUpgradedWithRv, int cost,
                                      int requiredCardsToLevelUp, int rvsUsedToLevelUp) {
  if (!m_TrackingManager) return;
  std::map<std::string, std::string> p{
      {"unit", cardTracking},
      {"unit_type", game::CardTypeName(cardType)},
      {"upgrade_level", std::to_string(cardLevel)},
      {"upgrade_type", wasUpgradedWithRv ? "rv" : "coins"},
      {"cost", std::to_string(cost)},
      {"cost_rvs", std::to_string(rvsUsedToLevelUp)},
      {"cost_cards", std::to_string(requiredCardsToLevelUp)},
      {"diorama_index",
       std::to_string(m_DioramaProgressData ? m_DioramaProgressData->DioramaIndex() : 0)},
      {"diorama_type", m_DioramaProgressData ? m_DioramaProgressData->DioramaType() : ""},
      {"level", std::to_string(m_ProgressionManager ? m_ProgressionManager->Level() : 0)}};
  m_TrackingManager->TrackCustomEvent("unit_upgrade", p);
}

void ArmoryTracking::TrackAllCardsMaxUpgrade() {
  if (!m_TrackingManager) return;
  std::map<std::string, std::string> p{
      {"diorama_index",
       std::to_string(m_DioramaProgressData ? m_DioramaProgressData->DioramaIndex() : 0)},
      {"diorama_type", m_DioramaProgressData ? m_DioramaProgressData->DioramaType() : ""},
      {"level", std::to_string(m_ProgressionManager ? m_ProgressionManager->Level() : 0)}};
  m_TrackingManager->TrackCustomEvent("max_unit_upgrade", p);
}

}  // namespace collection
