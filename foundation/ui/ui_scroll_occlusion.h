#pragma once
// Keeps long scroll lists cheap: once the list is laid out it switches the content's automatic
// layout off and, on every scroll movement, deactivates the items outside the visible area plus
// a margin of one item, and reactivates those that come back. Sits beside the ScrollRect.

#include <vector>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_log.h"

namespace engine::ui {
class ContentSizeFitter;
class GridLayoutGroup;
class HorizontalLayoutGroup;
class RectTransform;
class ScrollRect;
class VerticalLayoutGroup;
}  // namespace engine::ui

namespace foundation {

class UIScrollOcclusion : public engine::Component {
 public:
  // Set: the component waits for Init(); clear (default): it initialises itself when created.
  bool initOnAwake = false;

  void SetLog(const UiLog& log) { m_Log = log; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Init();
  // Asks for a re-layout at the end of the current frame (after items were added or removed).
  void SetDirty();

  bool IsInitialised() const { return _initialised; }
  bool HasDisabledGridComponents() const { return _hasDisabledGridComponents; }
  float DisableMarginX() const { return _disableMarginX; }
  float DisableMarginY() const { return _disableMarginY; }

 private:
  void OnScroll();
  void ToggleGridComponents(bool on);
  void CollectItems();
  engine::Routine ReLayoutAtEndOfFrame();
  void ReLayout();

  engine::ui::ScrollRect* _scrollRect = nullptr;
  engine::Handle<engine::ui::ContentSizeFitter> _contentSizeFitter;
  engine::Handle<engine::ui::VerticalLayoutGroup> _verticalLayoutGroup;
  engine::Handle<engine::ui::HorizontalLayoutGroup> _horizontalLayoutGroup;
  engine::Handle<engine::ui::GridLayoutGroup> _gridLayoutGroup;
  bool _isVertical = false;
  bool _isHorizontal = false;
  float _disableMarginX = 0.0f;
  float _disableMarginY = 0.0f;
  bool _hasDisabledGridComponents = false;
  std::vector<engine::Handle<engine::ui::RectTransform>> _items;
  bool _reset = false;
  bool _initialised = false;
  engine::EventToken m_ScrollToken = 0;
  UiLog m_Log;
};

}  // namespace foundation
