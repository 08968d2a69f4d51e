#include "home/main_menu_state.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/ui/ui_frame.h"
#include "home/main_menu_screen.h"
#include "level/cameras/i_camera_manager.h"
#include "level/game_events/i_game_events_dispatcher.h"

namespace home {

MainMenuState::MainMenuState(engine::di::Container& container)
    : MainMenuState(container.Resolve<foundation::IGameReloadManager>(),
                    container.Resolve<level::IGameEventsDispatcher>(),
                    container.TryResolve<level::ICameraManager>(),
                    container.TryResolve<foundation::UIFrame>()) {}

void MainMenuState::OnEnter() {
  m_Active = true;
  m_GameReloadManager.SetIsSafeToReload(true);
  const bool firstEntry = m_GameEventsDispatcher.CurrentPhase() == level::GamePhase::NONE;
  if (firstEntry || !m_CameraManager) {
    ShowMainMenu();
  } else {
    m_CameraManager->TransitionToDiorama([this] {
      if (m_Active) ShowMainMenu();
    });
  }
}

void MainMenuState::OnExit() {
  m_Active = false;
  m_GameReloadManager.SetIsSafeToReload(false);
  foundation::UIFrame* frame = m_UIFrame.Get();
  if (frame && frame->IsInitialized()) frame->TryClose<MainMenuScreen>();
}

void MainMenuState::ShowMainMenu() {
  ++m_Shown;
  m_GameEventsDispatcher.SetPhase(level::GamePhase::MAIN_MENU);
  foundation::UIFrame* frame = m_UIFrame.Get();
  if (!frame || !frame->IsInitialized()) return;
  if (!frame->IsOpen<MainMenuScreen>() && !frame->Open<MainMenuScreen>()) {
    engine::log::Error("The main-menu screen is not registered with the UI frame");
    return;
  }
  if (MainMenuScreen* screen = frame->GetScreen<MainMenuScreen>()) screen->Show(m_OnPlayButtonPressed);
}

}  // namespace home
