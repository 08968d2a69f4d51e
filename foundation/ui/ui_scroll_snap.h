#pragma once
// Turns a scroll view whose content holds a row or column of equal panels into a paged
// carousel: lays the panels out, centres a starting panel, and after every drag picks a target
// panel (the nearest, or the next/previous one by the fling) and eases the content until that
// panel sits in the middle. Optionally scrolls endlessly by moving panels from one end to the
// other, and can be driven by previous/next buttons. Sits beside the ScrollRect.
//
// ScrollRectExtensions align an ordinary vertical scroll view's content on one of its elements.

#include <vector>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect.h"
#include "foundation/ui/ui_log.h"

namespace engine::ui {
class Button;
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

namespace foundation {

class UIScrollSnap : public engine::Component,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
 public:
  enum class SnapTarget { Nearest = 0, Previous = 1, Next = 2 };
  enum class MovementAxis { Horizontal = 0, Vertical = 1 };
  enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

  engine::Vector2 contentItemSize{400.0f, 250.0f};
  bool infinitelyScroll = false;
  engine::Handle<engine::ui::Button> previousButton;
  engine::Handle<engine::ui::Button> nextButton;
  SnapTarget snapTarget = SnapTarget::Next;
  float snappingSpeed = 10.0f;
  bool useUnscaledTime = false;

  engine::Event<void()> OnPanelSelecting;
  engine::Event<void()> OnPanelSelected;
  engine::Event<void()> OnPanelChanging;
  engine::Event<void()> OnPanelChanged;

  void SetLog(const UiLog& log) { m_Log = log; }

  void Awake() override;
  void Update() override;

  // Lays the panels out and centres `startingIndex`; call again after adding or removing.
  void Initialize(int startingIndex);
  void GoToPanel(int panelNumber);
  void GoToNextPanel();
  void GoToPreviousPanel();

  // Instantiates a panel template into the content at `index`; null (logged) for a bad index.
  engine::GameObject* Add(const engine::Template& panel, int index);
  engine::GameObject* AddToFront(const engine::Template& panel) { return Add(panel, 0); }
  engine::GameObject* AddToBack(const engine::Template& panel) {
    return Add(panel, NumberOfPanels());
  }
  // Destroys the panel at `index` of the last layout at once.
  void Remove(int index);
  void RemoveFromFront() { Remove(0); }
  void RemoveFromBack() { Remove(NumberOfPanels() > 0 ? NumberOfPanels() - 1 : 0); }

  int CurrentPanel() const { return m_CurrentPanel; }
  int TargetPanel() const { return m_TargetPanel; }
  int NearestPanel() const { return m_NearestPanel; }
  int NumberOfPanels() const;
  MovementAxis Axis() const { return m_MovementAxis; }
  engine::ui::RectTransform* Content() const;
  engine::ui::RectTransform* Viewport() const;
  const std::vector<engine::Handle<engine::ui::RectTransform>>& PanelsRT() const {
    return m_PanelsRT;
  }
  engine::Vector2 Velocity() const { return m_Velocity; }
  // Panel i's offset from the centre of the view.
  engine::Vector2 DisplacementFromCenter(int index) const;

  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

 private:
  float FrameTime() const;
  engine::Rect View() const;
  void SelectTargetPanel();
  void SnapToTargetPanel();
  void HandleInfiniteScrolling();
  int DetermineNearestPanel(engine::Vector2* displacement);
  void SetInertia(bool on);

  int m_StartingPanel = 0;
  MovementAxis m_MovementAxis = MovementAxis::Horizontal;
  bool m_Dragging = false;
  bool m_Selected = true;
  bool m_Pressing = false;
  float m_ReleaseSpeed = 0.0f;
  Direction m_ReleaseDirection = Direction::Left;
  float m_ContentLength = 0.0f;
  engine::ui::ScrollRect* m_ScrollRect = nullptr;
  engine::Vector2 m_PreviousContentAnchoredPosition;
  engine::Vector2 m_Velocity;
  int m_CurrentPanel = 0;
  int m_TargetPanel = 0;
  int m_NearestPanel = 0;
  std::vector<engine::Handle<engine::ui::RectTransform>> m_PanelsRT;
  engine::EventToken m_PreviousToken = 0;
  engine::EventToken m_NextToken = 0;
  UiLog m_Log;
};

namespace ScrollRectExtensions {
// Brings the target's top edge to the top of the scroll view (content y only).
void SnapTo(engine::ui::ScrollRect& scrollRect, engine::ui::RectTransform& target);
// Centres the target vertically in the viewport (content y only).
void FocusTo(engine::ui::ScrollRect& scrollRect, engine::ui::RectTransform& target);
}  // namespace ScrollRectExtensions

}  // namespace foundation
