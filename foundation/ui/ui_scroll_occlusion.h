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

  bool IsInitialised() const { return m_Initialised; }
  bool HasDisabledGridComponents() const { return m_HasDisabledGridComponents; }
  float DisableMarginX() const { return m_DisableMarginX; }
  float DisableMarginY() const { return m_DisableMarginY; }

 private:
  void OnScroll();
  void ToggleGridComponents(bool on);
  void CollectItems();
  engine::Routine ReLayoutAtEndOfFrame();
  void ReLayout();

  engine::ui::ScrollRect* m_ScrollRect = nullptr;
  engine::Handle<engine::ui::ContentSizeFitter> m_ContentSizeFitter;
  engine::Handle<engine::ui::VerticalLayoutGroup> m_VerticalLayoutGroup;
  engine::Handle<engine::ui::HorizontalLayoutGroup> m_HorizontalLayoutGroup;
  engine::Handle<engine::ui::GridLayoutGroup> m_GridLayoutGroup;
  bool m_IsVertical = false;
  bool m_IsHorizontal = false;
  float m_DisableMarginX = 0.0f;
  float m_DisableMarginY = 0.0f;
  bool m_HasDisabledGridComponents = false;
  std::vector<engine::Handle<engine::ui::RectTransform>> m_Items;
  bool m_Reset = false;
  bool m_Initialised = false;
  engine::EventToken m_ScrollToken = 0;
  UiLog m_Log;
};

}  // namespace foundation
