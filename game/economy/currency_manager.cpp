/*
 * Applies the shared balance rules to the player record's coins and announces accepted changes.
 */
#include "game/economy/currency_manager.h"

#include "foundation/save/player_data.h"

namespace game {

std::int32_t CurrencyManager::Coins() const {
  return m_PlayerData.Coins();
}

void CurrencyManager::AddCoins(std::int32_t coins) {
  std::int32_t amount = 0;
  // Near the cap only the remaining room is added: 2147483640 plus 100 adds 7.
  if (!detail::CoinsToAdd(Coins(), coins, amount)) return;
  SetCoins(Coins() + amount);
}

void CurrencyManager::RemoveCoins(std::int32_t coins) {
  std::int32_t value = 0;
  if (!detail::BalanceAfterRemoval(Coins(), coins, value)) return;
  SetCoins(value);
}

void CurrencyManager::SetCoins(std::int32_t value) {
  // Written first, so listeners run after the update.
  m_PlayerData.SetCoins(value);
  OnCoinsChanged.Invoke();
}

}  // namespace game
