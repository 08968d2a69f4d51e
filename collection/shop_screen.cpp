/*
 * Builds the shop's scrolling list of products and leads a press on one of them to a purchase.
 * ShopScreen creates the entries once, groups them under coin or ticket headers and then only
 * refreshes them. A press travels from the entry view to the screen, which either opens a
 * confirmation popup or asks the purchase manager directly; success comes back through one stored
 * callback that starts the reward particles and counts up the header. The builders set the handles
 * and inject the object, and the caller must then call Initialize, which relies on both. Handles
 * are checked at each use, so a missing label or button is skipped.
 */
#include "collection/shop_screen.h"

#include <stdexcept>

#include "collection/i_products_manager.h"
#include "collection/i_purchase_manager.h"
#include "collection/shop_screen_shortcut.h"
#include "collection/skipets_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "game/economy/i_currency_manager.h"
#include "game/rewards/i_rewards_emitter.h"

namespace collection {

using engine::ui::build::Label;
using engine::ui::build::LabelledButton;
using engine::ui::build::Panel;
using engine::ui::build::Rect;

namespace {

// Puts a comma before each group of three digits, working from the right so that earlier insert
// positions stay valid. For 1234567 the commas go in at 4 and then at 1, giving 1,234,567; 999
// starts at 0 and gets none. The sign is taken off first so that -123456 does not become
// -,123,456, and widening to long long lets the smallest int be negated without overflow.
std::string Grouped(int amount) {
  const bool negative = amount < 0;
  std::string digits = std::to_string(negative ? -static_cast<long long>(amount) : amount);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return negative ? "-" + digits : digits;
}

// The search resumes after the inserted value, so a value that contained the token would not be
// replaced again.
void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
}

template <class T>
engine::Handle<T> HandleOf(T& object) {
  return engine::Handle<T>(&object);
}

}  // namespace

// Understands two placeholders: with 12500, "x{0:N0}" gives x12,500 and "x{0}" gives x12500. Other
// text passes through unchanged, and an empty format gives the plain ungrouped number. Neither
// token contains the other, so the two replacements cannot disturb each other.
std::string FormatAmount(const std::string& format, int amount) {
  if (format.empty()) return std::to_string(amount);
  std::string text = format;
  ReplaceAll(text, "{0:N0}", Grouped(amount));
  ReplaceAll(text, "{0}", std::to_string(amount));
  return text;
}

// ---- Sections ----

void ShopSectionHeaderView::SetAmount(int amount) {
  // The number is kept apart from the text because IncrementAmount counts on from it, and the
  // formatted label could not easily be read back as a number.
  m_AmountValue = amount;
  if (engine::ui::Text* label = m_AmountLabel.Get()) label->SetText(FormatAmount(m_Formatting, amount));
}

std::string ShopSectionHeaderView::Text() const {
  const engine::ui::Text* label = m_AmountLabel.Get();
  return label ? label->GetText() : std::string();
}

// Either manager may be null, in which case its balance is shown as 0.
void ShopSectionView::Inject(engine::di::Container& c) {
  m_CurrencyManager = c.TryResolve<game::ICurrencyManager>();
  m_SkipetsManager = c.TryResolve<SkipetsManager>();
}

// Finds the child named "Grid" or creates it, so repeated calls return the same one.
// CreateProducts puts the products under it and LayOutSections counts its children, so anything
// else added there would be counted as a product.
engine::Transform& ShopSectionView::Grid() {
  engine::GameObject& root = GetGameObject();
  for (std::size_t i = 0; i < root.GetTransform().ChildCount(); ++i) {
    engine::Transform* child = root.GetTransform().GetChild(i);
    if (child && child->GetGameObject().Name() == "Grid") return *child;
  }
  return Rect(root, "Grid", {1040, 600}, {0, -100}).GetTransform();
}

