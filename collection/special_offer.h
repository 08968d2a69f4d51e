#pragma once
// Special offers: a catalogue entry of the special-offer section whose product unlocks a cannon,
// sold on a screen of its own with its rows (icon, description, amount) and its store price.
// The camera moves to the offer's view while it shows and back to the base when it closes.
// The main menu's offer button shows only while purchases are available and the catalogue
// has an offer; it re-reads the catalogue each time it is enabled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/i_shop_product.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
}
namespace game {
class ICameraManager;
}  // namespace game

namespace collection {

class IArmoryManager;
class IProductsManager;
class IPurchaseManager;

struct SpecialOfferScreenProperties : foundation::IScreenProperties {
  SpecialOfferScreenProperties(std::shared_ptr<IShopProduct> product, std::function<void()> closeCallback)
      : Product(std::move(product)), CloseCallback(std::move(closeCallback)) {}
  const std::shared_ptr<IShopProduct> Product;
  const std::function<void()> CloseCallback;
};

class SpecialOfferItem : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_Icon;
  engine::Handle<engine::ui::Text> m_Description;
  engine::Handle<engine::ui::Text> m_Amount;
  void Init(const ShopItem& shopItem, foundation::ILocalization* localization, const IArmoryManager* armory);
  std::string DescriptionText() const;
  std::string AmountText() const;
};

class SpecialOfferScreen : public foundation::UIScreen<SpecialOfferScreenProperties> {
 public:
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;

  void OnBuyButtonPressed();
  // After a purchase or from the close control: the camera back to the base, then the rows go,
  // the screen closes and the close callback runs.
  void Hide();

  const std::vector<engine::Handle<SpecialOfferItem>>& Items() const { return m_Items; }
  bool IsSpinnerShown() const;
  bool IsPriceCaptionShown() const;
  engine::ui::Button* BuyButton() const { return m_BuyButton.Get(); }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }

 private:
  void ClearRows();

  engine::Handle<engine::GameObject> m_ContentRoot;
  engine::Handle<engine::ui::Text> m_PriceAmountLabel;
  engine::Handle<engine::GameObject> m_PriceTittleLabel;
  engine::Handle<engine::GameObject> m_PriceSpinner;
  engine::Handle<engine::ui::Button> m_BuyButton;
  engine::Handle<engine::ui::Button> m_CloseButton;
  IPurchaseManager* m_PurchaseManager = nullptr;
  const IArmoryManager* m_ArmoryManager = nullptr;
  game::ICameraManager* m_CameraManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  std::vector<engine::Handle<SpecialOfferItem>> m_Items;
  bool m_Hiding = false;
};

// Opens the special offer over the home side: the camera to the offer's view, the navigation
// screens hidden while it shows and shown again when it closes.
class SpecialOfferPresenter {
 public:
  SpecialOfferPresenter(foundation::UIFrame* frame, game::ICameraManager* cameras);
  void ShowArmorySpecialOffer(std::shared_ptr<IShopProduct> product);

 private:
  void SetNavScreensVisibility(bool visible);

  engine::Handle<foundation::UIFrame> m_Frame;
  game::ICameraManager* m_CameraManager;
};

// Sits on the holder of its button and shows or hides the button, so that it hears every
// enabling of the menu.
class PremiumOfferButton : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> m_Button;
  bool IsShown() const;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override;
  void OnButtonPressed();
  const std::shared_ptr<IShopProduct>& Offer() const { return m_Product; }

 private:
  engine::Routine FindOffer();

  IPurchaseManager* m_PurchaseManager = nullptr;
  IProductsManager* m_ProductsManager = nullptr;
  SpecialOfferPresenter* m_Presenter = nullptr;
  std::shared_ptr<IShopProduct> m_Product;
  bool m_Disabled = false;
};

}  // namespace collection
