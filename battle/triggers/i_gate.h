#pragma once
// A gate and its bridge to the simulation, as each sees the other. The gate (a lane element of
// the level) multiplies the units the simulation reports crossing it; the bridge registers the
// gate's trigger while its chunk is played and makes the copies the gate asks for.

#include "battle/core/i_unit_bridge.h"

namespace battle {

class IGate {
 public:
  virtual ~IGate() = default;
  // A multiplicable unit crossed the gate (at most once per unit and gate).
  virtual void OnUnitTouch(const UnitDuplicateParameters& parameters) = 0;
  // The queued copies of that team are dropped.
  virtual void CancelSpawning(int teamId) = 0;
};

class IGateLink {
 public:
  virtual ~IGateLink() = default;
  // Links the gate and registers its trigger.
  virtual void Init(IGate& gate) = 0;
  virtual void ActivateInChunk(bool activate) = 0;
  // The trigger follows the gate's active state.
  virtual void SetActive(bool active) = 0;
  // One copy of a unit that crossed the gate; its entity id, 0 when none was made.
  virtual int SpawnCopy(const UnitDuplicateParameters& parameters) = 0;
};

}  // namespace battle
