#pragma once
// The gameplay state of the game flow: one whole level, from the play button to the return
// home. Entering it builds the round, generates the level, reports the start and runs its own
// machine: matchmaking (skipped in the first-time experience), then play, then success or
// failure. Leaving it reports the end, commits the rewards unless the level was left, and tears
// the level down so that the next one starts clean.
//
// Every phase and sub-phase the game enters while it lives, and each level's outcome, is
// logged, so that a headless run shows how its levels went.

#include <functional>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/scene/object.h"
#include "foundation/flow/finite_state_machine.h"
#include "foundation/flow/i_state.h"
#include "level/states/game_play_data.h"
#include "level/states/level_states_services.h"

namespace engine {
class SceneManager;
namespace di {
class Container;
}
}  // namespace engine

namespace level {

class GameplayFailureState;
class GameplayPlayingState;
class GameplaySuccessState;
class LevelGenerator;
class MatchmakingState;
class RoundManager;

class GameplayState final : public foundation::IState {
 public:
  // Takes the level services that are bound; a round manager is made here when none is.
  explicit GameplayState(engine::di::Container& container);
  ~GameplayState() override;

  void SetTransitions(std::function<void()> onGameplayFinished);
  void OnEnter() override;
  void OnExit() override;

  // The level ended (result screens' home button, or the player left).
  void FinishGameplay() {
    if (m_OnGameplayFinished) m_OnGameplayFinished();
  }

  bool ShouldGiveCommitRewards() const {
    return m_GamePlayData.EndGameReason != EndGameReason::GoHome;
  }
  // "BONUS:007" in a bonus level, "012" otherwise: the counter zero-padded to three digits.
  std::string GetProgressionEventLevel() const;

  // The generator the level was built with; null when the scene has none.
  LevelGenerator* GetLevelGenerator() const { return m_LevelGenerator.Get(); }
  GamePlayData& GetGamePlayData() { return m_GamePlayData; }
  GameplayPlayingState& PlayingState() { return *m_PlayingState; }
  foundation::IState* CurrentInnerState() const { return m_StateMachine.CurrentState(); }
  MatchmakingState& Matchmaking() { return *m_MatchmakingState; }
  GameplaySuccessState& SuccessState() { return *m_SuccessState; }
  GameplayFailureState& FailureState() { return *m_FailureState; }

 private:
  void OnWin();
  void OnLose();
  void OnGoHome();
  void GenerateLevel();
  void SetGenerator(LevelGenerator* generator);

  LevelStatesServices m_Services;
  engine::SceneManager* m_Scenes = nullptr;
  std::unique_ptr<RoundManager> m_OwnRounds;
  engine::Handle<LevelGenerator> m_LevelGenerator;
  GamePlayData m_GamePlayData;
  foundation::FiniteStateMachine m_StateMachine;
  std::unique_ptr<MatchmakingState> m_MatchmakingState;
  std::unique_ptr<GameplayPlayingState> m_PlayingState;
  std::unique_ptr<GameplaySuccessState> m_SuccessState;
  std::unique_ptr<GameplayFailureState> m_FailureState;
  std::function<void()> m_OnGameplayFinished;
  std::string m_ProgressionEventLevel;
  engine::EventToken m_PhaseToken = 0;
  engine::EventToken m_SubPhaseToken = 0;
};

}  // namespace level
