#pragma once
// Coins, the game's only soft currency: the balance and its one change event.

#include <cstdint>
#include <limits>

#include "engine/event.h"

namespace home {

class ICurrencyManager {
 public:
  virtual ~ICurrencyManager() = default;
  virtual std::int32_t Coins() const = 0;
  // Adds min(coins, int32 max − balance) when that amount is above 0; nothing otherwise.
  virtual void AddCoins(std::int32_t coins) = 0;
  virtual void RemoveCoins(std::int32_t coins) = 0;
  // Raised after every accepted change of the balance.
  engine::Event<void()> OnCoinsChanged;
};

// A balance held in memory, for tools and tests until the record-backed manager is bound.
class InMemoryCurrencyManager final : public ICurrencyManager {
 public:
  explicit InMemoryCurrencyManager(std::int32_t coins = 0) : m_Coins(coins) {}
  std::int32_t Coins() const override { return m_Coins; }
  void AddCoins(std::int32_t coins) override {
    const std::int32_t room = std::numeric_limits<std::int32_t>::max() - m_Coins;
    const std::int32_t amount = coins < room ? coins : room;
    if (amount <= 0) return;
    m_Coins += amount;
    OnCoinsChanged.Invoke();
  }
  void RemoveCoins(std::int32_t coins) override {
    m_Coins -= coins;
    OnCoinsChanged.Invoke();
  }

 private:
  std::int32_t m_Coins;
};

}  // namespace home
