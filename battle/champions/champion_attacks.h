#pragma once
// What a champion does at the hit moment of its attack timeline. The alien fires a homing
// projectile at the closest target in front of it; the mech strikes a rectangle in front of it
// and throws the units there back. Also the detector that tells the behaviour whether it has
// something to attack, and the passive areas that strengthen nearby allies.
//
// Every target is named by its entity id and read back from the simulation when it is used:
// unit bodies are pooled, so a body kept past its unit's death may already carry another unit.

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/bridge/game_controller_pool.h"
#include "battle/core/battle_math.h"
#include "battle/core/geometry_collision.h"
#include "battle/core/unit_commands.h"
#include "engine/scene/component.h"

namespace engine {
class Transform;
}

namespace battle {

class GameController;
struct UnitOpti;

// Where a champion's shapes are placed: the transform of its body (position, forward, right)
// and the simulation they are tested against. Both outlive the champion's unit.
struct ChampionContext {
  GameController* Controller = nullptr;
  const engine::Transform* ChampionTransform = nullptr;
  engine::SceneManager* Scenes = nullptr;
};

// A rectangle on the ground: centre = position + forward × offset.y + right × offset.x, its x
// side along right and its y side along forward.
RectangleColliderData PlaceRectangle(const engine::Transform& transform, Vector2 offset,
                                     Vector2 size);

// Damage of a champion's attack at a card level: the base multiplied (level - 1) times by the
// factor, rounded to the nearest integer.
std::int32_t AttackDamageForLevel(std::int32_t base, float factor, int level);

class ChampionTargetDetector {
 public:
  Vector2 m_DetectionOffset{0.0f, 2.0f};
  Vector2 m_DetectionSize{4.0f, 4.0f};
  RectangleColliderData m_DetectionCollider;

  struct Detection {
    bool Unit = false;
    bool Structure = false;
  };
  Detection Detect(const ChampionContext& context);
};

class ChampionAttackController {
 public:
  virtual ~ChampionAttackController() = default;
  virtual void Init(int championLevel, const ChampionContext& context,
                    std::shared_ptr<UnitOpti> unit);
  virtual void ExecuteAttack() = 0;

 protected:
  ChampionContext m_Context;
  std::shared_ptr<UnitOpti> m_Unit;
};

class Projectile;

// Pool of the alien's projectiles: scene objects that fly on after the champion is gone.
class ProjectilePool : public GameControllerPool<Projectile> {
 public:
  ProjectilePool(engine::SceneManager& scenes, GameController& controller);

 protected:
  void InitializeEntity(Projectile& entity) override;

 private:
  GameController* m_Controller;
};

class ChampionAttackAlien final : public ChampionAttackController {
 public:
  float m_AttackIncreasePerLevelFactor = 1.05f;
  std::int32_t m_BaseProjectileDamageToUnits = 0;
  std::int32_t m_BaseProjectileDamageToStructures = 0;
  float m_ProjectileVelocity = 5.0f;
  float m_ProjectileAreaOfEffectRadius = 1.0f;
  // The projectile leaves from this point of the champion (local to its body).
  Vector3 m_ProjectileOrigin{0.0f, 1.0f, 0.5f};
  Vector2 m_DetectionAreaOffset{0.0f, 3.0f};
  Vector2 m_DetectionAreaSize{4.0f, 6.0f};
  RectangleColliderData m_AttackCollider;

  ~ChampionAttackAlien() override;
  void Init(int championLevel, const ChampionContext& context,
            std::shared_ptr<UnitOpti> unit) override;
  void ExecuteAttack() override;

  std::int32_t ProjectileDamageToUnits() const { return m_ProjectileDamageToUnits; }
  // The last projectile fired (null before the first, or when it has landed and been reused).
  Projectile* LastProjectile() const { return m_LastProjectile.Get(); }
  ProjectilePool* Pool() const { return m_ProjectilePool.get(); }

