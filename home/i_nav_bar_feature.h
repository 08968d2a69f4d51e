#pragma once
// A feature's own button in the home side's navigation bar (the daily missions, the season pass).
// The bar builds the button and the feature's screen, and keeps selection and badges; the
// feature says when its button shows, builds its screen and listens for what badges it.
//
//   class MissionsEntry final : public home::INavBarFeature {
//     game::ENavBarButton ButtonType() const override { return game::ENavBarButton::Missions; }
//     bool IsVisible() const override { return !seasonPassOn; }
//     game::INavBarScreen* CreateScreen(engine::GameObject& parent) override { ... }
//     void AttachButton(engine::GameObject& button, home::INavBarButtonView& view) override {
//       ... add a component to `button` that calls view.SetNotification("!", 1) ...
//     }
//   };

#include <string>
#include <vector>

#include "game/screens/i_nav_bar_screen.h"

namespace engine {
class GameObject;
}

namespace home {

// What a feature may do with its bar button.
class INavBarButtonView {
 public:
  virtual ~INavBarButtonView() = default;
  // A badge of a lower priority than the one shown neither replaces nor clears it.
  virtual void SetNotification(const std::string& notification, int notificationPriority) = 0;
  virtual void ClearNotification(int notificationPriority) = 0;
  virtual int CurrentNotificationPriority() const = 0;
  virtual bool IsSelected() const = 0;
  virtual void SetIcon(const std::string& sprite) = 0;
  virtual const std::string& Icon() const = 0;
};

class INavBarFeature {
 public:
  virtual ~INavBarFeature() = default;
  // Missions or SeasonScreen: the slot of the bar and the screen it selects.
  virtual game::ENavBarButton ButtonType() const = 0;
  virtual std::string ButtonLabel() const = 0;
  // Asked whenever the button is enabled: hidden while false.
  virtual bool IsVisible() const = 0;
  // The feature's screen, built under `parent` (inactive until selected); null for none.
  virtual game::INavBarScreen* CreateScreen(engine::GameObject& parent) = 0;
  // Once, when the button is built: the feature adds its listening component to `button`.
  virtual void AttachButton(engine::GameObject& button, INavBarButtonView& view) = 0;
  // After the bar has selected the feature's screen (analytics of the switch).
  virtual void OnScreenShown() = 0;
};

// The features that add buttons to the bar, in bar order.
class INavBarFeatures {
 public:
  virtual ~INavBarFeatures() = default;
  virtual std::vector<INavBarFeature*> NavBarFeatures() = 0;
};

}  // namespace home