// Must run after injection, because it fills in the balance at once and would show 0 without the
// managers. An existing header is kept, so a second call does not stack another one on top.
void ShopSectionView::Initialize(EHeaderType type) {
  m_Type = type;
  if (m_CurrentHeader.Get()) return;
  // The header of this kind; a kind without one leaves the section headerless.
  if (type != EHeaderType::Coins && type != EHeaderType::Skipets) return;
  engine::GameObject& object = Panel(GetGameObject(), "Header", {1040, 120}, {0, 0}).GetGameObject();
  auto& header = object.AddComponent<ShopSectionHeaderView>();
  header.m_Type = type;
  header.m_AmountLabel = HandleOf(Label(object, "Amount", "", {0, 0}, 56));
  m_CurrentHeader = HandleOf(header);
  // Reads m_Type and the header handle, so both have to be set before this call.
  RefreshAmount();
  m_GridTopPadding = header.HeaderHeight() + m_AdditionalTopOffset;
  Grid();
}

int ShopSectionView::GetAmountOwned(EHeaderType type) const {
  if (type == EHeaderType::Skipets) return m_SkipetsManager ? m_SkipetsManager->NbSkipetsOwned() : 0;
  if (type == EHeaderType::Coins) return m_CurrencyManager ? m_CurrencyManager->Coins() : 0;
  return 0;
}

// Replaces whatever the header shows with the real balance, including any count reached by
// IncrementAmount.
void ShopSectionView::RefreshAmount() {
  if (ShopSectionHeaderView* header = m_CurrentHeader.Get()) header->SetAmount(GetAmountOwned(m_Type));
}

// Adds one to the displayed number only; the balance itself is untouched. If a header shows 40 and
// three particles land it reads 43, and the RefreshAmount that follows the last particle sets it
// to the true balance, however many particles there were.
void ShopSectionView::IncrementAmount() {
  if (ShopSectionHeaderView* header = m_CurrentHeader.Get()) header->SetAmount(header->Amount() + 1);
}

// ---- Labels and items ----

void ProductViewLabel::Setup(ProductLabel productLabel, foundation::ILocalization* localization) {
  // There is no default case: each known label returns from the switch, so only a value outside
  // the two reaches the throw below.
  switch (productLabel) {
    case ProductLabel::BestValue:
      if (engine::ui::Text* label = m_Label.Get()) {
        // Without localization the key itself is shown.
        label->SetText(localization ? localization->GetTranslation(BestValue) : std::string(BestValue));
      }
      GetGameObject().SetActive(true);
      return;
    case ProductLabel::None:
      GetGameObject().SetActive(false);
      return;
  }
  throw std::out_of_range("ProductLabel " + std::to_string(static_cast<int>(productLabel)));
}

void ShopItemView::Inject(engine::di::Container& c) { m_Localization = c.TryResolve<foundation::ILocalization>(); }

// Keeps its own copy of the item, which AnimatePurchase later reads to learn the reward. The name
// falls back to the raw key when there is no localization, and an empty key is never sent for
// translation.
void ShopItemView::Initialize(const ShopItem& shopItem) {
  m_ShopItem = std::make_unique<ShopItem>(shopItem);
  SetIconSprite(shopItem.GetShopRewardView().ItemIcon());
  if (engine::ui::Text* name = m_ItemName.Get()) {
    const std::string& key = shopItem.GetShopRewardView().ItemNameKey();
    name->SetText(m_Localization && !key.empty() ? m_Localization->GetTranslation(key) : key);
  }
}

void ShopItemView::SetIconSprite(const std::string& sprite) {
  if (engine::GameObject* icon = m_ItemIcon.Get()) {
    if (auto* image = icon->GetComponent<engine::ui::Image>()) image->SetSprite(sprite);
  }
}

std::string ShopItemView::IconSprite() const {
  const engine::GameObject* icon = m_ItemIcon.Get();
  const auto* image = icon ? icon->GetComponent<engine::ui::Image>() : nullptr;
  return image ? image->Sprite() : std::string();
}

std::string ShopItemView::NameText() const {
  const engine::ui::Text* name = m_ItemName.Get();
  return name ? name->GetText() : std::string();
}

