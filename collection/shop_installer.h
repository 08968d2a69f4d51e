#pragma once
// The shop's bindings. ShopDataInstaller goes where the saved records live (they outlive the
// game scene): the inventory, the skip-ticket record and the record of granted transactions.
// ShopInstaller goes in the game scene: the catalogue, the skip-ticket service and its reward
// kind, the purchase flow, the power-ups and the skip-ticket overlay of rewarded-video buttons.
// ShopScreenLayers lists the shop's screens and popups for the scene's UI frame.

#include <memory>
#include <vector>

#include "collection/shop_catalogue.h"
#include "engine/di/container.h"
#include "foundation/ui/ui_settings.h"

namespace collection {

class ShopDataInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

class ShopInstaller final : public engine::di::Installer {
 public:
  // `readReward` reads a reward config from its stored form (designer data).
  explicit ShopInstaller(RewardConfigReader readReward) : m_ReadReward(std::move(readReward)) {}
  void InstallBindings(engine::di::Container& container) override;

 private:
  RewardConfigReader m_ReadReward;
};

// The layers (by id) that hold the shop's screens, for UIFrame::AddLayerInfos.
std::vector<foundation::LayerInfo> ShopScreenLayers(foundation::ScreenRegistry& registry);

}  // namespace collection
