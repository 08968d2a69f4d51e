// The scripted run's shop visit: back home after the first level, it buys a coin pack and a
// skip-ticket pack from the store (through the shop screen when the home side shows one), then
// in the next level it picks a power-up on the selector with a skip ticket in place of the
// video. A player who bought tickets before (a later run on the same data) buys nothing.

#include "app/autoplay_home.h"

#include <string>

#include "collection/i_power_up_player.h"
#include "collection/i_power_ups_manager.h"
#include "collection/i_products_manager.h"
#include "collection/i_purchase_manager.h"
#include "collection/power_up_selector_screen.h"
#include "collection/purchase_flow_popup.h"
#include "collection/purchase_manager.h"
#include "collection/shop_screen.h"
#include "collection/skipets_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "home/i_currency_manager.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"
#include "level/game_events/i_game_events_dispatcher.h"
#include "level/states/i_level_screens.h"

namespace app {
namespace {

// Frames of play after which the run offers the selector itself when the level did not.
constexpr int kFramesBeforeOwnSelector = 120;

constexpr const char* kCoinPack = "com.dremholt.velmora.coins_s";
constexpr const char* kTicketPack = "com.dremholt.velmora.skipetss";

class ShopAutoplay final : public AutoplayStep {
 public:
  void Inject(engine::di::Container& c) override {
    m_Products = c.TryResolve<collection::IProductsManager>();
    m_Purchases = c.TryResolve<collection::IPurchaseManager>();
    m_Skipets = c.TryResolve<collection::SkipetsManager>();
    m_Coins = c.TryResolve<home::ICurrencyManager>();
    m_PowerUps = c.TryResolve<collection::IPowerUpsManager>();
    m_Events = c.TryResolve<level::IGameEventsDispatcher>();
    m_Selector = c.TryResolve<level::IPowerUpsSelector>();
    if (m_Skipets) m_BoughtBefore = m_Skipets->WereSkipetsPurchased();
    // The grant is what the run waits for, whichever screen bought.
    if (auto* flow = c.TryResolve<collection::PurchaseManager>()) {
      flow->OnProductGranted.Add([this](const std::string& id) {
        if (id != m_WatchedId || !m_Granted) return;
        std::function<void()> granted = std::move(m_Granted);
        m_Granted = nullptr;
        granted();
      });
    }
  }

  bool Update(const AutoplayContext& run) override {
    if (!m_Products || !m_Purchases || !m_Skipets || m_BoughtBefore) return false;
    if (run.atHome && run.levelsPlayed == 1 && m_Stage < Stage::Bought) return Shop(run);
    if (!run.atHome && (m_Stage == Stage::Bought || m_Stage == Stage::SelectorOpen) && m_Events &&
        m_Events->CurrentPhase() == level::GamePhase::GAME) {
      PickPowerUp(run);
    }
    return false;
  }

 private:
  enum class Stage { Waiting, OpeningShop, BuyingCoins, BuyingTickets, Bought, SelectorOpen, Done };

  bool Shop(const AutoplayContext& run) {
    if (m_Purchases->IsPurchaseInProgress() || m_Pending ||
        run.frame.IsOpen<collection::PurchaseFlowPopup>()) {
      return true;
    }
    const collection::ProductConfig* coins = m_Products->GetProductConfigById(kCoinPack);
    const collection::ProductConfig* tickets = m_Products->GetProductConfigById(kTicketPack);
    if (!coins || !tickets) {
      engine::log::Error("Autoplay: the shop sells no coin or ticket pack; nothing bought");
      m_Stage = Stage::Done;
      return false;
    }
    // The store is ready once it gives prices.
    if (coins->LocalizedPrice().empty() || tickets->LocalizedPrice().empty()) return true;
    home::NavBarScreensController* screens = NavBarScreens(run);
    collection::ShopScreen* shop = screens ? dynamic_cast<collection::ShopScreen*>(screens->m_ShopScreen) : nullptr;
    if (m_Stage == Stage::Waiting) {
      // Another step's visit to a screen of the bar goes first.
      if (screens && screens->SelectedScreen() != static_cast<home::INavBarScreen*>(screens->GetHomeScreen())) {
        return true;
      }
      m_Stage = Stage::OpeningShop;
      if (shop) {
        engine::log::Info("Autoplay: shop opened from the navigation bar");
        screens->SelectShop(false);
      }
      return true;
    }
    // The shop's views are built when it first shows.
    if (shop && !shop->GetGameObject().ActiveInHierarchy()) return true;
    if (m_Stage == Stage::OpeningShop) {
      m_Stage = Stage::BuyingCoins;
      Buy(shop, *coins, "coin pack", [this] {
        engine::log::Info("Autoplay: coin pack granted, coins {}", m_Coins ? m_Coins->Coins() : -1);
      });
      return true;
    }
    if (m_Stage == Stage::BuyingCoins) {
      m_Stage = Stage::BuyingTickets;
      Buy(shop, *tickets, "skip-ticket pack", [this] {
        engine::log::Info("Autoplay: skip-ticket pack granted, tickets {}", m_Skipets->NbSkipetsOwned());
      });
      return true;
    }
    if (screens) screens->SelectHomeScreen(false);
    m_Stage = Stage::Bought;
    return false;
  }

