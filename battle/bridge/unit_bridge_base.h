#pragma once
// The engine body of one unit: a circle in the crowd physics world plus its scene object,
// holding the unit's three simulation records. Before each tick it copies the body's position
// into the records; after it, the simulated velocity onto the body. At death the body keeps
// moving only while a knock-back (hit boost) runs; otherwise it turns kinematic and stops.
//
// The circle is a sphere collider of the object: its radius is the collider radius the
// simulation sets times the object's scale (the largest axis of its world scale), so giants and
// scaled units push at their size. Scale changes made through the bridge apply at once; any
// other change of the object's own scale (a spawn scale-up on it) is picked up before the next
// tick.

#include <cstdint>
#include <memory>

#include "battle/bridge/game_controller_pool.h"
#include "battle/core/bridge_handle.h"
#include "battle/core/i_unit_bridge.h"
#include "battle/core/opti_records.h"
#include "engine/physics/collision_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace battle {

class GameControllerBridge;

class UnitBridgeBase : public engine::Component, public IUnitBridge, public IPooleable {
 public:
  static constexpr float kDefaultColliderRadius = 0.5f;

  ~UnitBridgeBase() override;

  // Given by the pool when the body is made: the engine bridge, and the physics world the
  // body's circle lives in (created kinematic and disabled until the unit spawns).
  // A held slot (see PhysicsWorld::DestroyBodyHoldingSlot) puts the circle back in it.
  void SetEngine(GameControllerBridge& engineBridge, engine::physics::PhysicsWorld& world,
                 const engine::physics::CollisionLayers* layers,
                 std::uint32_t heldSlot = engine::physics::PhysicsWorld::kNoSlot);
  // Destroys the circle but holds its slot for the body made in this one's place; returns
  // the slot (PhysicsWorld::kNoSlot without a circle).
  std::uint32_t ReleaseBodyHoldingSlot();

  // IUnitBridge
  void SetWorldPosition(const Vector3& position) override;
  void SetLayer(int layer) override;
  void SetColliderRadius(float radius) override;
  void SetComponents(std::shared_ptr<UnitOpti> data, std::shared_ptr<MovementOpti> movement,
                     std::shared_ptr<AttackableOpti> attackable, const UnitData& unitData) override;
  void SetScale(float scale) override;
  void Die() override;
  void OnAttacked(std::int32_t damage, DamageSource damageSource, DamageType damageType) override;
  void OnModifierApplied(UnitModifierType type) override;
  void OnModifierRemoved(UnitModifierType type) override;

  // IPooleable
  void CleanBeforePooling() override;

  virtual bool ShouldDisappear() const = 0;

  // Engine to records, before each tick.
  void UpdateComponentData(float deltaTime, const Vector3& unitPos);
  // Records to engine, after each tick.
  void UpdateUnitFromComponentsData();
  // Where the body is now: the circle's ground position at the object's height.
  Vector3 BodyWorldPosition() const;

  const std::shared_ptr<UnitOpti>& Data() const { return m_Unit; }
  const std::shared_ptr<MovementOpti>& Movement() const { return m_Movement; }
  const std::shared_ptr<AttackableOpti>& Attackable() const { return m_Attackable; }
  engine::physics::BodyId Body() const { return m_Body; }
  // The radius the simulation set, before the object's scale.
  float ColliderRadius() const { return m_ColliderRadius; }
  bool IsKinematic() const;
  BridgeHandle<IUnitBridge> Handle() { return BridgeHandle<IUnitBridge>(this, m_Life); }

  void OnDestroy() override;

 protected:
  virtual void SetComponentsInternal(const UnitData& unitData) = 0;
  virtual void DieInternal() {}
  virtual void UpdateComponentDataInternal(float /*deltaTime*/) {}
  virtual void UpdateUnitFromComponentsDataInternal() {}
  virtual void CleanBeforePoolingInternal() = 0;

  GameControllerBridge* EngineBridge() const { return m_EngineBridge; }
  float GameTime() const;
  // Sets the object's local scale and the circle's radius with it.
  void SetLocalScale(const engine::Vector3& scale);

  std::shared_ptr<UnitOpti> m_Unit;
  std::shared_ptr<MovementOpti> m_Movement;
  std::shared_ptr<AttackableOpti> m_Attackable;

 private:
  void DestroyBody();
  // The circle's radius from the collider radius and the object's current scale.
  void RefreshBodyRadius();

  GameControllerBridge* m_EngineBridge = nullptr;
  engine::physics::PhysicsWorld* m_World = nullptr;
  const engine::physics::CollisionLayers* m_Layers = nullptr;
  engine::physics::BodyId m_Body{};
  float m_ColliderRadius = kDefaultColliderRadius;
  // The local scale the radius was last computed from.
  engine::Vector3 m_RadiusScale = engine::Vector3::One();
  LifeToken m_Life;
};

}  // namespace battle
