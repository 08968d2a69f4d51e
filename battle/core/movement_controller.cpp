/*
 * Keeps the motion records of units and turns each into a velocity from its walk and its boosts.
 * The map by entity id shares ownership of the records, while the dense lookup holds plain
 * pointers to the same ones for the per-tick loops, so both must change together. Other calls only
 * edit a record, by adding a boost or setting a target, and ComputeUnitsVelocity later reads the
 * result. Nothing here writes a unit's own Position, so the caller has to refresh it before units
 * with a target are steered.
 */
#include "battle/core/movement_controller.h"

#include <algorithm>

#include "battle/core/opti_records.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace battle {

MovementController::MovementController(const engine::Time& time) : m_Time(time) {}

float MovementController::GameTime() const {
  return static_cast<float>(m_Time.TimeSinceStart());
}

std::shared_ptr<MovementOpti> MovementController::AddMovementComponent(int entityId) {
  auto it = m_MovementDatasById.find(entityId);
  if (it != m_MovementDatasById.end()) {
    engine::log::Error("MovementController: entity {} already has a movement component", entityId);
    return it->second;
  }
  // The pool is passed twice: the shared handle backs the record's block and keeps the pool alive,
  // while the raw pointer serves the Boosts vector, which doesn't own it.
  auto movement = MakeRecord<MovementOpti>(m_Pool, m_Pool.get());
  movement->EntityId = entityId;
  // The first four boosts then fit without the vector growing.
  movement->Boosts.reserve(4);
  m_MovementDatas.Add(movement.get());
  m_MovementDatasById.emplace(entityId, movement);
  return movement;
}

void MovementController::RemoveMovementComponent(int entityId) {
  auto it = m_MovementDatasById.find(entityId);
  if (it == m_MovementDatasById.end()) {
    engine::log::Error("MovementController: entity {} has no movement component to remove",
                       entityId);
    return;
  }
  // The lookup entry goes first, because erasing the map node may free the record it points to.
  m_MovementDatas.Remove(it->second.get());
  m_MovementDatasById.erase(it);
}

MovementOpti* MovementController::GetMovementComponent(int entityId) const {
  auto it = m_MovementDatasById.find(entityId);
  return it == m_MovementDatasById.end() ? nullptr : it->second.get();
}

std::shared_ptr<MovementOpti> MovementController::GetMovementShared(int entityId) const {
  auto it = m_MovementDatasById.find(entityId);
  return it == m_MovementDatasById.end() ? nullptr : it->second;
}

void MovementController::Reset() {
  m_MovementDatas.Clear();
  m_MovementDatasById.clear();
}

void MovementController::ComputeUnitsVelocity() {
  for (int i = 0; i < m_MovementDatas.Count(); ++i) {
    MovementOpti& m = *m_MovementDatas[i];
    // The flag is used up here, so a hit costs one velocity step. Boosts keep ageing meanwhile, as
    // their age comes from the clock and not from steps.
    if (m.IsBeingAttacked) {
      m.SetVelocity(Vector3::Zero());
      m.IsBeingAttacked = false;
    } else {
      ComputeUnitVelocity(m);
    }
  }
}

Vector3 MovementController::GetDefaultDirection(const MovementOpti& movement) const {
  if (movement.HasTarget()) return (movement.TargetPosition - movement.Position).Normalized();
  return movement.DefaultDirection;
}

void MovementController::ComputeUnitVelocity(MovementOpti& movement) {
  const Vector3 d = GetDefaultDirection(movement);
  const Vector3 walk = movement.IsUsingBaseSpeed ? d * movement.BaseSpeed : Vector3::Zero();
  const Vector3 boost = GetCurrentBoostVelocity(movement);
  movement.Direction = d;
  movement.SetVelocity(walk + boost);
}

