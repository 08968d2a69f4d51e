/*
 * Turns a champion's hit moment into effects on the simulation. A context set at Init supplies the
 * controller and body transform; each attack places a rectangle relative to the body, queries the
 * controller with it, and either damages what lies inside at once or launches a pooled projectile
 * at the closest target. The projectile then runs on its own through Step: it refreshes its aim by
 * entity id, moves, explodes on arrival and goes back to its pool. Init must come before
 * ExecuteAttack or UpdatePassive, which otherwise do nothing.
 */
#include "battle/champions/champion_attacks.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "battle/core/game_controller.h"
#include "battle/core/strength_modifier.h"
#include "battle/core/trigger_opti.h"
#include "battle/core/unit_data.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace battle {

// Offsets follow the body's facing: at (1, 0, 5) facing +z, an offset of (0, 3) puts the centre at
// (1, 0, 8).
RectangleColliderData PlaceRectangle(const engine::Transform& transform, Vector2 offset,
                                     Vector2 size) {
  const Vector3 forward = transform.Forward();
  const Vector3 right = transform.Right();
  const Vector3 centre = transform.Position() + forward * offset.y + right * offset.x;
  RectangleColliderData rectangle;
  rectangle.Refresh(centre, forward, right, size);
  return rectangle;
}

std::int32_t AttackDamageForLevel(std::int32_t base, float factor, int level) {
  return StatForLevel(base, factor, level);
}

// ---------------------------------------------------------------- detector

ChampionTargetDetector::Detection ChampionTargetDetector::Detect(const ChampionContext& context) {
  Detection d;
  if (!context.Controller || !context.ChampionTransform) return d;
  m_DetectionCollider =
      PlaceRectangle(*context.ChampionTransform, m_DetectionOffset, m_DetectionSize);
  d.Unit = context.Controller->ExistEnemyUnitInside(m_DetectionCollider);
  d.Structure = context.Controller->ExistAttackableStructureInside(m_DetectionCollider);
  return d;
}

// ---------------------------------------------------------------- attacks

void ChampionAttackController::Init(int, const ChampionContext& context,
                                    std::shared_ptr<UnitOpti> unit) {
  m_Context = context;
  m_Unit = std::move(unit);
}

ProjectilePool::ProjectilePool(engine::SceneManager& scenes, GameController& controller)
    : GameControllerPool(
          scenes,
          [](engine::Transform& parent) {
            return &parent.GetGameObject().CreateChild("Projectile").AddComponent<Projectile>();
          },
          "Projectile"),
      m_Controller(&controller) {}

// Explode needs both: the controller to deal damage, the pool to take the projectile back.
void ProjectilePool::InitializeEntity(Projectile& entity) {
  entity.SetPool(*this, *m_Controller);
}

ChampionAttackAlien::~ChampionAttackAlien() {
  // The pool's object goes with the projectiles under it. A champion body (and with it this
  // attack) is destroyed only when the level is released, when nothing is left to hit.
  if (m_ProjectilePool) m_ProjectilePool->Dispose();
}

void ChampionAttackAlien::Init(int championLevel, const ChampionContext& context,
                               std::shared_ptr<UnitOpti> unit) {
  ChampionAttackController::Init(championLevel, context, std::move(unit));
  m_ProjectileDamageToUnits =
      AttackDamageForLevel(m_BaseProjectileDamageToUnits, m_AttackIncreasePerLevelFactor, championLevel);
  // Damage to structures stays at its base at every level; only damage to units grows.
  m_ProjectileDamageToStructures = m_BaseProjectileDamageToStructures;
  // Made once and kept by later Inits, so projectiles still flying keep a valid pool.
  if (!m_ProjectilePool && context.Scenes && context.Controller) {
    m_ProjectilePool = std::make_unique<ProjectilePool>(*context.Scenes, *context.Controller);
  }
}

