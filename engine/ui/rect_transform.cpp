#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
float Comp(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
void SetComp(Vector2& v, int axis, float value) {
  (axis == 0 ? v.x : v.y) = value;
}
}  // namespace

void RectTransform::Stretch() {
  AbsorbTransformMove();
  m_AnchorMin = {0.0f, 0.0f};
  m_AnchorMax = {1.0f, 1.0f};
  m_SizeDelta = {0.0f, 0.0f};
  m_AnchoredPosition = {0.0f, 0.0f};
}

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
  m_SizeDelta -= offset;
  m_AnchoredPosition += Vector2{offset.x * (1.0f - m_Pivot.x), offset.y * (1.0f - m_Pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 v) {
  AbsorbTransformMove();
  Vector2 offset = v - OffsetMax();
  m_SizeDelta += offset;
  m_AnchoredPosition += Vector2{offset.x * m_Pivot.x, offset.y * m_Pivot.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  AbsorbTransformMove();
  const int a = static_cast<int>(axis);
  const Vector2 parent = ParentRect().Size();
  SetComp(m_SizeDelta, a, size - Comp(parent, a) * (Comp(m_AnchorMax, a) - Comp(m_AnchorMin, a)));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  AbsorbTransformMove();
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  SetComp(m_AnchorMin, axis, anchor);
  SetComp(m_AnchorMax, axis, anchor);
  SetComp(m_SizeDelta, axis, size);
  const float pivot = Comp(m_Pivot, axis);
  SetComp(m_AnchoredPosition, axis, end ? -inset - size * (1.0f - pivot) : inset + size * pivot);
}

Rect RectTransform::ParentRect() const {
  if (const RectTransform* parent = ParentRectTransform()) return parent->GetRect();
  if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) {
    const float s = canvas->ScaleFactor();
    const Vector2 size = canvas->ScreenSize() / s;
    // The root canvas spans the screen; its own rectangle is its parent's, centred.
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  }
  return {};
}

Rect RectTransform::GetRect() const {
  if (!ParentRectTransform()) {
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) {
      (void)canvas;
      return ParentRect();  // a root canvas is exactly the screen
    }
  }
  const Rect p = ParentRect();
  const Vector2 size{p.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
                     p.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
  return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

void RectTransform::AbsorbTransformMove() const {
  if (!m_Synced || !ParentRectTransform()) return;
  const Vector3 p = GetTransform().LocalPosition();
  const Vector2 now{p.x, p.y};
  if (now == m_LastWritten) return;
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
    if (GetGameObject().GetComponent<Canvas>()) return {0.0f, 0.0f};
    const Vector3 p = GetTransform().LocalPosition();
    return {p.x, p.y};
  }
  const Rect pr = parent->GetRect();
  const Vector2 amin{pr.x + pr.width * m_AnchorMin.x, pr.y + pr.height * m_AnchorMin.y};
  const Vector2 amax{pr.x + pr.width * m_AnchorMax.x, pr.y + pr.height * m_AnchorMax.y};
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
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) {
      const float s = canvas->ScaleFactor();
      const Vector2 screen = canvas->ScreenSize();
      return {{screen.x * 0.5f, screen.y * 0.5f}, {s, s}};
    }
    const Vector2 scale = LocalScale2D();
    return {LocalPosition(), scale};
  }
  const Affine p = parent->LocalToWorldAffine();
  const Vector2 local = LocalPosition();
  const Vector2 scale = LocalScale2D();
  return {p.Apply(local), {p.scale.x * scale.x, p.scale.y * scale.y}};
}

Vector2 RectTransform::LocalToWorld(Vector2 local) const {
  return LocalToWorldAffine().Apply(local);
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
  const Affine a = LocalToWorldAffine();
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
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) {
      const float s = canvas->ScaleFactor();
      const Vector2 screen = canvas->ScreenSize();
      t.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, old.z});
      t.SetLocalScale({s, s, s});
    }
    return;
  }
  const Vector2 p = LocalPosition();
  t.SetLocalPosition({p.x, p.y, old.z});
  m_LastWritten = p;
  m_Synced = true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                        Vector2& localPoint) {
  const Vector2 s = rect.WorldScale();
  if (s.x == 0.0f || s.y == 0.0f) return false;
  localPoint = rect.WorldToLocal(screenPoint);
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
  return rect.GetRect().Contains(local);
}

Vector2 TransformPointTo(const RectTransform& from, Vector2 localPoint, const RectTransform& to) {
  return to.WorldToLocal(from.LocalToWorld(localPoint));
}

RectTransform& EnsureRectTransform(GameObject& object) {
  if (RectTransform* r = object.GetComponent<RectTransform>()) return *r;
  return object.AddComponent<RectTransform>();
}

}  // namespace engine::ui
