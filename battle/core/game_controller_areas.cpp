// Area effects of champions, ultimates and the clear wave, and the unit commands and
// modifier merging they use.

#include <limits>
#include <stdexcept>

#include "battle/core/game_controller.h"
#include "battle/core/unit_commands.h"

namespace battle {

// ---------------------------------------------------------------- commands

void AttackUnitCommand::Apply(GameController& controller, UnitOpti& unit) const {
  // A unit that has no attackable part is passed over; for the others the damage goes through
  // InflictDamage like any other hit.
  if (unit.Attackable)
    controller.InflictDamage(*unit.Attackable, m_Damage, m_DamageSource, m_DamageType);
}

void BoostAwayFromPositionCommand::Apply(GameController& controller, UnitOpti& unit) const {
  if (!unit.Movement) return;
  MovementOpti& movement = *unit.Movement;
  // The push points from the command's position to the unit: with the position at the origin and
  // the unit at (3, 0, 4) the direction is (0.6, 0, 0.8).
  const Vector3 d = (movement.Position - m_Position).Normalized();
  controller.Movement().BoostUnit(movement, m_Intensity, kDuration, d, m_BoostSource, true);
}

void ApplyModifierCommand::Apply(GameController& controller, UnitOpti& unit) const {
  // Champions take no modifier from this command, and a command built without a modifier does
  // nothing.
  if (unit.Type == UnitType::CHAMPION || !m_UnitModifier) return;
  // One command may be applied to many units in an area, so the unit gets its own copy and the
  // command keeps its original for the next one.
  controller.ApplyModifierToUnit(unit, m_UnitModifier->Copy());
}

// ---------------------------------------------------------------- modifiers

void GameController::ApplyModifierToUnit(UnitOpti& unit, std::unique_ptr<IUnitModifier> modifier) {
  if (!modifier) return;
  // When the unit already holds a matching modifier, that one absorbs the new one through Reapply
  // and the new one is destroyed on return, so the list does not grow.
  if (IUnitModifier* present = FindPresentModifier(unit.Modifiers, *modifier)) {
    present->Reapply(*modifier);
    return;
  }
  // Init runs before the modifier joins the list, so code called from Init does not find it among
  // the unit's modifiers yet.
  modifier->Init(unit);
  unit.Modifiers.push_back(std::move(modifier));
}

// Null means the new modifier is to be added beside the present ones. A non-null result is still
// owned by the list and is valid only while it stays there.
IUnitModifier* GameController::FindPresentModifier(
    const std::vector<std::unique_ptr<IUnitModifier>>& modifiers,
    const IUnitModifier& newModifier) {
  switch (newModifier.ModifierApplicabilityType()) {
    case UnitModifierApplicabilityType::Stackable:
      return nullptr;
    // The same kind from two sources is kept twice, while a second one from the same source meets
    // the first. With Unique below, the source plays no part.
    case UnitModifierApplicabilityType::UniquePerSource:
      for (const auto& m : modifiers) {
        if (m->ModifierType() == newModifier.ModifierType() &&
            m->SourceId() == newModifier.SourceId()) {
          return m.get();
        }
      }
      return nullptr;
    case UnitModifierApplicabilityType::Unique:
      for (const auto& m : modifiers) {
        if (m->ModifierType() == newModifier.ModifierType()) return m.get();
      }
      return nullptr;
  }
  // Reached only by a value outside the three cases above; a new applicability type must get its
  // own case or applying it throws.
  throw std::out_of_range("Unsupported modifier applicability (Parameter 'newModifier')");
}

// ---------------------------------------------------------------- units in areas

void GameController::ApplyCommandsToAllUnitsInside(
    bool allyUnits, std::span<const std::unique_ptr<IUnitCommand>> commands,
    const GeometryCollision::ICollider& bounds) {
  const ArrayFastLookup<UnitOpti>& units = allyUnits ? m_AllyUnits : m_EnemyUnits;
  const int n = units.Count();
  // The starting count caps the steps, so units added by the commands cannot prolong the loop; the
  // second test keeps the index in range when commands remove units.
  for (int i = 0; i < n && i < units.Count(); ++i) {
    // Held for the whole step because a command may despawn the unit while later commands still
    // have to run on it.
    std::shared_ptr<UnitOpti> unit = units[i]->shared_from_this();
    // Tested once, before the commands, so a push out of the area does not spare the unit the
    // commands that follow.
    if (!bounds.Collide(xz(unit->Position), unit->TriggerCollisionRadius)) continue;
    for (const auto& command : commands) {
      if (command) command->Apply(*this, *unit);
    }
  }
}

std::vector<int> GameController::UnitsInside(bool allyUnits,
                                             const GeometryCollision::ICollider& bounds) const {
  const ArrayFastLookup<UnitOpti>& units = allyUnits ? m_AllyUnits : m_EnemyUnits;
  std::vector<int> ids;
  for (int i = 0; i < units.Count(); ++i) {
    const UnitOpti& unit = *units[i];
    if (bounds.Collide(xz(unit.Position), unit.TriggerCollisionRadius))
      ids.push_back(unit.EntityId);
  }
  return ids;
}

bool GameController::ExistEnemyUnitInside(const RectangleColliderData& bounds) const {
  for (int i = 0; i < m_EnemyUnits.Count(); ++i) {
    const UnitOpti& unit = *m_EnemyUnits[i];
    // The movement's position takes precedence here, whereas the other area queries read the
    // unit's own position.
    const Vector3 p = unit.Movement ? unit.Movement->Position : unit.Position;
    if (GeometryCollision::Collide(xz(p), unit.TriggerCollisionRadius, bounds)) return true;
  }
  return false;
}

// Returns null when no enemy unit touches the area. The pointer is borrowed from the enemy lookup.
UnitOpti* GameController::GetClosestEnemyUnitFromArea(const Vector3& position,
                                                      const RectangleColliderData& bounds) const {
  UnitOpti* result = nullptr;
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < m_EnemyUnits.Count(); ++i) {
    UnitOpti* unit = m_EnemyUnits[i];
    const float d = SqrDistance(position, unit->Position);
    // The cheap distance test comes first and spares the collision test for units that cannot win.
    // Being strict, it keeps the earlier unit on a tie. Reach here is the attack radius, not the
    // trigger radius.
    if (d < best && GeometryCollision::Collide(xz(unit->Position), unit->AttackRadius, bounds)) {
      result = unit;
      best = d;
    }
  }
  return result;
}

