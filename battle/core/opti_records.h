#pragma once
// Simulation records. A unit is a UnitOpti with its AttackableOpti (life) and MovementOpti
// (motion); the three are shared with the unit's engine body, which may keep them for a
// short while after the unit died. Structures and lane elements are records keyed by the
// same kind of entity id (ids start at 1 and are never reused; 0 names nothing).

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/bridge_handle.h"
#include "battle/core/i_unit_modifier.h"
#include "battle/core/movement_opti.h"
#include "battle/core/unit_types.h"

namespace battle {

class IUnitBridge;
class IOpponentBridge;
class IPlayerLineBridge;
class IGateBridge;
class IObstacleBridge;
class IPushableBridge;
class IUnitGuideBridge;
struct UnitOpti;

// Life of a unit, an enemy base or a damageable obstacle. Exactly one IsLinkedTo flag is set.
struct AttackableOpti {
  int EntityId = 0;
  std::int32_t DefaultMaxLife = 0;
  std::int32_t CurrentLife = 0;
  bool CanBeDamaged = true;
  bool IsDeathProtected = false;
  bool IsLinkedToUnit = false;
  bool IsLinkedToOpponent = false;
  bool IsLinkedToObstacle = false;
  // The unit whose life this is, while that unit's record exists.
  UnitOpti* LinkedUnit = nullptr;
};

struct UnitOpti : std::enable_shared_from_this<UnitOpti> {
  int EntityId = 0;
  BridgeHandle<IUnitBridge> Bridge;
  UnitType Type = UnitType::NORMAL;
  int TeamId = 0;
  // Copied from the engine body before each tick.
  Vector3 Position;
  std::vector<std::unique_ptr<IUnitModifier>> Modifiers;
  float DetectionRadius = 0.0f;
  float DetectionRadiusSqr = 0.0f;
  float TriggerCollisionRadius = 0.0f;
  float AttackRadius = 0.0f;
  float AttackRadiusMultiplier = 0.0f;
  // Damage budget against units: it shrinks as the unit fights.
  std::int32_t DamageToUnits = 0;
  std::int32_t DamageToStructures = 0;
  std::int32_t PushPower = 0;
  bool Multiplicable = false;

  // The unit's other two records (set at spawn).
  std::shared_ptr<AttackableOpti> Attackable;
  std::shared_ptr<MovementOpti> Movement;
  // True from spawn to despawn.
  bool IsSpawned = false;
  // The unit's entry in the collision memory, once it has one (cleared with the memory).
  std::vector<int>* CollisionMemory = nullptr;

  UnitOpti() = default;
  UnitOpti(const UnitOpti&) = delete;
  UnitOpti& operator=(const UnitOpti&) = delete;
  ~UnitOpti() {
    if (Attackable && Attackable->LinkedUnit == this) Attackable->LinkedUnit = nullptr;
  }

  // Champion for a champion, otherwise Mob.
  battle::DamageSource DamageSource() const {
    return Type == UnitType::CHAMPION ? battle::DamageSource::Champion : battle::DamageSource::Mob;
  }
};

// Life-driven size of a unit.
struct ScalerOpti {
  int EntityId = 0;
  float Scale = 1.0f;
  float DefaultScale = 1.0f;
  float ScalerMinScale = 0.0f;
  UnitOpti* Unit = nullptr;
};

// A point ally units walk to.
struct TargetOpti {
  int EntityId = 0;
  Vector3 Position;
};

struct OpponentOpti {
  int EntityId = 0;
  IOpponentBridge* Bridge = nullptr;
  int TeamId = 0;
};

struct PlayerLineOpti {
  int EntityId = 0;
  IPlayerLineBridge* Bridge = nullptr;
  bool IsTouched = false;
};

struct GateOpti {
  int EntityId = 0;
  IGateBridge* Bridge = nullptr;
};

struct ObstacleOpti {
  int EntityId = 0;
  bool CanBeDamaged = false;
  bool CanInteractWithAlly = false;
  bool CanInteractWithEnemy = false;
  IObstacleBridge* Bridge = nullptr;
};

struct PushableOpti {
  int EntityId = 0;
  int AllyTriggerEntityId = 0;
  int EnemyTriggerEntityId = 0;
  std::int32_t AllyPower = 0;
  std::int32_t EnemyPower = 0;
  IPushableBridge* Bridge = nullptr;
};

struct UnitGuideOpti {
  int EntityId = 0;
  IUnitGuideBridge* Bridge = nullptr;
};

// A touch found this tick: the unit and the trigger owner (or the pushable).
struct TriggerCollision {
  int UnitEntity = 0;
  int OtherEntity = 0;
};

// Damage to a base or an obstacle, delivered later in the tick.
struct AttackableDamageTakenEventData {
  int EntityId = 0;
  std::int32_t Damage = 0;
};

}  // namespace battle
