#pragma once
// What a cannon's shot needs of the crowd of its side: a unit added where it leaves the
// barrel, and the forward push every fired unit gets. The battle's crowd stands behind it
// (wired by the composition root); tests give a recording one.

#include "battle/core/unit_types.h"
#include "engine/math/vector.h"

namespace level {

class IShotCrowd {
 public:
  virtual ~IShotCrowd() = default;
  // The new unit's entity id, or 0 when the crowd refuses units (during a chunk transit).
  virtual int AddUnit(engine::Vector3 position, engine::Vector3 direction,
                      battle::UnitType type) = 0;
  // The shot boost along `direction` for the unit of that id (nothing for id 0).
  virtual void ShootBoost(int unitId, engine::Vector3 direction) = 0;
};

}  // namespace level
