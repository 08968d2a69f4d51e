#pragma once
// Process-wide tunables that battle and level code read each time they need them, set from the
// active quality level. One instance for the whole process, owned by the composition root.

#include <string>

namespace foundation {

struct GeneralSettings {
  float ShootMultiplier = 1.0f;
  float ShootMultiplierScoreMultiplier = 1.0f;
  std::string CurrentUnitSpeedConfiguration;  // empty: the default configuration
  bool GameplayParticles = true;
  bool IsZoningEnabled = true;
};

}  // namespace foundation