void GameController::KillAllEnemyUnitsAround(const Vector3& center, const Vector3& forward,
                                             float clearDistance) {
  for (int i = 0; i < m_EnemyUnits.Count(); ++i) {
    const UnitOpti& unit = *m_EnemyUnits[i];
    // This is a half-space, not a circle: with forward (0, 0, 1), the center at the origin and a
    // clear distance of 5, units at z = 3 and z = -50 are taken and one at z = 8 is not, whatever
    // their x.
    if (Vector3::Dot(forward, unit.Position - center) <= clearDistance) {
      // The id is only queued, so the lookup does not change under the loop. Life and damage
      // immunity are not consulted.
      m_DeadEntitiesList.push_back(unit.EntityId);
    }
  }
}

// ---------------------------------------------------------------- structures in areas

bool GameController::IsTriggerInsideBounds(const GeometryCollision::ICollider& bounds,
                                           const ITriggerOpti& trigger) {
  return trigger.IsActive() && trigger.IsLinkedToAttackable() && trigger.Collider().Collide(bounds);
}

void GameController::ApplyDamageToTriggerIfInsideBounds(
    std::int32_t damage, DamageSource damageSource, const ITriggerOpti& trigger,
    const GeometryCollision::ICollider& bounds) {
  if (!IsTriggerInsideBounds(bounds, trigger)) return;
  // The shared pointer keeps the structure alive through the callbacks that damage can set off.
  std::shared_ptr<AttackableOpti> a = GetAttackable(trigger.EntityId());
  if (!a) return;
  // Without life left, a structure is hit only if it is death protected; CanBeDamaged must hold in
  // either case.
  if ((a->CurrentLife <= 0 && !a->IsDeathProtected) || !a->CanBeDamaged) return;
  InflictDamage(*a, damage, damageSource, DamageType::Normal);
}

// The damage is dealt per overlapping trigger, in the order lines, rectangles, circles.
void GameController::ApplyDamageAttackableStructures(std::int32_t damage, DamageSource damageSource,
                                                     const GeometryCollision::ICollider& bounds) {
  for (int i = 0; i < m_TriggerLines.Count(); ++i) {
    ApplyDamageToTriggerIfInsideBounds(damage, damageSource, *m_TriggerLines[i], bounds);
  }
  for (int i = 0; i < m_TriggerRectangles.Count(); ++i) {
    ApplyDamageToTriggerIfInsideBounds(damage, damageSource, *m_TriggerRectangles[i], bounds);
  }
  for (int i = 0; i < m_TriggerCircles.Count(); ++i) {
    ApplyDamageToTriggerIfInsideBounds(damage, damageSource, *m_TriggerCircles[i], bounds);
  }
}

// Life is not looked at, so a structure that the damage pass would skip still counts while its
// trigger is active.
bool GameController::ExistAttackableStructureInside(
    const GeometryCollision::ICollider& bounds) const {
  for (int i = 0; i < m_TriggerLines.Count(); ++i) {
    if (IsTriggerInsideBounds(bounds, *m_TriggerLines[i])) return true;
  }
  for (int i = 0; i < m_TriggerRectangles.Count(); ++i) {
    if (IsTriggerInsideBounds(bounds, *m_TriggerRectangles[i])) return true;
  }
  for (int i = 0; i < m_TriggerCircles.Count(); ++i) {
    if (IsTriggerInsideBounds(bounds, *m_TriggerCircles[i])) return true;
  }
  return false;
}

const ITriggerOpti* GameController::GetClosestTriggerFromAttackableStructureInside(
    const Vector3& position, const GeometryCollision::ICollider& bounds) const {
  const ITriggerOpti* result = nullptr;
  float best = std::numeric_limits<float>::max();
  auto consider = [&](const ITriggerOpti& trigger) {
    if (!trigger.IsActive() || !trigger.IsLinkedToAttackable()) return;
    const Vector2 c = trigger.Collider().Center();
    // The collider's 2D y is the world z. Centers are placed at height 0, so the height of the
    // position adds the same amount to each distance and does not change which is closest.
    const float d = SqrDistance(Vector3{c.x, 0.0f, c.y}, position);
    if (d < best && trigger.Collider().Collide(bounds)) {
      result = &trigger;
      best = d;
    }
  };
  // All three kinds share one running best, so on equal distances a line wins over a rectangle and
  // a rectangle over a circle.
  for (int i = 0; i < m_TriggerLines.Count(); ++i) consider(*m_TriggerLines[i]);
  for (int i = 0; i < m_TriggerRectangles.Count(); ++i) consider(*m_TriggerRectangles[i]);
  for (int i = 0; i < m_TriggerCircles.Count(); ++i) consider(*m_TriggerCircles[i]);
  return result;
}

}  // namespace battle
