#pragma once
// The root of the home interface. Show hands the play action down to the home screen's play
// button, activates the screen and starts the entry sequence on it; Hide (or closing the screen)
// stops whatever part of the sequence still runs, and the next Show starts it over.
// While the current phase is not MAIN_MENU the screen does not stay active.

#include <functional>
#include <memory>

#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "home/i_sequence_trigger.h"

namespace foundation {
class UIFrame;
}
namespace level {
class IGameEventsDispatcher;
}
namespace level {
class ITruePvpManager;
}
namespace online {
class IPlayerShieldManager;
}
namespace platform {
class IAdvertising;
}
namespace foundation {
class IncrementalData;
}

namespace home {

class HomeScreen;
class ICurrencyManager;
class IDeckStripFactory;
class IOnlineHomeWidgets;
class IDioramaManager;
class IDioramaProgress;
class IHomeDotEvents;
class INavBarFeatures;
class IPurchasesAvailability;
class IShopScreenFactory;
class MainMenuSequenceManager;
class NavBarScreensController;
class UpdateShieldsSequenceTrigger;

class MainMenuScreen : public foundation::UIScreen<>, public IMainMenuNavigation {
 public:
  MainMenuScreen();
  ~MainMenuScreen() override;

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnEnable() override;
  void OnClosing() override { Hide(); }

  void Show(std::function<void()> onPlayButtonPressed);
  void Hide();

  void SetNavScreensVisibility(bool visible) override;
  void HideEverything() override { SetNavScreensVisibility(false); }
  void ReturnToNavBarScreens() { SetNavScreensVisibility(true); }
  void ShowHomeScreen() override;
  // Presses play from outside the interface (developer tools, the scripted player).
  void OnPlayButton();
  // The home screen's base-viewer button: the navigation screens make way for the viewer, and
  // come back when it closes.
  void ShowDioramaViewer();

  NavBarScreensController* NavBarScreens() const { return m_NavBarScreens.Get(); }
  HomeScreen* GetHomeScreen() const;
  IMainMenuSequenceManager& SequenceManager() const { return *m_MainMenuSequenceManager; }

 private:
  engine::Handle<NavBarScreensController> m_NavBarScreens;
  level::IGameEventsDispatcher* m_GameEventsDispatcher = nullptr;
  IMainMenuSequenceManager* m_MainMenuSequenceManager = nullptr;
  // Used when the scene binds no sequence manager.
  std::unique_ptr<MainMenuSequenceManager> m_OwnSequenceManager;
  platform::IAdvertising* m_Advertising = nullptr;
  IHomeDotEvents* m_DotEvents = nullptr;
  IPurchasesAvailability* m_Purchases = nullptr;
  IShopScreenFactory* m_ShopScreens = nullptr;
  IDeckStripFactory* m_DeckStrips = nullptr;
  IOnlineHomeWidgets* m_OnlineWidgets = nullptr;
  // The repair button's services (no base manager: no repair button).
  IDioramaManager* m_DioramaManager = nullptr;
  IDioramaProgress* m_DioramaProgress = nullptr;
  ICurrencyManager* m_CurrencyManager = nullptr;
  // The cannon's charge-speed upgrade sold on the home screen (none bound: no button).
  foundation::IncrementalData* m_ChargeSpeedUpgrade = nullptr;
  const level::ITruePvpManager* m_TruePvpManager = nullptr;
  INavBarFeatures* m_NavBarFeatures = nullptr;
  foundation::UIFrame* m_UiFrame = nullptr;
  online::IPlayerShieldManager* m_Shields = nullptr;
  std::unique_ptr<UpdateShieldsSequenceTrigger> m_UpdateShieldsTrigger;
  bool m_IsInitialized = false;
  bool m_Built = false;
};

}  // namespace home
