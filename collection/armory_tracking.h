#pragma once
// The collection's analytics events: "unit_upgrade" for each level a card gains and
// "max_unit_upgrade" once every card of the available types is at its maximum.

#include <string>

#include "game/economy/card_type.h"

namespace game {
class IProgressionManager;
}  // namespace game

namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace collection {

class IArmoryBaseProgress;

class ArmoryTracking {
 public:
  // Any of the three may be null: its properties read as 0 / empty, or nothing is sent.
  ArmoryTracking(const IArmoryBaseProgress* dioramaProgressData,
                 const game::IProgressionManager* progressionManager,
                 foundation::ITrackingManager* trackingManager)
      : m_DioramaProgressData(dioramaProgressData),
        m_ProgressionManager(progressionManager),
        m_TrackingManager(trackingManager) {}

  void TrackCardUpgrade(const std::string& cardTracking, game::CardType cardType, int cardLevel,
                        bool wasUpgradedWithRv, int cost, int requiredCardsToLevelUp,
                        int rvsUsedToLevelUp);
  void TrackAllCardsMaxUpgrade();

 private:
  const IArmoryBaseProgress* m_DioramaProgressData;
  const game::IProgressionManager* m_ProgressionManager;
  foundation::ITrackingManager* m_TrackingManager;
};

}  // namespace collection
