/*
 * Turns a UI object's anchors, pivot, size delta and anchored position into rectangles and world
 * points, and tells the root canvas when they change. Rectangle and parent lookups use the stored
 * results while the root canvas accepts this object's sync stamp, and otherwise work upwards
 * through the parents. The value setters first absorb any outside move of the Transform, then work
 * out the new values and mark the canvas only if something differs. SyncTransform writes the
 * resolved position back and remembers it, which is how a later outside move is noticed.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <numbers>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
// Axis 0 is x and anything else is y, matching the values of the Axis enum that callers cast.
float Comp(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void SetComp(Vector2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}
}  // namespace

// ---- Cache and dirty marks ----

bool RectTransform::CacheValid() const {
  const Canvas* root = m_Root.Get();
  // With no root there is no sync to rely on, so callers fall back to looking things up.
  return root && root->IsCacheCurrent(m_SyncStamp);
}

const Canvas* RectTransform::OwnCanvas() const {
  return CacheValid() ? m_OwnCanvas : GetGameObject().GetComponent<Canvas>();
}

Canvas* RectTransform::RootCanvas() const {
  if (CacheValid()) return m_Root.Get();
  // The nearest canvas may be nested in another, so it is asked for its own root.
  Canvas* nearest = GetGameObject().GetComponentInParent<Canvas>();
  return nearest ? nearest->RootCanvas() : nullptr;
}

void RectTransform::SetLayoutDirty() {
  Canvas* root = m_Root.Get();
  // The remembered root is used even when the cache is stale. This relies on OnEnable and
  // OnTransformParentChanged clearing it whenever the object may have moved to another canvas.
  if (!root) {
    root = RootCanvas();
    m_Root = root;
  }
  if (root) root->SetDirty();
}

void RectTransform::SetStructureDirty() {
  Canvas* root = m_Root.Get();
  if (!root) {
    root = RootCanvas();
    m_Root = root;
  }
  if (root) root->SetStructureDirty();
}

void RectTransform::OnEnable() {
  // Found again: the object may have been moved while it was inactive.
  m_Root.Reset();
  SetStructureDirty();
}

void RectTransform::OnDisable() {
  SetStructureDirty();
}

void RectTransform::OnDestroy() {
  // Only the remembered root is told; the hierarchy is not searched while the object is going
  // away.
  if (Canvas* root = m_Root.Get()) root->SetStructureDirty();
}

RectTransform::~RectTransform() {
  if (Canvas* root = m_Root.Get()) root->SetStructureDirty();
}

void RectTransform::OnTransformParentChanged() {
  // The old root must be told before the handle is cleared, as it loses this object. The next mark
  // then finds the new root; an inactive object waits for OnEnable.
  if (Canvas* root = m_Root.Get()) root->SetStructureDirty();
  m_Root.Reset();
  if (GetGameObject().ActiveInHierarchy()) SetStructureDirty();
}

void RectTransform::OnTransformChildrenChanged() {
  SetStructureDirty();
}

// ---- Values ----

namespace {
bool SameValues(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2) {
  return a1 == b1 && a2 == b2;
}
}  // namespace

// The setters below change several values at once: the canvas is marked only when one of them
// changed (a layout sets the same values over and over).

void RectTransform::Stretch() {
  AbsorbTransformMove();
  const Vector2 min{0.0f, 0.0f}, max{1.0f, 1.0f}, zero{0.0f, 0.0f};
  if (SameValues(m_AnchorMin, m_AnchorMax, min, max) &&
      SameValues(m_SizeDelta, m_AnchoredPosition, zero, zero)) {
    return;
  }
  SetLayoutDirty();
  m_AnchorMin = min;
  m_AnchorMax = max;
  m_SizeDelta = zero;
  m_AnchoredPosition = zero;
}

// With position 10, size delta 100 and pivot 0.5, the offsets are -40 here and 60 in OffsetMax.
// Their difference is the size delta.
Vector2 RectTransform::OffsetMin() const {
  return {m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
          m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y};
}

Vector2 RectTransform::OffsetMax() const {
  return {m_AnchoredPosition.x + m_SizeDelta.x * (1.0f - m_Pivot.x),
          m_AnchoredPosition.y + m_SizeDelta.y * (1.0f - m_Pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
  AbsorbTransformMove();
  Vector2 offset = v - OffsetMin();
  // The upper-right offset stays put. From offsets -40 and 60 with pivot 0.5, setting -20 gives
  // offset 20, size 80 and position 20, so OffsetMax is still 60.
  const Vector2 size = m_SizeDelta - offset;
  const Vector2 position =
      m_AnchoredPosition + Vector2{offset.x * (1.0f - m_Pivot.x), offset.y * (1.0f - m_Pivot.y)};
  if (SameValues(size, position, m_SizeDelta, m_AnchoredPosition)) return;
  SetLayoutDirty();
  m_SizeDelta = size;
  m_AnchoredPosition = position;
}

void RectTransform::SetOffsetMax(Vector2 v) {
  AbsorbTransformMove();
  Vector2 offset = v - OffsetMax();
  // The mirror case: the lower-left offset stays put. Moving 60 to 80 gives size 120 and position
  // 20, so OffsetMin is still -40.
  const Vector2 size = m_SizeDelta + offset;
  const Vector2 position = m_AnchoredPosition + Vector2{offset.x * m_Pivot.x, offset.y * m_Pivot.y};
  if (SameValues(size, position, m_SizeDelta, m_AnchoredPosition)) return;
  SetLayoutDirty();
  m_SizeDelta = size;
  m_AnchoredPosition = position;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  AbsorbTransformMove();
  const int a = static_cast<int>(axis);
  const Vector2 parent = ParentRect().Size();
  Vector2 delta = m_SizeDelta;
  // The anchors already span part of the parent, so the delta is only the rest. For size 300 in a
  // parent of 800 with anchors 0.25 to 0.75, it is 300 - 400 = -100.
  SetComp(delta, a, size - Comp(parent, a) * (Comp(m_AnchorMax, a) - Comp(m_AnchorMin, a)));
  if (delta == m_SizeDelta) return;
  SetLayoutDirty();
  m_SizeDelta = delta;
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  AbsorbTransformMove();
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  Vector2 anchorMin = m_AnchorMin, anchorMax = m_AnchorMax, delta = m_SizeDelta,
          position = m_AnchoredPosition;
  // Both anchors on one edge span nothing along this axis, so the size delta becomes the whole
  // size.
  SetComp(anchorMin, axis, anchor);
  SetComp(anchorMax, axis, anchor);
  SetComp(delta, axis, size);
  const float pivot = Comp(m_Pivot, axis);
  // The position places the pivot, not the edge. With inset 10, size 100 and pivot 0.5, a left
  // edge gives 60 and a right edge gives -60, which leaves the right side at -10.
  SetComp(position, axis, end ? -inset - size * (1.0f - pivot) : inset + size * pivot);
  if (SameValues(anchorMin, anchorMax, m_AnchorMin, m_AnchorMax) &&
      SameValues(delta, position, m_SizeDelta, m_AnchoredPosition)) {
    return;
  }
  SetLayoutDirty();
  m_AnchorMin = anchorMin;
  m_AnchorMax = anchorMax;
  m_SizeDelta = delta;
  m_AnchoredPosition = position;
}

namespace {
// A root canvas spans the screen, in its own units.
Rect CanvasRect(const Canvas& canvas) {
  // A 1920 by 1080 screen at scale 2 gives a 960 by 540 rectangle starting at (-480, -270).
  const float s = canvas.ScaleFactor();
  const Vector2 size = canvas.ScreenSize() / s;
  return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}
}  // namespace

Rect RectTransform::ParentRect() const {
  if (const RectTransform* parent = ParentRectTransform()) return parent->GetRect();
  // The root canvas's own rectangle is its parent's, centred.
  if (const Canvas* canvas = OwnCanvas()) return CanvasRect(*canvas);
  return {};
}

Rect RectTransform::RectFor(const Rect* parentRect, const Canvas* ownCanvas) const {
  if (!parentRect && ownCanvas) return CanvasRect(*ownCanvas);  // a root canvas is the screen
  const Rect p = parentRect ? *parentRect : Rect{};
  // In a parent 800 wide, anchors 0 to 1 with delta -20 give width 780; pivot 0.5 then puts x at
  // -390. The anchored position plays no part.
  const Vector2 size{p.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
                     p.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
  return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::GetRect() const {
  if (CacheValid()) return m_Rect;
  if (const RectTransform* parent = ParentRectTransform()) {
    const Rect p = parent->GetRect();
    return RectFor(&p, nullptr);
  }
  return RectFor(nullptr, OwnCanvas());
}

void RectTransform::AbsorbTransformMove() const {
  // Before the first sync there is no written position to compare with, and without a parent
  // rectangle the position does not come from anchors.
  if (!m_Synced || !ParentRectTransform()) return;
  const Vector3 p = GetTransform().LocalPosition();
  const Vector2 now{p.x, p.y};
  if (now == m_LastWritten) return;
  // If (50, 0) was written and other code set (70, 0), the anchored position grows by 20. Storing
  // the new value keeps the same move from being added twice.
  m_AnchoredPosition += now - m_LastWritten;
  m_LastWritten = now;
}

Vector2 RectTransform::LocalPosition() const {
  AbsorbTransformMove();
  return AnchorLocalPosition();
}

Vector2 RectTransform::AnchorLocalPosition() const {
  const RectTransform* parent = ParentRectTransform();
  if (!parent) {
    if (OwnCanvas()) return {0.0f, 0.0f};
    const Vector3 p = GetTransform().LocalPosition();
    return {p.x, p.y};
  }
  const Rect pr = parent->GetRect();
  const Vector2 amin{pr.x + pr.width * m_AnchorMin.x, pr.y + pr.height * m_AnchorMin.y};
  const Vector2 amax{pr.x + pr.width * m_AnchorMax.x, pr.y + pr.height * m_AnchorMax.y};
  // The pivot also picks the reference point between the anchors. For a parent from -400 to 400,
  // anchors 0.25 to 0.75 and pivot 0, it is -200; an anchored position of 30 gives -170.
  const Vector2 ref{amin.x + (amax.x - amin.x) * m_Pivot.x, amin.y + (amax.y - amin.y) * m_Pivot.y};
  return ref + m_AnchoredPosition;
}

Vector2 RectTransform::LocalScale2D() const {
  const Vector3 s = GetTransform().LocalScale();
  return {s.x, s.y};
}

RectTransform::Affine RectTransform::LocalToWorldAffine() const {
  const RectTransform* parent = ParentRectTransform();
  if (!parent) {
    if (const Canvas* canvas = OwnCanvas()) {
      const float s = canvas->ScaleFactor();
      const Vector2 screen = canvas->ScreenSize();
      // The root's local origin is the screen centre.
      return {{screen.x * 0.5f, screen.y * 0.5f}, {s, s}};
    }
    const Vector2 scale = LocalScale2D();
    return {LocalPosition(), scale};
  }
  const Affine p = parent->LocalToWorldAffine();
  const Vector2 local = LocalPosition();
  const Vector2 scale = LocalScale2D();
  // A parent at offset 960 with scale 2 puts a child at local 100 with scale 0.5 at 1160 with
  // scale 1. Rotation is left to WorldTurn.
  return {p.Apply(local), {p.scale.x * scale.x, p.scale.y * scale.y}};
}

Vector2 RectTransform::LocalToWorld(Vector2 local) const {
  return LocalToWorldAffine().Apply(local);
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
  const Affine a = LocalToWorldAffine();
  // An axis scaled to zero has no inverse; dividing by 1 keeps the result finite.
  const float sx = a.scale.x == 0.0f ? 1.0f : a.scale.x;
  const float sy = a.scale.y == 0.0f ? 1.0f : a.scale.y;
  return {(world.x - a.offset.x) / sx, (world.y - a.offset.y) / sy};
}

Vector2 RectTransform::WorldScale() const {
  return LocalToWorldAffine().scale;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  const Rect r = GetRect();
  const Affine a = LocalToWorldAffine();
  return {a.Apply({r.x, r.y}), a.Apply({r.x, r.y + r.height}),
          a.Apply({r.x + r.width, r.y + r.height}), a.Apply({r.x + r.width, r.y})};
}

Rect RectTransform::WorldRect() const {
  const auto c = GetWorldCorners();
  // A negative scale swaps corners, so the extremes are searched for to keep width and height from
  // going negative.
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector2& p : c) {
    minX = p.x < minX ? p.x : minX;
    maxX = p.x > maxX ? p.x : maxX;
    minY = p.y < minY ? p.y : minY;
    maxY = p.y > maxY ? p.y : maxY;
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

RectTransform* RectTransform::ParentRectTransform() const {
  if (CacheValid()) return m_ParentRect;
  const GameObject* parent = GetGameObject().Parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
  return GetGameObject().GetComponentInParent<Canvas>();
}

void RectTransform::SyncTransform() {
  Transform& t = GetTransform();
  const Vector3 old = t.LocalPosition();
  if (!ParentRectTransform()) {
    if (const Canvas* canvas = OwnCanvas()) {
      const float s = canvas->ScaleFactor();
      const Vector2 screen = canvas->ScreenSize();
      t.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, old.z});
      t.SetLocalScale({s, s, s});
    }
    return;
  }
  // This absorbs an outside move first; writing straight away would lose it.
  const Vector2 p = LocalPosition();
  t.SetLocalPosition({p.x, p.y, old.z});
  // This must match what was just written, or the next absorb would take this write for an outside
  // move.
  m_LastWritten = p;
  m_Synced = true;
}

float RectTransform::LocalAngle() const {
  const Quaternion q = GetTransform().LocalRotation();
  // Nearly every UI object turns about z alone, or not at all: no Euler decomposition for it.
  if (q.x == 0.0f && q.y == 0.0f) {
    // The quaternion holds half the angle: z and w both 0.7071 give 45 degrees, doubled to 90.
    return q.z == 0.0f ? 0.0f : 2.0f * std::atan2(q.z, q.w) * 180.0f / std::numbers::pi_v<float>;
  }
  return GetTransform().LocalEulerAngles().z;
}

void RectTransform::SetLocalAngle(float degrees) {
  Transform& t = GetTransform();
  const Quaternion q = t.LocalRotation();
  if (q.x == 0.0f && q.y == 0.0f) {
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    t.SetLocalRotation({0.0f, 0.0f, std::sin(half), std::cos(half)});
    return;
  }
  Vector3 e = t.LocalEulerAngles();
  e.z = degrees;
  t.SetLocalEulerAngles(e);
}

Turn2D RectTransform::WorldTurn() const {
  Turn2D turn;
  // The object's own turn comes first, then each parent's. Pivots are unturned points, so the
  // order matters: (110, 0) turned 90 degrees about (100, 0) is (100, 10), and a parent's 90 about
  // the origin takes it to (-10, 100).
  for (const RectTransform* r = this; r; r = r->ParentRectTransform()) {
    const float angle = r->LocalAngle();
    if (angle != 0.0f) turn = turn.Then(Turn2D::About(r->WorldPosition(), angle));
  }
  return turn;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                        Vector2& localPoint) {
  const Vector2 s = rect.WorldScale();
  // A rectangle flattened on an axis has no single matching local point, so localPoint is left as
  // it was.
  if (s.x == 0.0f || s.y == 0.0f) return false;
  const Turn2D turn = rect.WorldTurn();
  // WorldToLocal knows no rotation, so the point is first turned back into the unturned space.
  localPoint = rect.WorldToLocal(turn.IsIdentity() ? screenPoint : turn.Inverse().Apply(screenPoint));
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
  return rect.GetRect().Contains(local);
}

Vector2 TransformPointTo(const RectTransform& from, Vector2 localPoint, const RectTransform& to) {
  // Both steps use unturned world space, so rotations of either object are not taken into account.
  return to.WorldToLocal(from.LocalToWorld(localPoint));
}

RectTransform& EnsureRectTransform(GameObject& object) {
  if (RectTransform* r = object.GetComponent<RectTransform>()) return *r;
  return object.AddComponent<RectTransform>();
}

}  // namespace engine::ui
