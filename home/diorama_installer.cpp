/*
 * Turns a remote switch and a few assets into the bindings for base building. Control runs from
 * the chosen asset name to the descriptor, then to the configuration generated from it. Those two
 * and the bonus table are built on the spot and bound as instances. The progress rules, the
 * manager and the tracking are bound through factories, which resolve their dependencies when the
 * container runs them.
 */
#include "home/diorama_installer.h"

#include "devtools/i_diorama_cheats.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/save/data_manager.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_progression_manager.h"
#include "home/diorama_manager.h"
#include "home/diorama_progress.h"
#include "home/diorama_progress_data.h"
#include "home/diorama_progression_descriptor.h"
#include "home/diorama_tracking.h"
#include "online/i_pvp_update_manager.h"

namespace home {

using engine::di::Container;

// The asset loader has to be bound before this runs, because it is resolved here and not inside a
// factory. The same order matters for the remote configuration reader and for the HasBinding
// checks below: a service bound later counts as absent.
void DioramaInstaller::InstallBindings(Container& c) {
  // 1. The descriptor, chosen once for the whole game scene.
  const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>();
  const bool numbers =
      m_ForceNumber ||
      (remote && remote->GetItemOrDefault<DioramaNumberConfiguration>().IsNumbersEnabled);
  const auto& assets = c.Resolve<foundation::AssetLoader>();
  std::string assetName = DioramaProgressionDescriptor::kAssetName;
  if (numbers) {
    // Existence is checked before the name is switched, so a missing number asset leaves the
    // default name in place and loading goes on.
    if (assets.Exists(DioramaProgressionDescriptor::kNumberAssetName)) {
      assetName = DioramaProgressionDescriptor::kNumberAssetName;
    } else {
      engine::log::Error("Number bases are switched on but {} is missing; the hand-made bases "
                         "are used",
                         DioramaProgressionDescriptor::kNumberAssetName);
    }
  }
  auto descriptor = std::make_unique<DioramaProgressionDescriptor>(
      DioramaProgressionDescriptor::Load(assets, assetName));
  // 2./3. The descriptor and the configuration generated from it.
  auto configuration =
      std::make_unique<DioramaProgressionConfiguration>(descriptor->GenerateConfiguration());
  // The move empties the local pointer, so the configuration has to be generated before this line.
  c.BindInstance<DioramaProgressionDescriptor>(std::move(descriptor));
  c.BindInstance<DioramaProgressionConfiguration>(std::move(configuration));

  // The end-of-level coin multiplier by base.
  const bool onePercent =
      remote && remote->GetItemOrDefault<DioramaBonusConfiguration>().OnePercentIncreasePerDiorama;
  const char* bonusAsset = onePercent ? DioramaBonusCoinsConfig::kOnePercentAssetName
                                      : DioramaBonusCoinsConfig::kAssetName;
  // Load gives an empty optional when there is no usable asset; a default-constructed table is
  // then bound, so resolving it still works.
  std::optional<nlohmann::json> bonusJson = assets.Load(bonusAsset);
  c.BindInstance<DioramaBonusCoinsConfig>(std::make_unique<DioramaBonusCoinsConfig>(
      bonusJson ? DioramaBonusCoinsConfig::FromJson(*bonusJson, bonusAsset)
                : DioramaBonusCoinsConfig{}));

  // An implementation bound earlier is kept; the default only fills the gap.
  if (!c.HasBinding<online::IPvpUpdateManager>()) {
    c.Bind<online::IPvpUpdateManager>().To<online::DefaultPvpUpdateManager>();
  }

  // 5. The progress rules, which migrate the record to the configuration.
  c.Bind<IDioramaProgress, DioramaProgress>().FromMethod([](Container& c) {
    auto& data = c.Resolve<DioramaProgressData>();
    auto* cheats = c.TryResolve<devtools::IDioramaCheats>();
    // The index rule lets this move the index up only.
    if (cheats && cheats->ShouldStartAtConcreteDiorama()) {
      // The index has to be set before DioramaProgress is constructed, since its migration works
      // on the record as it finds it.
      data.SetDioramaIndex(cheats->StartingDioramaIndex());
    }
    return std::make_unique<DioramaProgress>(data, c.Resolve<DioramaProgressionConfiguration>());
  });

  // 6. The resources manager under every interface.
  c.Bind<IDioramaResourceCollection, IDioramaManager, ICHEATDioramaManager, DioramaManager>()
      .FromMethod([](Container& c) {
        // Each of these pointers stays null when its service is not bound, and the manager tests
        // them before use.
        DioramaManagerServices services;
        services.cheats = c.TryResolve<devtools::IDioramaCheats>();
        services.bonusLevel = c.TryResolve<IBonusLevelFlag>();
        services.economyTracking = c.TryResolve<foundation::IEconomyTracking>();
        services.dataManager = c.TryResolve<foundation::DataManager>();
        return std::make_unique<DioramaManager>(
            c.Resolve<DioramaProgressData>(), c.Resolve<DioramaProgress>(),
            c.Resolve<online::IPvpUpdateManager>(), c.Resolve<game::ICurrencyManager>(), services);
      })
      .NonLazy();

  // 8. The tracking, when the level counter and the analytics are there.
  if (c.HasBinding<game::IProgressionManager>() && c.HasBinding<foundation::ITrackingManager>()) {
    c.Bind<DioramaTracking>()
        .FromMethod([](Container& c) {
          return std::make_unique<DioramaTracking>(
              c.Resolve<DioramaProgressData>(), c.Resolve<IDioramaProgress>(),
              c.Resolve<game::IProgressionManager>(), c.Resolve<foundation::ITrackingManager>());
        })
        .NonLazy();
  }
}

}  // namespace home
