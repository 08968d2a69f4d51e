#pragma once
// The units a match is played with, as the level's states set them: the engine bridge turns
// the two sides' mob parameters into the unit data it spawns from.

#include <string>

#include "battle/core/unit_data.h"

namespace battle {

class IMatchUnits {
 public:
  virtual ~IMatchUnits() = default;
  virtual void ApplyMobParameters(const GameplayMobsConfiguration& unitConfigurations) = 0;
  // The unit-speed configuration by name (empty: the default entry). Units on the field keep
  // their speed; the kinds are resolved again for the units spawned from now on.
  virtual void SelectUnitSpeedConfiguration(const std::string& name) = 0;
};

}  // namespace battle
