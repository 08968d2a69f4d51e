/*
 * Moves one state machine between three states that this component creates and owns. Inject must
 * come before Start, which builds the states through the container, ties their callbacks to the
 * transition methods and enters the first one; otherwise Start logs an error and enters none.
 */
#include "app/game_flow_manager.h"

#include <typeinfo>

#include "app/initial_state.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "game/screens/i_camera_manager.h"
#include "home/main_menu_state.h"
#include "level/gameplay_state.h"

namespace app {

namespace {

std::string StateName(const foundation::IState& state) {
  // Keeps what follows the last "::": in "home::MainMenuState" it is found at 4, so the name
  // starts at 6, "MainMenuState".
  std::string name = engine::di::DemangledName(typeid(state));
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace

// Defaulted here because the header only declares the state classes, and their unique_ptr members
// need the full types to destroy them.
GameFlowManager::GameFlowManager() = default;
GameFlowManager::~GameFlowManager() = default;

void GameFlowManager::Inject(engine::di::Container& container) {
  m_Instantiator = &container;
  m_CameraManager = &container.Resolve<game::ICameraManager>();
}

void GameFlowManager::Start() {
  if (!m_Instantiator) {
    engine::log::Error("GameFlowManager on {} was not injected", Name());
    return;
  }
  m_InitialState = m_Instantiator->Instantiate<InitialState>();
  m_MainMenuState = m_Instantiator->Instantiate<home::MainMenuState>();
  m_GameplayState = m_Instantiator->Instantiate<level::GameplayState>();
  m_InitialState->SetTransitions([this] { TransitionToGameplay(); },
                                 [this] { TransitionToMainMenu(); });
  m_MainMenuState->m_OnPlayButtonPressed = [this] { TransitionToGameplay(); };
  m_GameplayState->SetTransitions([this] { TransitionFromGameplayToMainMenu(); });
  // Entered last, so that a state that moves on at once finds its callbacks set and the next state
  // built.
  Enter(*m_InitialState);
}

void GameFlowManager::OnDestroy() {
  m_StateMachine.Stop();
}

void GameFlowManager::TransitionToGameplay() {
  Enter(*m_GameplayState);
}
void GameFlowManager::TransitionToMainMenu() {
  Enter(*m_MainMenuState);
}

void GameFlowManager::TransitionFromGameplayToMainMenu() {
  if (!m_CameraManager) {
    TransitionToMainMenu();
    return;
  }
  // The camera may finish after this component is destroyed; the handle then gives null and the
  // callback does nothing.
  engine::Handle<GameFlowManager> self(this);
  m_CameraManager->TransitionToDiorama([self] {
    if (GameFlowManager* flow = self.Get()) flow->TransitionToMainMenu();
  });
}

void GameFlowManager::Enter(foundation::IState& state) {
  // Asking for the current state again is ignored, so it is neither logged nor restarted.
  if (m_StateMachine.CurrentState() == &state) return;
  engine::log::Info("Game flow enters {}", StateName(state));
  m_StateMachine.SetCurrentState(state);
}

}  // namespace app
