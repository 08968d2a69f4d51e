#pragma once
// The home screen: first screen of the navigation bar, with the play button, the base-viewer
// buttons, a column of feature widgets and one progress widget chosen by priority.
//
// The play button allows one press per activation: a second press before the home side is
// entered again runs nothing, so one press starts one level and sends one "fight" event.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/screens/i_nav_bar_screen.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}
namespace level {
class ITruePvpManager;
}

namespace home {

class PlayButtonSelector;
class PlayerShieldUI;

// A feature widget of the home screen (received attacks, timed events).
class HomeScreenWidget : public engine::Component {
 public:
  void OnDisable() override { Hide(); }
  void Show();
  void Hide();
  virtual bool IsVisible() const = 0;

 protected:
  virtual void ShowInternal() = 0;
};

// A progress widget (base progress, piggy race): one of them is shown, by priority.
class HomeScreenProgressWidgetBase : public engine::Component {
 public:
  std::function<void()> OnRequestedToBeShown;

  virtual bool ShouldShowWidget() const = 0;
  virtual void Init() {}
  virtual void Show();
  virtual void Hide();
  void RequestToBeShown() {
    if (OnRequestedToBeShown) OnRequestedToBeShown();
  }
};

struct ProgressWidgetWithPriority {
  engine::Handle<HomeScreenProgressWidgetBase> ProgressWidget;
  int Priority = 0;
};

class HomeScreenProgressWidgetSelector : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Shows the requested widget unless a higher-priority one wants the place.
  void RequestToShow(const ProgressWidgetWithPriority& requested);

  std::vector<ProgressWidgetWithPriority> m_ProgressWidgets;

 private:
  void HideAll();
};

class PlayButtonSelector : public engine::Component {
 public:
  void OnEnable() override;
  void SetDependencies(std::function<void()> onPlayButtonPressed);
  // Bound to both looks of the play button.
  void OnPlayButtonPressed();

  engine::Handle<engine::GameObject> m_NormalPlayButton;
  engine::Handle<engine::GameObject> m_BonusLevelPlayButton;
  // Whether a bonus level is pending (the bonus-level look); none: always the normal look.
  std::function<bool()> m_BonusLevelFlag;
  game::IHomeDotEvents* m_DotEvents = nullptr;
  bool IsButtonEnabled() const { return m_IsButtonEnabled; }
  // The look shown now, when the selector is on screen.
  engine::ui::Button* ActivePlayButton() const;

 private:
  std::function<void()> m_OnPlayButtonPressedAction;
  bool m_IsButtonEnabled = true;
};

// Which kind of battle the next level is: one root per kind, shown while a PvP attack is
// pending; with PvP off or no attack it keeps what it showed before.
class BattleTypeWidget : public engine::Component {
 public:
  void OnEnable() override;

  engine::Handle<engine::GameObject> m_RevengeRoot;
  engine::Handle<engine::GameObject> m_CounterAttackRoot;
  engine::Handle<engine::GameObject> m_DirectAttackRoot;
  engine::Handle<engine::GameObject> m_NormalBattleRoot;
  const level::ITruePvpManager* m_TruePvpManager = nullptr;
};

class HomeScreen : public engine::Component, public game::INavBarScreen {
 public:
  void Awake() override;
  void OnEnable() override;

  bool IsReadyToBeShown() const override { return true; }
  void SetActive(bool isActive) override;
  std::string NavBarScreenName() const override;

  void SetDependencies(std::function<void()> onPlayButtonPressed);
  // Plays from outside the interface, without the button's event and one-press guard.
  void GoPlay();

  std::vector<engine::Handle<HomeScreenWidget>> m_HomeScreenWidgets;
  engine::Handle<PlayButtonSelector> m_PlayButtonSelector;
  engine::Handle<engine::ui::Button> m_OpenDioramaViewerButton;
  // The base's shields (none while the shield service is not bound).
  engine::Handle<PlayerShieldUI> m_PlayerShield;
  PlayerShieldUI* GetPlayerShieldUI() const { return m_PlayerShield.Get(); }
  std::function<void()> m_OnOpenDioramaViewer;
  // None: play runs the action directly.
  game::IHomeDeckStrip* m_DeckStrip = nullptr;

 private:
  std::function<void()> m_OnPlayButtonPressed;
};

}  // namespace home
