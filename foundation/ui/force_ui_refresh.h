#pragma once
// Lays a layout root out again at the end of the frame whenever it is enabled.

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class RectTransform;
}

namespace foundation {

// Whenever enabled: at the end of the frame, lays its target out at once.
class ForceUiRefresh : public engine::Component {
 public:
  engine::Handle<engine::ui::RectTransform> m_TargetLayoutRoot;
  void OnEnable() override;
  int Refreshes() const { return m_Refreshes; }

 private:
  engine::Routine RefreshAtEndOfFrame();
  int m_Refreshes = 0;
};

}  // namespace foundation
