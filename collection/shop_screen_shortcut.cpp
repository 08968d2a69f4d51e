/*
 * Credits kFreeCoins coins for a rewarded video watched to its end. The build function assembles
 * the button under an inactive holder, and the services must be in place before that holder is
 * activated, because OnEnable asks the purchase manager whether to show the button. A press goes
 * to the advert service, whose callback adds the coins and then calls coinShow, so the display is
 * refreshed with the new balance.
 */
#include "collection/shop_screen_shortcut.h"

#include "collection/i_purchase_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/adverts/i_advertising.h"
#include "game/economy/i_currency_manager.h"

namespace collection {

void ShopScreenShortcut::Inject(engine::di::Container& c) {
  // A service that is already assigned is kept, so calling Inject again fills gaps without
  // replacing anything.
  if (!m_PurchaseManager) m_PurchaseManager = c.TryResolve<IPurchaseManager>();
  if (!m_CurrencyManager) m_CurrencyManager = c.TryResolve<game::ICurrencyManager>();
  if (!m_Advertising) m_Advertising = c.TryResolve<foundation::IAdvertising>();
}

void ShopScreenShortcut::OnEnable() {
  // OnEnable runs on each activation; without this flag each one would add another handler to the
  // same button.
  if (!m_Bound) {
    m_Bound = true;
    if (engine::ui::Button* button = m_Button.Get()) button->onClick.Add([this] { OnPressed(); });
  }
  const bool shown = m_PurchaseManager && m_PurchaseManager->ArePurchasesAvailable();
  if (engine::GameObject* visual = m_Visual.Get()) visual->SetActive(shown);
}

void ShopScreenShortcut::OnPressed() {
  if (m_Watching || !m_Advertising) return;
  m_Watching = true;
  std::weak_ptr<bool> alive = m_Alive;
  m_Advertising->ShowRewardedVideo(kPlacement, [this, alive](bool watched) {
    if (alive.expired()) return;
    // Cleared before the result is examined, so an abandoned video also leaves the button ready
    // for another press.
    m_Watching = false;
    if (!watched || !m_CurrencyManager) {
      engine::log::Info("Shop: the free coins' video was not watched to its end");
      return;
    }
    m_CurrencyManager->AddCoins(kFreeCoins);
    engine::log::Info("Shop: {} free coins for a rewarded video, balance {}", kFreeCoins, m_CurrencyManager->Coins());
    if (coinShow) coinShow();
  });
}

ShopScreenShortcut& BuildShopScreenShortcut(engine::GameObject& shopScreen) {
  namespace build = engine::ui::build;
  engine::GameObject& holder = build::Rect(shopScreen, "ShopScreenShortcut", {360, 80}, {-330, 915});
  // Awake once its services are set.
  holder.SetActive(false);
  engine::ui::Button& button = build::LabelledButton(holder, "FreeCoinsButton", "+500 free", {0, 0}, {360, 80});
  if (auto* image = button.GetGameObject().GetComponent<engine::ui::Image>()) {
    image->SetColor({0.2f, 0.7f, 0.35f, 1.0f});
  }
  if (engine::GameObject* label = button.GetGameObject().FindInChildren("Label")) {
    if (auto* text = label->GetComponent<engine::ui::Text>()) text->SetFontSize(40);
  }
  auto& shortcut = holder.AddComponent<ShopScreenShortcut>();
  shortcut.m_Visual = engine::Handle<engine::GameObject>(&button.GetGameObject());
  shortcut.m_Button = engine::Handle<engine::ui::Button>(&button);
  return shortcut;
}

}  // namespace collection
