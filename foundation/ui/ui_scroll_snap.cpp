/*
 * Lays equal panels out in a row or column and moves the scroll content so that a chosen panel
 * comes to the middle. Awake() fixes the axis; Initialize() must run once the panels exist, since
 * it fills m_PanelsRT, which the snapping works on. A drag clears m_Selected; after its end the
 * next Update() picks a target, and later updates ease the content there. GoToPanel() and the
 * buttons enter the same path by setting m_TargetPanel and m_Selected. Add() and Remove() change
 * only the child objects, so Initialize() has to follow them.
 */
#include "foundation/ui/ui_scroll_snap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace foundation {

namespace {

constexpr const char* kTag = "SimpleScrollSnap";

float Length(engine::Vector2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

void UIScrollSnap::Awake() {
  m_ScrollRect = GetComponent<engine::ui::ScrollRect>();
  m_MovementAxis =
      (m_ScrollRect && m_ScrollRect->horizontal) ? MovementAxis::Horizontal : MovementAxis::Vertical;
}

engine::ui::RectTransform* UIScrollSnap::Content() const {
  return m_ScrollRect ? m_ScrollRect->Content() : nullptr;
}

engine::ui::RectTransform* UIScrollSnap::Viewport() const {
  return m_ScrollRect ? &m_ScrollRect->ViewRect() : nullptr;
}

int UIScrollSnap::NumberOfPanels() const {
  engine::ui::RectTransform* content = Content();
  return content ? static_cast<int>(content->GetGameObject().ChildCount()) : 0;
}

float UIScrollSnap::FrameTime() const {
  return useUnscaledTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
}

engine::Rect UIScrollSnap::View() const {
  const auto* own = GetComponent<engine::ui::RectTransform>();
  return own ? own->GetRect() : engine::Rect();
}

void UIScrollSnap::SetInertia(bool on) {
  if (m_ScrollRect) m_ScrollRect->inertia = on;
}

void UIScrollSnap::Initialize(int startingIndex) {
  m_StartingPanel = startingIndex;
  engine::ui::RectTransform* content = Content();
  const int n = NumberOfPanels();
  if (!content || n == 0) return;
  const bool horizontal = m_MovementAxis == MovementAxis::Horizontal;
  const float w = contentItemSize.x;
  const float h = contentItemSize.y;
  const engine::Vector2 anchor =
      horizontal ? engine::Vector2(0.0f, 0.5f) : engine::Vector2(0.5f, 0.0f);
  m_PanelsRT.clear();
  for (int i = 0; i < n; ++i) {
    engine::GameObject* child = content->GetGameObject().GetChild(static_cast<std::size_t>(i));
    auto& rect = engine::ui::EnsureRectTransform(*child);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(contentItemSize);
    // Panel centres lie half a panel plus whole panels from the start: with a width of 400 they
    // are 200, 600 and 1000. In a column y grows upwards, so panel 0 is at the bottom.
    rect.SetAnchoredPosition(horizontal ? engine::Vector2(w * i + w / 2.0f, 0.0f)
                                        : engine::Vector2(0.0f, h * i + h / 2.0f));
    m_PanelsRT.emplace_back(rect);
  }
  content->SetAnchors(anchor, anchor);
  content->SetPivot(horizontal ? engine::Vector2(0.0f, 0.5f) : engine::Vector2(0.5f, 0.0f));
  content->SetSizeDelta(horizontal ? engine::Vector2(w * n, h) : engine::Vector2(w, h * n));
  if (infinitelyScroll) {
    if (m_ScrollRect) m_ScrollRect->movementType = engine::ui::ScrollRect::MovementType::Unrestricted;
    m_ContentLength = horizontal ? content->SizeDelta().x : content->SizeDelta().y;
    HandleInfiniteScrolling();
  }
  const int start = std::clamp(startingIndex, 0, n - 1);
  // Read after the wrapping above, which may have moved this panel. For a viewport 1000 wide and a
  // panel at 200 the content goes to x = 300, which puts the panel at 500, the middle.
  const engine::Vector2 panel = m_PanelsRT[static_cast<std::size_t>(start)]->AnchoredPosition();
  const engine::Rect viewport = Viewport() ? Viewport()->GetRect() : View();
  content->SetAnchoredPosition(horizontal
                                   ? engine::Vector2(viewport.width / 2.0f - panel.x, -panel.y)
                                   : engine::Vector2(-panel.x, viewport.height / 2.0f - panel.y));
  // Starting from the new position keeps this jump out of the velocity that the next Update()
  // computes.
  m_PreviousContentAnchoredPosition = content->AnchoredPosition();
  m_CurrentPanel = m_TargetPanel = m_NearestPanel = start;
  engine::Handle<UIScrollSnap> self(this);
  if (engine::ui::Button* prev = previousButton.Get()) {
    prev->onClick.Clear();
    m_PreviousToken = prev->onClick.Add([self] {
      if (UIScrollSnap* s = self.Get()) s->GoToPreviousPanel();
    });
  }
  if (engine::ui::Button* next = nextButton.Get()) {
    next->onClick.Clear();
    m_NextToken = next->onClick.Add([self] {
      if (UIScrollSnap* s = self.Get()) s->GoToNextPanel();
    });
  }
}

// Adds the panel's place in the content to the content's place in the view and subtracts the
// view's centre. In a row with a view 1000 wide, a panel at 600 and content at 300 give 600 + 300
// - 500 = 400, right of the centre. A bad index or a vanished panel gives zero too, so zero alone
// does not prove that a panel is centred.
engine::Vector2 UIScrollSnap::DisplacementFromCenter(int index) const {
  engine::ui::RectTransform* content = Content();
  if (!content || index < 0 || index >= static_cast<int>(m_PanelsRT.size())) return {};
  engine::ui::RectTransform* panel = m_PanelsRT[static_cast<std::size_t>(index)].Get();
  if (!panel) return {};
  const engine::Rect v = View();
  const engine::Vector2 anchorMin = content->AnchorMin();
  return panel->AnchoredPosition() + content->AnchoredPosition() -
         engine::Vector2(v.width * (0.5f - anchorMin.x), v.height * (0.5f - anchorMin.y));
}

int UIScrollSnap::DetermineNearestPanel(engine::Vector2* displacement) {
  int nearest = 0;
  // Negative means that no panel has been measured yet. On a tie the lower index stays, and
  // without a live panel the result is 0.
  float best = -1.0f;
  for (int i = 0; i < static_cast<int>(m_PanelsRT.size()); ++i) {
    if (!m_PanelsRT[static_cast<std::size_t>(i)]) continue;
    const float d = Length(DisplacementFromCenter(i));
    if (best < 0.0f || d < best) {
      best = d;
      nearest = i;
    }
  }
  m_NearestPanel = nearest;
  if (displacement) *displacement = DisplacementFromCenter(nearest);
  return nearest;
}

void UIScrollSnap::Update() {
  if (NumberOfPanels() == 0 || !Content()) return;
  // A selected target is eased to unless a drag or press holds the content. Without one, the first
  // update after the drag picks it, and the easing starts in the update after that.
  if (m_Selected) {
    if (!(m_Dragging || m_Pressing)) SnapToTargetPanel();
  } else if (!m_Dragging) {
    SelectTargetPanel();
  }
  // This uses the velocity of the previous update, so wrapping follows the movement by one frame.
  // It shifts the panels and not the content, so the velocity computed below is not disturbed.
  if (infinitelyScroll && Length(m_Velocity) > 0.0f) HandleInfiniteScrolling();
  const float dt = FrameTime();
  const engine::Vector2 position = Content()->AnchoredPosition();
  m_Velocity = dt > 0.0f ? (position - m_PreviousContentAnchoredPosition) / dt : engine::Vector2();
  m_PreviousContentAnchoredPosition = position;
}

void UIScrollSnap::SelectTargetPanel() {
  engine::Vector2 d;
  const int nearest = DetermineNearestPanel(&d);
  // A release without speed has no direction to follow, so the nearest panel wins whatever
  // snapTarget says.
  if (snapTarget == SnapTarget::Nearest || m_ReleaseSpeed <= 0.0f) {
    GoToPanel(nearest);
    return;
  }
  const bool next = snapTarget == SnapTarget::Next;
  bool goNext = false, goPrevious = false;
  // A negative displacement means the nearest panel is left of the centre, or below it in a
  // column. For a row released leftwards with Next, d.x = -50 picks the following panel, while d.x
  // = 50 keeps the nearest, which is still on its way in. With Previous, d.x = 50 goes back one
  // panel and d.x = -50 keeps the nearest.
  switch (m_ReleaseDirection) {
    case Direction::Up:
      if (next)
        goPrevious = d.y > 0.0f;
      else
        goNext = d.y < 0.0f;
      break;
    case Direction::Down:
      if (next)
        goNext = d.y < 0.0f;
      else
        goPrevious = d.y > 0.0f;
      break;
    case Direction::Left:
      if (next)
        goNext = d.x < 0.0f;
      else
        goPrevious = d.x > 0.0f;
      break;
    case Direction::Right:
      if (next)
        goPrevious = d.x > 0.0f;
      else
        goNext = d.x < 0.0f;
      break;
  }
  if (goNext) {
    GoToNextPanel();
  } else if (goPrevious) {
    GoToPreviousPanel();
  } else {
    GoToPanel(nearest);
  }
}

// The index is not checked here; SnapToTargetPanel() leaves the content where it is for one out of
// range. The target is set before the event, so listeners already see it in TargetPanel(), while
// CurrentPanel() still holds the old one.
void UIScrollSnap::GoToPanel(int panelNumber) {
  m_TargetPanel = panelNumber;
  m_Selected = true;
  OnPanelSelected.Invoke();
  SetInertia(false);
}

// Counts from the panel nearest the centre, not from m_TargetPanel, so a second click before the
// content has moved far picks the same target again. After the last of five panels comes 0 when
// scrolling endlessly, otherwise it stays on 4.
void UIScrollSnap::GoToNextPanel() {
  const int n = static_cast<int>(m_PanelsRT.size());
  if (n == 0) return;
  const int nearest = DetermineNearestPanel(nullptr);
  if (nearest + 1 < n) {
    GoToPanel(nearest + 1);
  } else {
    GoToPanel(infinitelyScroll ? 0 : n - 1);
  }
}

void UIScrollSnap::GoToPreviousPanel() {
  const int n = static_cast<int>(m_PanelsRT.size());
  if (n == 0) return;
  const int nearest = DetermineNearestPanel(nullptr);
  if (nearest > 0) {
    GoToPanel(nearest - 1);
  } else {
    GoToPanel(infinitelyScroll ? n - 1 : 0);
  }
}

void UIScrollSnap::SnapToTargetPanel() {
  engine::ui::RectTransform* content = Content();
  if (m_TargetPanel < 0 || m_TargetPanel >= static_cast<int>(m_PanelsRT.size())) return;
  engine::ui::RectTransform* target = m_PanelsRT[static_cast<std::size_t>(m_TargetPanel)].Get();
  if (!content || !target) return;
  const engine::Rect v = View();
  const engine::Vector2 offset = m_MovementAxis == MovementAxis::Horizontal
                                     ? engine::Vector2(v.width / 2.0f, 0.0f)
                                     : engine::Vector2(0.0f, v.height / 2.0f);
  // The share of the remaining gap covered by this update: at 0.02 s and speed 10 it is a fifth.
  // The cap at 1 keeps a long frame from overshooting the target.
  const float t = std::clamp(FrameTime() * snappingSpeed, 0.0f, 1.0f);
  const engine::Vector2 p = content->AnchoredPosition();
  content->SetAnchoredPosition(p + ((offset - target->AnchoredPosition()) - p) * t);
  // Arrival counts from a tenth of the view's width, before the easing has ended: 100 units in a
  // view 1000 wide. Until then each easing update raises OnPanelChanging; OnPanelChanged comes
  // once.
  if (m_CurrentPanel != m_TargetPanel) {
    if (Length(DisplacementFromCenter(m_TargetPanel)) < v.width / 10.0f) {
      m_CurrentPanel = m_TargetPanel;
      OnPanelChanged.Invoke();
    } else {
      OnPanelChanging.Invoke();
    }
  }
}

void UIScrollSnap::HandleInfiniteScrolling() {
  const engine::Rect v = View();
  const bool horizontal = m_MovementAxis == MovementAxis::Horizontal;
  // A panel wraps only when it is more than half the row away from the centre: it then lands
  // less than half the row away on the other side, so it never jumps back, and a panel still
  // inside the view never vanishes (half the view alone would make rows longer than the view
  // flicker between their two ends).
  const float viewHalf = (horizontal ? v.width : v.height) / 2.0f;
  const float limit = std::max(viewHalf, m_ContentLength / 2.0f);
  for (int i = 0; i < static_cast<int>(m_PanelsRT.size()); ++i) {
    engine::ui::RectTransform* panel = m_PanelsRT[static_cast<std::size_t>(i)].Get();
    if (!panel) continue;
    const engine::Vector2 d = DisplacementFromCenter(i);
    const float along = horizontal ? d.x : d.y;
    engine::Vector2 p = panel->AnchoredPosition();
    float& axis = horizontal ? p.x : p.y;
    // Five panels of 400 make a row of 2000 and, in a view 1000 wide, a limit of 1000: a panel at
    // 1200 moves to -800. One call moves a panel by one row length at most.
    if (along > limit) {
      axis -= m_ContentLength;
    } else if (along < -limit) {
      axis += m_ContentLength;
    }
    panel->SetAnchoredPosition(p);
  }
}

engine::GameObject* UIScrollSnap::Add(const engine::Template& panel, int index) {
  const int n = NumberOfPanels();
  engine::ui::RectTransform* content = Content();
  if (!content || !(n == 0 || (index >= 0 && index <= n))) {
    m_Log.Error(kTag, "Index must be an integer from 0 to " + std::to_string(n) + ".");
    return nullptr;
  }
  engine::GameObject* object =
      GetGameObject().Manager().Instantiate(panel, &content->GetTransform());
  if (object) object->GetTransform().SetSiblingIndex(static_cast<std::size_t>(std::max(index, 0)));
  return object;
}

void UIScrollSnap::Remove(int index) {
  const int n = NumberOfPanels();
  if (n == 0) {
    m_Log.Error(kTag, "There are no panels to remove.");
    return;
  }
  // The index is checked against the last layout too: panels added since are not in it.
  if (index < 0 || index > n - 1 || index >= static_cast<int>(m_PanelsRT.size())) {
    m_Log.Error(kTag, "Index must be an integer from 0 to " + std::to_string(n - 1) + ".");
    return;
  }
  // The handle stays in m_PanelsRT, so the other panels keep their index until the next
  // Initialize().
  if (engine::ui::RectTransform* panel = m_PanelsRT[static_cast<std::size_t>(index)].Get()) {
    GetGameObject().Manager().DestroyImmediate(&panel->GetGameObject());
  }
}

void UIScrollSnap::OnPointerDown(engine::ui::PointerEventData&) {
  m_Pressing = true;
}
void UIScrollSnap::OnPointerUp(engine::ui::PointerEventData&) {
  m_Pressing = false;
}

void UIScrollSnap::OnBeginDrag(engine::ui::PointerEventData&) {
  SetInertia(true);
  m_Dragging = true;
  m_Selected = false;
}

void UIScrollSnap::OnDrag(engine::ui::PointerEventData&) {
  if (m_Dragging) OnPanelSelecting.Invoke();
}

void UIScrollSnap::OnEndDrag(engine::ui::PointerEventData&) {
  m_Dragging = false;
  const engine::Vector2 v = m_ScrollRect ? m_ScrollRect->Velocity() : engine::Vector2();
  m_ReleaseSpeed = Length(v);
  if (m_MovementAxis == MovementAxis::Vertical) {
    // Zero velocity ends up as Down or Left, which has no effect because SelectTargetPanel()
    // ignores the direction at zero speed.
    m_ReleaseDirection = v.y > 0.0f ? Direction::Up : Direction::Down;
  } else {
    m_ReleaseDirection = v.x > 0.0f ? Direction::Right : Direction::Left;
  }
}

namespace ScrollRectExtensions {

namespace {
void Align(engine::ui::ScrollRect& scrollRect, engine::ui::RectTransform& target, bool centre) {
  engine::ui::RectTransform* content = scrollRect.Content();
  auto* own = scrollRect.GetComponent<engine::ui::RectTransform>();
  if (!content || !own) return;
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  const float a = engine::ui::TransformPointTo(*content, {0.0f, 0.0f}, *own).y;
  const float b = engine::ui::TransformPointTo(target, {0.0f, 0.0f}, *own).y;
  const float p = target.Pivot().y;
  const float h = target.Size().y;
  // The distance by which the target's pivot lies below the content's. With 300, a pivot of 0.5
  // and a height of 100, the top edge is at 250, which becomes y; centring in a viewport 400 high
  // gives 300 - 200 = 100. This fits content with its pivot at the top, anchored to the top of the
  // view.
  float y = a - b;
  if (centre) {
    y += (p - 0.5f) * h - scrollRect.ViewRect().Size().y / 2.0f;
  } else {
    y += (p - 1.0f) * h;
  }
  content->SetAnchoredPosition({content->AnchoredPosition().x, y});
}
}  // namespace

void SnapTo(engine::ui::ScrollRect& scrollRect, engine::ui::RectTransform& target) {
  Align(scrollRect, target, false);
}

void FocusTo(engine::ui::ScrollRect& scrollRect, engine::ui::RectTransform& target) {
  Align(scrollRect, target, true);
}

}  // namespace ScrollRectExtensions

}  // namespace foundation
