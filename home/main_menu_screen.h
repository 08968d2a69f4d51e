#pragma once
// The root of the home interface. Show hands the play action down to the home screen's play
// button, activates the screen and starts the entry sequence on it; Hide (or closing the screen)
// stops whatever part of the sequence still runs, and the next Show starts it over.
// While the current phase is not MAIN_MENU the screen does not stay active.

#include <functional>
#include <memory>

#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "game/rewards/i_sequence_trigger.h"

namespace foundation {
class UIFrame;
}
namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class ITruePvpManager;
}
namespace online {
class IPlayerShieldManager;
}
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace foundation {
class IncrementalData;
}

namespace game {
class ICurrencyManager;
class IDeckStripFactory;
class IOnlineHomeWidgets;
class IHomeDotEvents;
class IPurchasesAvailability;
class IShopScreenFactory;
}  // namespace game

namespace home {
class HomeScreen;
class IDioramaManager;
class IDioramaProgress;
class INavBarFeatures;
class MainMenuSequenceManager;
class NavBarScreensController;
class UpdateShieldsSequenceTrigger;

class MainMenuScreen : public foundation::UIScreen<>, public game::IMainMenuNavigation {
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
  game::IMainMenuSequenceManager& SequenceManager() const { return *m_MainMenuSequenceManager; }

 private:
  engine::Handle<NavBarScreensController> m_NavBarScreens;
  game::IGameEventsDispatcher* m_GameEventsDispatcher = nullptr;
  game::IMainMenuSequenceManager* m_MainMenuSequenceManager = nullptr;
  // Used when the scene binds no sequence manager.
  std::unique_ptr<MainMenuSequenceManager> m_OwnSequenceManager;
  foundation::IAdvertising* m_Advertising = nullptr;
  game::IHomeDotEvents* m_DotEvents = nullptr;
  game::IPurchasesAvailability* m_Purchases = nullptr;
  game::IShopScreenFactory* m_ShopScreens = nullptr;
  game::IDeckStripFactory* m_DeckStrips = nullptr;
  game::IOnlineHomeWidgets* m_OnlineWidgets = nullptr;
  // The repair button's services (no base manager: no repair button).
  IDioramaManager* m_DioramaManager = nullptr;
  IDioramaProgress* m_DioramaProgress = nullptr;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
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
