/*
 * Offers shields to the end-of-level collector by repeated random draws. Initialize registers the
 * provider and Dispose removes it, with one flag keeping the two in step.
 */
#include "online/shield_reward_provider.h"

#include <memory>

#include "foundation/utils/random_source.h"
#include "game/rewards/i_reward_config.h"
#include "online/i_pvp_update_manager.h"

namespace online {

ShieldRewardProvider::ShieldRewardProvider(const IPvpUpdateManager& tuning, foundation::IRandomSource& random,
                                           level::IEndLevelSequenceRewardsCollector* collector)
    : m_Tuning(tuning), m_Random(random), m_Collector(collector) {}

void ShieldRewardProvider::Initialize() {
  if (!m_Collector || m_Registered) return;
  m_Collector->AddRewardProvider(*this);
  m_Registered = true;
}

void ShieldRewardProvider::Dispose() {
  // The flag is set only when a collector is present, so no null check is needed here.
  if (m_Registered) m_Collector->RemoveRewardProvider(*this);
  m_Registered = false;
}

void ShieldRewardProvider::AddRewardsForLevel(std::vector<level::CollectableReward>& rewards) {
  // With a chance of 0.5, draws of 0.2, 0.4 and 0.7 add two shields.
  const float chance = m_Tuning.CollectShieldChance();
  // A chance of 1 or more would never stop: at most one shield per slot the base holds.
  for (int i = 0; i < 3 && static_cast<float>(m_Random.NextDouble()) < chance; ++i) {
    rewards.push_back({std::make_shared<game::ShieldsRewardConfig>(1, false), 0.0f});
  }
}

}  // namespace online
