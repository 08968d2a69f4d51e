#pragma once
// The units a match is played with, as the level's states set them: the engine bridge turns
// the two sides' mob parameters into the unit data it spawns from.

#include "battle/core/unit_data.h"

namespace battle {

class IMatchUnits {
 public:
  virtual ~IMatchUnits() = default;
  virtual void ApplyMobParameters(const GameplayMobsConfiguration& unitConfigurations) = 0;
};

}  // namespace battle
