/*
 * Routes a reward config to the provider registered for its exact class, and turns coin and star
 * rewards into wallet additions. Providers sit in a map keyed by the config's std::type_index:
 * AddProvider fills it, Initialize adds the two wallet kinds through it, and GiveReward and
 * IsOwned both look up with Find. The manager owns its providers, while the wallet providers hold
 * references to the currency and stars managers, which must therefore outlive them.
 */
#include "game/rewards/rewards_manager.h"

#include "engine/log/log.h"
#include "game/economy/economy_math.h"
#include "game/economy/i_currency_manager.h"

namespace game {

void RewardsManager::Initialize() {
  if (!m_Instantiator) return;
  engine::di::Container& c = *m_Instantiator;
  AddProvider(std::make_unique<CoinsRewardProvider>(c.Resolve<ICurrencyManager>()));
  AddProvider(std::make_unique<StarsRewardProvider>(c.Resolve<IStarsManager>()));
}

bool RewardsManager::AddProvider(std::unique_ptr<IRewardProvider> provider) {
  if (!provider) return false;
  // The key is read first, because the emplace below moves the provider away.
  const std::type_index type = provider->DataType();
  // The first registration wins: the rejected provider is destroyed with the parameter, and the
  // caller learns of it from false.
  if (m_RewardProviders.count(type)) {
    engine::log::Error("A reward provider for {} is already registered; the second is ignored",
                       type.name());
    return false;
  }
  m_RewardProviders.emplace(type, std::move(provider));
  return true;
}

IRewardProvider* RewardsManager::Find(const IRewardConfig& config) const {
  // The exact class of the config: a base or derived class does not match.
  auto it = m_RewardProviders.find(std::type_index(typeid(config)));
  // The map keeps ownership; callers only borrow the pointer.
  return it == m_RewardProviders.end() ? nullptr : it->second.get();
}

void RewardsManager::GiveReward(const IRewardConfig& config, EGameLocation location,
                                int rewardMultiplier) {
  IRewardProvider* provider = Find(config);
  if (!provider) {
    engine::log::Error("No reward provider is registered for {}; the reward of {} is not granted",
                       config.TypeName(), config.Amount());
    return;
  }
  provider->GiveReward(config, location, rewardMultiplier);
}

bool RewardsManager::IsOwned(const IRewardConfig& config) const {
  IRewardProvider* provider = Find(config);
  if (!provider) {
    engine::log::Error("No reward provider is registered for {}", config.TypeName());
    // A kind without a provider counts as not owned, so false alone does not tell the two cases
    // apart.
    return false;
  }
  return provider->IsOwned(config);
}

void CoinsRewardProvider::GiveReward(const CoinsRewardConfig& config, EGameLocation,
                                     int rewardMultiplier) {
  // A multiplier of 3 on an amount of 50 adds 150 coins; the location plays no part.
  m_CurrencyManager.AddCoins(SaturatingProduct(rewardMultiplier, config.Amount()));
}

// A location without a case here has its stars credited under None, so a new one needs its own
// case to be told apart.
EStarsSource StarsRewardProvider::GetStarSource(EGameLocation location) {
  switch (location) {
    case EGameLocation::Mission:
      return EStarsSource::Missions;
    case EGameLocation::PiggyRace:
      return EStarsSource::PiggyRace;
    case EGameLocation::Seasons:
      return EStarsSource::Season;
    case EGameLocation::Diorama:
      return EStarsSource::Diorama;
    case EGameLocation::Cards:
      return EStarsSource::Cards;
    case EGameLocation::Cheat:
      return EStarsSource::Cheat;
    default:
      return EStarsSource::None;
  }
}

// An amount of 5 with multiplier 2 adds 10 stars with the last argument true; with multiplier 1 it
// adds 5 with false.
void StarsRewardProvider::GiveReward(const StarsRewardConfig& config, EGameLocation location,
                                     int rewardMultiplier) {
  // A multiplier other than 1 means that a rewarded video raised the reward.
  m_StarsManager.AddStars(SaturatingProduct(rewardMultiplier, config.Amount()),
                          GetStarSource(location), rewardMultiplier != 1);
}

}  // namespace game
