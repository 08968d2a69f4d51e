#pragma once
// Coins, the game's only soft currency: the balance and its one change event.

#include <cstdint>
#include <string>

#include "engine/event.h"
#include "engine/log/log.h"
#include "game/economy/economy_math.h"

namespace game {

class ICurrencyManager {
 public:
  virtual ~ICurrencyManager() = default;
  virtual std::int32_t Coins() const = 0;
  // Adds min(coins, int32 max − balance) when that amount is above 0; nothing otherwise.
  virtual void AddCoins(std::int32_t coins) = 0;
  // Takes a price off the balance; a price above the balance is refused (logged).
  virtual void RemoveCoins(std::int32_t coins) = 0;
  // Raised after every accepted change of the balance.
  engine::Event<void()> OnCoinsChanged;
};

namespace detail {
// The balance rules shared by every implementation: the new balance of an add, or none.
inline bool CoinsToAdd(std::int32_t balance, std::int32_t coins, std::int32_t& added) {
  const std::int64_t room = kMaxBalance - balance;
  const std::int64_t amount = coins < room ? coins : room;
  if (amount <= 0) return false;
  added = static_cast<std::int32_t>(amount);
  return true;
}
// The balance after a removal, or false (logged) when it would be negative.
inline bool BalanceAfterRemoval(std::int32_t balance, std::int32_t coins, std::int32_t& result) {
  const std::int64_t value = static_cast<std::int64_t>(balance) - coins;
  if (value < 0) {
    engine::log::Error(
        "Trying to set coins to a negative value when it isn't possible: {} (Parameter 'coins')",
        value);
    return false;
  }
  result = ClampBalance(value);
  return true;
}
}  // namespace detail

// A balance held in memory, for tools and tests until the record-backed manager is bound.
class InMemoryCurrencyManager final : public ICurrencyManager {
 public:
  explicit InMemoryCurrencyManager(std::int32_t coins = 0) : m_Coins(ClampBalance(coins)) {}
  std::int32_t Coins() const override { return m_Coins; }
  void AddCoins(std::int32_t coins) override {
    std::int32_t amount = 0;
    if (!detail::CoinsToAdd(m_Coins, coins, amount)) return;
    m_Coins += amount;
    OnCoinsChanged.Invoke();
  }
  void RemoveCoins(std::int32_t coins) override {
    std::int32_t value = 0;
    if (!detail::BalanceAfterRemoval(m_Coins, coins, value)) return;
    m_Coins = value;
    OnCoinsChanged.Invoke();
  }

 private:
  std::int32_t m_Coins;
};

}  // namespace game
