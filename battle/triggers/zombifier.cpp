/*
 * Rewrites a living unit's simulation records in place so that it goes on as a zombie under the
 * same entity id. Init must run first, since it stores the bridge that supplies the zombie data
 * and the switch that gates the chance roll. A direct call to Zombify ignores that switch.
 */
#include "battle/triggers/zombifier.h"

#include "battle/core/game_controller.h"
#include "battle/core/unit_data.h"
#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/config/remote_config_items.h"
#include "foundation/utils/random_source.h"

namespace battle {

Zombifier::Zombifier(GameController& controller,
                     const foundation::IRemoteConfigReader& remoteConfig,
                     foundation::IRandomSource& random)
    : m_Controller(controller), m_RemoteConfig(remoteConfig), m_Random(random) {}

void Zombifier::Init(IGameControllerBridge& bridge) {
  m_Bridge = &bridge;
  m_ZombiesEnabled = m_RemoteConfig.GetItemOrDefault<foundation::RemoteConfig>().ZombieUnits;
}

void Zombifier::ZombifyByChance(int unitId) {
  // Leaving before the draw keeps the shared random sequence untouched while zombies are off.
  if (!m_ZombiesEnabled) return;
  // The comparison is strict: a draw of 0.004 turns the unit, 0.01 or more does not.
  if (static_cast<float>(m_Random.NextDouble()) < ZombieChance) Zombify(unitId);
}

void Zombifier::Zombify(int entityId) {
  std::shared_ptr<UnitOpti> unit = m_Controller.GetUnit(entityId);
  std::shared_ptr<AttackableOpti> life = m_Controller.GetAttackable(entityId);
  if (!unit || !life) return;
  if (!m_Bridge) {
    engine::log::Error("Zombifier: unit {} cannot turn before the engine bridge is set", entityId);
    return;
  }
  const UnitData* data = m_Bridge->GetUnitData(0, UnitType::ZOMBIE);
  if (!data) {
    engine::log::Error("Zombifier: the match has no zombie unit data; unit {} stays as it is",
                       entityId);
    return;
  }

  // Every early return lies above this line, so a unit is never left half turned.
  m_Controller.ChangeTeam(*unit, *life);

  unit->Type = UnitType::ZOMBIE;
  // Radii are half the scale: a scale of 0.9 gives 0.45, and an attack multiplier of 2 then gives
  // an attack radius of 0.9.
  unit->TriggerCollisionRadius = data->InitialScale() * 0.5f;
  unit->DetectionRadius = data->DetectionRadius();
  unit->DetectionRadiusSqr = data->DetectionRadius() * data->DetectionRadius();
  unit->AttackRadius = data->InitialScale() * 0.5f * data->AttackRadiusMultiplier();
  unit->AttackRadiusMultiplier = data->AttackRadiusMultiplier();
  unit->DamageToUnits = data->DamageToUnits();
  unit->DamageToStructures = data->DamageToStructures();
  unit->PushPower = data->PushPower();
  // Current life is raised with the maximum, so a wounded unit turns at full zombie life.
  life->DefaultMaxLife = life->CurrentLife = data->DefaultMaxLife();

  if (MovementOpti* movement = unit->Movement.get()) {
    const Vector3 direction = m_Bridge->EnemyUnitDirection();
    movement->BaseSpeed = data->Speed();
    movement->DefaultDirection = direction;
    // The old target is dropped along with the old course, and the velocity below takes effect
    // without waiting for the next steering.
    movement->TargetEntityId = -1;
    movement->ShouldTarget = false;
    movement->SetVelocity(direction * data->Speed());
    movement->ShootBoostDuration = data->BoostDuration();
    movement->ShootBoostSpeed = data->BoostSpeed();
  }

  // The body may already be gone; the simulation records above are changed either way.
  if (IUnitBridge* body = unit->Bridge.Get()) {
    body->SetLayer(data->LayerMask());
    body->SetColliderRadius(data->ColliderScale());
    body->SetComponents(unit, unit->Movement, life, *data);
  }
}

}  // namespace battle
