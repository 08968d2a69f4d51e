#include "online/shields_reward_provider.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "online/i_player_shield_manager.h"

namespace online {

void ShieldsRewardProvider::GiveReward(const game::ShieldsRewardConfig& config, game::EGameLocation,
                                       int rewardMultiplier) {
  // Saturated at the largest count: a huge multiplier collects many shields, never none.
  const std::int64_t count = std::min<std::int64_t>(
      static_cast<std::int64_t>(rewardMultiplier) * config.Amount(), std::numeric_limits<std::int32_t>::max());
  for (std::int64_t i = 0; i < count; ++i) m_Shields.CollectShield();
}

}  // namespace online
