#pragma once
// A UI frame for screen tests: the given layers (the screens layer a panel, every other a popup
// layer), screens made through the container so their components get injection. The caller
// binds and initialises it, in the order its scene needs.

#include <initializer_list>
#include <string>

#include "engine/di/container.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_installer.h"
#include "foundation/ui/ui_settings.h"

namespace test_support {

inline foundation::UIFrame& BuildLayeredFrame(engine::FrameLoop& loop, engine::ui::UISystem& ui,
                                              engine::di::Container& container,
                                              std::initializer_list<foundation::ELayerId> layers) {
  foundation::UISettings settings;
  for (foundation::ELayerId id : layers) {
    foundation::LayerInfo layer;
    layer.Name = std::string(foundation::LayerIdName(id));
    layer.LayerId = id;
    layer.LayerType = id == foundation::ELayerId::Screens ? foundation::LayerType::Panel
                                                          : foundation::LayerType::Popup;
    settings.layers.push_back(layer);
  }
  foundation::UIFrame& frame = foundation::UIFrame::BuildUIFrame(loop.Scenes(), settings);
  frame.SetUISystem(&ui);
  frame.SetInstantiator(foundation::UIInstaller::MakeInstantiator(container, loop.Scenes()));
  return frame;
}

}  // namespace test_support
