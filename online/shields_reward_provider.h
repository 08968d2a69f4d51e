#pragma once
// Shields given as a reward (a season's tier, a mission, a pack) go to the player's shield
// manager, one collected shield per unit. The PvP installer adds it to the rewards manager.

#include "game/rewards/i_rewards_manager.h"

namespace online {

class IPlayerShieldManager;

class ShieldsRewardProvider final : public game::BaseRewardProvider<game::ShieldsRewardConfig> {
 public:
  explicit ShieldsRewardProvider(IPlayerShieldManager& shields) : m_Shields(shields) {}

 protected:
  void GiveReward(const game::ShieldsRewardConfig& config, game::EGameLocation,
                  int rewardMultiplier) override;

 private:
  IPlayerShieldManager& m_Shields;
};

}  // namespace online
