/*
 * Tells the container how to build the shop's objects, in two installers with different lifetimes.
 * The data installer creates the saved records, and the scene installer resolves them when it
 * builds the skip-ticket service, the purchase manager and the power-ups, so the records must be
 * reachable from the scene's container. Settings come from named assets and fall back to defaults
 * when an asset is absent. Bindings marked NonLazy have effects of their own, such as registering
 * a record, adding a reward provider or listening to the store; the others wait until something
 * resolves them.
 */
#include "collection/shop_installer.h"

#include "collection/i_power_up_player.h"
#include "collection/inventory_manager.h"
#include "collection/power_up_selector_screen.h"
#include "collection/power_ups_manager.h"
#include "collection/purchase_flow_popup.h"
#include "collection/purchase_manager.h"
#include "collection/shop_screen.h"
#include "collection/skipets_manager.h"
#include "collection/skipets_screens.h"
#include "collection/special_offer.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/save/data_manager.h"
#include "foundation/store/i_store.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_progression_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "game/rewards/i_sequence_trigger.h"
#include "game/screens/i_camera_manager.h"
#include "game/screens/i_nav_bar_screen.h"

namespace collection {

using engine::di::Container;

namespace {

// Creates a default record and registers it with the data manager before handing over ownership.
// The record lives on the heap, so the address given to AddDataToSystem stays the same when the
// unique_ptr moves into the container. Without a data manager the record still exists and works,
// but it is not registered.
template <class T>
std::unique_ptr<T> RegisteredRecord(Container& c) {
  auto record = std::make_unique<T>();
  if (auto* data = c.TryResolve<foundation::DataManager>()) data->AddDataToSystem(*record);
  return record;
}

// The skip tickets' main-menu presentations, added to the entry sequence once it exists.
class SkipetsSequences final : public engine::di::IInitializable {
 public:
  // The UI frame may be null here, while the progression manager is required for the introduction.
  SkipetsSequences(Container& c, SkipetsManager& skipets)
      : m_Container(c),
        m_Introduction(c.TryResolve<foundation::UIFrame>(), &c.Resolve<game::IProgressionManager>(), skipets),
        m_Packs(c.TryResolve<foundation::UIFrame>(), skipets) {}
  void Initialize() override {
    // The sequence manager is looked up here and not in the constructor. It receives the addresses
    // of two members, so this object must stay alive and in place for as long as the manager may
    // run them.
    if (auto* sequences = m_Container.TryResolve<game::IMainMenuSequenceManager>()) {
      sequences->AddPreMainMenuSequence(&m_Introduction);
      sequences->AddBreakablePreMainMenuSequence(&m_Packs);
    }
  }

 private:
  Container& m_Container;
  SkipetIntroductionSequenceTrigger m_Introduction;
  SkipetPacksSequenceTrigger m_Packs;
};

// The shop's screen among the navigation screens; its cannon offers open the special offer.
class ShopScreenFactory final : public game::IShopScreenFactory {
 public:
  explicit ShopScreenFactory(Container& c) : m_Container(c) {}
  // Returns the screen inactive and without products; showing it is left to the caller. The popups
  // root is the screen's own parent, so confirmation popups become siblings of the screen and not
  // its children.
  game::INavBarScreen* CreateShopScreen(engine::GameObject& parent) override {
    engine::GameObject& object = engine::ui::build::Rect(parent, "ShopScreen", {1080, 1920}, {0, 0});
    object.SetActive(false);
    auto& shop = object.AddComponent<ShopScreen>();
    shop.m_PopupsRoot = engine::Handle<engine::GameObject>(&parent);
    if (auto* offers = m_Container.TryResolve<SpecialOfferPresenter>()) {
      // Without a presenter this callback stays empty, which ShopScreen checks before calling it.
      shop.m_ShowSpecialOffer = [offers](std::shared_ptr<IShopProduct> product) {
        offers->ShowArmorySpecialOffer(std::move(product));
      };
    }
    m_Container.InjectGameObject(object);
    return &shop;
  }
  // The holder stays inactive until its button handle is set and injection is done, and only then
  // is it switched on.
  void CreateOfferButton(engine::GameObject& homeScreen) override {
    engine::GameObject& holder = engine::ui::build::Rect(homeScreen, "PremiumOfferButton", {300, 300}, {380, 500});
    holder.SetActive(false);
    auto& offer = holder.AddComponent<PremiumOfferButton>();
    offer.m_Button = engine::Handle<engine::ui::Button>(
        &engine::ui::build::LabelledButton(holder, "Button", "Offer", {0, 0}, {280, 280}));
    m_Container.InjectGameObject(holder);
    holder.SetActive(true);
  }

