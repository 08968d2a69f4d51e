#pragma once
// The collection's analytics events: "unit_upgrade" for each level a card gains and
// "max_unit_upgrade" once every card of the available types is at its maximum.

#include <string>

#include "collection/card_type.h"

namespace level {
class IProgressionManager;
}
namespace platform {
class ITrackingManager;
}

namespace collection {

class IArmoryBaseProgress;

class ArmoryTracking {
 public:
  // Any of the three may be null: its properties read as 0 / empty, or nothing is sent.
  ArmoryTracking(const IArmoryBaseProgress* dioramaProgressData,
                 const level::IProgressionManager* progressionManager,
                 platform::ITrackingManager* trackingManager)
      : m_DioramaProgressData(dioramaProgressData),
        m_ProgressionManager(progressionManager),
        m_TrackingManager(trackingManager) {}

  void TrackCardUpgrade(const std::string& cardTracking, CardType cardType, int cardLevel,
                        bool wasUpgradedWithRv, int cost, int requiredCardsToLevelUp,
                        int rvsUsedToLevelUp);
  void TrackAllCardsMaxUpgrade();

 private:
  const IArmoryBaseProgress* m_DioramaProgressData;
  const level::IProgressionManager* m_ProgressionManager;
  platform::ITrackingManager* m_TrackingManager;
};

}  // namespace collection
