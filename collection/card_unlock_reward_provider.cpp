#include "collection/card_unlock_reward_provider.h"

#include "home/i_card_unlock_service.h"

namespace collection {

void UnlockCardRewardProvider::GiveReward(const home::UnlockCardRewardConfig& config,
                                          home::EGameLocation location, int) {
  if (m_Cards.IsCardUnlocked(config.CardId())) return;
  m_Cards.UnlockCard(config.CardId(), location == home::EGameLocation::Shop
                                          ? home::ECardUnlockReason::Purchased
                                          : home::ECardUnlockReason::Cheat);
}

bool UnlockCardRewardProvider::IsOwned(const home::UnlockCardRewardConfig& config) const {
  return m_Cards.IsCardUnlocked(config.CardId());
}

}  // namespace collection
