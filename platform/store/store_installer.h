#pragma once
// Binds the store of this edition (IStore): the desktop store over its products asset, with its
// settings from the remote item "DesktopStore" and its ledger in the data folder. It lives as
// long as the container it is installed in, so install it where it outlives the game scene.

#include "engine/di/container.h"

namespace platform {

class StoreInstaller final : public engine::di::Installer {
 public:
  static constexpr const char* kLedgerFile = "desktop_store.json";
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace platform
