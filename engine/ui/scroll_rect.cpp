/*
 * Scrolls a content rectangle behind a view by changing the content's anchored position. Edges are
 * compared in the view's local space, using two cached rectangles that UpdateBounds refreshes;
 * CalculateOffset and NormalizedAxis only read that cache, so it must be current before either
 * runs. A drag records its start in OnBeginDrag, and OnDrag places the content from there. Step,
 * run once per LateUpdate, coasts or springs the content when no drag is active, samples velocity
 * during one, and finally raises the change event.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/math/smooth_damp.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// Returns a reference so the per-axis loops can write x (axis 0) or y (any other axis) with the
// same code.
float& At(Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

// Turns a raw overshoot into a damped one that grows ever more slowly and stays below viewSize.
// With an overshoot of 100 and a view of 200, 100 * 0.55 / 200 = 0.275, and (1 - 1 / 1.275) * 200
// gives about 43. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  const float s = overStretching > 0.0f ? 1.0f : -1.0f;
  return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize * s;
}


}  // namespace

std::string ScrollRect::Describe() const {
  const Vector2 n = NormalizedPosition();
  return fmt::format("pos=({:.3f},{:.3f}){}", n.x, n.y, m_Dragging ? " dragging" : "");
}

RectTransform& ScrollRect::ViewRect() const {
  if (RectTransform* v = m_Viewport.Get()) return *v;
  return EnsureRectTransform(GetGameObject());
}

void ScrollRect::UpdateBounds() {
  RectTransform& view = ViewRect();
  m_ViewBounds = view.GetRect();
  if (!Content()) {
    m_ContentBounds = {};
    return;
  }
  // All the corners are converted and their extremes taken, so a rotated or scaled content still
  // yields an upright box in view space. The starting extremes are reversed so that the first
  // corner replaces them.
  const auto corners = Content()->GetWorldCorners();
  Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 mx{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Vector2& c : corners) {
    const Vector2 p = view.WorldToLocal(c);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view is grown around its pivot, so it cannot be scrolled.
  const Vector2 pivot = Content()->Pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // For a view 100 wide, content 60 wide and pivot 0.5, the excess is 40: the minimum moves down
    // by 20 and the maximum up by 20, making both sizes equal.
    const float excess = At(m_ViewBounds.Size(), axis) - (At(mx, axis) - At(mn, axis));
    if (excess > 0.0f) {
      At(mn, axis) -= excess * At(pivot, axis);
      At(mx, axis) += excess * (1.0f - At(pivot, axis));
    }
  }
  m_ContentBounds = Rect::MinMax(mn, mx);
}

// Returns the correction that, added to a move of delta, closes any gap between the content's edge
// and the view's. With a view of 0..100, content of -20..150 and a delta of 30, the content would
// start at 10, so the offset is -10. Zero means no correction; a locked axis stays at zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  const Vector2 cmin = m_ContentBounds.Min();
  const Vector2 cmax = m_ContentBounds.Max();
  const Vector2 vmin = m_ViewBounds.Min();
  const Vector2 vmax = m_ViewBounds.Max();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    const float mn = At(cmin, axis) + At(delta, axis);
    const float mx = At(cmax, axis) + At(delta, axis);
    if (At(vmin, axis) < mn) {
      At(offset, axis) = At(vmin, axis) - mn;
    } else if (At(vmax, axis) > mx) {
      At(offset, axis) = At(vmax, axis) - mx;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  if (!Content()) return;
  const Vector2 current = Content()->AnchoredPosition();
  // A locked axis keeps its present coordinate, whatever the caller computed for it.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position == current) return;
  Content()->SetAnchoredPosition(position);
  // The cached bounds still describe the old place until this call, and later offset calculations
  // depend on them.
  UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  // Leftover inertia is dropped before a drag starts, so it does not carry into the new gesture.
  m_Velocity = {0.0f, 0.0f};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !Content()) return;
  UpdateBounds();
  // From where the press began, so the content follows the pointer exactly once the drag
  // threshold is passed.
  Vector2 local;
  // If the press point cannot be projected onto the view, the drag is not started, and OnDrag
  // ignores moves while m_Dragging is false.
  if (!ScreenPointToLocalPointInRectangle(ViewRect(), e.pressPosition, local)) return;
  m_PointerStartLocal = local;
  m_ContentStartPosition = Content()->AnchoredPosition();
  m_Dragging = true;
}

// The position is rebuilt from the drag's start on each event rather than accumulated, so edge
// resistance never builds up as drift when the pointer comes back.
void ScrollRect::OnDrag(PointerEventData& e) {
  if (!m_Dragging || !IsActiveAndEnabled() || !Content()) return;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(ViewRect(), e.position, local)) return;
  UpdateBounds();
  // The pointer moves in view units; the content's anchored position is in its parent's.
  Vector2 delta = local - m_PointerStartLocal;
  if (const RectTransform* parent = Content()->ParentRectTransform()) {
    const Vector2 vs = ViewRect().WorldScale();
    const Vector2 ps = parent->WorldScale();
    // With a view scale of 2 and a parent scale of 1, 10 view units become 20 parent units. A zero
    // parent scale skips the conversion to avoid dividing by zero.
    if (ps.x != 0.0f && ps.y != 0.0f) delta = {delta.x * vs.x / ps.x, delta.y * vs.y / ps.y};
  }
  Vector2 position = m_ContentStartPosition + delta;
  // The cached bounds belong to the content's current position, so the move is passed relative to
  // that, not to the drag's start.
  const Vector2 offset = CalculateOffset(position - Content()->AnchoredPosition());
  position += offset;
  // The full correction has already put the content at the edge; elastic movement then gives back
  // the damped part. An offset of -100 in a view of 200 leaves the content about 43 past the edge
  // instead of 100.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, m_ViewBounds.width);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, m_ViewBounds.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  // The velocity is kept, so Step can carry the content on from the speed sampled during the drag.
  m_Dragging = false;
}

void ScrollRect::OnDisable() {
  m_Dragging = false;
  m_Velocity = {0.0f, 0.0f};
}

void ScrollRect::LateUpdate() {
  Step(GetTime().UnscaledDeltaTime());
}

void ScrollRect::Step(float dt) {
  if (!Content()) return;
  UpdateBounds();
  // With a zero delta this is the overshoot at the present position.
  const Vector2 offset = CalculateOffset({0.0f, 0.0f});
  if (!m_Dragging && (offset != Vector2{} || m_Velocity != Vector2{}) && dt > 0.0f) {
    Vector2 position = Content()->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // An overshot axis is pulled towards its edge, starting from the current velocity, and does
      // not coast meanwhile. Inertia triples the smoothing value, from 0.1 to 0.3 by default, for
      // a softer return.
      if (movementType == MovementType::Elastic && At(offset, axis) != 0.0f) {
        float speed = At(m_Velocity, axis);
        float smooth = elasticity;
        if (inertia) smooth *= 3.0f;
        At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis),
                                        speed, smooth, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        At(m_Velocity, axis) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame length: at 0.135, a speed of
        // 1000 falls to about 367 after half a second, in one step or many. Speeds under 1 become
        // zero so that coasting ends.
        At(m_Velocity, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(m_Velocity, axis)) < 1.0f) At(m_Velocity, axis) = 0.0f;
        At(position, axis) += At(m_Velocity, axis) * dt;
      } else {
        At(m_Velocity, axis) = 0.0f;
      }
    }
    // Coasting may have passed an edge, so the step is corrected before the content is moved.
    if (movementType == MovementType::Clamped) {
      const Vector2 o = CalculateOffset(position - Content()->AnchoredPosition());
      position += o;
    }
    SetContentAnchoredPosition(position);
  }
  if (m_Dragging && inertia && dt > 0.0f) {
    const Vector2 newVelocity = (Content()->AnchoredPosition() - m_PrevPosition) / dt;
    // Blends towards the latest speed to smooth out uneven pointer events: a dt of 0.02 takes 20%
    // of the difference. The cap at 1 stops frames longer than 0.1 seconds from overshooting the
    // sample.
    m_Velocity = m_Velocity + (newVelocity - m_Velocity) * std::min(1.0f, dt * 10.0f);
  }
  const bool changed = !m_HasPrev || !(m_ViewBounds == m_PrevViewBounds) ||
                       !(m_ContentBounds == m_PrevContentBounds) ||
                       !(Content()->AnchoredPosition() == m_PrevPosition);
  // The previous values are stored before the event is raised, so a move made by a listener is
  // noticed by the next Step. The first Step only records them and raises nothing.
  m_PrevPosition = Content()->AnchoredPosition();
  m_PrevViewBounds = m_ViewBounds;
  m_PrevContentBounds = m_ContentBounds;
  if (changed && m_HasPrev) onValueChanged.Invoke(NormalizedPosition());
  m_HasPrev = true;
}

float ScrollRect::NormalizedAxis(int axis) const {
  const float contentSize = At(m_ContentBounds.Size(), axis);
  const float viewSize = At(m_ViewBounds.Size(), axis);
  const float cmin = At(m_ContentBounds.Min(), axis);
  const float vmin = At(m_ViewBounds.Min(), axis);
  // Nothing is hidden here, so the ratio below could divide by zero; the result is just one end or
  // the other.
  if (contentSize <= viewSize) return vmin > cmin ? 1.0f : 0.0f;
  // With content spanning -50..250 and a view of 0..100, this is 50 / 200 = 0.25.
  return (vmin - cmin) / (contentSize - viewSize);
}

float ScrollRect::HorizontalNormalizedPosition() const {
  // The content may have moved since the last Step, so the cached bounds are refreshed even in
  // this const getter.
  const_cast<ScrollRect*>(this)->UpdateBounds();
  return NormalizedAxis(0);
}

float ScrollRect::VerticalNormalizedPosition() const {
  const_cast<ScrollRect*>(this)->UpdateBounds();
  return NormalizedAxis(1);
}

Vector2 ScrollRect::NormalizedPosition() const {
  return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalizedAxis(v.x, 0);
  SetNormalizedAxis(v.y, 1);
}

// Inverse of NormalizedAxis: finds where the content's minimum edge must lie and shifts by the
// difference. For value 0.25, 200 hidden units and a view minimum of 0, that edge goes to -50. The
// value is not clamped, and the horizontal and vertical flags are not consulted.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
  if (!Content()) return;
  UpdateBounds();
  const float hidden = At(m_ContentBounds.Size(), axis) - At(m_ViewBounds.Size(), axis);
  const float contentMin = At(m_ViewBounds.Min(), axis) - value * hidden;
  Vector2 position = Content()->AnchoredPosition();
  const float newPos = At(position, axis) + contentMin - At(m_ContentBounds.Min(), axis);
  // Shifts of 0.01 or less are ignored and leave the velocity alone; a real move stops inertia on
  // both axes.
  if (std::fabs(At(position, axis) - newPos) > 0.01f) {
    At(position, axis) = newPos;
    Content()->SetAnchoredPosition(position);
    m_Velocity = {0.0f, 0.0f};
    UpdateBounds();
  }
}

}  // namespace engine::ui