void ShopItemViewWithAmount::Initialize(const ShopItem& shopItem) {
  ShopItemView::Initialize(shopItem);
  // An item without a reward keeps the amount label as it was built.
  if (engine::ui::Text* amount = m_Amount.Get(); amount && shopItem.Reward()) {
    amount->SetText(FormatAmount(m_AmountFormat, shopItem.Reward()->Amount()));
  }
}

std::string ShopItemViewWithAmount::AmountText() const {
  const engine::ui::Text* amount = m_Amount.Get();
  return amount ? amount->GetText() : std::string();
}

// ---- Entry views ----

void ShopProductViewBase::Inject(engine::di::Container& c) {
  // The container is kept because Initialize builds the item views through it; without it the
  // pivots stay empty.
  m_Instantiator = &c;
  m_Localization = c.TryResolve<foundation::ILocalization>();
  m_RewardsEmitter = c.TryResolve<game::IRewardsEmitter>();
}

// The product must not be null, as its label and items are read without a check.
void ShopProductViewBase::Initialize(std::shared_ptr<IShopProduct> product, PressCallback onPressed) {
  m_Product = std::move(product);
  m_OnPurchaseButtonPressed = std::move(onPressed);
  // The handler is added once, since a second one would run the press callback twice for a single
  // press. It calls the virtual OnButtonPressed, so a derived view can change what a press does.
  if (!m_ButtonBound) {
    if (engine::ui::Button* button = m_Button.Get()) {
      m_ButtonBound = true;
      button->onClick.Add([this] { OnButtonPressed(); });
    }
  }
  if (ProductViewLabel* label = m_Label.Get()) label->Setup(m_Product->Label(), m_Localization);
  const std::vector<ShopItem>& items = m_Product->Items();
  // Items and pivots are paired by index and the shorter list decides: three items on two pivots
  // show the first two.
  for (std::size_t i = 0; i < items.size() && i < m_ItemViewPivots.size(); ++i) {
    engine::Transform* pivot = m_ItemViewPivots[i].Get();
    if (!pivot || !m_Instantiator) continue;
    ShopItemView& view = BuildItemView(*m_Instantiator, items[i].GetShopRewardView().View(), *pivot);
    view.Initialize(items[i]);
    m_Items.push_back(HandleOf(view));
  }
  SetupPrice();
}

// Shows either the price or the spinner: an empty price means the spinner stays up. If either
// widget is missing, neither is changed.
void ShopProductViewBase::SetupPrice() {
  engine::ui::Text* price = m_PriceLabel.Get();
  engine::GameObject* spinner = m_PriceSpinner.Get();
  if (!price || !spinner || !m_Product) return;
  const std::string& text = m_Product->LocalizedPrice();
  price->SetText(text);
  price->GetGameObject().SetActive(!text.empty());
  spinner->SetActive(text.empty());
}

bool ShopProductViewBase::IsSpinnerShown() const {
  const engine::GameObject* spinner = m_PriceSpinner.Get();
  return spinner && spinner->ActiveSelf();
}

bool ShopProductViewBase::IsPriceShown() const {
  const engine::ui::Text* price = m_PriceLabel.Get();
  return price && price->GetGameObject().ActiveSelf();
}

// Plays each item's reward from that item's position and reports back with the kind of reward, so
// the caller can tell coins from tickets. Items without a reward are skipped and report nothing.
void ShopProductViewBase::AnimatePurchase(
    const std::function<void(game::ERewardConfigType)>& onSingleParticleEnd,
    const std::function<void(game::ERewardConfigType)>& onAllParticlesEnd) {
  for (const engine::Handle<ShopItemView>& handle : m_Items) {
    ShopItemView* item = handle.Get();
    if (!item || !item->GetShopItem() || !item->GetShopItem()->Reward()) continue;
    const game::IRewardConfig& reward = *item->GetShopItem()->Reward();
    const game::ERewardConfigType kind = reward.RewardType();
    // Both callbacks and the kind are captured by value, because particles may end after this
    // method and its arguments are gone.
    auto single = [onSingleParticleEnd, kind] { if (onSingleParticleEnd) onSingleParticleEnd(kind); };
    auto all = [onAllParticlesEnd, kind] { if (onAllParticlesEnd) onAllParticlesEnd(kind); };
    if (m_RewardsEmitter) {
      m_RewardsEmitter->EmitParticles(reward, item->GetTransform().Position(), single, all);
    } else {
      // With no emitter there are no particles to wait for, so the end is reported at once and the
      // header still gets its final balance.
      all();
    }
  }
}

