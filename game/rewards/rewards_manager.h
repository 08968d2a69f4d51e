#pragma once
// The rewards dispatcher and the providers of coins and stars, the wallet's own. Every other
// kind's provider comes with its feature, which adds it with AddProvider (online the shields',
// the collection the card unlocks').

#include <map>
#include <memory>
#include <typeindex>

#include "engine/di/container.h"
#include "game/economy/i_stars_manager.h"
#include "game/rewards/i_rewards_manager.h"

namespace game {

class ICurrencyManager;

class RewardsManager final : public IRewardsManager, public engine::di::IInitializable {
 public:
  // Without a container nothing is created at Initialize; providers are added by hand.
  explicit RewardsManager(engine::di::Container* instantiator = nullptr)
      : m_Instantiator(instantiator) {}

  // Creates the coins' and stars' providers from the container, which must hold both managers.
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

}  // namespace game
