/*
 * Gives triggers of different shapes one interface, so that code can test and switch them without
 * knowing the shape. The template stores the shape by value along with plain flags, and the
 * virtual getters and setters read and write those same fields. Code that knows the concrete type
 * can therefore use the fields directly and see the same state. The aliases at the end fix the
 * three shapes in use.
 */
#pragma once
// Trigger records: a flat shape owned by one entity (enemy base, obstacle, gate, defence
// line, guide, touch listener, or one face of a pushable) that units touch.

#include "battle/core/geometry_collision.h"

namespace battle {

class ITriggerOpti {
 public:
  virtual ~ITriggerOpti() = default;
  virtual int EntityId() const = 0;
  virtual const GeometryCollision::ICollider& Collider() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool CanInteractWithAlly() const = 0;
  virtual bool CanInteractWithEnemy() const = 0;
  virtual bool IsLinkedToAttackable() const = 0;
  virtual bool IsLinkedToPushable() const = 0;
  virtual int LinkedPushableEntityId() const = 0;
  virtual void SetIsActive(bool value) = 0;
  virtual void SetCanInteractWithAlly(bool value) = 0;
  virtual void SetCanInteractWithEnemy(bool value) = 0;
  virtual void SetIsLinkedToAttackable(bool value) = 0;
  virtual void SetIsLinkedToPushable(bool value) = 0;
  virtual void SetLinkedPushableEntityId(int value) = 0;
};

// TShape must derive publicly from ICollider, because Collider() returns the shape itself as that
// base.
template <class TShape>
class TriggerOpti final : public ITriggerOpti {
 public:
  explicit TriggerOpti(int entityId) : m_EntityId(entityId) {}

  TShape Shape;
  // A new trigger is active but open to neither side until one of the two interact flags is set.
  bool Active = true;
  bool InteractWithAlly = false;
  bool InteractWithEnemy = false;
  bool LinkedToAttackable = false;
  bool LinkedToPushable = false;
  // Independent of LinkedToPushable: setting the id does not raise the flag, so a caller linking a
  // pushable sets both.
  int PushableEntityId = 0;

  int EntityId() const override { return m_EntityId; }
  // Refers into this object, so the reference must not outlive the trigger.
  const GeometryCollision::ICollider& Collider() const override { return Shape; }
  bool IsActive() const override { return Active; }
  bool CanInteractWithAlly() const override { return InteractWithAlly; }
  bool CanInteractWithEnemy() const override { return InteractWithEnemy; }
  bool IsLinkedToAttackable() const override { return LinkedToAttackable; }
  bool IsLinkedToPushable() const override { return LinkedToPushable; }
  int LinkedPushableEntityId() const override { return PushableEntityId; }
  void SetIsActive(bool value) override { Active = value; }
  void SetCanInteractWithAlly(bool value) override { InteractWithAlly = value; }
  void SetCanInteractWithEnemy(bool value) override { InteractWithEnemy = value; }
  void SetIsLinkedToAttackable(bool value) override { LinkedToAttackable = value; }
  void SetIsLinkedToPushable(bool value) override { LinkedToPushable = value; }
  void SetLinkedPushableEntityId(int value) override { PushableEntityId = value; }

 private:
  int m_EntityId;
};

using TriggerLineOpti = TriggerOpti<LineColliderData>;
using TriggerRectangleOpti = TriggerOpti<RectangleColliderData>;
using TriggerCircleOpti = TriggerOpti<CircleColliderData>;

}  // namespace battle
