#pragma once
// The two states of the playing state that alternate for each chunk: ChunkTransitState carries
// the cannon to the next chunk (offering the power-ups popup on the way), ChunkPlayingState
// plays it until its opponents are down, the bonus countdown runs out, or an enemy unit
// crosses the player's line.

#include <functional>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/cancellation.h"
#include "engine/routine/task.h"
#include "foundation/flow/finite_state_machine.h"
#include "foundation/flow/i_state.h"
#include "level/states/level_states_services.h"

namespace level {

}  // namespace level
namespace battle {
class IChampionUltimateAim;
class IChampionUltimates;
}  // namespace battle
namespace level {

struct GamePlayData;
class ISubphaseManager;

// Normal play of a chunk: the HUD shows the ultimate bar when the round's champion has its
// ultimate and ultimates are switched on; the bar's button starts aiming. It announces no
// sub-phase of its own: ROUND_PLAY is already current whenever it is entered.
class ChunkPlayingNormalState final : public foundation::IState {
 public:
  explicit ChunkPlayingNormalState(LevelStatesServices services) : m_Services(services) {}
  void SetDependencies(ISubphaseManager& subphaseManager) { m_SubphaseManager = &subphaseManager; }
  void SetTransitions(std::function<void()> onUltimateTriggered) {
    m_OnUltimateTriggered = std::move(onUltimateTriggered);
  }
  void OnEnter() override;
  void OnExit() override {}

 private:
  LevelStatesServices m_Services;
  ISubphaseManager* m_SubphaseManager = nullptr;
  std::function<void()> m_OnUltimateTriggered;
};

// Aiming the champion's ultimate in slow motion, then letting it act. A report that the
// ultimate finished after the state was left is ignored.
class ChunkPlayingChampionUltimateState final : public foundation::IState {
 public:
  static constexpr float BulletTimeGameTimeScaleFactor = 0.025f;
  static constexpr float UltimateBulletTimeTransitionDuration = 0.2f;

  explicit ChunkPlayingChampionUltimateState(LevelStatesServices services) : m_Services(services) {}
  void SetDependencies(ISubphaseManager& subphaseManager) { m_SubphaseManager = &subphaseManager; }
  void SetTransitions(std::function<void()> onUltimateFinished,
                      std::function<void()> onUltimateCanceled) {
    m_OnUltimateFinished = std::move(onUltimateFinished);
    m_OnUltimateCanceled = std::move(onUltimateCanceled);
  }
  void OnEnter() override;
  void OnExit() override;

  bool IsExecuting() const { return m_Executing; }
  bool HoldsController() const { return m_Controller != nullptr; }

 private:
  void OnScreenDragged(engine::Vector2 pixelPosition);
  void OnUltimateActivated();
  void OnUltimateCanceled();
  void HideSelector();
  void AnimateTimeScale(float scale);

  LevelStatesServices m_Services;
  ISubphaseManager* m_SubphaseManager = nullptr;
  std::function<void()> m_OnUltimateFinished;
  std::function<void()> m_OnUltimateCanceled;
  bool m_Executing = false;
  // Changes with every entry: a finish reported by an ultimate of an earlier entry is ignored.
  int m_Entry = 0;
  std::shared_ptr<battle::IChampionUltimateAim> m_Controller;
};

class ChunkTransitState final : public foundation::IState {
 public:
  // The popup opens this long before the cannon arrives.
  static constexpr float PowerupsScreenAnimationDuration = 0.5f;

  explicit ChunkTransitState(LevelStatesServices services) : m_Services(services) {}
  ~ChunkTransitState() override {
    CancelPendingPopup();
    m_ArrivalCancellation.Cancel();
  }

  void SetDependencies(ISubphaseManager& subphaseManager) { m_SubphaseManager = &subphaseManager; }
  void SetTransitions(std::function<void()> onStartDone) { m_OnStartDone = std::move(onStartDone); }
  void SetGenerator(LevelGenerator* generator);

  void OnEnter() override;
  void OnExit() override;

  // A popup whose wait is still pending never opens: the level was lost or left.
  void CancelPendingPopup();

  // Milliseconds to wait before the popup for a transit of `transitSeconds`; never negative,
  // so a transit shorter than the popup's animation opens it at once.
  static int PopupDelayMilliseconds(float transitSeconds);

