#pragma once
// The shop's free-coins button: shown only while the store can sell (asked each time it is
// enabled); a press shows the rewarded video "FreeCoin", and a video watched to its end adds
// kFreeCoins coins. A press while a video plays does nothing more.

#include <functional>
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Button;
}
namespace game {
class ICurrencyManager;
}  // namespace game

namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace collection {

class IPurchaseManager;

class ShopScreenShortcut : public engine::Component {
 public:
  static constexpr int kFreeCoins = 500;
  static constexpr const char* kPlacement = "FreeCoin";

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDestroy() override { *m_Alive = false; }
  void OnPressed();

  // The look of the button, shown only while purchases are available.
  engine::Handle<engine::GameObject> m_Visual;
  engine::Handle<engine::ui::Button> m_Button;
  IPurchaseManager* m_PurchaseManager = nullptr;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
  foundation::IAdvertising* m_Advertising = nullptr;
  // The coins display to refresh, when set.
  std::function<void()> coinShow;

 private:
  bool m_Watching = false;
  bool m_Bound = false;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// The button at the top of the shop screen, inactive until its services are set.
ShopScreenShortcut& BuildShopScreenShortcut(engine::GameObject& shopScreen);

}  // namespace collection
