#pragma once
// The end-of-level bar's shields: one shield reward for each successive draw below the tuned
// CollectShieldChance, stopping at the first draw that is not below it. Registered with the
// bar's collector for as long as it lives.

#include <vector>

#include "level/rewards/i_end_level_sequence_rewards_collector.h"

namespace foundation {
class IRandomSource;
}

namespace online {

class IPvpUpdateManager;

class ShieldRewardProvider final : public level::IEndLevelSequenceRewardProvider {
 public:
  // Without a collector nothing is registered.
  ShieldRewardProvider(const IPvpUpdateManager& tuning, foundation::IRandomSource& random,
                       level::IEndLevelSequenceRewardsCollector* collector);
  ~ShieldRewardProvider() override;
  ShieldRewardProvider(const ShieldRewardProvider&) = delete;
  ShieldRewardProvider& operator=(const ShieldRewardProvider&) = delete;

  void AddRewardsForLevel(std::vector<level::CollectableReward>& rewards) override;

 private:
  const IPvpUpdateManager& m_Tuning;
  foundation::IRandomSource& m_Random;
  level::IEndLevelSequenceRewardsCollector* m_Collector;
};

}  // namespace online
