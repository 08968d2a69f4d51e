// The scripted run's shop visit: back home after the first level, it opens the shop with the
// bar's button and buys a coin pack and a skip-ticket pack by pressing their views (scrolling
// the list to them, confirming the first ticket purchase), then goes home with the bar; in the
// next level it picks a power-up on the selector, when the level offers it, with a skip ticket
// in place of the video. A player who bought tickets before (a later run on the same data)
// buys nothing.

#include <string>

#include "autoplay/hand.h"
#include "autoplay/step.h"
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
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "game/economy/i_currency_manager.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/nav_bar.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace autoplay {
namespace {

// The bar's buttons.
constexpr const char* kShopButton = "ShopButton";
constexpr const char* kHomeButton = "HomeButton";
// Drags over the shop's list before a view out of sight is given up.
constexpr int kMaxScrolls = 20;

constexpr const char* kCoinPack = "com.dremholt.velmora.coins_s";
constexpr const char* kTicketPack = "com.dremholt.velmora.skipetss";

class ShopStep final : public Step {
 public:
  void Inject(engine::di::Container& c) override {
    m_Products = c.TryResolve<collection::IProductsManager>();
    m_Purchases = c.TryResolve<collection::IPurchaseManager>();
    m_Skipets = c.TryResolve<collection::SkipetsManager>();
    m_Coins = c.TryResolve<game::ICurrencyManager>();
    m_PowerUps = c.TryResolve<collection::IPowerUpsManager>();
    m_Events = c.TryResolve<game::IGameEventsDispatcher>();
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

  bool Update(const Context& run) override {
    if (!m_Products || !m_Purchases || !m_Skipets || m_BoughtBefore) return false;
    if (run.atHome && run.levelsPlayed == 1 && m_Stage < Stage::Bought) return Shop(run);
    if (!run.atHome && (m_Stage == Stage::Bought || m_Stage == Stage::SelectorOpen) && m_Events &&
        m_Events->CurrentPhase() == game::GamePhase::GAME) {
      PickPowerUp(run);
    }
    return false;
  }

 private:
  enum class Stage { Waiting, OpeningShop, BuyingCoins, BuyingTickets, Bought, SelectorOpen, Done };

  bool Shop(const Context& run) {
    if (m_Purchases->IsPurchaseInProgress() || run.frame.IsOpen<collection::PurchaseFlowPopup>()) {
      return true;
    }
    home::NavBarScreensController* screens = NavBarScreens(run);
    collection::ShopScreen* shop = screens ? dynamic_cast<collection::ShopScreen*>(screens->m_ShopScreen) : nullptr;
    if (m_Pending) {
      // The first ticket purchase asks for a confirmation in the shop's popup.
      if (m_Popup && run.hand.Tap(m_Popup->m_ConfirmButton.Get())) {
        engine::log::Info("Autoplay: first ticket purchase confirmed");
        m_Popup = nullptr;
      }
      return true;
    }
    const collection::ProductConfig* coins = m_Products->GetProductConfigById(kCoinPack);
    const collection::ProductConfig* tickets = m_Products->GetProductConfigById(kTicketPack);
    if (!coins || !tickets || !shop) {
      engine::log::Error("Autoplay: the home side shows no shop with a coin and a ticket pack; nothing bought");
      m_Stage = Stage::Done;
      return false;
    }
    // The store is ready once it gives prices.
    if (coins->LocalizedPrice().empty() || tickets->LocalizedPrice().empty()) return true;
    const bool onHome = screens->SelectedScreen() == static_cast<game::INavBarScreen*>(screens->GetHomeScreen());
    if (m_Stage == Stage::Waiting) {
      // Another step's visit to a screen of the bar goes first.
      if (!onHome) return true;
      if (run.hand.Tap(kShopButton)) {
        engine::log::Info("Autoplay: shop opened from the navigation bar");
        m_Stage = Stage::OpeningShop;
      }
      return true;
    }
    // The shop's views are built when it first shows.
    if (m_Stage != Stage::BuyingTickets && !shop->GetGameObject().ActiveInHierarchy()) return true;
    if (m_Stage == Stage::OpeningShop) {
      if (!TapBuyButton(run, *shop, *coins, "coin pack", [this] {
            engine::log::Info("Autoplay: coin pack granted, coins {}", m_Coins ? m_Coins->Coins() : -1);
          })) {
        return true;
      }
      m_Stage = Stage::BuyingCoins;
      return true;
    }
    if (m_Stage == Stage::BuyingCoins) {
      if (!TapBuyButton(run, *shop, *tickets, "skip-ticket pack", [this] {
            engine::log::Info("Autoplay: skip-ticket pack granted, tickets {}", m_Skipets->NbSkipetsOwned());
          })) {
        return true;
      }
      m_Stage = Stage::BuyingTickets;
      return true;
    }
    if (!onHome) {
      run.hand.Tap(kHomeButton);
      return true;
    }
    m_Stage = Stage::Bought;
    return false;
  }

  static home::NavBarScreensController* NavBarScreens(const Context& run) {
    auto* menu = run.frame.GetScreen<home::MainMenuScreen>();
    return menu ? menu->NavBarScreens() : nullptr;
  }

  // Taps the shop's view of the product, scrolling the shop's list to it when it is out of
  // sight; false while it cannot be tapped yet.
  bool TapBuyButton(const Context& run, collection::ShopScreen& shop, const collection::ProductConfig& product,
           const char* what, std::function<void()> granted) {
    collection::ShopProductViewBase* view = nullptr;
    for (const auto& handle : shop.Products()) {
      collection::ShopProductViewBase* v = handle.Get();
      if (v && v->Product() && v->Product()->Id() == product.Id() && v->m_Button.Get()) view = v;
    }
    if (!view) {
      engine::log::Error("Autoplay: the shop shows no view of '{}'; nothing bought", product.Id());
      return true;
    }
    if (!run.hand.CanTap(view->m_Button.Get())) {
      if (m_Scrolls == 0) engine::log::Info("Autoplay: the shop's '{}' is out of sight; scrolling to it", product.Id());
      Scroll(run, *view);
      return false;
    }
    m_Scrolls = 0;
    m_Pending = true;
    engine::log::Info("Autoplay: buying the {} '{}' for {}", what, product.Id(), product.LocalizedPrice());
    m_Granted = [this, granted] {
      m_Pending = false;
      m_Popup = nullptr;
      granted();
    };
    m_WatchedId = product.Id();
    run.hand.Tap(view->m_Button.Get());
    collection::ShopProductPopup* popup = shop.Popup(*view->Product());
    m_Popup = popup && popup->GetGameObject().ActiveInHierarchy() ? popup : nullptr;
    return true;
  }

  // A drag over the shop's list toward the view: a person scrolls to what is out of sight.
  void Scroll(const Context& run, const collection::ShopProductViewBase& view) {
    const engine::Vector2 screen = run.hand.ScreenSize();
    const engine::ui::RectTransform* target = view.GetGameObject().GetComponent<engine::ui::RectTransform>();
    if (!target || ++m_Scrolls > kMaxScrolls) return;
    const float below = target->WorldRect().Center().y < screen.y * 0.5f ? 1.0f : -1.0f;
    const engine::Vector2 from{screen.x * 0.5f, screen.y * 0.5f};
    run.hand.Down(from);
    for (int i = 1; i <= 6; ++i) run.hand.Move({from.x, from.y + below * screen.y * 0.05f * static_cast<float>(i)});
    run.hand.Up();
  }

  // The level offers the selector during the cannon's transit and brings its cards alive once
  // the cannon arrives.
  void PickPowerUp(const Context& run) {
    if (m_Stage == Stage::Bought) {
      auto* selector = run.frame.IsOpen<collection::PowerUpsSelectorScreen>()
                           ? run.frame.GetScreen<collection::PowerUpsSelectorScreen>()
                           : nullptr;
      collection::PowerUpCard* card = selector ? selector->Card(collection::EPowerUpType::FireRate) : nullptr;
      if (!card || !card->IsInteractable() || !run.hand.CanTap(card->m_Button.Get())) return;
      m_Stage = Stage::SelectorOpen;
      engine::log::Info("Autoplay: fire-rate power-up picked on the selector ({} owned, {} tickets)",
                        m_PowerUps ? m_PowerUps->GetPowerUpAmount(collection::EPowerUpType::FireRate) : 0,
                        m_Skipets->NbSkipetsOwned());
      run.hand.Tap(card->m_Button.Get());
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
  game::ICurrencyManager* m_Coins = nullptr;
  collection::IPowerUpsManager* m_PowerUps = nullptr;
  game::IGameEventsDispatcher* m_Events = nullptr;
  collection::ShopProductPopup* m_Popup = nullptr;
  int m_Scrolls = 0;
  std::function<void()> m_Granted;
  std::string m_WatchedId;
  Stage m_Stage = Stage::Waiting;
  bool m_Pending = false;
  bool m_BoughtBefore = false;
};

}  // namespace

std::unique_ptr<Step> MakeShopStep() { return std::make_unique<ShopStep>(); }

}  // namespace autoplay
