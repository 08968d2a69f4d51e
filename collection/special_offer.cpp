/*
 * Sells one catalogue offer from the main menu and puts the menu back afterwards. The menu button
 * looks the offer up shortly after it is enabled and hands it to the presenter, which moves the
 * camera, hides the navigation screens and opens the sale screen with a callback that shows them
 * again. The screen builds its fixed controls on creation and its rows on each opening. The
 * purchase callback and the close button both end in Hide, which hands the teardown, that callback
 * included, to the camera's return.
 */
#include "collection/special_offer.h"

#include "collection/i_armory_manager.h"
#include "collection/i_products_manager.h"
#include "collection/i_purchase_manager.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_layer.h"
#include "game/rewards/i_sequence_trigger.h"
#include "game/screens/i_camera_manager.h"

namespace collection {

using engine::ui::build::Label;
using engine::ui::build::LabelledButton;
using engine::ui::build::Panel;
using engine::ui::build::Rect;

// Each part is filled only if its handle resolves, so a row may lack an icon or a label. Labels
// are written even when the text is empty, which clears what they held before.
void SpecialOfferItem::Init(const ShopItem& shopItem, foundation::ILocalization* localization,
                            const IArmoryManager* armory) {
  if (engine::GameObject* icon = m_Icon.Get()) {
    if (auto* image = icon->GetComponent<engine::ui::Image>()) image->SetSprite(shopItem.GetShopRewardView().ItemIcon());
  }
  if (engine::ui::Text* description = m_Description.Get()) {
    std::string text;
    if (localization) {
      // The item receives a lookup from card id to name key instead of the armory itself. An
      // unknown card or a missing armory gives an empty key.
      text = shopItem.GetDescription(*localization, [armory](int cardId) {
        const game::ICardData* card = armory ? armory->GetCard(cardId) : nullptr;
        return card ? card->CardNameKey() : std::string();
      });
    }
    description->SetText(text);
  }
  if (engine::ui::Text* amount = m_Amount.Get()) {
    // Only amounts from 2 up are written: a reward of 5 reads "5", while a single unit, or an item
    // without a reward (0), leaves the label blank.
    const int n = shopItem.Reward() ? shopItem.Reward()->Amount() : 0;
    amount->SetText(n >= 2 ? std::to_string(n) : std::string());
  }
}

std::string SpecialOfferItem::DescriptionText() const {
  const engine::ui::Text* t = m_Description.Get();
  return t ? t->GetText() : std::string();
}

std::string SpecialOfferItem::AmountText() const {
  const engine::ui::Text* t = m_Amount.Get();
  return t ? t->GetText() : std::string();
}

void SpecialOfferScreen::Inject(engine::di::Container& c) {
  m_PurchaseManager = c.TryResolve<IPurchaseManager>();
  m_ArmoryManager = c.TryResolve<IArmoryManager>();
  m_CameraManager = c.TryResolve<game::ICameraManager>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
}

void SpecialOfferScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {1000, 1400}, {0, -200});
  m_ContentRoot = engine::Handle<engine::GameObject>(&Rect(root, "Content", {900, 600}, {0, 0}));
  engine::ui::Button& buy = LabelledButton(root, "BuyButton", "", {0, -700}, {520, 160});
  m_BuyButton = engine::Handle<engine::ui::Button>(&buy);
  m_PriceTittleLabel = engine::Handle<engine::GameObject>(&Label(buy.GetGameObject(), "PriceTitle", "Only", {0, 50}, 32).GetGameObject());
  m_PriceAmountLabel = engine::Handle<engine::ui::Text>(&Label(buy.GetGameObject(), "Price", "", {0, -10}, 52));
  m_PriceSpinner = engine::Handle<engine::GameObject>(&Rect(buy.GetGameObject(), "Spinner", {80, 80}, {0, 0}));
  engine::ui::Button& close = LabelledButton(root, "CloseButton", "X", {440, 450}, {120, 120});
  m_CloseButton = engine::Handle<engine::ui::Button>(&close);
  buy.onClick.Add([this] { OnBuyButtonPressed(); });
  close.onClick.Add([this] { Hide(); });
}