void ShopProductViewBase::Highlight() {
  if (ProductViewLabel* label = m_Label.Get()) label->GetGameObject().SetActive(true);
}

void ShopProductViewBase::OnButtonPressed() {
  if (m_OnPurchaseButtonPressed) m_OnPurchaseButtonPressed(*this);
}

// Opens the special offer in place of a purchase when one of the items unlocks a card with a
// non-negative id; the first such item decides. An item without a reward gives a null cast and is
// passed over. If none matches, the mismatch is logged and the press is handled as an ordinary
// purchase.
void TripleCannonShopProductView::OnButtonPressed() {
  for (const engine::Handle<ShopItemView>& handle : Items()) {
    const ShopItemView* item = handle.Get();
    const auto* unlock = item && item->GetShopItem()
                             ? dynamic_cast<const game::UnlockCardRewardConfig*>(item->GetShopItem()->Reward().get())
                             : nullptr;
    if (unlock && unlock->CardId() >= 0) {
      if (m_ShowSpecialOffer) m_ShowSpecialOffer(Product());
      return;
    }
  }
  engine::log::Error("Using a tripleCannon shop product view when the product doesn't unlock the triple cannon");
  ShopProductViewBase::OnButtonPressed();
}

// ---- Confirmation popups ----

void ShopProductPopup::Initialize(IPurchaseManager* purchaseManager, std::shared_ptr<IShopProduct> shopProduct,
                                  std::function<void()> onPurchaseSuccessful) {
  PurchaseManager = purchaseManager;
  m_ShopProduct = std::move(shopProduct);
  m_OnPurchaseSuccessful = std::move(onPurchaseSuccessful);
  // Guards the click handlers, as a second confirm handler would request the purchase twice for
  // one press.
  if (!m_Bound) {
    m_Bound = true;
    if (engine::ui::Button* confirm = m_ConfirmButton.Get()) confirm->onClick.Add([this] { OnConfirmButtonPressed(); });
    if (engine::ui::Button* close = m_CloseButton.Get()) close->onClick.Add([this] { Hide(); });
  }
  if (engine::ui::Text* price = m_ProductPrice.Get(); price && m_ShopProduct) price->SetText(m_ShopProduct->LocalizedPrice());
}

// The popup hides as soon as the purchase is requested, without waiting for its result. Success
// arrives through the callback, and nothing here reacts to a failure.
void ShopProductPopup::OnConfirmButtonPressed() {
  if (PurchaseManager && m_ShopProduct) {
    PurchaseManager->PurchaseProduct(m_ShopProduct->Product(), [this] { OnPurchaseSuccessful(); });
  }
  Hide();
}

void ShopProductPopup::OnPurchaseSuccessful() {
  if (m_OnPurchaseSuccessful) m_OnPurchaseSuccessful();
}

void ShopProductPopup::ToggleVisibility(bool isVisible) { GetGameObject().SetActive(isVisible); }

void SkipetsPopup::Inject(engine::di::Container& c) { m_SkipetsManager = c.TryResolve<SkipetsManager>(); }

// Asks for confirmation only while the manager reports that no tickets were purchased and the
// pre-popup is enabled. In every other case, a missing manager included, the screen goes straight
// to the purchase.
bool SkipetsPopup::ShouldBeShown() const {
  return m_SkipetsManager && !m_SkipetsManager->WereSkipetsPurchased() && m_SkipetsManager->ShowFirstPurchasePrePopup();
}

