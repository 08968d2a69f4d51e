#pragma once
// The star count of the player's core record, and the stars that base building earns.

#include <string>

#include "engine/math/vector.h"
#include "game/economy/i_stars_manager.h"

namespace foundation {
class IEconomyTracking;
class PlayerData;
}  // namespace foundation
namespace game {
class ICameraManager;
}  // namespace game

namespace game {

class IRewardsEmitter;
class IRewardsManager;

class StarsManager final : public IStarsManager, public ICHEATStarsManager {
 public:
  StarsManager(foundation::PlayerData& playerData, foundation::IEconomyTracking* economyTracking)
      : m_PlayerData(playerData), m_EconomyTracking(economyTracking) {}

  std::int32_t Stars() const override;
  // Count += amount (kept within [0, int32 max]), then the economy event, then onStarsCollected.
  void AddStars(std::int32_t amount, EStarsSource source, bool rvUsed) override;
  void CHEAT_SetStarsAmount(std::int32_t starsAmount) override;

  // The economy placement of a batch of stars.
  static std::string Placement(EStarsSource source, bool rvUsed);

 private:
  foundation::PlayerData& m_PlayerData;
  foundation::IEconomyTracking* m_EconomyTracking;
};

// Turns base-building progress into star rewards flying from the base to the star counter.
class DioramaStarsEventListener {
 public:
  static constexpr int kSegmentStars = 10;
  static constexpr int kDioramaStars = 30;

  DioramaStarsEventListener(IRewardsManager& rewardsManager, IRewardsEmitter* rewardsEmitter,
                            game::ICameraManager* cameraManager)
      : m_RewardsManager(rewardsManager),
        m_RewardsEmitter(rewardsEmitter),
        m_CameraManager(cameraManager) {}

  void OnSegmentCompleted(engine::Vector3 worldPosition) { GiveStars(kSegmentStars, worldPosition); }
  void OnDioramaCompleted(engine::Vector3 worldPosition) { GiveStars(kDioramaStars, worldPosition); }

 private:
  void GiveStars(int amount, engine::Vector3 worldPosition);

  IRewardsManager& m_RewardsManager;
  IRewardsEmitter* m_RewardsEmitter;
  game::ICameraManager* m_CameraManager;
};

}  // namespace game
