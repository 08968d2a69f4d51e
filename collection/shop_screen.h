#pragma once
// The shop: the navigation-bar screen that lists the catalogue in sections (a header with the
// matching balance over a grid of entries), one view per entry with its reward items, ribbon and
// store price (a spinner while the store has no price), an optional confirmation popup per entry
// and reward particles after a purchase. Views are built once; an entry the catalogue dropped
// later is hidden when the screen is shown again. The views and item views are shared with the
// skip-ticket popups.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection/i_shop_product.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/screens/i_nav_bar_screen.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game {
class ICurrencyManager;
class IRewardsEmitter;
}  // namespace game

namespace collection {

class IProductsManager;
class IPurchaseManager;
class SkipetsManager;

// "x{0:N0}" and "{0}" forms: N0 groups thousands with commas; anything else is kept as written.
std::string FormatAmount(const std::string& format, int amount);

class ShopSectionHeaderView : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_AmountLabel;
  std::string m_Formatting = "x{0:N0}";
  int m_Height = 120;
  EHeaderType m_Type = EHeaderType::None;

  int HeaderHeight() const { return m_Height; }
  EHeaderType Type() const { return m_Type; }
  int Amount() const { return m_AmountValue; }
  void SetAmount(int amount);
  std::string Text() const;

 private:
  int m_AmountValue = 0;
};

class ShopSectionView : public engine::Component {
 public:
  int m_AdditionalTopOffset = 10;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override { RefreshAmount(); }

  void Initialize(EHeaderType type);
  void RefreshAmount();
  void IncrementAmount();
  int GetAmountOwned(EHeaderType type) const;

  EHeaderType Type() const { return m_Type; }
  ShopSectionHeaderView* Header() const { return m_CurrentHeader.Get(); }
  int GridTopPadding() const { return m_GridTopPadding; }
  engine::Transform& Grid();

 private:
  engine::Handle<ShopSectionHeaderView> m_CurrentHeader;
  EHeaderType m_Type = EHeaderType::None;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
  SkipetsManager* m_SkipetsManager = nullptr;
  int m_GridTopPadding = 0;
};

class ProductViewLabel : public engine::Component {
 public:
  static constexpr const char* BestValue = "Shop_highlight";
  engine::Handle<engine::ui::Text> m_Label;
  // Throws std::out_of_range for a label outside the list.
  void Setup(ProductLabel productLabel, foundation::ILocalization* localization);
};

class ShopItemView : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  virtual void Initialize(const ShopItem& shopItem);
  virtual void SetIconSprite(const std::string& sprite);

  const ShopItem* GetShopItem() const { return m_ShopItem.get(); }
  std::string IconSprite() const;
  std::string NameText() const;

  engine::Handle<engine::GameObject> m_ItemIcon;  // carries the image
  engine::Handle<engine::ui::Text> m_ItemName;

 protected:
  foundation::ILocalization* m_Localization = nullptr;
  std::unique_ptr<ShopItem> m_ShopItem;
};

class ShopItemViewWithAmount : public ShopItemView {
 public:
  engine::Handle<engine::ui::Text> m_Amount;
  std::string m_AmountFormat = "{0}";
  void Initialize(const ShopItem& shopItem) override;
  std::string AmountText() const;
};

class ShopProductViewBase : public engine::Component {
 public:
  using PressCallback = std::function<void(ShopProductViewBase&)>;

  bool m_IsFullWidth = true;
  engine::Handle<engine::ui::Text> m_PriceLabel;
  engine::Handle<engine::GameObject> m_PriceSpinner;
  engine::Handle<engine::ui::Button> m_Button;
  engine::Handle<ProductViewLabel> m_Label;
  std::vector<engine::Handle<engine::Transform>> m_ItemViewPivots;

  void Inject(engine::di::Container& container) override;
  void Initialize(std::shared_ptr<IShopProduct> product, PressCallback onPurchaseButtonPressed);
  void RefreshPrice() { SetupPrice(); }
  // Particles of each item's reward from the item's view; the callbacks come from the emitter
  // (or at once without one).
  void AnimatePurchase(const std::function<void(game::ERewardConfigType)>& onSingleParticleEnd,
                       const std::function<void(game::ERewardConfigType)>& onAllParticlesEnd);
  void Highlight();
  virtual void OnButtonPressed();

  const std::shared_ptr<IShopProduct>& Product() const { return m_Product; }
  const std::vector<engine::Handle<ShopItemView>>& Items() const { return m_Items; }
  bool IsSpinnerShown() const;
  bool IsPriceShown() const;

 protected:
  engine::di::Container* m_Instantiator = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;

 private:
  void SetupPrice();

