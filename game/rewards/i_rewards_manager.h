#pragma once
// Granting rewards: one provider per config class knows how to grant its kind; the rewards
// manager dispatches a config to the provider registered for its exact class.
//
//   class GemsRewardProvider final : public BaseRewardProvider<GemsRewardConfig> {
//     void GiveReward(const GemsRewardConfig& c, EGameLocation, int m) override { ... }
//   };
//   rewardsManager.AddProvider(std::make_unique<GemsRewardProvider>());

#include <memory>
#include <typeindex>
#include <typeinfo>

#include "game/rewards/i_reward_config.h"

namespace game {

class IRewardProvider {
 public:
  virtual ~IRewardProvider() = default;
  virtual void GiveReward(const IRewardConfig& config, EGameLocation location,
                          int rewardMultiplier) = 0;
  // The config class the provider grants.
  virtual std::type_index DataType() const = 0;
  virtual bool IsOwned(const IRewardConfig& config) const = 0;
};

template <class T>
class BaseRewardProvider : public IRewardProvider {
 public:
  // A config of another class throws std::bad_cast.
  void GiveReward(const IRewardConfig& config, EGameLocation location,
                  int rewardMultiplier) final {
    GiveReward(dynamic_cast<const T&>(config), location, rewardMultiplier);
  }
  std::type_index DataType() const final { return std::type_index(typeid(T)); }
  bool IsOwned(const IRewardConfig& config) const final {
    return IsOwned(dynamic_cast<const T&>(config));
  }

 protected:
  virtual void GiveReward(const T& config, EGameLocation location, int rewardMultiplier) = 0;
  virtual bool IsOwned(const T&) const { return false; }
};

class IRewardsManager {
 public:
  virtual ~IRewardsManager() = default;
  void GiveReward(const IRewardConfig& config, EGameLocation location) {
    GiveReward(config, location, 1);
  }
  virtual void GiveReward(const IRewardConfig& config, EGameLocation location,
                          int rewardMultiplier) = 0;
  virtual bool IsOwned(const IRewardConfig& config) const = 0;
  // Adds the provider under its config class; a second provider for one class is refused
  // (logged) and false.
  virtual bool AddProvider(std::unique_ptr<IRewardProvider> provider) = 0;
};

}  // namespace game