void ChampionAttackAlien::ExecuteAttack() {
  GameController* controller = m_Context.Controller;
  const engine::Transform* champion = m_Context.ChampionTransform;
  if (!controller || !champion || !m_ProjectilePool) return;
  m_AttackCollider = PlaceRectangle(*champion, m_DetectionAreaOffset, m_DetectionAreaSize);
  const Vector3 p = champion->Position();
  const UnitOpti* unit = controller->GetClosestEnemyUnitFromArea(p, m_AttackCollider);
  const ITriggerOpti* structure =
      controller->GetClosestTriggerFromAttackableStructureInside(p, m_AttackCollider);
  if (!unit && !structure) return;

  Projectile::Target target;
  float structureDistance = 0.0f;
  Vector3 structureCentre;
  if (structure) {
    // The collider lives on the ground plane, so its y becomes world z.
    const Vector2 c = structure->Collider().Center();
    structureCentre = Vector3{c.x, 0.0f, c.y};
    structureDistance = SqrDistance(structureCentre, p);
  }
  // A unit at the same distance as the structure is preferred.
  if (unit && (!structure || SqrDistance(unit->Position, p) <= structureDistance)) {
    target.EntityId = unit->EntityId;
    target.IsUnit = true;
    target.Position = unit->Position;
    // Used when the unit has no body or one that is no scene component: the aim is then 0.5 above
    // the ground. A body scaled to 2 gives 1.
    float height = 1.0f;
    if (const IUnitBridge* body = unit->Bridge.Get()) {
      if (const auto* component = dynamic_cast<const engine::Component*>(body)) {
        height = component->GetTransform().LossyScale().y;
      }
    }
    target.HeightOffset = height * 0.5f;
  } else {
    target.EntityId = structure->EntityId();
    target.IsUnit = false;
    // The lift is put into the position itself; HeightOffset stays 0, so Projectile::Init adds
    // nothing more.
    target.Position = structureCentre + Vector3::Up() * 0.5f;
  }
  Projectile* projectile = m_ProjectilePool->GetEntityFromPool();
  if (!projectile) return;
  projectile->GetTransform().SetPosition(champion->TransformPoint(m_ProjectileOrigin));
  projectile->Init(target, m_Unit ? m_Unit->TeamId : kAllyTeam, m_ProjectileVelocity,
                   m_ProjectileAreaOfEffectRadius, m_ProjectileDamageToUnits,
                   DamageSource::Champion, DamageType::ChampionAttack,
                   m_ProjectileDamageToStructures);
  m_LastProjectile = projectile;
}

void ChampionAttackMech::Init(int championLevel, const ChampionContext& context,
                              std::shared_ptr<UnitOpti> unit) {
  ChampionAttackController::Init(championLevel, context, std::move(unit));
  m_AttackDamageToUnits =
      AttackDamageForLevel(m_BaseAttackDamageToUnits, m_AttackIncreasePerLevelFactor, championLevel);
  m_AttackDamageToStructures = m_BaseAttackDamageToStructures;
}

void ChampionAttackMech::ExecuteAttack() {
  GameController* controller = m_Context.Controller;
  const engine::Transform* champion = m_Context.ChampionTransform;
  if (!controller || !champion) return;
  m_AttackCollider = PlaceRectangle(*champion, m_AttackOffset, m_AttackSize);
  // One call applies both to the units inside: damage, and a push away from the champion's
  // position.
  std::unique_ptr<IUnitCommand> commands[] = {
      std::make_unique<AttackUnitCommand>(m_AttackDamageToUnits, DamageSource::Champion,
                                          DamageType::ChampionAttack),
      std::make_unique<BoostAwayFromPositionCommand>(m_AttackBoostIntensity, champion->Position(),
                                                     MovementOpti::BoostSource::HitBoost)};
  // True selects the ally team's units, so the champion's own side is negated to hit its
  // opponents: an ally champion passes false. Without a unit it strikes as an ally.
  const bool allySide = m_Unit ? !IsAllyTeam(m_Unit->TeamId) : false;
  controller->ApplyCommandsToAllUnitsInside(allySide, commands, m_AttackCollider);
  controller->ApplyDamageAttackableStructures(m_AttackDamageToStructures, DamageSource::Champion,
                                              m_AttackCollider);
}

// ---------------------------------------------------------------- passive

void ChampionPassiveStrengthArea::Init(int championLevel, const ChampionContext& context,
                                       std::shared_ptr<UnitOpti> unit) {
  m_Context = context;
  m_Unit = std::move(unit);
  // The unlock level itself counts: with 5, level 4 is off and level 5 is on.
  m_Enabled = championLevel >= m_UnlockLevel;
  // With the defaults, level 5 gives 1.1 + 0.01 × 4 = 1.14.
  m_Factor = m_StrengthFactor + m_IncreaseFactorPerLevel * static_cast<float>(championLevel - 1);
  // Emptied first, or a second Init would leave the previous modifier applied beside the new one.
  m_UnitCommands.clear();
  m_UnitCommands.push_back(std::make_unique<ApplyModifierCommand>(
      std::make_unique<StrengthModifier>(m_Factor, 0.0f, m_Unit ? m_Unit->EntityId : 0)));
}

void ChampionPassiveStrengthArea::Deinit() {
  m_UnitCommands.clear();
  m_Unit.reset();
  m_Enabled = false;
}