void SkipetsPopup::Initialize(IPurchaseManager* purchaseManager, std::shared_ptr<IShopProduct> shopProduct,
                              std::function<void()> onPurchaseSuccessful) {
  // The product is passed as a copy and the base stores it in m_ShopProduct, which the code below
  // reads.
  ShopProductPopup::Initialize(purchaseManager, shopProduct, std::move(onPurchaseSuccessful));
  if (!m_ShopProduct) return;
  for (const ShopItem& item : m_ShopProduct->Items()) {
    if (const auto* tickets = dynamic_cast<const game::SkipetsRewardConfig*>(item.Reward().get())) {
      if (engine::ui::Text* label = m_AmountLabel.Get()) {
        label->SetText(m_AmountFormat.empty() ? std::to_string(tickets->Amount())
                                              : FormatAmount(m_AmountFormat, tickets->Amount()));
      }
      // Only the first ticket reward is shown; amounts of several are not added up.
      return;
    }
  }
}

// ---- Builders ----

ShopProductViewBase& BuildProductView(engine::di::Container& c, const std::string& kind,
                                      engine::GameObject& parent, int pivots) {
  engine::GameObject& object = Rect(parent, kind, {500, 420}, {0, 0});
  object.AddComponent<engine::ui::Image>().SetColor({0.2f, 0.24f, 0.35f, 1});
  ShopProductViewBase* view = nullptr;
  if (kind == "TripleCannonShopProductView") {
    view = &object.AddComponent<TripleCannonShopProductView>();
  } else {
    // An unknown kind is logged but still gets a plain view, so the product stays purchasable. The
    // object keeps the requested name.
    if (kind != "ShopProductView") engine::log::Error("Shop: no entry view '{}'; the plain view is used", kind);
    view = &object.AddComponent<ShopProductViewBase>();
  }
  for (int i = 0; i < pivots; ++i) {
    // Pivots stand 240 apart starting at -120, so the first two sit at -120 and 120, either side
    // of the centre.
    view->m_ItemViewPivots.push_back(
        HandleOf(Rect(object, "Pivot" + std::to_string(i), {220, 200}, {-120.0f + 240.0f * static_cast<float>(i), 60}).GetTransform()));
  }
  engine::ui::Button& buy = LabelledButton(object, "BuyButton", "", {0, -150}, {400, 110});
  view->m_Button = HandleOf(buy);
  view->m_PriceLabel = HandleOf(Label(buy.GetGameObject(), "Price", "", {0, 0}, 48));
  view->m_PriceSpinner = HandleOf(Rect(buy.GetGameObject(), "Spinner", {80, 80}, {0, 0}));
  engine::GameObject& ribbon = Rect(object, "Label", {300, 60}, {0, 190});
  auto& label = ribbon.AddComponent<ProductViewLabel>();
  label.m_Label = HandleOf(Label(ribbon, "Text", "", {0, 0}, 36));
  view->m_Label = HandleOf(label);
  // Injection comes after all components are added, so the view and its label are both covered.
  // Initialize needs the container set here to build the item views.
  c.InjectGameObject(object);
  return *view;
}

// Follows the same pattern as BuildProductView: pick the component by kind, fall back to the plain
// one, set the handles, inject. The returned view shows nothing of the item until Initialize is
// called.
ShopItemView& BuildItemView(engine::di::Container& c, const std::string& kind, engine::Transform& pivot) {
  engine::GameObject& object = Rect(pivot.GetGameObject(), kind, {200, 200}, {0, 0});
  ShopItemView* view = nullptr;
  if (kind == "ShopItemViewWithAmount") {
    auto& withAmount = object.AddComponent<ShopItemViewWithAmount>();
    withAmount.m_Amount = HandleOf(Label(object, "Amount", "", {0, -70}, 40));
    view = &withAmount;
  } else {
    if (kind != "ShopItemView") engine::log::Error("Shop: no item view '{}'; the plain view is used", kind);
    view = &object.AddComponent<ShopItemView>();
  }
  engine::GameObject& icon = Rect(object, "Icon", {140, 140}, {0, 20});
  icon.AddComponent<engine::ui::Image>();
  view->m_ItemIcon = HandleOf(icon);
  view->m_ItemName = HandleOf(Label(object, "Name", "", {0, 90}, 32));
  c.InjectGameObject(object);
  return *view;
}

