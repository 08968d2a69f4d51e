#pragma once
// The end-of-level bar's shields: one shield reward for each successive draw below the tuned
// CollectShieldChance, stopping at the first draw that is not below it. Registered with the
// bar's collector from its initialisation to its disposal; its destruction does not touch the
// collector, which may live in an outer container that goes first.

#include <vector>

#include "engine/di/container.h"
#include "level/rewards/i_end_level_sequence_rewards_collector.h"

namespace foundation {
class IRandomSource;
}

namespace online {

class IPvpUpdateManager;

class ShieldRewardProvider final : public level::IEndLevelSequenceRewardProvider,
                                   public engine::di::IInitializable,
                                   public engine::di::IDisposable {
 public:
  // Without a collector nothing is registered.
  ShieldRewardProvider(const IPvpUpdateManager& tuning, foundation::IRandomSource& random,
                       level::IEndLevelSequenceRewardsCollector* collector);
  ShieldRewardProvider(const ShieldRewardProvider&) = delete;
  ShieldRewardProvider& operator=(const ShieldRewardProvider&) = delete;

  void AddRewardsForLevel(std::vector<level::CollectableReward>& rewards) override;
  void Initialize() override;
  void Dispose() override;

 private:
  const IPvpUpdateManager& m_Tuning;
  foundation::IRandomSource& m_Random;
  level::IEndLevelSequenceRewardsCollector* m_Collector;
  bool m_Registered = false;
};

}  // namespace online
