#pragma once
// Owns one MovementOpti per live unit and turns it into a velocity once per tick: the walk
// along the default direction (or at the target) at base speed, plus the live boosts, each
// fading along the boost curve. A unit hit during the tick stands still for that tick.
// One instance per battle, owned beside the GameController.

#include <functional>
#include <memory>
#include <unordered_map>

#include "battle/core/array_fast_lookup.h"
#include "battle/core/battle_math.h"
#include "battle/core/movement_opti.h"
#include "battle/core/record_pool.h"

namespace engine {
class Time;
}

namespace battle {

struct TargetOpti;
struct UnitOpti;

class MovementController {
 public:
  // Factor of a boost for the elapsed fraction 0..1 of its duration.
  using BoostCurve = std::function<float(float)>;

  // The game time of boosts is the engine's scaled time (read as 32-bit float).
  explicit MovementController(const engine::Time& time);

  // Without a curve every live boost counts in full.
  void SetBoostDepleteCurve(BoostCurve curve) { m_BoostDepleteCurve = std::move(curve); }

  // Creates the record of a unit; an id already present is an error (logged, the existing
  // record is returned).
  std::shared_ptr<MovementOpti> AddMovementComponent(int entityId);
  void RemoveMovementComponent(int entityId);
  // The record, or null when the id has none.
  MovementOpti* GetMovementComponent(int entityId) const;
  std::shared_ptr<MovementOpti> GetMovementShared(int entityId) const;
  void Reset();

  void ComputeUnitsVelocity();
  void ComputeUnitVelocity(MovementOpti& movement);
  Vector3 GetDefaultDirection(const MovementOpti& movement) const;
  Vector3 GetCurrentBoostVelocity(MovementOpti& movement);

  void BoostUnit(MovementOpti& movement, float boostSpeed, float duration, const Vector3& direction,
                 MovementOpti::BoostSource boostSource, bool ignoreUnitBaseSpeed);
  // Nothing when the id has no record (the unit may have died).
  void BoostUnit(int entityId, float boostSpeed, float duration, const Vector3& direction,
                 MovementOpti::BoostSource boostSource, bool ignoreUnitBaseSpeed);
  void ShootBoost(int entityId, const Vector3& direction);

  void UpdateTargetPosition(int targetId, const Vector3& position);
  void RemoveTarget(int targetId);
  void SetDirectionFromGuide(MovementOpti& movement, const TargetOpti* target,
                             const Vector3& direction);

  const ArrayFastLookup<MovementOpti>& MovementDatas() const { return m_MovementDatas; }
  // Room ahead for `units` records in the lookup.
  void Reserve(int units) { m_MovementDatas.Reserve(units); }
  float GameTime() const;

 private:
  const engine::Time& m_Time;
  ArrayFastLookup<MovementOpti> m_MovementDatas{50};
  // Records and their map nodes are reused as units come and go.
  RecordPool m_Pool = MakeRecordPool();
  RecordMap<std::shared_ptr<MovementOpti>> m_MovementDatasById =
      MakeRecordMap<std::shared_ptr<MovementOpti>>(m_Pool);
  BoostCurve m_BoostDepleteCurve;
};

}  // namespace battle