ShopProductPopup& BuildProductPopup(engine::di::Container& c, const std::string& kind, engine::GameObject& parent) {
  engine::GameObject& object = Rect(parent, kind, {900, 700}, {0, 0});
  object.AddComponent<engine::ui::Image>().SetColor({0.1f, 0.1f, 0.15f, 0.95f});
  ShopProductPopup* popup = nullptr;
  if (kind == "SkipetsPopup") {
    auto& tickets = object.AddComponent<SkipetsPopup>();
    tickets.m_AmountLabel = HandleOf(Label(object, "Amount", "", {0, 120}, 64));
    popup = &tickets;
  } else {
    if (kind != "ShopProductPopup") engine::log::Error("Shop: no popup '{}'; the plain popup is used", kind);
    popup = &object.AddComponent<ShopProductPopup>();
  }
  popup->m_ProductPrice = HandleOf(Label(object, "Price", "", {0, 0}, 48));
  popup->m_ConfirmButton = HandleOf(LabelledButton(object, "ConfirmButton", "Buy", {200, -220}, {360, 130}));
  popup->m_CloseButton = HandleOf(LabelledButton(object, "CloseButton", "Close", {-200, -220}, {360, 130}));
  // SkipetsPopup gets its manager here; before that its ShouldBeShown answers false.
  c.InjectGameObject(object);
  return *popup;
}

// ---- The screen ----

void ShopScreen::Inject(engine::di::Container& c) {
  m_Instantiator = &c;
  m_ProductsManager = c.TryResolve<IProductsManager>();
  m_PurchaseManager = c.TryResolve<IPurchaseManager>();
}

void ShopScreen::SetActive(bool isActive) { GetGameObject().SetActive(isActive); }

// Returns the first section of this type, or null when none was created, which callers treat as
// nothing to update.
ShopSectionView* ShopScreen::Section(EHeaderType type) const {
  for (const auto& handle : m_ShopHeaders) {
    if (ShopSectionView* section = handle.Get(); section && section->Type() == type) return section;
  }
  return nullptr;
}

// Popups are looked up by the product's address, not by its contents. Null means either that none
// was built or that its handle no longer resolves; the caller builds one in both cases.
ShopProductPopup* ShopScreen::Popup(const IShopProduct& product) const {
  auto it = m_ShopPopups.find(&product);
  return it == m_ShopPopups.end() ? nullptr : it->second.Get();
}

