#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle: anchors (fractions of
// the parent rectangle), pivot (fraction of its own rectangle), size delta (size beyond the
// anchors' span) and anchored position (pivot offset from the anchor reference point). It sits
// beside the object's Transform and takes its local scale from it; rotation is not supported.
//
// Spaces: "local" is the object's own space with the pivot at the origin (GetRect() is in it);
// "world" is screen pixels (y up, origin lower-left) for objects under a screen-space canvas.
// The root canvas spans the screen; its local units are reference pixels (screen / scale).
// The rectangle is resolved from the parents on every query, so it is always current.

#include <array>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Canvas;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
 public:
  void Load(const nlohmann::json& data) override;
  Vector2 AnchorMin() const { return m_AnchorMin; }
  Vector2 AnchorMax() const { return m_AnchorMax; }
  Vector2 Pivot() const { return m_Pivot; }
  Vector2 SizeDelta() const { return m_SizeDelta; }
  Vector2 AnchoredPosition() const {
    AbsorbTransformMove();
    return m_AnchoredPosition;
  }
  // Setters keep the Transform in step at once (children follow at the next refresh).
  void SetAnchorMin(Vector2 v) {
    AbsorbTransformMove();
    m_AnchorMin = v;
    Touch();
  }
  void SetAnchorMax(Vector2 v) {
    AbsorbTransformMove();
    m_AnchorMax = v;
    Touch();
  }
  void SetAnchors(Vector2 min, Vector2 max) {
    AbsorbTransformMove();
    m_AnchorMin = min;
    m_AnchorMax = max;
    Touch();
  }
  void SetPivot(Vector2 v) {
    AbsorbTransformMove();
    m_Pivot = v;
    Touch();
  }
  void SetSizeDelta(Vector2 v) {
    AbsorbTransformMove();
    m_SizeDelta = v;
    Touch();
  }
  void SetAnchoredPosition(Vector2 v) {
    AbsorbTransformMove();
    m_AnchoredPosition = v;
    Touch();
  }
  // Stretches over the whole parent (anchors 0..1, no size delta, centred).
  void Stretch();

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // Makes the size along the axis `size` without moving the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge and places the rectangle `inset` from it with `size`.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle in local space (pivot at the origin).
  Rect GetRect() const;
  Vector2 Size() const { return GetRect().Size(); }
  // The parent's rectangle in the parent's local space (screen / scale for the root canvas;
  // an empty rectangle at the origin when there is no rectangle above).
  Rect ParentRect() const;
  // The pivot in the parent's local space.
  Vector2 LocalPosition() const;

  Vector2 LocalScale2D() const;
  // Local -> world (screen pixels) and back.
  Vector2 LocalToWorld(Vector2 local) const;
  Vector2 WorldToLocal(Vector2 world) const;
  // The pivot in world space.
  Vector2 WorldPosition() const { return LocalToWorld({0.0f, 0.0f}); }
  // Lower-left, upper-left, upper-right, lower-right.
  std::array<Vector2, 4> GetWorldCorners() const;
  Rect WorldRect() const;
  // World size per local unit.
  Vector2 WorldScale() const;

  // The rectangle of the parent object, when it has one.
  RectTransform* ParentRectTransform() const;
  // The nearest canvas on this object or above it.
  Canvas* GetCanvas() const;

  // Writes the resolved local position into the Transform (x, y), so that Transform-based
  // code reads the UI object's place; the root canvas gets its screen position and scale.
  // A Transform moved by other code since the last write moves the anchored position by the
  // same amount first (so setting transform positions of UI objects works).
  void SyncTransform();

  void Awake() override { SyncTransform(); }

 private:
  struct Affine {
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
    Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  };
  Affine LocalToWorldAffine() const;
  // Takes over a move of the Transform made since the last sync.
  void AbsorbTransformMove() const;
  void Touch() {
    if (m_Synced) SyncTransform();
  }
  Vector2 AnchorLocalPosition() const;

  Vector2 m_AnchorMin{0.5f, 0.5f};
  Vector2 m_AnchorMax{0.5f, 0.5f};
  Vector2 m_Pivot{0.5f, 0.5f};
  Vector2 m_SizeDelta{100.0f, 100.0f};
  mutable Vector2 m_AnchoredPosition{0.0f, 0.0f};
  mutable bool m_Synced = false;
  mutable Vector2 m_LastWritten;
};

// Free helpers for converting between spaces.
// Screen point -> the rectangle's local space (false when the rectangle is degenerate).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                        Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
// A point in `from`'s local space expressed in `to`'s local space.
Vector2 TransformPointTo(const RectTransform& from, Vector2 localPoint, const RectTransform& to);

// The RectTransform of an object, added when missing (every UI object needs one).
RectTransform& EnsureRectTransform(GameObject& object);

}  // namespace engine::ui
