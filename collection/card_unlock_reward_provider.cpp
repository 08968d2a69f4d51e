/*
 * Grants a card by unlocking it through the card service, which is also what answers whether the
 * card is owned.
 */
#include "collection/card_unlock_reward_provider.h"

#include "game/rewards/i_card_unlock_service.h"

namespace collection {

void UnlockCardRewardProvider::GiveReward(const game::UnlockCardRewardConfig& config,
                                          game::EGameLocation location, int) {
  // Without this return, a card given twice would reach UnlockCard again, possibly with a
  // different reason.
  if (m_Cards.IsCardUnlocked(config.CardId())) return;
  m_Cards.UnlockCard(config.CardId(), location == game::EGameLocation::Shop
                                          ? game::ECardUnlockReason::Purchased
                                          : game::ECardUnlockReason::Cheat);
}

bool UnlockCardRewardProvider::IsOwned(const game::UnlockCardRewardConfig& config) const {
  return m_Cards.IsCardUnlocked(config.CardId());
}

}  // namespace collection
