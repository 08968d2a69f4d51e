/*
 * Binds the store interface to a factory that builds the desktop store from its remote settings,
 * its products asset and the ledger path.
 */
#include "platform/store/store_installer.h"

#include "engine/io/data_path.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "platform/store/desktop_store.h"

namespace platform {

void StoreInstaller::InstallBindings(engine::di::Container& c) {
  c.Bind<foundation::IStore, DesktopStore>().FromMethod([](engine::di::Container& c) {
    const auto config =
        c.Resolve<foundation::IRemoteConfigReader>().GetItemOrDefault<DesktopStoreConfig>();
    std::vector<StoreProduct> products;
    if (std::optional<nlohmann::json> asset =
            c.Resolve<foundation::AssetLoader>().Load(config.ProductsAsset)) {
      products = ReadStoreProducts(*asset);
    }
    // The list is empty both when the asset does not load and when it has no usable entry; the
    // store is still built, but no purchase finds its product.
    if (products.empty()) engine::log::Error("Desktop store: no products to sell");
    std::filesystem::path ledger = c.Resolve<engine::io::DataPath>().Resolve(kLedgerFile);
    return std::make_unique<DesktopStore>(std::move(products), config, std::move(ledger));
  });
}

}  // namespace platform
