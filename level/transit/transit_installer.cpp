/*
 * Registers how the transit services are built: the time-scale manager from the container's clock
 * and tween manager, and the transporter settings from a JSON asset. The asset loader, clock and
 * tween manager must therefore be resolvable from the same container.
 */
#include "level/transit/transit_installer.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/anim/tween_manager.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "foundation/config/asset_loader.h"
#include "level/transit/player_transporter.h"
#include "level/transit/time_scale_manager.h"

namespace level {

void TransitInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  container.Bind<ITimeScaleManager, TimeScaleManager>().FromMethod([](Container& c) {
    return std::make_unique<TimeScaleManager>(c.Resolve<engine::Time>(),
                                              c.Resolve<engine::anim::TweenManager>());
  });
  container.Bind<PlayerTransporterSettings>().FromMethod([](Container& c) {
    std::optional<nlohmann::json> json =
        c.Resolve<foundation::AssetLoader>().Load(PlayerTransporter::kSettingsAsset);
    // A missing asset still yields a settings object, so resolving it succeeds and the cannon
    // moves at the struct's default of 5 units per second.
    if (!json) {
      engine::log::Error("The PlayerTransporter asset is missing: the cannon travels with defaults");
      return std::make_unique<PlayerTransporterSettings>();
    }
    return std::make_unique<PlayerTransporterSettings>(PlayerTransporterSettings::FromJson(*json));
  });
}

}  // namespace level