void SpecialOfferScreen::OnOpening() {
  // Resetting the guard lets a screen that was hidden once be hidden again after it reopens.
  m_Hiding = false;
  ClearRows();
  if (!Properties || !Properties->Product) return;
  const std::shared_ptr<IShopProduct>& product = Properties->Product;
  engine::GameObject* content = m_ContentRoot.Get();
  // Rows are 160 high and step down by 180, which leaves a gap of 20: three items sit at y 200, 20
  // and -160.
  float y = 200.0f;
  for (const ShopItem& item : product->Items()) {
    if (!content) break;
    engine::GameObject& row = Rect(*content, "SpecialOfferItem", {880, 160}, {0, y});
    y -= 180.0f;
    auto& view = row.AddComponent<SpecialOfferItem>();
    engine::GameObject& icon = Rect(row, "Icon", {140, 140}, {-350, 0});
    icon.AddComponent<engine::ui::Image>();
    view.m_Icon = engine::Handle<engine::GameObject>(&icon);
    view.m_Description = engine::Handle<engine::ui::Text>(&Label(row, "Description", "", {0, 0}, 40));
    view.m_Amount = engine::Handle<engine::ui::Text>(&Label(row, "Amount", "", {350, 0}, 48));
    view.Init(item, m_Localization, m_ArmoryManager);
    m_Items.push_back(engine::Handle<SpecialOfferItem>(&view));
  }
  engine::ui::Text* price = m_PriceAmountLabel.Get();
  engine::GameObject* spinner = m_PriceSpinner.Get();
  if (!price || !spinner) return;
  const std::string& text = product->LocalizedPrice();
  price->SetText(text);
  // An empty price string counts as not known yet, and the spinner then stands in for the price.
  // The caption follows the amount, so "Only" is not left without a price beside it.
  const bool known = !text.empty();
  price->GetGameObject().SetActive(known);
  if (engine::GameObject* caption = m_PriceTittleLabel.Get()) caption->SetActive(known);
  spinner->SetActive(!known);
}

bool SpecialOfferScreen::IsSpinnerShown() const {
  const engine::GameObject* spinner = m_PriceSpinner.Get();
  return spinner && spinner->ActiveSelf();
}

bool SpecialOfferScreen::IsPriceCaptionShown() const {
  const engine::GameObject* caption = m_PriceTittleLabel.Get();
  return caption && caption->ActiveSelf();
}

void SpecialOfferScreen::OnBuyButtonPressed() {
  if (!m_PurchaseManager || !Properties || !Properties->Product) return;
  // The purchase can finish after the screen is gone, so the callback keeps a handle, not a raw
  // pointer, and does nothing once it stops resolving.
  engine::Handle<SpecialOfferScreen> self(this);
  m_PurchaseManager->PurchaseProduct(Properties->Product->Product(), [self] {
    if (SpecialOfferScreen* screen = self.Get()) screen->Hide();
  });
}

void SpecialOfferScreen::ClearRows() {
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
    if (SpecialOfferItem* item = it->Get()) engine::Destroy(item->GetGameObject());
  }
  m_Items.clear();
}

void SpecialOfferScreen::Hide() {
  // A purchase can complete while the camera is already on its way back from a press on the close
  // button. Only the first call per opening goes through, so the close callback is not run twice.
  if (m_Hiding) return;
  m_Hiding = true;
  engine::Handle<SpecialOfferScreen> self(this);
  auto teardown = [self] {
    SpecialOfferScreen* screen = self.Get();
    if (!screen) return;
    screen->ClearRows();
    // This copy keeps the properties alive across UI_Close, so the callback can run last, whatever
    // closing does to the screen's own pointer.
    std::shared_ptr<SpecialOfferScreenProperties> properties = screen->Properties;
    screen->UI_Close();
    if (properties && properties->CloseCallback) properties->CloseCallback();
  };
  if (m_CameraManager) {
    m_CameraManager->TransitionToDiorama(teardown);
  } else {
    teardown();
  }
}