// Sums the live boosts and drops the expired ones, so calling it changes the record. Walking from
// the back lets an erase leave the lower indices valid. A boost of duration 2 started at 10 has t
// = 0.25 at time 10.5, and at 12 it is removed, since 12 > 12 is false.
Vector3 MovementController::GetCurrentBoostVelocity(MovementOpti& movement) {
  Vector3 sum = Vector3::Zero();
  if (movement.Boosts.empty()) return sum;
  const float now = GameTime();
  auto& boosts = movement.Boosts;
  for (int i = static_cast<int>(boosts.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(boosts.size())) continue;
    const MovementOpti::Boost boost = boosts[static_cast<std::size_t>(i)];
    if (boost.BoostStartTime + boost.BoostDuration > now) {
      float k = 0.0f;
      // Avoids dividing by zero; a boost without duration adds nothing.
      if (boost.BoostDuration != 0.0f) {
        const float t = (now - boost.BoostStartTime) / boost.BoostDuration;
        k = m_BoostDepleteCurve ? m_BoostDepleteCurve(t) : 1.0f;
      }
      sum += boost.BoostVelocity * k;
    } else {
      // The search may hit an earlier equal boost, which is harmless: equal boosts expire
      // together, and the remaining one moves to the next index visited.
      auto it = std::find(boosts.begin(), boosts.end(), boost);
      if (it != boosts.end()) boosts.erase(it);
    }
  }
  return sum;
}

void MovementController::BoostUnit(MovementOpti& movement, float boostSpeed, float duration,
                                   const Vector3& direction, MovementOpti::BoostSource boostSource,
                                   bool ignoreUnitBaseSpeed) {
  Vector3 v = direction * boostSpeed;
  // Here boostSpeed is a multiple of the base speed, fixed at this moment: 3 with a base speed of
  // 2 pushes at 6, or at 3 when the base speed is ignored.
  if (!ignoreUnitBaseSpeed) v *= movement.BaseSpeed;
  movement.Boosts.push_back(MovementOpti::Boost{duration, GameTime(), v, boostSource});
}

void MovementController::BoostUnit(int entityId, float boostSpeed, float duration,
                                   const Vector3& direction, MovementOpti::BoostSource boostSource,
                                   bool ignoreUnitBaseSpeed) {
  if (MovementOpti* m = GetMovementComponent(entityId)) {
    BoostUnit(*m, boostSpeed, duration, direction, boostSource, ignoreUnitBaseSpeed);
  }
}

void MovementController::ShootBoost(int entityId, const Vector3& direction) {
  if (MovementOpti* m = GetMovementComponent(entityId)) {
    BoostUnit(*m, m->ShootBoostSpeed, m->ShootBoostDuration, direction,
              MovementOpti::BoostSource::Shoot, true);
  }
}

// Records hold a copy of the target's position, so a moving target must be reported here or its
// units keep steering at the old point.
void MovementController::UpdateTargetPosition(int targetId, const Vector3& position) {
  for (int i = 0; i < m_MovementDatas.Count(); ++i) {
    MovementOpti& m = *m_MovementDatas[i];
    if (m.TargetEntityId == targetId) m.TargetPosition = position;
  }
}

void MovementController::RemoveTarget(int targetId) {
  for (int i = 0; i < m_MovementDatas.Count(); ++i) {
    MovementOpti& m = *m_MovementDatas[i];
    if (m.TargetEntityId == targetId) {
      m.TargetEntityId = -1;
      m.TargetPosition = Vector3::Zero();
      m.Direction = m.DefaultDirection;
    }
  }
}

void MovementController::SetDirectionFromGuide(MovementOpti& movement, const TargetOpti* target,
                                               const Vector3& direction) {
  // A target takes precedence over the direction. Its id and position are copied, so the pointer
  // isn't needed after the call.
  if (target) {
    movement.TargetEntityId = target->EntityId;
    movement.TargetPosition = target->Position;
  } else if (!IsZeroVector(direction)) {
    movement.Direction = direction;
  } else {
    movement.Direction = movement.DefaultDirection;
  }
}

}  // namespace battle
