#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle: anchors (fractions of
// the parent rectangle), pivot (fraction of its own rectangle), size delta (size beyond the
// anchors' span) and anchored position (pivot offset from the anchor reference point). It sits
// beside the object's Transform and takes its local scale from it, and its rotation about the
// screen axis (the Transform's local z rotation). Layout ignores rotation, as rectangles are
// laid out in their parent's unturned space: a turned object is drawn, and hit, turned about
// its pivot with everything under it (WorldTurn); its rectangles and corners below are the
// unturned ones.
//
// Spaces: "local" is the object's own space with the pivot at the origin (GetRect() is in it);
// "world" is screen pixels (y up, origin lower-left) for objects under a screen-space canvas.
// The root canvas spans the screen; its local units are reference pixels (screen / scale).
// A query always answers for the current values: a setter marks its root canvas for a sync at
// the end of the frame, and until then queries resolve the rectangle from the parents; after
// the sync they read what it computed.

#include <array>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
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
  // Setters keep the Transform in step at once (children follow at the next sync).
  void SetAnchorMin(Vector2 v) {
    AbsorbTransformMove();
    if (!(m_AnchorMin == v)) {
      SetLayoutDirty();
      m_AnchorMin = v;
    }
    Touch();
  }
  void SetAnchorMax(Vector2 v) {
    AbsorbTransformMove();
    if (!(m_AnchorMax == v)) {
      SetLayoutDirty();
      m_AnchorMax = v;
    }
    Touch();
  }
  void SetAnchors(Vector2 min, Vector2 max) {
    AbsorbTransformMove();
    if (!(m_AnchorMin == min && m_AnchorMax == max)) {
      SetLayoutDirty();
      m_AnchorMin = min;
      m_AnchorMax = max;
    }
    Touch();
  }
  void SetPivot(Vector2 v) {
    AbsorbTransformMove();
    if (!(m_Pivot == v)) {
      SetLayoutDirty();
      m_Pivot = v;
    }
    Touch();
  }
  void SetSizeDelta(Vector2 v) {
    AbsorbTransformMove();
    if (!(m_SizeDelta == v)) {
      SetLayoutDirty();
      m_SizeDelta = v;
    }
    Touch();
  }
  // A move changes no rectangle: the canvas needs no sync for it unless a layout group places
  // this object (it would move it back).
  void SetAnchoredPosition(Vector2 v) {
    AbsorbTransformMove();
    if (!(m_AnchoredPosition == v)) {
      if (!CacheValid() || m_PlacedByLayout) SetLayoutDirty();
      m_AnchoredPosition = v;
    }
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
  // The object's rotation about the screen axis in degrees (counter-clockwise), from its
  // Transform; SetLocalAngle keeps the Transform's other axes.
  float LocalAngle() const;
  void SetLocalAngle(float degrees);
  // Where the rotations of this object and of the objects above it (up to the root canvas)
  // move the unturned world points of this object: identity when nothing above is turned.
  Turn2D WorldTurn() const;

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
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;
  void OnTransformChildrenChanged() override;
  ~RectTransform() override;

  // Marks the root canvas above for a sync at the end of the frame (layout, rectangles,
  // Transform positions). The setters call it; so does everything that changes what a layout
  // measures (a text, a graphic or layout component coming or going).
  void SetLayoutDirty();
  // Objects of the tree came, went or moved: the root canvas walks its tree again.
  void SetStructureDirty();
  // The root canvas above (or on) this object; null when there is none.
  Canvas* RootCanvas() const;

 private:
  struct Affine {
    Vector2 offset;
    Vector2 scale{1.0f, 1.0f};
    Vector2 Apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  };
  friend class Canvas;

  Affine LocalToWorldAffine() const;
  // What the last sync of the root canvas computed holds: the canvas is clean (or is writing
  // the tree top-down and has reached this object).
  bool CacheValid() const;
  // The rectangle for a given parent rectangle (null: no parent rectangle).
  Rect RectFor(const Rect* parentRect, const Canvas* ownCanvas) const;
  const Canvas* OwnCanvas() const;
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

  // Kept by the root canvas's sync; trusted only while CacheValid().
  mutable Handle<Canvas> m_Root;
  RectTransform* m_ParentRect = nullptr;
  const Canvas* m_OwnCanvas = nullptr;
  bool m_PlacedByLayout = false;  // the parent has a layout group
  Rect m_Rect;
  std::uint64_t m_SyncStamp = 0;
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
