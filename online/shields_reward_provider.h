#pragma once
// Shields granted as a reward: each one of the reward's amount (times its multiplier) is
// collected into the player's shields. The PvP installer, which binds the shields, adds it to the
// rewards manager.

#include <cstdint>

#include "game/economy/economy_math.h"
#include "game/rewards/i_rewards_manager.h"
#include "online/i_player_shield_manager.h"

namespace online {

class ShieldsRewardProvider final : public game::BaseRewardProvider<game::ShieldsRewardConfig> {
 public:
  explicit ShieldsRewardProvider(IPlayerShieldManager& shields) : m_Shields(shields) {}

 protected:
  void GiveReward(const game::ShieldsRewardConfig& config, game::EGameLocation,
                  int rewardMultiplier) override {
    const std::int32_t count = game::SaturatingProduct(rewardMultiplier, config.Amount());
    for (std::int32_t i = 0; i < count; ++i) m_Shields.CollectShield();
  }

 private:
  IPlayerShieldManager& m_Shields;
};

}  // namespace online
