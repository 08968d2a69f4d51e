#pragma once
// The state of the gameplay state in which the level is played: phase GAME, the HUD, the round
// applied to the cannon, then the chunk states one chunk after the other until the level is
// won, lost or left. Leaving it settles the level: the kill count, the rewards' end of level,
// and the advance of the level counter with flow difficulty.

#include <functional>

#include "foundation/flow/finite_state_machine.h"
#include "level/states/chunk_states.h"
#include "level/states/end_states.h"
#include "level/states/i_subphase_manager.h"
#include "level/states/level_states_services.h"

namespace foundation {
struct GeneralSettings;
}

namespace level {

class ICannonManager;
struct GamePlayData;

class GameplayPlayingState final : public foundation::IState, public ISubphaseManager {
 public:
  GameplayPlayingState(LevelStatesServices services, ICannonManager* cannons,
                       const foundation::GeneralSettings* settings);

  void SetDependencies(GamePlayData& gameplayData);
  void SetTransition(std::function<void()> onWin, std::function<void()> onLose,
                     std::function<void()> onGoHome);
  // The level being played; the gameplay state sets it before entering.
  void SetGenerator(LevelGenerator* generator);

  void OnEnter() override;
  void OnExit() override;
  void ChangeSubPhase(game::GameSubPhase subPhase) override;

  // The HUD's home button. Input and the chunk states stop at once, so that nothing that
  // happens while the game goes home can turn the level into a win or a loss.
  void OnGoHome();

  // Reached by tests and the developer tools.
  ChunkTransitState& Transit() { return m_ChunkTransitState; }
  ChunkPlayingState& Playing() { return m_ChunkPlayingState; }
  GameplayPreFailureState& PreFailure() { return m_PreFailureState; }
  LevelEndSequenceState& EndSequence() { return m_LevelEndSequenceState; }
  foundation::IState* CurrentChunkState() const { return m_StateMachine.CurrentState(); }

  // factor = (1 / shootMultiplier) * scoreMultiplier in single precision, truncated; a
  // multiplier that is 0, negative or not finite leaves the count as it is.
  static int RescaleKillCount(int killCount, float shootMultiplier, float scoreMultiplier);

 private:
  void StartToPlay();
  void OnTransit();
  void OnLineCrossed();
  void OnLastChunk();
  void WinGame();
  void LoseGame();
  void SetUpCannon();
  void SetUpMobs();
  void SetUpChampions();
  void EndLevel();
  void IncreaseLevel();
  // A won bonus level pays what its chests counted, as coins and as kills.
  void PayBonusLevelChests();
  void Freeze();

  LevelStatesServices m_Services;
  ICannonManager* m_Cannons = nullptr;
  const foundation::GeneralSettings* m_Settings = nullptr;
  foundation::FiniteStateMachine m_StateMachine;
  ChunkTransitState m_ChunkTransitState;
  ChunkPlayingState m_ChunkPlayingState;
  GameplayPreFailureState m_PreFailureState;
  LevelEndSequenceState m_LevelEndSequenceState;
  GamePlayData* m_GameplayData = nullptr;
  std::function<void()> m_OnWin;
  std::function<void()> m_OnLose;
  std::function<void()> m_OnGoHome;
  // Set once the level's outcome is known; a later win, loss or home request is ignored.
  bool m_Ended = false;
  // Read when play starts: the generator may be gone by the time the level is settled.
  bool m_LevelBuilt = false;
  bool m_IsBonusLevel = false;
  bool m_GameScreenOpen = false;
};

}  // namespace level
