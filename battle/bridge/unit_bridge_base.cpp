/*
 * Ties a unit's simulation records to a circle body and carries the body through its lives.
 * SetEngine creates it, SetComponents attaches the records and wakes it, Die stops it or lets a
 * boost carry it on, and CleanBeforePooling puts it to sleep and drops the records, keeping the
 * circle for the next unit. Around a tick, UpdateComponentData passes the position in and
 * UpdateUnitFromComponentsData passes the velocity out. Physics works on the ground plane, x and
 * z, while height stays with the transform.
 */
#include "battle/bridge/unit_bridge_base.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/bridge/game_controller_bridge.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace battle {

namespace {
constexpr float kStrengthScale = 1.2f;
}

UnitBridgeBase::~UnitBridgeBase() {
  DestroyBody();
}

void UnitBridgeBase::OnDestroy() {
  DestroyBody();
}

// Clearing the id lets both OnDestroy and the destructor call this: the second call finds a null
// body and does nothing.
void UnitBridgeBase::DestroyBody() {
  if (m_World && !m_Body.IsNull()) m_World->DestroyBody(m_Body);
  m_Body = {};
}

void UnitBridgeBase::SetEngine(GameControllerBridge& engineBridge,
                               engine::physics::PhysicsWorld& world,
                               const engine::physics::CollisionLayers* layers,
                               std::uint32_t heldSlot) {
  // An earlier circle must go before m_World is replaced, because its id belongs to the old world.
  DestroyBody();
  m_EngineBridge = &engineBridge;
  m_World = &world;
  m_Layers = layers;
  engine::physics::BodyDef def =
      engine::physics::BodyDef::Circle({0.0f, 0.0f}, m_ColliderRadius,
                                       engine::physics::BodyType::Kinematic);
  def.enabled = false;
  m_Body = heldSlot == engine::physics::PhysicsWorld::kNoSlot
               ? world.CreateBody(def)
               : world.CreateBodyInHeldSlot(def, heldSlot);
  // The definition above carries the unscaled radius; this applies the object's scale to it.
  RefreshBodyRadius();
}

std::uint32_t UnitBridgeBase::ReleaseBodyHoldingSlot() {
  if (!m_World || m_Body.IsNull()) return engine::physics::PhysicsWorld::kNoSlot;
  const std::uint32_t slot = m_World->DestroyBodyHoldingSlot(m_Body);
  // The id is forgotten so that a later DestroyBody does not destroy the circle again.
  m_Body = {};
  return slot;
}

void UnitBridgeBase::RefreshBodyRadius() {
  m_RadiusScale = GetTransform().LocalScale();
  if (!m_World) return;
  const engine::Vector3 s = GetTransform().LossyScale();
  // The largest absolute axis counts, so mirrored scales work too: a collider radius of 0.5 with
  // world scale (1, 2, -3) gives factor 3 and radius 1.5.
  const float factor = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  m_World->SetRadius(m_Body, m_ColliderRadius * factor);
}

void UnitBridgeBase::SetLocalScale(const engine::Vector3& scale) {
  GetTransform().SetLocalScale(scale);
  RefreshBodyRadius();
}

float UnitBridgeBase::GameTime() const {
  return static_cast<float>(GetTime().TimeSinceStart());
}

bool UnitBridgeBase::IsKinematic() const {
  return m_World && m_World->GetType(m_Body) == engine::physics::BodyType::Kinematic;
}

void UnitBridgeBase::SetWorldPosition(const Vector3& position) {
  GetTransform().SetPosition(position);
  if (m_World) m_World->SetPosition(m_Body, {position.x, position.z});
}

void UnitBridgeBase::SetLayer(int layer) {
  GetGameObject().SetLayer(layer);
  if (!m_World) return;
  // Without a layer table, the filter comes from a default-constructed one.
  engine::physics::Filter filter =
      m_Layers ? m_Layers->FilterFor(layer) : engine::physics::CollisionLayers().FilterFor(layer);
  m_World->SetFilter(m_Body, filter);
}

void UnitBridgeBase::SetColliderRadius(float radius) {
  m_ColliderRadius = radius;
  RefreshBodyRadius();
}

void UnitBridgeBase::SetComponents(std::shared_ptr<UnitOpti> data,
                                   std::shared_ptr<MovementOpti> movement,
                                   std::shared_ptr<AttackableOpti> attackable,
                                   const UnitData& unitData) {
  m_Unit = std::move(data);
  m_Movement = std::move(movement);
  m_Attackable = std::move(attackable);
  // Enabling comes last, so the circle enters the simulation already dynamic and at rest, without
  // velocity from a former life.
  if (m_World) {
    m_World->SetType(m_Body, engine::physics::BodyType::Dynamic);
    m_World->SetVelocity(m_Body, {0.0f, 0.0f});
    m_World->SetEnabled(m_Body, true);
  }
  SetComponentsInternal(unitData);
}

