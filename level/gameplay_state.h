#pragma once
// The gameplay state of the game flow. Entering it asks the level manager for the next level
// and has the scene's level generator build it (logging the chunks chosen and the path);
// leaving it tears the level down so that the next one starts clean. SetTransitions gives it
// the flow's way back to the main menu, which the level's end states will call.

#include <functional>

#include "engine/scene/object.h"
#include "foundation/flow/i_state.h"

namespace engine {
class SceneManager;
namespace di {
class Container;
}
}  // namespace engine

namespace level {

class ILevelManager;
class IProgressionManager;
class LevelGenerator;

class GameplayState final : public foundation::IState {
 public:
  // Takes the level manager, the progression manager and the scenes when bound.
  explicit GameplayState(engine::di::Container& container);

  void SetTransitions(std::function<void()> onGameplayFinished) {
    m_OnGameplayFinished = std::move(onGameplayFinished);
  }
  void OnEnter() override;
  void OnExit() override;

  // The level ended (result screens' home button, or the player left).
  void FinishGameplay() {
    if (m_OnGameplayFinished) m_OnGameplayFinished();
  }

  // The generator the level was built with; null when the scene has none.
  LevelGenerator* GetLevelGenerator() const { return m_LevelGenerator.Get(); }

 private:
  std::function<void()> m_OnGameplayFinished;
  ILevelManager* m_LevelManager = nullptr;
  IProgressionManager* m_ProgressionManager = nullptr;
  engine::SceneManager* m_Scenes = nullptr;
  engine::Handle<LevelGenerator> m_LevelGenerator;
};

}  // namespace level
