#pragma once
// The coin balance of the player's core record: the one place that changes it.

#include "game/economy/i_currency_manager.h"

namespace foundation {
class PlayerData;
}

namespace game {

class CurrencyManager final : public ICurrencyManager {
 public:
  explicit CurrencyManager(foundation::PlayerData& playerData) : m_PlayerData(playerData) {}

  std::int32_t Coins() const override;
  void AddCoins(std::int32_t coins) override;
  void RemoveCoins(std::int32_t coins) override;

 private:
  void SetCoins(std::int32_t value);

  foundation::PlayerData& m_PlayerData;
};

}  // namespace game
