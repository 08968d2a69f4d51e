#pragma once
// Binds level selection: LevelManager under ILevelManager (and as itself), one instance, built
// in a sub-container that holds the LevelManagerConfig asset and the manager.
//
// Needs from the container: foundation::AssetLoader (unless a config is given),
// IBonusLevelManager, IProgressionManager, engine::prefs::IPlayerPrefs,
// foundation::IRandomSource. ITruePvpManager is taken when bound; otherwise no PvP attack ever
// runs. The exotic-level rules are those the scene lends to the bound ProgressionManager.

#include <optional>

#include "engine/di/container.h"
#include "level/level_manager_config.h"

namespace level {

class LevelManagerInstaller final : public engine::di::Installer {
 public:
  LevelManagerInstaller() = default;
  // Uses this config instead of the "LevelManagerConfig" asset.
  explicit LevelManagerInstaller(LevelManagerConfig config) : m_Config(std::move(config)) {}

  void InstallBindings(engine::di::Container& container) override;

 private:
  std::optional<LevelManagerConfig> m_Config;
};

}  // namespace level