 private:
  std::unique_ptr<ProjectilePool> m_ProjectilePool;
  engine::Handle<Projectile> m_LastProjectile;
  std::int32_t m_ProjectileDamageToUnits = 0;
  std::int32_t m_ProjectileDamageToStructures = 0;
};

class ChampionAttackMech final : public ChampionAttackController {
 public:
  float m_AttackIncreasePerLevelFactor = 1.05f;
  std::int32_t m_BaseAttackDamageToUnits = 0;
  std::int32_t m_BaseAttackDamageToStructures = 0;
  float m_AttackBoostIntensity = 10.0f;
  Vector2 m_AttackOffset{0.0f, 1.5f};
  Vector2 m_AttackSize{4.0f, 3.0f};
  RectangleColliderData m_AttackCollider;

  void Init(int championLevel, const ChampionContext& context,
            std::shared_ptr<UnitOpti> unit) override;
  void ExecuteAttack() override;

  std::int32_t AttackDamageToUnits() const { return m_AttackDamageToUnits; }

 private:
  std::int32_t m_AttackDamageToUnits = 0;
  std::int32_t m_AttackDamageToStructures = 0;
};

class ChampionPassiveController {
 public:
  virtual ~ChampionPassiveController() = default;
  virtual void Init(int championLevel, const ChampionContext& context,
                    std::shared_ptr<UnitOpti> unit) = 0;
  virtual void Deinit() = 0;
  virtual void UpdatePassive() = 0;
};

// Allies inside a circle around the champion are stronger while they stay there; only from
// its unlock level on.
class ChampionPassiveStrengthArea final : public ChampionPassiveController {
 public:
  float m_Radius = 5.0f;
  float m_IncreaseFactorPerLevel = 0.01f;
  float m_StrengthFactor = 1.1f;
  int m_UnlockLevel = 5;
  CircleColliderData m_CircleColliderData;

  void Init(int championLevel, const ChampionContext& context,
            std::shared_ptr<UnitOpti> unit) override;
  void Deinit() override;
  void UpdatePassive() override;

  bool Enabled() const { return m_Enabled; }
  // The strength factor the area gives at its champion's level.
  float Factor() const { return m_Factor; }

 private:
  ChampionContext m_Context;
  std::shared_ptr<UnitOpti> m_Unit;
  std::vector<std::unique_ptr<IUnitCommand>> m_UnitCommands;
  float m_Factor = 1.0f;
  bool m_Enabled = false;
};

// A homing shot. While its target lives it follows it; once the target is dead or gone it
// flies on to the last position it saw and explodes there, hurting the opposing side's units
// and the structures inside its circle.
class Projectile final : public engine::Component, public IPooleable {
 public:
  struct Target {
    // The target's entity id: a unit's, or the trigger's of a structure.
    int EntityId = 0;
    bool IsUnit = false;
    // Where it is now (for a structure, where it stays), and the height added to a unit's
    // ground position (half its body's height).
    Vector3 Position;
    float HeightOffset = 0.0f;
  };

  void SetPool(ProjectilePool& pool, GameController& controller) {
    m_Pool = &pool;
    m_Controller = &controller;
  }
  void Init(const Target& target, int teamId, float velocity, float attackRadius,
            std::int32_t damageToUnits, DamageSource damageSource, DamageType damageType,
            std::int32_t damageToStructures);
  void Update() override;
  // One step of flight; also what Update does with the frame time.
  void Step(float deltaTime);
  void CleanBeforePooling() override;

  bool IsTracking() const { return m_Tracking; }
  bool IsFlying() const { return m_Flying; }
  const Vector3& TargetPosition() const { return m_TargetPosition; }
  int TargetEntityId() const { return m_Target.EntityId; }
  // Where the last explosion was, and how many this projectile made (tests, tools).
  const Vector3& LastExplosion() const { return m_LastExplosion; }

 private:
  void RefreshTarget();
  void Explode();

  ProjectilePool* m_Pool = nullptr;
  GameController* m_Controller = nullptr;
  Target m_Target;
  Vector3 m_TargetPosition;
  float m_Velocity = 0.0f;
  float m_AttackRadius = 0.0f;
  std::int32_t m_DamageToUnits = 0;
  DamageSource m_DamageSource = DamageSource::Champion;
  DamageType m_DamageType = DamageType::ChampionAttack;
  std::int32_t m_DamageToStructures = 0;
  int m_TeamId = 0;
  bool m_Tracking = false;
  bool m_Flying = false;
  Vector3 m_LastExplosion;
};

}  // namespace battle
