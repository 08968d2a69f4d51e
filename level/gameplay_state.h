#pragma once
// The gameplay state of the game flow. Until levels are generated it holds no level: entering
// it reports that, and it stays until the flow is stopped. SetTransitions gives it the flow's
// way back to the main menu, which the level's end states will call.

#include <functional>

#include "foundation/flow/i_state.h"

namespace level {

class GameplayState final : public foundation::IState {
 public:
  void SetTransitions(std::function<void()> onGameplayFinished) {
    m_OnGameplayFinished = std::move(onGameplayFinished);
  }
  void OnEnter() override;
  void OnExit() override {}

  // The level ended (result screens' home button, or the player left).
  void FinishGameplay() {
    if (m_OnGameplayFinished) m_OnGameplayFinished();
  }

 private:
  std::function<void()> m_OnGameplayFinished;
};

}  // namespace level