 private:
  void MoveToFirstChunk();
  void TransitToNextChunk();
  void SchedulePowerUpsPopup(float transitSeconds);
  void TransitionDone();
  // Without a transporter the arrival comes when the won chunk has sunk.
  static engine::Task<void> WaitThenArrive(engine::TaskScheduler& tasks, float seconds,
                                           ChunkTransitState* self, int entry);

  LevelStatesServices m_Services;
  ISubphaseManager* m_SubphaseManager = nullptr;
  std::function<void()> m_OnStartDone;
  engine::CancellationTokenSource m_PopupCancellation;
  engine::CancellationTokenSource m_ArrivalCancellation;
  bool m_PopupPending = false;
  // Changes with every entry so that an arrival from a move of an earlier entry is ignored.
  int m_Entry = 0;
  bool m_Active = false;
};

class ChunkPlayingState final : public foundation::IState {
 public:
  static constexpr int kDefaultBonusLevelDuration = 30;
  // Unit-speed configurations of the tagged chunks.
  static constexpr const char* c_MultiFactionSpeedConfig = "MultiFaction_Specific";
  static constexpr const char* c_AISpeedConfig = "AI_Specific";
  // Developer shortcuts while a chunk is played: lose it, or win it without playing.
  static constexpr int kLoseChunkKey = 'd';
  static constexpr int kBypassChunkKey = 'n';

  explicit ChunkPlayingState(LevelStatesServices services)
      : m_Services(services), m_NormalState(services), m_UltimateState(services) {}
  ~ChunkPlayingState() override;

  void SetDependencies(ISubphaseManager& subphaseManager, GamePlayData& gameplayData) {
    m_SubphaseManager = &subphaseManager;
    m_GameplayData = &gameplayData;
    m_NormalState.SetDependencies(subphaseManager);
    m_UltimateState.SetDependencies(subphaseManager);
  }
  void SetTransitions(std::function<void()> onWin, std::function<void()> onLose,
                      std::function<void()> onTransit) {
    m_OnWin = std::move(onWin);
    m_OnLose = std::move(onLose);
    m_OnTransit = std::move(onTransit);
    m_NormalState.SetTransitions([this] { TriggerUltimate(); });
    m_UltimateState.SetTransitions([this] { NormalPlay(); }, [this] { NormalPlay(); });
  }
  void SetGenerator(LevelGenerator* generator);

  void OnEnter() override;
  void OnExit() override;

  // The unit-speed configuration of the current chunk: the multi-faction one, else the AI one,
  // else the process-wide one (empty without settings: the default).
  static std::string UnitSpeedConfigFor(const LevelGenerator* generator,
                                        const foundation::GeneralSettings* settings);

  // The developer shortcuts: lose the chunk, or win it without playing.
  void OnLoseChunk();
  void BypassChunk() { WinChunk(); }

  // The inner machine: normal play, or the aiming of the champion's ultimate.
  void TriggerUltimate();
  void NormalPlay();
  foundation::IState* CurrentInnerState() const { return m_StateMachine.CurrentState(); }
  const ChunkPlayingChampionUltimateState& UltimateState() const { return m_UltimateState; }

 private:
  void StartChunk();
  void OnFirstTouch();
  void ActivateOpponents();
  void OnAllEnemiesDown();
  void WinChunk();
  void OnEnemyUnitDie();
  void StartBonusTimer();
  void StopBonusTimer();
  void Unsubscribe();

  LevelStatesServices m_Services;
  ISubphaseManager* m_SubphaseManager = nullptr;
  GamePlayData* m_GameplayData = nullptr;
  foundation::FiniteStateMachine m_StateMachine;
  ChunkPlayingNormalState m_NormalState;
  ChunkPlayingChampionUltimateState m_UltimateState;
  std::function<void()> m_OnWin;
  std::function<void()> m_OnLose;
  std::function<void()> m_OnTransit;
  engine::EventToken m_LineCrossedToken = 0;
  engine::EventToken m_UnitDieToken = 0;
  engine::EventToken m_InputDownToken = 0;
  int m_LoseShortcut = 0;
  int m_BypassShortcut = 0;
  bool m_ShortcutsAdded = false;
  engine::CancellationTokenSource m_BonusLevelCancellationTokenSource;
  bool m_BonusTimerRunning = false;
  // True from entry to exit: callbacks of opponents, the line or the timer that arrive after
  // the chunk was left change nothing.
  bool m_Active = false;
};

}  // namespace level
