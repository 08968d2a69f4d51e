#pragma once
// The trigger shape components that level objects carry. Each turns its object's transform
// into a flat shape on the ground plane (world x, z) once when it starts and then every frame,
// and raises HasBeenUpdated when the shape moved by more than 1e-5 or its active state
// changed; the bridge that owns it sends the shape to the simulation and clears the flag, so
// a static element costs one comparison a frame.
//
//   auto& rect = go.AddComponent<GeoRectangleTrigger>();
//   rect.Width = 4.0f;                 // along the object's forward
//   rect.Height = 2.0f;                // along its right
//   rect.SetInteraction(false, true);  // enemy units only
//   // every frame, in the bridge:
//   if (rect.HasBeenUpdated) {
//     rect.HasBeenUpdated = false;
//     controller.UpdateTrigger(id, active, &rect.Data());
//   }

#include "battle/core/geometry_collision.h"
#include "battle/core/i_geo_trigger_bridge.h"
#include "engine/scene/component.h"

namespace battle {

// Reading a trigger's authored fields: "CanInteractWithAlly", "CanInteractWithEnemy" (bools),
// sizes as numbers and points as [x, y]. A field of the wrong kind, a size that is not a finite
// number of 0 or more, or a point that is not two finite numbers is logged and keeps its
// default.

// What the three shape components share: which sides' units may touch the trigger (one with
// neither logs an error at every update and keeps working without touches), whether it is
// active, the flag its bridge reads, and the shape refreshed when it starts and every frame.
template <class TInterface>
class GeoTriggerComponent : public engine::Component, public TInterface {
 public:
  bool HasBeenUpdated = false;

  void SetInteraction(bool withAlly, bool withEnemy) {
    m_CanInteractWithAlly = withAlly;
    m_CanInteractWithEnemy = withEnemy;
  }
  void Start() override { UpdateShape(); }
  void Update() override { UpdateShape(); }
  virtual void UpdateShape() = 0;
  void SetActive(bool active) {
    if (active == m_IsActive) return;
    HasBeenUpdated = true;
    m_IsActive = active;
  }
  bool IsActive() const { return m_IsActive; }

  bool CanInteractWithAlly() const override { return m_CanInteractWithAlly; }
  bool CanInteractWithEnemy() const override { return m_CanInteractWithEnemy; }

 protected:
  bool m_CanInteractWithAlly = false;
  bool m_CanInteractWithEnemy = false;
  bool m_IsActive = true;
};

class GeoLineTrigger : public GeoTriggerComponent<IGeoLineTrigger> {
 public:
  // Ends in the object's local frame: x along its right, y along its forward.
  Vector2 Point1{-1.0f, -1.0f};
  Vector2 Point2{1.0f, 1.0f};

  void Load(const nlohmann::json& data) override;
  void UpdateShape() override;

  const LineColliderData& Data() const override { return m_Data; }

 private:
  LineColliderData m_Data;
  Vector2 m_LastPosPoint1;
  Vector2 m_LastPosPoint2;
};

class GeoRectangleTrigger : public GeoTriggerComponent<IGeoRectangleTrigger> {
 public:
  // Width is measured along the object's forward, Height along its right.
  float Width = 1.0f;
  float Height = 1.0f;

  void Load(const nlohmann::json& data) override;
  void UpdateShape() override;

  const RectangleColliderData& Data() const override { return m_Data; }

 private:
  RectangleColliderData m_Data;
  Vector2 m_LastPosPoint1, m_LastPosPoint2, m_LastPosPoint3, m_LastPosPoint4;
};

class GeoCircleTrigger : public GeoTriggerComponent<IGeoCircleTrigger> {
 public:
  // Added to the world x and z without rotation.
  Vector2 CenterOffset;
  float Radius = 0.0f;

  void Load(const nlohmann::json& data) override;
  void UpdateShape() override;

  const CircleColliderData& Data() const override { return m_Data; }

 private:
  CircleColliderData m_Data;
  Vector2 m_LastCenter;
  float m_LastRadius = 0.0f;
};

}  // namespace battle
