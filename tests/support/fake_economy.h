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
//
// Both can note their calls in one journal that a test shares with its other doubles, so that
// the order of a payment, a grant and a save can be asserted as one list:
//
//   std::vector<std::string> journal;
//   test_support::FakeRewards rewards{journal};  // "grant 5 x2": amount and multiplier
//   wallet.journal = &journal;                   // "coins +20", "coins -15": every call
//   ... save.journal = &journal; ...
//   EXPECT_EQ(journal, (std::vector<std::string>{"coins -15", "save", "grant 5 x2"}));
//
// A rewards fake with `forwardTo` hands every call on to that manager (a real one with its
// providers) once it is noted.

#include <cstdint>
#include <functional>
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
    if (journal) journal->push_back("coins +" + std::to_string(amount));
    std::int32_t added = 0;
    if (!game::detail::CoinsToAdd(coins, amount, added)) return;
    coins += added;
    OnCoinsChanged.Invoke();
  }
  void RemoveCoins(std::int32_t amount) override {
    if (journal) journal->push_back("coins -" + std::to_string(amount));
    std::int32_t balance = 0;
    if (refuse || !game::detail::BalanceAfterRemoval(coins, amount, balance)) return;
    coins = balance;
    OnCoinsChanged.Invoke();
  }

  std::int32_t coins;
  bool refuse = false;
  // The amount of every AddCoins call, accepted or not, in order.
  std::vector<std::int32_t> addCalls;
  // Where every call, accepted or not, is noted too (none: not noted).
  std::vector<std::string>* journal = nullptr;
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

  FakeRewards() = default;
  explicit FakeRewards(std::vector<std::string>& journal) : journal(&journal) {}

  using game::IRewardsManager::GiveReward;
  void GiveReward(const game::IRewardConfig& config, game::EGameLocation location,
                  int rewardMultiplier) override {
    given.push_back(
        {config.TypeName(), config.RewardType(), config.Amount(), location, rewardMultiplier});
    if (journal) {
      journal->push_back("grant " + std::to_string(config.Amount()) + " x" +
                         std::to_string(rewardMultiplier));
    }
    if (onGiven) onGiven(given.back());
    if (forwardTo) forwardTo->GiveReward(config, location, rewardMultiplier);
  }
  bool IsOwned(const game::IRewardConfig& config) const override {
    return owned.count(&config) > 0 || (forwardTo && forwardTo->IsOwned(config));
  }
  // Keeps the provider (a test may call it) and accepts it; with `forwardTo`, hands it on.
  bool AddProvider(std::unique_ptr<game::IRewardProvider> provider) override {
    if (forwardTo) return forwardTo->AddProvider(std::move(provider));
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
  // Where every grant is noted too, as "grant <amount> x<multiplier>" (none: not noted).
  std::vector<std::string>* journal = nullptr;
  // Called at every grant once it is noted: a test reads there what held at that moment.
  std::function<void(const Grant&)> onGiven;
  // The manager every call is handed on to (none: grants are only noted).
  game::IRewardsManager* forwardTo = nullptr;
};

}  // namespace test_support
