#pragma once
// Builds the cannons of the card collection and remembers the one equipped for the level.
//
//   std::shared_ptr<ICannon> cannon = cannons.GetCannon(card.ReferenceId, card.Level);
//   cannon->ApplyChargeSpeedMultiplierModifier(mobParameters.CannonFireRateModifier);
//   spawner.EquipCannon(cannon);                 // ICannonManager::EquipCannon + spawn

#include <memory>

#include "level/cannon/i_cannon.h"

namespace level {

class ICannonManager {
 public:
  virtual ~ICannonManager() = default;
  // In the first-time flow (as it stood when the level started) the legacy inventory's
  // equipped item; otherwise the cannon last equipped. Null when there is none.
  virtual std::shared_ptr<ICannon> EquippedCannon() const = 0;
  virtual void EquipCannon(std::shared_ptr<ICannon> cannon) = 0;
  // A new cannon every call, so a modifier applied to one round's cannon never reaches the
  // next. An unknown id is logged and builds the first configuration's cannon.
  virtual std::shared_ptr<ICannon> GetCannon(int id, int level) = 0;
  // level / maxLevel of the difficulty addition at the maximum cannon level.
  virtual float GetCannonDifficultyAddition(int level, int maxLevel) const = 0;
};

}  // namespace level