  // Through the shop screen's view of the product when there is one (its confirmation popup
  // confirmed), else through the purchase flow directly.
  static home::NavBarScreensController* NavBarScreens(const AutoplayContext& run) {
    auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    return menu ? menu->NavBarScreens() : nullptr;
  }

  void Buy(collection::ShopScreen* shop, const collection::ProductConfig& product, const char* what,
           std::function<void()> granted) {
    m_Pending = true;
    engine::log::Info("Autoplay: buying the {} '{}' for {}", what, product.Id(), product.LocalizedPrice());
    auto done = [this, granted] {
      m_Pending = false;
      granted();
    };
    m_Granted = done;
    m_WatchedId = product.Id();
    if (shop) {
      for (const auto& handle : shop->Products()) {
        collection::ShopProductViewBase* view = handle.Get();
        if (!view || !view->Product() || view->Product()->Id() != product.Id() || !view->m_Button.Get()) {
          continue;
        }
        view->m_Button->onClick.Invoke();
        if (collection::ShopProductPopup* popup = shop->Popup(*view->Product());
            popup && popup->GetGameObject().ActiveSelf() && popup->m_ConfirmButton.Get()) {
          engine::log::Info("Autoplay: first ticket purchase confirmed");
          popup->m_ConfirmButton->onClick.Invoke();
        }
        return;
      }
    }
    m_Purchases->PurchaseProduct(product, {});
  }

  // The level offers the selector during the cannon's transit and brings its cards alive once
  // the cannon arrives.
  void PickPowerUp(const AutoplayContext& run) {
    if (m_Stage == Stage::Bought) {
      auto* selector = run.frame.IsOpen<collection::PowerUpsSelectorScreen>()
                           ? run.frame.GetScreen<collection::PowerUpsSelectorScreen>()
                           : nullptr;
      if (!selector && ++m_PlayFrames == kFramesBeforeOwnSelector && m_Selector) {
        // This level's start has no transit that offers it: the run offers it the same way.
        engine::log::Info("Autoplay: no selector offered by the level; offering it");
        m_Selector->Open();
        m_Selector->ActivateButtons();
        return;
      }
      collection::PowerUpCard* card = selector ? selector->Card(collection::EPowerUpType::FireRate) : nullptr;
      if (!card || !card->IsInteractable()) return;
      m_Stage = Stage::SelectorOpen;
      engine::log::Info("Autoplay: fire-rate power-up picked on the selector ({} owned, {} tickets)",
                        m_PowerUps ? m_PowerUps->GetPowerUpAmount(collection::EPowerUpType::FireRate) : 0,
                        m_Skipets->NbSkipetsOwned());
      card->m_Button->onClick.Invoke();
      return;
    }
    if (m_Stage == Stage::SelectorOpen && !run.frame.IsOpen<collection::PowerUpsSelectorScreen>()) {
      m_Stage = Stage::Done;
      const bool using_ = m_PowerUps && m_PowerUps->CurrentState() == collection::IPowerUpsManager::State::Using;
      engine::log::Info("Autoplay: power-up {} in this level, tickets {}",
                        using_ ? "in use" : "not used", m_Skipets->NbSkipetsOwned());
    }
  }

  collection::IProductsManager* m_Products = nullptr;
  collection::IPurchaseManager* m_Purchases = nullptr;
  collection::SkipetsManager* m_Skipets = nullptr;
  home::ICurrencyManager* m_Coins = nullptr;
  collection::IPowerUpsManager* m_PowerUps = nullptr;
  level::IGameEventsDispatcher* m_Events = nullptr;
  level::IPowerUpsSelector* m_Selector = nullptr;
  int m_PlayFrames = 0;
  std::function<void()> m_Granted;
  std::string m_WatchedId;
  Stage m_Stage = Stage::Waiting;
  bool m_Pending = false;
  bool m_BoughtBefore = false;
};

}  // namespace

std::unique_ptr<AutoplayStep> MakeShopAutoplay() { return std::make_unique<ShopAutoplay>(); }

}  // namespace app
