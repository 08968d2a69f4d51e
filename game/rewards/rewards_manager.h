#pragma once
// The rewards dispatcher and the providers of coins, stars and card unlocks. The other kinds'
// providers come with their features, which add them with AddProvider (shields with PvP).

#include <map>
#include <memory>
#include <typeindex>

#include "engine/di/container.h"
#include "game/economy/i_stars_manager.h"
#include "game/rewards/i_rewards_manager.h"

namespace game {

class ICardUnlockService;
class ICurrencyManager;

class RewardsManager final : public IRewardsManager, public engine::di::IInitializable {
 public:
  // Without a container nothing is created at Initialize; providers are added by hand.
  explicit RewardsManager(engine::di::Container* instantiator = nullptr)
      : m_Instantiator(instantiator) {}

  // Creates the providers whose services the container holds: coins, stars, card unlock.
  // Rewards must not be given before.
  void Initialize() override;
  bool AddProvider(std::unique_ptr<IRewardProvider> provider) override;
  using IRewardsManager::GiveReward;
  // A config of a class with no provider grants nothing (logged).
  void GiveReward(const IRewardConfig& config, EGameLocation location,
                  int rewardMultiplier) override;
  bool IsOwned(const IRewardConfig& config) const override;

 private:
  IRewardProvider* Find(const IRewardConfig& config) const;

  engine::di::Container* m_Instantiator;
  std::map<std::type_index, std::unique_ptr<IRewardProvider>> m_RewardProviders;
};

class CoinsRewardProvider final : public BaseRewardProvider<CoinsRewardConfig> {
 public:
  explicit CoinsRewardProvider(ICurrencyManager& currencyManager)
      : m_CurrencyManager(currencyManager) {}

 protected:
  void GiveReward(const CoinsRewardConfig& config, EGameLocation, int rewardMultiplier) override;

 private:
  ICurrencyManager& m_CurrencyManager;
};

class StarsRewardProvider final : public BaseRewardProvider<StarsRewardConfig> {
 public:
  explicit StarsRewardProvider(IStarsManager& starsManager) : m_StarsManager(starsManager) {}
  static EStarsSource GetStarSource(EGameLocation location);

 protected:
  void GiveReward(const StarsRewardConfig& config, EGameLocation location,
                  int rewardMultiplier) override;

 private:
  IStarsManager& m_StarsManager;
};

class UnlockCardRewardProvider final : public BaseRewardProvider<UnlockCardRewardConfig> {
 public:
  explicit UnlockCardRewardProvider(ICardUnlockService& cards) : m_Cards(cards) {}

 protected:
  void GiveReward(const UnlockCardRewardConfig& config, EGameLocation location, int) override;
  bool IsOwned(const UnlockCardRewardConfig& config) const override;

 private:
  ICardUnlockService& m_Cards;
};

}  // namespace game