void UnitBridgeBase::SetScale(float scale) {
  SetLocalScale({scale, scale, scale});
}

void UnitBridgeBase::Die() {
  // Only the boosts still running move a dead unit.
  if (m_Movement) {
    m_Movement->BaseSpeed = 0.0f;
    if (m_EngineBridge) m_EngineBridge->Controller().Movement().ComputeUnitVelocity(*m_Movement);
  }
  bool keepsBoosting = false;
  if (m_Movement) {
    for (const MovementOpti::Boost& boost : m_Movement->Boosts) {
      if (ShouldContinueBoostingWhenUnitDies(boost.BoostSource)) keepsBoosting = true;
    }
  }
  if (m_World) {
    // keepsBoosting is set only while m_Movement exists, so the pointer needs no further check
    // here.
    if (keepsBoosting) {
      const Vector3 v = m_Movement->Velocity();
      m_World->SetVelocity(m_Body, {v.x, v.z});
    } else {
      m_World->SetVelocity(m_Body, {0.0f, 0.0f});
      // Being kinematic also makes UpdateUnitFromComponentsData skip this body, so later ticks
      // cannot set it moving again.
      m_World->SetType(m_Body, engine::physics::BodyType::Kinematic);
    }
  }
  DieInternal();
}

void UnitBridgeBase::OnAttacked(std::int32_t, DamageSource damageSource, DamageType) {
  // The life is read from the record, so the damage must already be subtracted when this is
  // called.
  if (damageSource == DamageSource::Champion && m_Attackable && m_Attackable->CurrentLife <= 0 &&
      !m_Attackable->IsDeathProtected && m_EngineBridge) {
    m_EngineBridge->OnUnitKilledByChampion.Invoke();
  }
}

void UnitBridgeBase::OnModifierApplied(UnitModifierType type) {
  if (type == UnitModifierType::StrengthModifier) {
    // Scales the current size rather than setting one, so applications stack: two turn 1.0 into
    // 1.44, and two removals divide back to 1.0. An absolute SetScale in between would make the
    // removal shrink the new size.
    SetLocalScale(GetTransform().LocalScale() * kStrengthScale);
  }
}

void UnitBridgeBase::OnModifierRemoved(UnitModifierType type) {
  if (type == UnitModifierType::StrengthModifier) {
    SetLocalScale(GetTransform().LocalScale() / kStrengthScale);
  }
}

void UnitBridgeBase::CleanBeforePooling() {
  if (m_World) {
    m_World->SetVelocity(m_Body, {0.0f, 0.0f});
    m_World->SetType(m_Body, engine::physics::BodyType::Kinematic);
    m_World->SetEnabled(m_Body, false);
  }
  // The hook runs before the records are released, so a subclass can still read them.
  CleanBeforePoolingInternal();
  m_Unit.reset();
  m_Movement.reset();
  m_Attackable.reset();
}

Vector3 UnitBridgeBase::BodyWorldPosition() const {
  const Vector3 p = GetTransform().Position();
  if (!m_World) return p;
  const engine::physics::Vec2 b = m_World->GetPosition(m_Body);
  return {b.x, p.y, b.z};
}

void UnitBridgeBase::UpdateComponentData(float deltaTime, const Vector3& unitPos) {
  // Only the transform and the records are written here; the circle itself is not moved.
  GetTransform().SetPosition(unitPos);
  // Comparing with the scale last used catches changes made by other components, such as a spawn
  // tween, and spares the recalculation when nothing changed. A change in a parent's scale alone
  // is not noticed.
  if (GetTransform().LocalScale() != m_RadiusScale) RefreshBodyRadius();
  if (m_Unit) m_Unit->Position = unitPos;
  if (m_Movement) m_Movement->Position = unitPos;
  UpdateComponentDataInternal(deltaTime);
}

void UnitBridgeBase::UpdateUnitFromComponentsData() {
  // A kinematic body (dead, knock-back over) stays where it is.
  if (m_World && m_Movement && !IsKinematic()) {
    const Vector3 v = m_Movement->Velocity();
    m_World->SetVelocity(m_Body, {v.x, v.z});
  }
  UpdateUnitFromComponentsDataInternal();
}

}  // namespace battle
