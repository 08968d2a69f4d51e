#pragma once
// Enumerations shared by the simulation records and their engine-side bridges.

#include <cstdint>

namespace battle {

enum class UnitType : std::int32_t {
  NORMAL = 0,
  GIANT = 1,
  STRONGER = 2,
  ZOMBIE = 3,
  CHAMPION = 4
};

// Provenance of damage; only Champion damage that kills an enemy unit fills an ultimate.
enum class DamageSource : std::int32_t { Mob = 0, Champion = 1, Ultimate = 2, Structure = 3 };

enum class DamageType : std::int32_t { Normal = 0, ChampionAttack = 1 };

enum class UnitModifierType : std::int32_t { StrengthModifier = 0 };

enum class UnitModifierApplicabilityType : std::int32_t {
  Stackable = 0,
  UniquePerSource = 1,
  Unique = 2
};

// Teams: 0 is the player's (ally) side; every other team is the enemy side.
constexpr int kAllyTeam = 0;
inline bool IsAllyTeam(int teamId) {
  return teamId == kAllyTeam;
}

}  // namespace battle