void ShopScreen::CreateProducts() {
  // m_Created is set only once both dependencies are present, so a call made before injection does
  // nothing and can be repeated later.
  if (m_Created || !m_ProductsManager || !m_Instantiator) return;
  m_Created = true;
  engine::GameObject& root = GetGameObject();
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({1080, 1920});
  }
  // The sections are taller together than the screen: they scroll, as the armory's cards do.
  // The list is its own hit area, so a drag between the products scrolls it too.
  engine::ui::ScrollRect& scroll = engine::ui::build::ScrollList(root, "ProductsScroll", "ProductsRoot", {1080, 1600}, {0, 80});
  scroll.horizontal = false;
  scroll.GetGameObject().AddComponent<engine::ui::RectMask2D>();
  scroll.GetGameObject().AddComponent<engine::ui::Image>().SetColor({0, 0, 0, 0});
  engine::GameObject& products = scroll.Content()->GetGameObject();
  m_ProductsRoot = HandleOf(products);
  // Sections appear in the order in which their first product comes up, and later products of the
  // same type join the existing section. Products with no header type go directly into the list.
  for (const std::shared_ptr<IShopProduct>& entry : m_ProductsManager->ShopProducts()) {
    engine::GameObject* parent = &products;
    if (entry->HeaderType() != EHeaderType::None) {
      ShopSectionView* section = Section(entry->HeaderType());
      if (!section) {
        engine::GameObject& object = Rect(products, "Section", {1080, 700}, {0, 0});
        section = &object.AddComponent<ShopSectionView>();
        // Injection must come before Initialize, which reads the balances.
        m_Instantiator->InjectGameObject(object);
        section->Initialize(entry->HeaderType());
        m_ShopHeaders.push_back(HandleOf(*section));
      }
      parent = &section->Grid().GetGameObject();
    }
    ShopProductViewBase& view = BuildProductView(*m_Instantiator, entry->ShopProductPrefab(), *parent);
    if (auto* offer = dynamic_cast<TripleCannonShopProductView*>(&view)) {
      // Reads the screen's own callback at the time of the press, so that callback may be set
      // after the products are created.
      offer->m_ShowSpecialOffer = [this](std::shared_ptr<IShopProduct> p) {
        if (m_ShowSpecialOffer) m_ShowSpecialOffer(std::move(p));
      };
    }
    view.Initialize(entry, [this](ShopProductViewBase& pressed) { OnPurchaseButtonPressed(pressed); });
    m_Products.push_back(HandleOf(view));
  }
  // Runs after the loop because a section's height depends on how many products ended up in its
  // grid.
  LayOutSections();
  // Over the list's top edge: made after it, so presses there reach it.
  engine::GameObject& shortcut = BuildShopScreenShortcut(root).GetGameObject();
  m_Instantiator->InjectGameObject(shortcut);
  shortcut.SetActive(true);
}

// Each section as tall as its products' rows (two to a row), its header at its top, the
// sections one under the other from the list's top; the list as tall as they are.
void ShopScreen::LayOutSections() {
  constexpr engine::Vector2 kCell{500.0f, 420.0f};
  constexpr float kGap = 20.0f;
  constexpr float kHeader = 120.0f;
  // Running distance from the list's top to the bottom of the last placed section. With three
  // products and then two, the first section is 1000 tall at y -20 and leaves top at 1020; the
  // second is 560 tall at -1040 and leaves 1600, so the list becomes 1620 tall with the closing
  // gap.
  float top = 0.0f;
  for (const engine::Handle<ShopSectionView>& handle : m_ShopHeaders) {
    ShopSectionView* section = handle.Get();
    if (!section) continue;
    engine::Transform& grid = section->Grid();
    // Rounds up, so an odd last product gets a row of its own: three products make 4 / 2 = 2 rows
    // and a grid of 2 * 420 + 20 = 860.
    const int rows = static_cast<int>((grid.ChildCount() + 1) / 2);
    const float gridHeight = rows > 0 ? static_cast<float>(rows) * kCell.y + static_cast<float>(rows - 1) * kGap : 0.0f;
    const float height = kHeader + kGap + gridHeight;
    auto place = [](engine::GameObject& go, engine::Vector2 size, float y) {
      if (auto* r = go.GetComponent<engine::ui::RectTransform>()) {
        // Anchors and pivot all sit at the top centre, so y is measured from the parent's top edge
        // and negative values go down.
        r->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        r->SetPivot({0.5f, 1.0f});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition({0.0f, y});
      }
    };
    place(section->GetGameObject(), {1080.0f, height}, -top - kGap);
    if (engine::GameObject* header = section->GetGameObject().FindInChildren("Header")) {
      place(*header, {1040.0f, kHeader}, 0.0f);
    }
    place(grid.GetGameObject(), {1040.0f, gridHeight}, -kHeader - kGap);
    auto* layout = grid.GetGameObject().GetComponent<engine::ui::GridLayoutGroup>();
    // Reuses an existing layout, so running this again does not add a second one.
    if (!layout) layout = &grid.GetGameObject().AddComponent<engine::ui::GridLayoutGroup>();
    layout->cellSize = kCell;
    layout->spacing = {kGap, kGap};
    layout->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Must agree with the division by two in the row count above. Two cells and their gap take
    // 1020 of the grid's 1040 width.
    layout->constraintCount = 2;
    layout->childAlignment = engine::ui::TextAnchor::UpperCenter;
    top += kGap + height;
  }
  if (auto* content = m_ProductsRoot.Get() ? m_ProductsRoot.Get()->GetComponent<engine::ui::RectTransform>() : nullptr) {
    content->SetSizeDelta({1080.0f, top + kGap});
  }
}