 private:
  Container& m_Container;
};

}  // namespace

// The inventory receives the data manager directly, while the two plain records are registered by
// RegisteredRecord. NonLazy gets them registered even if nothing asks for them yet.
void ShopDataInstaller::InstallBindings(Container& c) {
  c.Bind<IInventoryManager, InventoryManager>()
      .FromMethod([](Container& c) {
        return std::make_unique<InventoryManager>(c.TryResolve<foundation::DataManager>());
      })
      .NonLazy();
  c.Bind<SkipetsData>().FromMethod([](Container& c) { return RegisteredRecord<SkipetsData>(c); }).NonLazy();
  c.Bind<PurchaseTransactionsData>()
      .FromMethod([](Container& c) { return RegisteredRecord<PurchaseTransactionsData>(c); })
      .NonLazy();
}

void ShopInstaller::InstallBindings(Container& c) {
  // The factories below run after this method returns, so they capture a copy of the reader and
  // not the installer itself.
  const RewardConfigReader readReward = m_ReadReward;
  // A missing asset loader and an asset that yields nothing both end as nullopt, so callers need
  // only one check.
  auto loadAsset = [](Container& c, const char* name) -> std::optional<nlohmann::json> {
    const auto* assets = c.TryResolve<foundation::AssetLoader>();
    return assets ? assets->Load(name) : std::nullopt;
  };
  // The catalogue, from its asset; the ticket packs join through the skip tickets' settings.
  c.Bind<IProductsManager, ProductsManager>().FromMethod([readReward, loadAsset](Container& c) {
    ShopProductsConfiguration config;
    if (std::optional<nlohmann::json> asset = loadAsset(c, "ShopProductsConfiguration")) {
      config = ReadShopProductsConfiguration(*asset, readReward);
    }
    return std::make_unique<ProductsManager>(std::move(config), &c.Resolve<game::IRewardsManager>(),
                                             c.TryResolve<foundation::IStore>());
  });
  c.Bind<SkipetsSettings>().FromMethod([readReward, loadAsset](Container& c) {
    ShopProductModifier modifier;
    if (std::optional<nlohmann::json> asset = loadAsset(c, "SkipetsSettings")) {
      // The modifier keeps its default value both when the asset is missing and when it lacks this
      // key.
      if (auto it = asset->find("m_ShopModifier"); it != asset->end()) {
        modifier = ReadShopProductModifier(*it, readReward);
      }
    }
    return std::make_unique<SkipetsSettings>(std::move(modifier), c.TryResolve<foundation::IRemoteConfigReader>());
  });
  // Built before the catalogue initialises, so its packs come first within their section.
  c.Bind<SkipetsManager>()
      .FromMethod([](Container& c) {
        auto skipets = std::make_unique<SkipetsManager>(c.Resolve<SkipetsSettings>(), c.Resolve<SkipetsData>(),
                                                        &c.Resolve<IProductsManager>());
        // The provider keeps working on the service it is given by reference. Moving the
        // unique_ptr out on return does not move the service itself, so that reference stays
        // valid.
        c.Resolve<game::IRewardsManager>().AddProvider(std::make_unique<SkipetsRewardProvider>(*skipets));
        return skipets;
      })
      .NonLazy();
  // Listening to the store from the start: a transaction the store delivers again is heard even
  // before the shop is opened.
  if (c.HasBinding<foundation::IStore>()) {
    c.Bind<IPurchaseManager, game::IPurchasesAvailability, PurchaseManager>()
        .FromMethod([](Container& c) {
          return std::make_unique<PurchaseManager>(
              c.Resolve<game::IRewardsManager>(), c.Resolve<IProductsManager>(), c.TryResolve<foundation::UIFrame>(),
              PurchaseTracker(&c.Resolve<SkipetsManager>(), &c.Resolve<game::ICurrencyManager>(),
                              &c.Resolve<foundation::IEconomyTracking>()),
              c.Resolve<foundation::IStore>(), c.Resolve<PurchaseTransactionsData>(),
              c.TryResolve<foundation::DataManager>());
        })
        .NonLazy();
  } else {
    engine::log::Error("Shop: no store is bound; nothing can be bought");
  }
  c.Bind<IPowerUpsManager, PowerUpsManager>()
      .FromMethod([](Container& c) {
        auto powerUps = std::make_unique<PowerUpsManager>(PowerUpsManagerSettings::Default(),
                                                          c.TryResolve<IPowerUpPlayerSource>(),
                                                          c.Resolve<IInventoryManager>());
        // As with the tickets, the reward kind is added while the service is built, so NonLazy
        // makes power-up rewards available from the start.
        c.Resolve<game::IRewardsManager>().AddProvider(std::make_unique<PowerUpsRewardProvider>(*powerUps));
        return powerUps;
      })
      .NonLazy();
  c.Bind<level::IPowerUpsSelector>().FromMethod([](Container& c) {
    return std::make_unique<PowerUpsSelectorLink>(c.TryResolve<foundation::UIFrame>(),
                                                  c.TryResolve<IPowerUpsManager>());
  });
  c.Bind<level::ISkipetOverlayFactory>().FromMethod(
      [](Container& c) { return std::make_unique<SkipetOverlayFactory>(c); });
  c.Bind<SpecialOfferPresenter>().FromMethod([](Container& c) {
    return std::make_unique<SpecialOfferPresenter>(c.TryResolve<foundation::UIFrame>(),
                                                   c.TryResolve<game::ICameraManager>());
  });
  c.Bind<game::IShopScreenFactory>().FromMethod([](Container& c) { return std::make_unique<ShopScreenFactory>(c); });
  // The type is local to this file, so no other code can resolve it. NonLazy is what gets it
  // created and its Initialize run.
  c.Bind<SkipetsSequences>()
      .FromMethod([](Container& c) { return std::make_unique<SkipetsSequences>(c, c.Resolve<SkipetsManager>()); })
      .NonLazy();
}

std::vector<foundation::LayerInfo> ShopScreenLayers(foundation::ScreenRegistry& registry) {
  using foundation::ScreenEntry;
  foundation::LayerInfo screens;
  screens.LayerId = foundation::ELayerId::Screens;
  screens.Screens = {ScreenEntry(registry.Register<SpecialOfferScreen>("SpecialOfferScreen"))};
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.LayerType = foundation::LayerType::Popup;
  // The ticket packs close with the back key as with their X (the shop's popup tells its
  // dismissal to the video limit, so only its X closes it).
  auto packs = ScreenEntry(registry.Register<SkipetsPacksPopup>("SkipetsPacksPopup"));
  // Set on the entry before it is copied into the popup list below.
  packs->CloseWithEscape = true;
  popups.Screens = {ScreenEntry(registry.Register<PowerUpsSelectorScreen>("PowerUpsSelectorScreen")),
                    ScreenEntry(registry.Register<SkipetsIntroPopup>("SkipetsIntroPopup")),
                    packs,
                    ScreenEntry(registry.Register<SkipetsShopPopup>("SkipetsShopPopup")),
                    ScreenEntry(registry.Register<PurchaseFlowPopup>("PurchaseFlowPopup"))};
  return {screens, popups};
}

}  // namespace collection
