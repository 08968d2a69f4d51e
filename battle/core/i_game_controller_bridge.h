#pragma once
// The engine bridge as the simulation sees it: it owns the unit kinds of the match and the
// pools of unit bodies, and gives the direction enemy units walk in.

#include "battle/core/battle_math.h"
#include "battle/core/bridge_handle.h"
#include "battle/core/unit_types.h"

namespace battle {

class IUnitBridge;
class UnitData;

class IGameControllerBridge {
 public:
  virtual ~IGameControllerBridge() = default;
  // A pooled body for a unit of that type; an empty handle when the type is refused.
  virtual BridgeHandle<IUnitBridge> SpawnUnit(UnitType unitType) = 0;
  // The resolved statistics of that kind in the current match; null when none is set.
  virtual const UnitData* GetUnitData(int teamId, UnitType type) const = 0;
  virtual Vector3 EnemyUnitDirection() const = 0;
};

// Turns some of the units that enemy bases fire into zombies (engine side).
class IZombifier {
 public:
  virtual ~IZombifier() = default;
  virtual void Init(IGameControllerBridge& bridge) = 0;
  virtual void ZombifyByChance(int unitId) = 0;
};

}  // namespace battle
