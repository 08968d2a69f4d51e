/*
 * Drives the main menu as one state of the flow: entering it either shows the menu directly or
 * hands the job to a camera transition that calls back when done. Both routes end in the same
 * method, which moves the game phase first and only then looks for a usable UI frame. The camera
 * manager and the frame are optional; the reload manager and the events dispatcher are not.
 */
#include "home/main_menu_state.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/ui/ui_frame.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/screens/i_camera_manager.h"
#include "home/main_menu_screen.h"

namespace home {

MainMenuState::MainMenuState(engine::di::Container& container)
    : MainMenuState(container.Resolve<foundation::IGameReloadManager>(),
                    container.Resolve<game::IGameEventsDispatcher>(),
                    container.TryResolve<game::ICameraManager>(),
                    container.TryResolve<foundation::UIFrame>()) {}

void MainMenuState::OnEnter() {
  m_Active = true;
  m_GameReloadManager.SetIsSafeToReload(true);
  // Read before ShowMainMenu sets the phase to MAIN_MENU, after which this test would no longer
  // recognise a first entry.
  const bool firstEntry = m_GameEventsDispatcher.CurrentPhase() == game::GamePhase::NONE;
  if (firstEntry || !m_CameraManager) {
    ShowMainMenu();
  } else {
    m_CameraManager->TransitionToDiorama([this] {
      // The transition may finish after OnExit, and the menu must not open over the next state.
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
  m_GameEventsDispatcher.SetPhase(game::GamePhase::MAIN_MENU);
  foundation::UIFrame* frame = m_UIFrame.Get();
  if (!frame || !frame->IsInitialized()) return;
  if (!frame->IsOpen<MainMenuScreen>() && !frame->Open<MainMenuScreen>()) {
    engine::log::Error("The main-menu screen is not registered with the UI frame");
    return;
  }
  if (MainMenuScreen* screen = frame->GetScreen<MainMenuScreen>()) screen->Show(m_OnPlayButtonPressed);
}

}  // namespace home
