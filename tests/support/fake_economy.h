#pragma once
// The economy as tests see it: a wallet held in memory and a rewards manager that records what
// it was asked to grant.
//
//   test_support::FakeWallet wallet(100);
//   test_support::FakeRewards rewards;
//   rewards.owned.insert(&someConfig);           // IsOwned answers true for it
//   ... run the code under test ...
//   EXPECT_EQ(wallet.coins, 40);
//   EXPECT_EQ(rewards.given.at(0).amount, 5);
//
// The wallet keeps the real balance rules (an add is capped at the largest balance and ignored
// at 0 or below, a removal above the balance is refused) and raises OnCoinsChanged after every
// accepted change; `refuse` refuses every removal, as a failing payment would.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/economy/i_currency_manager.h"
#include "game/rewards/i_rewards_manager.h"

namespace test_support {

class FakeWallet final : public game::ICurrencyManager {
 public:
  explicit FakeWallet(std::int32_t startCoins = 0) : coins(startCoins) {}

  std::int32_t Coins() const override { return coins; }
  void AddCoins(std::int32_t amount) override {
    addCalls.push_back(amount);
    std::int32_t added = 0;
    if (!game::detail::CoinsToAdd(coins, amount, added)) return;
    coins += added;
    OnCoinsChanged.Invoke();
  }
  void RemoveCoins(std::int32_t amount) override {
    std::int32_t balance = 0;
    if (refuse || !game::detail::BalanceAfterRemoval(coins, amount, balance)) return;
    coins = balance;
    OnCoinsChanged.Invoke();
  }

  std::int32_t coins;
  bool refuse = false;
  // The amount of every AddCoins call, accepted or not, in order.
  std::vector<std::int32_t> addCalls;
};

class FakeRewards final : public game::IRewardsManager {
 public:
  struct Grant {
    std::string typeName;
    game::ERewardConfigType type;
    int amount;
    game::EGameLocation location;
    int multiplier;
  };

  using game::IRewardsManager::GiveReward;
  void GiveReward(const game::IRewardConfig& config, game::EGameLocation location,
                  int rewardMultiplier) override {
    given.push_back(
        {config.TypeName(), config.RewardType(), config.Amount(), location, rewardMultiplier});
  }
  bool IsOwned(const game::IRewardConfig& config) const override {
    return owned.count(&config) > 0;
  }
  // Keeps the provider (a test may call it) and accepts it.
  bool AddProvider(std::unique_ptr<game::IRewardProvider> provider) override {
    providers.push_back(std::move(provider));
    return true;
  }

  // The amounts granted, in order.
  std::vector<int> Amounts() const {
    std::vector<int> amounts;
    for (const Grant& g : given) amounts.push_back(g.amount);
    return amounts;
  }

  std::vector<Grant> given;
  std::set<const game::IRewardConfig*> owned;
  std::vector<std::unique_ptr<game::IRewardProvider>> providers;
};

}  // namespace test_support