void ChampionPassiveStrengthArea::UpdatePassive() {
  if (!m_Enabled || !m_Context.Controller || !m_Context.ChampionTransform || !m_Unit) return;
  m_CircleColliderData.Refresh(xz(m_Context.ChampionTransform->Position()), m_Radius);
  m_Context.Controller->ApplyCommandsToAllUnitsInside(IsAllyTeam(m_Unit->TeamId), m_UnitCommands,
                                                      m_CircleColliderData);
}

// ---------------------------------------------------------------- projectile

void Projectile::Init(const Target& target, int teamId, float velocity, float attackRadius,
                      std::int32_t damageToUnits, DamageSource damageSource,
                      DamageType damageType, std::int32_t damageToStructures) {
  m_Target = target;
  m_TeamId = teamId;
  m_Velocity = velocity;
  m_AttackRadius = attackRadius;
  m_DamageToUnits = damageToUnits;
  m_DamageSource = damageSource;
  m_DamageType = damageType;
  m_DamageToStructures = damageToStructures;
  // Aim at mid-body: ground position (2, 0, 3) with an offset of 0.5 gives (2, 0.5, 3).
  m_TargetPosition = target.Position + Vector3::Up() * target.HeightOffset;
  m_Tracking = true;
  m_Flying = true;
}

// Moves the aim with a living unit and decides when to stop following. Once tracking ends the aim
// stays as last set, which is where Step flies. A structure's aim never changes here; only its
// life is looked at.
void Projectile::RefreshTarget() {
  if (!m_Tracking || !m_Controller) return;
  std::shared_ptr<AttackableOpti> life = m_Controller->GetAttackable(m_Target.EntityId);
  if (m_Target.IsUnit) {
    std::shared_ptr<UnitOpti> unit = m_Controller->GetUnit(m_Target.EntityId);
    if (!unit) {
      // Despawned: its body may already be someone else's. Fly on to where it was.
      m_Tracking = false;
      return;
    }
    m_TargetPosition = unit->Position + Vector3::Up() * m_Target.HeightOffset;
    // Falls back on the unit's own record when the id lookup finds no life.
    if (!life) life = unit->Attackable;
  }
  if (!life) {
    m_Tracking = false;
    return;
  }
  // Zero life alone is not death: a target that cannot be damaged or is death-protected is still
  // followed.
  if (life->CurrentLife <= 0 && life->CanBeDamaged && !life->IsDeathProtected) m_Tracking = false;
}

void Projectile::Update() {
  Step(GetTime().DeltaTime());
}

void Projectile::Step(float deltaTime) {
  if (!m_Flying) return;
  RefreshTarget();
  engine::Transform& t = GetTransform();
  const Vector3 toTarget = m_TargetPosition - t.Position();
  const float distance = toTarget.Magnitude();
  const float step = m_Velocity * deltaTime;
  // At no distance there is no direction to look in, and the division would be by zero.
  if (distance > 1e-6f) t.SetRotation(engine::Quaternion::LookRotation(toTarget / distance));
  // Arrival is tested before moving, so the shot cannot overshoot: at velocity 5 and 0.1 s the
  // step is 0.5, so a target 0.4 away is reached. For a non-negative step it also keeps the
  // division below from zero.
  if (distance <= step) {
    t.SetPosition(m_TargetPosition);
    Explode();
    return;
  }
  t.SetPosition(t.Position() + toTarget * (step / distance));
}

void Projectile::Explode() {
  // Cleared before any damage, so a Step reached from the calls below returns at once.
  m_Flying = false;
  m_Tracking = false;
  m_LastExplosion = m_TargetPosition;
  if (m_Controller) {
    const CircleColliderData circle(xz(m_TargetPosition), m_AttackRadius);
    std::unique_ptr<IUnitCommand> commands[] = {
        std::make_unique<AttackUnitCommand>(m_DamageToUnits, m_DamageSource, m_DamageType)};
    // Damage goes by the circle, not by the target's id: units beside it are hit too.
    m_Controller->ApplyCommandsToAllUnitsInside(!IsAllyTeam(m_TeamId), commands, circle);
    m_Controller->ApplyDamageAttackableStructures(m_DamageToStructures, m_DamageSource, circle);
  }
  if (m_Pool) {
    // Last, because a pooled object may be handed out again for another shot.
    m_Pool->PutEntityBackInPool(this);
  } else {
    GetGameObject().SetActive(false);
  }
}

void Projectile::CleanBeforePooling() {
  m_Flying = false;
  m_Tracking = false;
  m_Target = {};
}

}  // namespace battle
