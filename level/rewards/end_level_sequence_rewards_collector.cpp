/*
 * Lays rewards along a progress bar and pays each one when the bar crosses its place. Providers
 * are asked only while InitRewards runs, so they must be registered before it. The place list, the
 * resource count and the progress describe one bar and are reset together. UpdateProgress then
 * moves the bar, hands crossed places to Pay, and rebuilds the list through the same helper as
 * InitRewards once the bar is full.
 */
#include "level/rewards/end_level_sequence_rewards_collector.h"

#include <algorithm>

#include "engine/log/log.h"
#include "foundation/utils/list_extensions.h"
#include "foundation/utils/random_source.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_manager.h"
#include "level/states/i_level_rewards.h"

namespace level {

// The switch has no default label, so a compiler can warn when a new mode gets no name. A value
// cast from an int outside the enum gives "?".
const char* ToString(ERewardMode mode) {
  switch (mode) {
    case ERewardMode::NoDiorama: return "NoDiorama";
    case ERewardMode::Diorama: return "Diorama";
    case ERewardMode::DioramaShield: return "DioramaShield";
  }
  return "?";
}

EndNewLevelSequenceRewardsCollector::EndNewLevelSequenceRewardsCollector(
    EndLevelSequenceConfig config, game::IRewardsManager* rewards, ILevelRewards* gameplayRewards,
    foundation::IRandomSource* random, std::function<bool()> canCollect)
    : m_RewardsManager(rewards), m_GameplayRewardsManager(gameplayRewards), m_Random(random),
      m_CanCollect(std::move(canCollect)) {
  // The bar's fill is a division by its maximum: 0 or less would fill it at once, forever.
  if (config.EndBarResources > 0) {
    m_BarMaxFill = config.EndBarResources;
  } else {
    engine::log::Error("EndLevelSequenceConfig: EndBarResources {} is not a bar size; {} is kept",
                       config.EndBarResources, m_BarMaxFill);
  }
  // Zero is accepted here, unlike for the bar size, because nothing is divided by it.
  if (config.EndBarCoins >= 0) {
    m_CoinsReward = config.EndBarCoins;
  } else {
    engine::log::Error("EndLevelSequenceConfig: EndBarCoins {} is negative; {} is kept",
                       config.EndBarCoins, m_CoinsReward);
  }
}

// FillPlacesAndCoins reads the value, so a bar already laid out keeps its places until the next
// one is built. At least 1 is required because the list is resized to this value minus 1 as an
// unsigned size, which would wrap at 0.
void EndNewLevelSequenceRewardsCollector::SetMaxRewards(int maxRewards) {
  if (maxRewards < 1) {
    engine::log::Error("End-of-level bar: {} reward places cannot hold the coins; {} is kept",
                       maxRewards, m_MaxRewards);
    return;
  }
  m_MaxRewards = maxRewards;
}

bool EndNewLevelSequenceRewardsCollector::CanCollectRewardsFromLevel() const {
  return m_CanCollect ? m_CanCollect() : true;
}

void EndNewLevelSequenceRewardsCollector::InitRewards(ERewardMode rewardMode) {
  m_CurrentRewards.clear();
  m_ResourcesCollected = 0;
  m_CurrentProgress = 0.0f;
  // A shielded base offers nothing: its bar never moves.
  if (rewardMode == ERewardMode::DioramaShield) return;
  // Each provider fills its own vector, so the cap cuts only its own surplus. Shuffling before the
  // cut in FillPlacesAndCoins decides by chance which rewards survive: three providers with 2 each
  // give 6, and a bar of 4 places keeps 3 of them. Without a random source, registration order
  // decides.
  for (IEndLevelSequenceRewardProvider* provider : m_RewardProviders) {
    std::vector<CollectableReward> offered;
    provider->AddRewardsForLevel(offered);
    if (offered.size() > kMaxRewardsPerProvider) offered.resize(kMaxRewardsPerProvider);
    m_CurrentRewards.insert(m_CurrentRewards.end(), offered.begin(), offered.end());
  }
  if (m_Random) foundation::Shuffle(&m_CurrentRewards, *m_Random);
  FillPlacesAndCoins();
}

// Growing the list adds places without a config; they keep progress 0 and are skipped when paying.
// The coins are appended after the resize, so they are never cut and come last.
void EndNewLevelSequenceRewardsCollector::FillPlacesAndCoins() {
  m_CurrentRewards.resize(static_cast<std::size_t>(m_MaxRewards - 1));
  m_CurrentRewards.push_back(
      {std::make_shared<game::CoinsRewardConfig>(m_CoinsReward), 0.0f});
  const float step = 1.0f / static_cast<float>(m_MaxRewards);
  for (std::size_t k = 0; k < m_CurrentRewards.size(); ++k) {
    if (m_CurrentRewards[k].RewardConfig) {
      m_CurrentRewards[k].CollectionProgress = step * static_cast<float>(k + 1);
    }
  }
}

void EndNewLevelSequenceRewardsCollector::DeInitRewards() {
  m_ResourcesCollected = 0;
  m_CurrentProgress = 0.0f;
  m_CurrentRewards.clear();
}

// The address is stored without ownership, so a provider must be removed before it is destroyed.
// Adding it twice has no effect, which keeps it from offering its rewards twice.
void EndNewLevelSequenceRewardsCollector::AddRewardProvider(IEndLevelSequenceRewardProvider& p) {
  if (std::find(m_RewardProviders.begin(), m_RewardProviders.end(), &p) != m_RewardProviders.end()) {
    return;
  }
  m_RewardProviders.push_back(&p);
}

void EndNewLevelSequenceRewardsCollector::RemoveRewardProvider(IEndLevelSequenceRewardProvider& p) {
  std::erase(m_RewardProviders, &p);
}

// The place must have a config, which UpdateProgress checks before calling. When the manager for a
// reward's kind is absent, the reward is dropped.
void EndNewLevelSequenceRewardsCollector::Pay(const CollectableReward& reward) {
  const game::IRewardConfig& config = *reward.RewardConfig;
  if (config.RewardType() == game::ERewardConfigType::Coins) {
    if (m_GameplayRewardsManager) m_GameplayRewardsManager->AddCoinsWithFeedback(config.Amount());
  } else if (m_RewardsManager) {
    m_RewardsManager->GiveReward(config, game::EGameLocation::EndLevelSequence);
  }
}

bool EndNewLevelSequenceRewardsCollector::UpdateProgress(int amount) {
  const float previous =
      static_cast<float>(m_ResourcesCollected) / static_cast<float>(m_BarMaxFill);
  m_ResourcesCollected += amount;
  m_CurrentProgress = static_cast<float>(m_ResourcesCollected) / static_cast<float>(m_BarMaxFill);
  // Paying may reach code that reads the list: walk a copy.
  const std::vector<CollectableReward> places = m_CurrentRewards;
  for (const CollectableReward& place : places) {
    if (!place.RewardConfig) continue;
    // The lower bound is exclusive and the upper inclusive, so landing exactly on a place pays it
    // once. With a size of 200, going from 90 to 110 moves the bar from 0.45 to 0.55 and pays only
    // the place at 0.5.
    if (previous < place.CollectionProgress && place.CollectionProgress <= m_CurrentProgress) {
      Pay(place);
    }
  }
  if (previous < 1.0f && m_CurrentProgress >= 1.0f) {
    m_ResourcesCollected = 0;
    m_CurrentProgress = 0.0f;
    m_CurrentRewards.clear();
    FillPlacesAndCoins();
    return true;
  }
  return false;
}

// With a chance of 0.5 and uniform draws, half of the levels get no shield, a quarter get one and
// a quarter get two. The first failed draw ends the loop, and so does a chance that is not a
// number. A missing chance function counts as 0.
void EndLevelSequenceShieldRewardProvider::AddRewardsForLevel(
    std::vector<CollectableReward>& rewards) {
  const float chance = std::min(m_Chance ? m_Chance() : 0.0f, kMaxChance);
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    if (!(m_Random.NextDouble() < chance)) break;
    rewards.push_back({std::make_shared<game::ShieldsRewardConfig>(1, false), 0.0f});
  }
}

}  // namespace level
