#pragma once
// The champion side of a match as the level's states set it: a giant's statistics when a
// giant takes the champion's place, or the champion configuration to spawn the champion from.

#include "battle/champions/i_champions_manager.h"

namespace battle {

class IMatchChampions {
 public:
  virtual ~IMatchChampions() = default;
  virtual void ApplyGiantParameters(const MobParameters& giantParameters) = 0;
  virtual void ApplyChampionsConfig(const GameplayChampionsConfiguration& matchChampionsConfig) = 0;
};

}  // namespace battle
