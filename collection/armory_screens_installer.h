#pragma once
// The armory's screens in a game scene: the popups and full-screen presentations on the UI
// frame (card detail, card selector, booster-pack opening, card unlock), and the main-menu
// presentations of unlocked cards and waiting booster packs, in that order in the entry
// sequence.

#include <vector>

#include "engine/di/container.h"
#include "foundation/ui/ui_settings.h"

namespace collection {

// The layers (by id) that hold the armory's popups, for UIFrame::AddLayerInfos.
std::vector<foundation::LayerInfo> ArmoryScreenLayers(foundation::ScreenRegistry& registry);

class ArmoryScreensInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace collection