void ShopScreen::Refresh() {
  RefreshProducts();
  RefreshSections();
}

// Entries are switched on and off but not created or removed: a product that the manager no longer
// returns is hidden, and it comes back once it is returned again.
void ShopScreen::RefreshProducts() {
  for (const auto& handle : m_Products) {
    ShopProductViewBase* view = handle.Get();
    if (!view || !view->Product()) continue;
    const bool offered = m_ProductsManager && m_ProductsManager->GetShopProduct(view->Product()->Product());
    view->GetGameObject().SetActive(offered);
    view->RefreshPrice();
  }
}

void ShopScreen::RefreshSections() {
  for (const auto& handle : m_ShopHeaders) {
    if (ShopSectionView* section = handle.Get()) section->RefreshAmount();
  }
}

void ShopScreen::OnPurchaseButtonPressed(ShopProductViewBase& view) {
  // The purchase may succeed after the view is gone, so the callback holds a handle and skips the
  // animation if it no longer resolves.
  engine::Handle<ShopProductViewBase> pressed(&view);
  OnPurchasedProduct(view.Product(), [this, pressed] {
    if (ShopProductViewBase* v = pressed.Get()) AnimatePurchase(*v);
  });
}

void ShopScreen::OnPurchasedProduct(const std::shared_ptr<IShopProduct>& product, std::function<void()> onSuccess) {
  if (!product || !m_PurchaseManager) return;
  // Kept in a member because a popup is initialised once and then reused. Its success callback
  // reads this member, so the latest press decides which view is animated.
  m_OnPurchaseSuccessCallback = std::move(onSuccess);
  if (!product->ShopProductPopupPrefab().empty() && m_Instantiator) {
    ShopProductPopup* popup = Popup(*product);
    if (!popup) {
      // Without a popups root the popup is placed under the screen itself.
      engine::GameObject* parent = m_PopupsRoot.Get();
      popup = &BuildProductPopup(*m_Instantiator, product->ShopProductPopupPrefab(), parent ? *parent : GetGameObject());
      popup->Initialize(m_PurchaseManager, product, [this] { OnPurchaseSuccessful(); });
      // Stored even if the popup is not shown this time, so the next press finds it and does not
      // build another.
      m_ShopPopups[product.get()] = HandleOf(*popup);
    }
    if (popup->ShouldBeShown()) {
      // The purchase now waits for the confirm button, so this method must not request it as well.
      popup->Show();
      return;
    }
    // A popup that need not ask is kept hidden, and the purchase goes ahead at once.
    popup->Hide();
  }
  m_PurchaseManager->PurchaseProduct(product->Product(), [this] { OnPurchaseSuccessful(); });
}

void ShopScreen::OnPurchaseSuccessful() {
  if (m_OnPurchaseSuccessCallback) m_OnPurchaseSuccessCallback();
}

void ShopScreen::AnimatePurchase(ShopProductViewBase& view) {
  // The section of the bought reward's balance counts up with the particles.
  auto sectionOf = [this](game::ERewardConfigType kind) -> ShopSectionView* {
    if (kind == game::ERewardConfigType::Skipets) return Section(EHeaderType::Skipets);
    if (kind == game::ERewardConfigType::Coins) return Section(EHeaderType::Coins);
    return nullptr;
  };
  // Each particle adds one to the matching header, and the end of the particles sets the real
  // balance. Rewards other than coins and tickets have no section here and change no header.
  view.AnimatePurchase(
      [sectionOf](game::ERewardConfigType kind) {
        if (ShopSectionView* section = sectionOf(kind)) section->IncrementAmount();
      },
      [sectionOf](game::ERewardConfigType kind) {
        if (ShopSectionView* section = sectionOf(kind)) section->RefreshAmount();
      });
}

}  // namespace collection
