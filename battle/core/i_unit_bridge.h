#pragma once
// The engine body of one unit (rigid body, collider, visual), as the simulation sees it.
// Engine-side unit bridges implement this; the simulation holds them through a
// BridgeHandle because pooled bodies can be destroyed when a level is released.

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/movement_opti.h"
#include "battle/core/unit_types.h"

namespace battle {

struct UnitOpti;
struct AttackableOpti;
class UnitData;

// A copy request built when a multiplicable unit touches a gate; the gate hands it back to
// GameController::SpawnUnit(parameters) when it makes the copy.
struct UnitDuplicateParameters {
  int OriginEntity = 0;
  std::int32_t MaxLife = 0;
  std::int32_t CurrentLife = 0;
  Vector3 Position;
  Vector3 Direction;
  Vector3 DefaultDirection;
  int UnitTeam = 0;
  battle::UnitType UnitType = battle::UnitType::NORMAL;
  // The passing unit's own boost list (kept alive with its movement record); the copy gets
  // a new list with the same elements when it is spawned.
  std::shared_ptr<const std::pmr::vector<MovementOpti::Boost>> Boosts;
};

class IUnitBridge {
 public:
  virtual ~IUnitBridge() = default;

  // Placement at spawn, before SetComponents.
  virtual void SetWorldPosition(const Vector3& position) = 0;
  virtual void SetLayer(int layer) = 0;
  virtual void SetColliderRadius(float radius) = 0;

  virtual void SetComponents(std::shared_ptr<UnitOpti> data, std::shared_ptr<MovementOpti> movement,
                             std::shared_ptr<AttackableOpti> attackable,
                             const UnitData& unitData) = 0;
  virtual void SetScale(float scale) = 0;
  // The unit's records were removed from the simulation: start the death on the engine side.
  virtual void Die() = 0;

  virtual void OnPortalIn() {}
  virtual void OnPortalOut() {}
  virtual void OnTurbo() {}
  virtual void OnMultiplied() {}
  virtual void OnAttacked(std::int32_t /*damage*/, DamageSource /*damageSource*/,
                          DamageType /*damageType*/) {}
  virtual void OnModifierApplied(UnitModifierType /*type*/) {}
  virtual void OnModifierRemoved(UnitModifierType /*type*/) {}
};

}  // namespace battle
