#pragma once
// The navigation bar at the bottom of the home side and the screens it switches between.
// NavBarScreensController owns the screens and switches them: the new screen is activated, the
// switch waits (frame by frame) until it is ready, asks for an interstitial and only then hides
// the previous one. A switch stopped while it waits (the navigation screens hidden, or another
// switch asked for) deactivates the screen it had activated and keeps the previous one
// selected, so two screens are never left active. NavBarController keeps the bar's selected
// button in step; each NavBarButton can carry a notification badge of a priority: a lower
// priority neither replaces nor clears a higher one.
//
// A screen whose feature is not built in this edition is null: selecting it does nothing.

#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/screens/i_nav_bar_screen.h"
#include "home/i_nav_bar_feature.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}
namespace foundation {
class UIFrame;
}
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace home {

class HomeScreen;
class NavBarScreensController;
class UpdateShieldsSequenceTrigger;

class NavBarButton : public engine::Component {
 public:
  static constexpr int kNoNotification = INT_MIN;

  void OnEnable() override;

  // Bound to the button's click.
  void OnBeingClicked();
  void Select();
  void Deselect() { SetSelected(false); }
  void SetSelected(bool selected);
  void SetVisibility(bool isVisible);
  void SetNotification(const std::string& notification, int notificationPriority);
  void ClearNotification(int notificationPriority);

  virtual bool IsVisible() const = 0;
  virtual void ShowScreen() = 0;

  game::ENavBarButton ButtonType() const { return m_ButtonType; }
  bool IsSelected() const { return m_IsSelected; }
  int CurrentNotificationPriority() const { return m_CurrentNotificationPriority; }

  game::ENavBarButton m_ButtonType = game::ENavBarButton::HomeScreen;
  engine::Handle<engine::GameObject> m_NavBarSelectedState;  // the selection highlight
  engine::Handle<engine::GameObject> m_NotificationRoot;
  engine::Handle<engine::ui::Text> m_NotificationLabel;
  engine::Event<void(NavBarButton&)> OnButtonClicked;
  NavBarScreensController* m_NavBarScreensController = nullptr;
  game::IHomeDotEvents* m_DotEvents = nullptr;

 private:
  bool m_IsSelected = false;
  int m_CurrentNotificationPriority = kNoNotification;
};

class HomeScreenNavBarButton final : public NavBarButton {
 public:
  bool IsVisible() const override { return true; }
  void ShowScreen() override;
};

class ArmoryNavBarButton final : public NavBarButton {
 public:
  static constexpr const char* NotificationNewKey = "Notification_New";
  static constexpr int CardUnlockNotificationPriority = 10;
  static constexpr int CardUpgradeAvailableNotificationPriority = 0;

  // Hidden while the edition has no armory screen.
  bool IsVisible() const override;
  void ShowScreen() override;
  // The level-up badge "!" while a card can be levelled with the coins held.
  void OnCurrencyChanged(bool existLevelableCard);
  void OnNewCannonUnlocked(const std::string& newText);
};

class ShopNavBarButton final : public NavBarButton {
 public:
  bool IsVisible() const override {
    return m_PurchaseManager && m_PurchaseManager->ArePurchasesAvailable();
  }
  void ShowScreen() override;
  const game::IPurchasesAvailability* m_PurchaseManager = nullptr;
};

// The button of a feature that hosts itself in the bar (INavBarFeature): the feature decides
// its visibility and listens for its badges; the bar selects the feature's screen.
class FeatureNavBarButton final : public NavBarButton, public INavBarButtonView {
 public:
  bool IsVisible() const override { return m_Feature && m_Feature->IsVisible(); }
  void ShowScreen() override;

  void SetNotification(const std::string& notification, int notificationPriority) override {
    NavBarButton::SetNotification(notification, notificationPriority);
  }
  void ClearNotification(int notificationPriority) override {
    NavBarButton::ClearNotification(notificationPriority);
  }
  int CurrentNotificationPriority() const override {
    return NavBarButton::CurrentNotificationPriority();
  }
  bool IsSelected() const override { return NavBarButton::IsSelected(); }
  void SetIcon(const std::string& sprite) override { m_Icon = sprite; }
  const std::string& Icon() const override { return m_Icon; }

  INavBarFeature* m_Feature = nullptr;

 private:
  std::string m_Icon;
};

class NavBarController : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void OnNavBarButtonClicked(NavBarButton& button);
  void SetButtonSelected(game::ENavBarButton type);

  engine::Handle<NavBarButton> m_InitialButtonSelected;
  std::vector<engine::Handle<NavBarButton>> m_NavBarButtons;
  NavBarButton* CurrentButtonSelected() const { return m_CurrentButtonSelected.Get(); }

 private:
  engine::Handle<NavBarButton> m_CurrentButtonSelected;
  std::vector<std::pair<engine::Handle<NavBarButton>, engine::EventToken>> m_Clicks;
};

class NavBarScreensController : public engine::Component {
 public:
  // While enabled, the back key on another screen than home (no popup in front) goes home.
  void OnEnable() override;
  void OnDisable() override;

  // The frame whose popups a switch may close and whose back key it listens to.
  void SetUiFrame(foundation::UIFrame* frame);
  void SetDependencies(std::function<void()> onPlayButtonPressed);
  void SelectHomeScreen(bool shouldCloseOpenedPopups);
  void SelectArmory(bool shouldCloseOpenedPopups);
  void SelectShop(bool shouldCloseOpenedPopups);
  void SelectMission(bool shouldCloseOpenedPopups);
  void SelectSeasonScreen(bool shouldCloseOpenedPopups);
  void SelectScreen(game::INavBarScreen* screen, game::ENavBarButton buttonType, bool shouldCloseOpenedPopups);

  HomeScreen* GetHomeScreen() const { return m_HomeScreenArmoryUpdate.Get(); }
  // The entry sequence's update of the home screen's shield widget.
  std::unique_ptr<UpdateShieldsSequenceTrigger> CreateUpdateShieldsSequenceTrigger() const;
  game::INavBarScreen* SelectedScreen() const { return m_SelectedScreen; }
  game::INavBarScreen* ArmoryScreen() const { return m_ArmoryScreen; }

  engine::Handle<NavBarController> m_NavBarController;
  engine::Handle<HomeScreen> m_HomeScreenArmoryUpdate;
  game::INavBarScreen* m_ShopScreen = nullptr;
  game::INavBarScreen* m_ArmoryScreen = nullptr;
  game::INavBarScreen* m_MissionScreen = nullptr;
  game::INavBarScreen* m_SeasonsScreenSelector = nullptr;
  engine::Handle<foundation::UIFrame> m_UiFrame;
  foundation::IAdvertising* m_Advertising = nullptr;

 private:
  engine::Routine SelectScreenAndHideCurrentScreen(game::INavBarScreen* screen);
  // Undoes a switch still waiting for its screen: that screen goes, the previous one stays.
  void CancelPendingSwitch();
  void ListenToBackKey(bool listen);

  game::INavBarScreen* m_SelectedScreen = nullptr;
  game::INavBarScreen* m_PendingScreen = nullptr;
  game::INavBarScreen* m_PendingPrevious = nullptr;
  // Asked for while the navigation screens were hidden (a presentation in front): shown when
  // they are shown again, as a routine cannot run on a hidden object.
  game::INavBarScreen* m_DeferredScreen = nullptr;
  engine::RoutineHandle m_Switch;
  engine::EventToken m_BackToken = 0;
};

}  // namespace home
