/*
 * Adds batches of stars to the player record and reports each one to tracking and to listeners.
 * Stars from base building take another way in: they are granted as a reward through the rewards
 * manager, then shown as particles.
 */
#include "game/economy/stars_manager.h"

#include "foundation/save/player_data.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "game/economy/economy_math.h"
#include "game/rewards/i_reward_config.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_rewards_manager.h"
#include "game/screens/i_camera_manager.h"

namespace game {

std::int32_t StarsManager::Stars() const {
  return m_PlayerData.Stars();
}

void StarsManager::AddStars(std::int32_t amount, EStarsSource source, bool rvUsed) {
  // Adding in 64 bits keeps a large batch from overflowing before the clamp: 2147483000 + 1000
  // ends at 2147483647.
  const std::int32_t stars = ClampBalance(static_cast<std::int64_t>(Stars()) + amount);
  m_PlayerData.SetStars(stars);
  if (m_EconomyTracking) {
    m_EconomyTracking->TrackTransaction(Placement(source, rvUsed), std::nullopt, "stars", amount, stars,
                                        std::nullopt);
  }
  // Raised last, so a handler that calls Stars() reads the new count.
  onStarsCollected.Invoke(source, amount);
}

void StarsManager::CHEAT_SetStarsAmount(std::int32_t starsAmount) {
  AddStars(starsAmount, EStarsSource::Cheat, false);
}

std::string StarsManager::Placement(EStarsSource source, bool rvUsed) {
  switch (source) {
    case EStarsSource::Diorama:
      return "building_complete";
    case EStarsSource::Cards:
      return "unit_upgrade";
    case EStarsSource::Missions:
      return rvUsed ? "mission_rv" : "mission";
    case EStarsSource::PiggyRace:
      return "piggy_race_prize";
    case EStarsSource::Season:
      return "season";
    // None, Cheat and combined flags end here.
    default:
      return "not_supported_placement";
  }
}

void DioramaStarsEventListener::GiveStars(int amount, engine::Vector3 worldPosition) {
  StarsRewardConfig config(amount);
  m_RewardsManager.GiveReward(config, EGameLocation::Diorama);
  // The reward is already granted; without an emitter only the particles are left out.
  if (!m_RewardsEmitter) return;
  const engine::Vector3 screen =
      m_CameraManager ? m_CameraManager->WorldToScreenPoint(worldPosition) : worldPosition;
  m_RewardsEmitter->EmitParticles(config, screen, nullptr, nullptr);
}

}  // namespace game
