#pragma once
// A UI frame for screen tests: an empty screens layer and a popups layer holding the given
// screens, made through the container (so their components get injection) and bound in it.

#include <memory>
#include <vector>

#include "engine/di/container.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_settings.h"

namespace collection::test_support {

inline foundation::UIFrame& BuildPopupFrame(
    engine::FrameLoop& loop, engine::ui::UISystem& ui, engine::di::Container& container,
    const std::vector<std::shared_ptr<const foundation::ScreenTemplate>>& popups) {
  foundation::UISettings settings;
  foundation::LayerInfo screens;
  screens.Name = "Screens";
  screens.LayerId = foundation::ELayerId::Screens;
  foundation::LayerInfo popupLayer;
  popupLayer.Name = "Popups";
  popupLayer.LayerId = foundation::ELayerId::Popups;
  popupLayer.LayerType = foundation::LayerType::Popup;
  for (const auto& templ : popups) popupLayer.Screens.push_back(foundation::ScreenEntry(templ));
  settings.layers = {screens, popupLayer};
  foundation::UIFrame& frame = foundation::UIFrame::BuildUIFrame(loop.Scenes(), settings);
  frame.SetUISystem(&ui);
  frame.SetInstantiator([&container](const engine::Template& t, engine::Transform& parent) {
    return container.InstantiatePrefab(t, &parent);
  });
  frame.Initialize();
  container.BindInstance<foundation::UIFrame>(frame);
  return frame;
}

}  // namespace collection::test_support
