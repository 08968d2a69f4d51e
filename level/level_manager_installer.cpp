/*
 * Sets up level selection in a sub-container holding its config, a fallback PvP manager when
 * needed, and the LevelManager factory. The outer container then serves ILevelManager and
 * LevelManager by resolving them from there.
 */
#include "level/level_manager_installer.h"

#include <memory>

#include "engine/prefs/player_prefs.h"
#include "foundation/config/asset_loader.h"
#include "foundation/utils/random_source.h"
#include "game/progress/i_progression_manager.h"
#include "level/i_true_pvp_manager.h"
#include "level/level_manager.h"
#include "level/progression/bonus_level_manager.h"
#include "level/progression/progression_manager.h"

namespace level {

void LevelManagerInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  Container& sub = container.CreateSubContainer();
  // A given config is copied, so the installer keeps its own.
  if (m_Config) {
    sub.BindInstance<LevelManagerConfig>(std::make_unique<LevelManagerConfig>(*m_Config));
  } else {
    sub.Bind<LevelManagerConfig>().FromMethod([](Container& c) {
      return std::make_unique<LevelManagerConfig>(
          LevelManagerConfig::Load(c.Resolve<foundation::AssetLoader>()));
    });
  }
  // Checked while installing, so a PvP manager must be bound before this point to be seen.
  if (!container.HasBinding<ITruePvpManager>()) {
    sub.Bind<ITruePvpManager>().To<NullTruePvpManager>();
  }
  sub.Bind<ILevelManager, LevelManager>().FromMethod([](Container& c) {
    ProgressionManager* owner = c.TryResolve<ProgressionManager>();
    // Asks the owner at call time, because the exotic-level component registers and unregisters
    // with its scene; a pointer fetched here could be null or go stale.
    LevelManager::ExoticLevels exotic = [owner]() -> const ExoticLevelManager* {
      return owner ? owner->GetExoticLevelManager() : nullptr;
    };
    return std::make_unique<LevelManager>(
        c.Resolve<LevelManagerConfig>(), c.Resolve<IBonusLevelManager>(),
        c.Resolve<game::IProgressionManager>(), c.Resolve<ITruePvpManager>(), std::move(exotic),
        c.Resolve<engine::prefs::IPlayerPrefs>(), c.Resolve<foundation::IRandomSource>());
  });
  container.Bind<ILevelManager, LevelManager>().FromSubContainerResolve(sub);
}

}  // namespace level