SpecialOfferPresenter::SpecialOfferPresenter(foundation::UIFrame* frame, game::ICameraManager* cameras)
    : m_Frame(frame), m_CameraManager(cameras) {}

// Navigation screens are found by casting every screen on every layer, so the presenter needs no
// list of them. If the frame is gone there is nothing to switch.
void SpecialOfferPresenter::SetNavScreensVisibility(bool visible) {
  foundation::UIFrame* frame = m_Frame.Get();
  if (!frame) return;
  for (foundation::UILayer* layer : frame->GetAllLayers()) {
    if (!layer) continue;
    for (foundation::UIScreenBase* screen : layer->GetAllScreens()) {
      if (auto* navigation = dynamic_cast<game::IMainMenuNavigation*>(screen)) {
        navigation->SetNavScreensVisibility(visible);
      }
    }
  }
}

void SpecialOfferPresenter::ShowArmorySpecialOffer(std::shared_ptr<IShopProduct> product) {
  foundation::UIFrame* frame = m_Frame.Get();
  // Checked before anything changes, because the camera and the navigation are put back only by
  // closing a screen that was opened.
  if (!frame || !product) return;
  if (m_CameraManager) m_CameraManager->TransitionToCannonSpecialOfferCamera({});
  SetNavScreensVisibility(false);
  // The callback captures the presenter itself, so the presenter has to outlive the open screen.
  frame->Open<SpecialOfferScreen>(std::make_shared<SpecialOfferScreenProperties>(
      std::move(product), [this] { SetNavScreensVisibility(true); }));
}

void PremiumOfferButton::Inject(engine::di::Container& c) {
  m_PurchaseManager = c.TryResolve<IPurchaseManager>();
  m_ProductsManager = c.TryResolve<IProductsManager>();
  m_Presenter = c.TryResolve<SpecialOfferPresenter>();
}

void PremiumOfferButton::Awake() {
  // The decision made here lasts: m_Disabled makes OnEnable switch the holder off again, and no
  // click handler is added.
  if (!m_PurchaseManager || !m_PurchaseManager->ArePurchasesAvailable()) {
    m_Disabled = true;
    GetGameObject().SetActive(false);
    return;
  }
  if (engine::ui::Button* button = m_Button.Get()) button->onClick.Add([this] { OnButtonPressed(); });
}

void PremiumOfferButton::OnEnable() {
  if (m_Disabled) {
    GetGameObject().SetActive(false);
    return;
  }
  // Hidden until the lookup is done, so an offer left from an earlier enabling cannot be pressed
  // meanwhile.
  if (engine::ui::Button* button = m_Button.Get()) button->GetGameObject().SetActive(false);
  StartCoroutine(FindOffer());
}

engine::Routine PremiumOfferButton::FindOffer() {
  co_yield nullptr;
  m_Product = m_ProductsManager ? m_ProductsManager->GetSpecialOffer() : nullptr;
  // Both conditions: an offer to sell and a store to sell it through.
  const bool show = m_Product && m_PurchaseManager && m_PurchaseManager->ArePurchasesAvailable();
  if (engine::ui::Button* button = m_Button.Get()) button->GetGameObject().SetActive(show);
}

bool PremiumOfferButton::IsShown() const {
  const engine::ui::Button* button = m_Button.Get();
  return GetGameObject().ActiveInHierarchy() && button && button->GetGameObject().ActiveSelf();
}

void PremiumOfferButton::OnButtonPressed() {
  if (m_Presenter && m_Product) m_Presenter->ShowArmorySpecialOffer(m_Product);
}

}  // namespace collection
