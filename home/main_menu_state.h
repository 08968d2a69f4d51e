#pragma once
// The main-menu state of the game flow: marks the game safe to reload and shows the main menu
// (at once on the first entry, when the phase is still NONE; after the camera's transition to
// the base when returning from a level): the phase MAIN_MENU, then the main-menu screen shown
// with the play action, which starts its entry sequence. Leaving it makes reloading unsafe
// again and closes the screen. The flow sets m_OnPlayButtonPressed to its transition into
// gameplay.

#include <functional>

#include "engine/scene/object.h"
#include "foundation/flow/i_state.h"
#include "foundation/ui/ui_frame.h"

namespace engine::di {
class Container;
}
namespace foundation {
class IGameReloadManager;
}  // namespace foundation
namespace game {
class ICameraManager;
class IGameEventsDispatcher;
}  // namespace game

namespace home {

class MainMenuState final : public foundation::IState {
 public:
  explicit MainMenuState(engine::di::Container& container);
  MainMenuState(foundation::IGameReloadManager& reloadManager,
                game::IGameEventsDispatcher& gameEvents, game::ICameraManager* cameraManager,
                foundation::UIFrame* uiFrame)
      : m_GameReloadManager(reloadManager),
        m_GameEventsDispatcher(gameEvents),
        m_CameraManager(cameraManager),
        m_UIFrame(uiFrame) {}

  void OnEnter() override;
  void OnExit() override;

  void SetTransitions(std::function<void()> onPlayButtonPressed) {
    m_OnPlayButtonPressed = std::move(onPlayButtonPressed);
  }

  std::function<void()> m_OnPlayButtonPressed;
  int MainMenuShownCount() const { return m_Shown; }

 private:
  void ShowMainMenu();

  foundation::IGameReloadManager& m_GameReloadManager;
  game::IGameEventsDispatcher& m_GameEventsDispatcher;
  game::ICameraManager* m_CameraManager;
  // A scene object: it may go before this state is left.
  engine::Handle<foundation::UIFrame> m_UIFrame;
  bool m_Active = false;
  int m_Shown = 0;
};

}  // namespace home
