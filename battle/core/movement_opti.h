#pragma once
// Motion of one unit: walking along its default direction or at its target, plus boosts
// (short pushes that fade along the boost curve). Stepped by MovementController.

#include <memory_resource>
#include <vector>

#include "battle/core/battle_math.h"

namespace battle {

struct MovementOpti {
  enum class BoostSource { Shoot = 0, HitBoost = 1, Turbo = 2 };

  // A value record: two boosts are equal when all four fields are.
  struct Boost {
    float BoostDuration = 0.0f;
    float BoostStartTime = 0.0f;
    Vector3 BoostVelocity;
    MovementOpti::BoostSource BoostSource = MovementOpti::BoostSource::Shoot;
    bool operator==(const Boost&) const = default;
  };

  MovementOpti() = default;
  // The boosts' room comes from `boostsMemory` (the battle's record pool), so a unit that
  // spawns where one died takes the room that one had.
  explicit MovementOpti(std::pmr::memory_resource* boostsMemory) : Boosts(boostsMemory) {}

  int EntityId = 0;
  Vector3 m_Velocity;
  Vector3 Position;
  // Direction used by the last velocity computation.
  Vector3 Direction;
  float BaseSpeed = 0.0f;
  Vector3 DefaultDirection;
  bool IsUsingBaseSpeed = true;
  // -1 when the unit has no target.
  int TargetEntityId = -1;
  Vector3 TargetPosition;
  bool ShouldTarget = false;
  std::pmr::vector<Boost> Boosts;
  float ShootBoostSpeed = 0.0f;
  float ShootBoostDuration = 0.0f;
  // Hit during this tick: stands still in its velocity step.
  bool IsBeingAttacked = false;

  const Vector3& Velocity() const { return m_Velocity; }
  void SetVelocity(const Vector3& velocity) { m_Velocity = velocity; }
  bool HasTarget() const { return TargetEntityId != -1; }
};

using BoostSource = MovementOpti::BoostSource;

// Only a hit boost keeps moving a unit's body after its death.
inline bool ShouldContinueBoostingWhenUnitDies(MovementOpti::BoostSource source) {
  return source == MovementOpti::BoostSource::HitBoost;
}

}  // namespace battle
