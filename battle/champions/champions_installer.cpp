/*
 * Binds the champion configurations and the manager that reads them. Ready configurations from the
 * constructor take precedence over the asset, and an asset that cannot be used ends as a
 * default-made set, so resolving the manager still succeeds. The manager's factory resolves the
 * configurations itself, so the order of the two bindings does not matter.
 */
#include "battle/champions/champions_installer.h"

#include "battle/champions/champions_manager.h"
#include "collection/i_armory_manager.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"

namespace battle {

namespace {

ChampionsConfigs LoadConfigs(engine::di::Container& c) {
  std::optional<nlohmann::json> json;
  json = c.Resolve<foundation::AssetLoader>().Load(ChampionsConfigs::kAsset);
  std::optional<ChampionsConfigs> configs = json ? ChampionsConfigs::FromJson(*json) : std::nullopt;
  if (configs) return std::move(*configs);
  engine::log::Error("The ChampionsConfigs asset is missing or unusable: giants take the "
                     "champions' place");
  return ChampionsConfigs();
}

}  // namespace

void ChampionsInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  if (m_Configs) {
    container.Bind<ChampionsConfigs>().FromInstance(*m_Configs);
  } else {
    container.Bind<ChampionsConfigs>().FromMethod(
        [](Container& c) { return std::make_unique<ChampionsConfigs>(LoadConfigs(c)); });
  }
  container.Bind<IChampionsManager, ChampionsManager>().FromMethod([](Container& c) {
    // The manager keeps pointers to both arguments, so the configurations and the armory must
    // outlive it.
    return std::make_unique<ChampionsManager>(c.Resolve<ChampionsConfigs>(),
                                              &c.Resolve<collection::IArmoryManager>());
  });
}

}  // namespace battle
