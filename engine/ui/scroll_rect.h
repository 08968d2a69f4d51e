#pragma once
// A scroll view: drags move its content inside its viewport, with inertia after the release
// and an elastic or clamped edge. Runs on unscaled frame time.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class ScrollRect final : public UIBehaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  const char* TypeName() const override { return "ScrollRect"; }
  void Load(const nlohmann::json& data) override;
  std::string Describe() const override;

  RectTransform* Content() const { return m_Content.Get(); }
  void SetContent(RectTransform* content) { m_Content = content; }
  // The visible area; its own rectangle when none is set.
  RectTransform* Viewport() const { return m_Viewport.Get(); }
  void SetViewport(RectTransform* viewport) { m_Viewport = viewport; }
  RectTransform& ViewRect() const;

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  // Fraction of the velocity left after one second.
  float decelerationRate = 0.135f;

  Vector2 Velocity() const { return m_Velocity; }
  void SetVelocity(Vector2 v) { m_Velocity = v; }
  void StopMovement() { m_Velocity = {0.0f, 0.0f}; }
  bool IsDragging() const { return m_Dragging; }

  // 0 at the left/bottom end, 1 at the right/top end of the scrollable range.
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 v);
  float HorizontalNormalizedPosition() const;
  float VerticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }

  // The content's and view's bounds in the view's local space (after the last update).
  Rect ContentBounds() const { return m_ContentBounds; }
  Rect ViewBounds() const { return m_ViewBounds; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  // Steps the scroll by dt seconds (LateUpdate does this with unscaled frame time).
  void Step(float dt);

  // With the normalized position.
  Event<void(Vector2)> onValueChanged;

 private:
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedAxis(float value, int axis);
  float NormalizedAxis(int axis) const;

  Handle<RectTransform> m_Content;
  Handle<RectTransform> m_Viewport;
  std::string m_ContentPath;  // from templates: child paths, resolved at Awake
  std::string m_ViewportPath;
  Vector2 m_Velocity;
  bool m_Dragging = false;
  Vector2 m_PointerStartLocal;
  Vector2 m_ContentStartPosition;
  Vector2 m_PrevPosition;
  Rect m_ContentBounds;
  Rect m_ViewBounds;
  Rect m_PrevContentBounds;
  Rect m_PrevViewBounds;
  bool m_HasPrev = false;
};

}  // namespace engine::ui
