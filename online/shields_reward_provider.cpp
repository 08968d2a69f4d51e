#include "online/shields_reward_provider.h"

#include <cstdint>

#include "home/economy_math.h"
#include "online/i_player_shield_manager.h"

namespace online {

void ShieldsRewardProvider::GiveReward(const home::ShieldsRewardConfig& config, home::EGameLocation,
                                       int rewardMultiplier) {
  const std::int32_t count = home::SaturatingProduct(rewardMultiplier, config.Amount());
  for (std::int32_t i = 0; i < count; ++i) m_Shields.CollectShield();
}

}  // namespace online
