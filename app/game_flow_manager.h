#pragma once
// The game scene's top-level flow: InitialState, then the main menu and gameplay. Every state
// entered is logged by its class name. Destroying the component (scene unload or reload) leaves
// the current state.

#include <memory>

#include "engine/scene/component.h"
#include "foundation/flow/finite_state_machine.h"

namespace home {
class MainMenuState;
}
namespace game {
class ICameraManager;
}  // namespace game

namespace level {
class GameplayState;
}  // namespace level

namespace app {

class InitialState;

class GameFlowManager : public engine::Component {
 public:
  GameFlowManager();
  ~GameFlowManager() override;

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnDestroy() override;

  foundation::IState* CurrentState() const { return m_StateMachine.CurrentState(); }
  InitialState* GetInitialState() const { return m_InitialState.get(); }
  home::MainMenuState* GetMainMenuState() const { return m_MainMenuState.get(); }
  level::GameplayState* GetGameplayState() const { return m_GameplayState.get(); }

  void TransitionToGameplay();
  void TransitionToMainMenu();
  // Moves the camera to the base behind the loading screen, then enters the main menu.
  void TransitionFromGameplayToMainMenu();

 private:
  void Enter(foundation::IState& state);

  std::unique_ptr<InitialState> m_InitialState;
  std::unique_ptr<home::MainMenuState> m_MainMenuState;
  std::unique_ptr<level::GameplayState> m_GameplayState;
  foundation::FiniteStateMachine m_StateMachine;
  engine::di::Container* m_Instantiator = nullptr;
  game::ICameraManager* m_CameraManager = nullptr;
};

}  // namespace app