  std::shared_ptr<IShopProduct> m_Product;
  std::vector<engine::Handle<ShopItemView>> m_Items;
  PressCallback m_OnPurchaseButtonPressed;
  bool m_ButtonBound = false;
};

// The view of an offer that unlocks a cannon: its press opens the special offer.
class TripleCannonShopProductView : public ShopProductViewBase {
 public:
  std::function<void(std::shared_ptr<IShopProduct>)> m_ShowSpecialOffer;
  void OnButtonPressed() override;
};

// A confirmation popup of one entry, built on the first purchase of the entry.
class ShopProductPopup : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> m_ConfirmButton;
  engine::Handle<engine::ui::Button> m_CloseButton;
  engine::Handle<engine::ui::Text> m_ProductPrice;

  virtual bool ShouldBeShown() const { return true; }
  virtual void Initialize(IPurchaseManager* purchaseManager, std::shared_ptr<IShopProduct> shopProduct,
                          std::function<void()> onPurchaseSuccessful);
  void OnConfirmButtonPressed();
  void OnPurchaseSuccessful();
  void ToggleVisibility(bool isVisible);
  void Show() { ToggleVisibility(true); }
  void Hide() { ToggleVisibility(false); }

 protected:
  IPurchaseManager* PurchaseManager = nullptr;
  std::shared_ptr<IShopProduct> m_ShopProduct;
  std::function<void()> m_OnPurchaseSuccessful;

 private:
  bool m_Bound = false;
};

// Before the first ticket purchase: shown only while the player never received a ticket.
class SkipetsPopup : public ShopProductPopup {
 public:
  engine::Handle<engine::ui::Text> m_AmountLabel;
  std::string m_AmountFormat = "x{0}";

  void Inject(engine::di::Container& container) override;
  bool ShouldBeShown() const override;
  void Initialize(IPurchaseManager* purchaseManager, std::shared_ptr<IShopProduct> shopProduct,
                  std::function<void()> onPurchaseSuccessful) override;

 private:
  SkipetsManager* m_SkipetsManager = nullptr;
};

// Views built in code by their kind's name ("ShopProductView", "TripleCannonShopProductView",
// "ShopItemView", "ShopItemViewWithAmount", "ShopProductPopup", "SkipetsPopup"), injected from
// `container`. An unknown kind builds the plain one (logged).
ShopProductViewBase& BuildProductView(engine::di::Container& container, const std::string& kind,
                                      engine::GameObject& parent, int pivots = 2);
ShopItemView& BuildItemView(engine::di::Container& container, const std::string& kind,
                            engine::Transform& pivot);
ShopProductPopup& BuildProductPopup(engine::di::Container& container, const std::string& kind,
                                    engine::GameObject& parent);

class ShopScreen : public engine::Component, public game::INavBarScreen {
 public:
  void Inject(engine::di::Container& container) override;
  void Awake() override { CreateProducts(); }
  void OnEnable() override { Refresh(); }

  bool IsReadyToBeShown() const override { return true; }
  void SetActive(bool isActive) override;
  std::string NavBarScreenName() const override { return "ShopScreen"; }
  void Refresh();

  void OnPurchaseButtonPressed(ShopProductViewBase& view);
  void OnPurchasedProduct(const std::shared_ptr<IShopProduct>& product, std::function<void()> onSuccess);
  void OnPurchaseSuccessful();

  // Where the confirmation popups are built (the main menu's root); the screen's own object
  // when unset.
  engine::Handle<engine::GameObject> m_PopupsRoot;
  // Opens the special offer of an entry (the cannon-offer view's press).
  std::function<void(std::shared_ptr<IShopProduct>)> m_ShowSpecialOffer;

  const std::vector<engine::Handle<ShopProductViewBase>>& Products() const { return m_Products; }
  const std::vector<engine::Handle<ShopSectionView>>& Sections() const { return m_ShopHeaders; }
  ShopSectionView* Section(EHeaderType type) const;
  ShopProductPopup* Popup(const IShopProduct& product) const;

 private:
  void CreateProducts();
  void LayOutSections();
  void RefreshProducts();
  void RefreshSections();
  void AnimatePurchase(ShopProductViewBase& view);

  engine::Handle<engine::GameObject> m_ProductsRoot;
  IProductsManager* m_ProductsManager = nullptr;
  IPurchaseManager* m_PurchaseManager = nullptr;
  engine::di::Container* m_Instantiator = nullptr;
  std::vector<engine::Handle<ShopProductViewBase>> m_Products;
  std::vector<engine::Handle<ShopSectionView>> m_ShopHeaders;
  std::map<const IShopProduct*, engine::Handle<ShopProductPopup>> m_ShopPopups;
  std::function<void()> m_OnPurchaseSuccessCallback;
  bool m_Created = false;
};

}  // namespace collection
