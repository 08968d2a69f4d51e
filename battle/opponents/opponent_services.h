#pragma once
// What the opponents need of the game around them, gathered by the controller from the scene
// (or handed in by a test): the clock and random draws of the brain, the player's level and
// charge speed, the simulation's unit counts and its chance zombification.

#include <functional>

namespace foundation {
class IRandomSource;
}
namespace game {
class IProgressionManager;
}  // namespace game

namespace battle {

struct OpponentServices {
  foundation::IRandomSource* Random = nullptr;
  const game::IProgressionManager* Progression = nullptr;
  // Scaled game time in seconds: slow motion slows the enemy too.
  std::function<float()> Now;
  // The quality level's shoot multiplier.
  std::function<float()> ShootMultiplier;
  // Living units of a team in the simulation.
  std::function<int(int teamId)> UnitCount;
  // The human player's current charge speed (units per second).
  std::function<float()> HumanChargeSpeed;
  std::function<void(int unitId)> ZombifyByChance;
  // Whether brains fire giants (a developer option turns it off).
  bool UseGiantEnemies = true;
};

}  // namespace battle
