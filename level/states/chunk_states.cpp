/*
 * Runs one chunk of a level as a cycle of two states: transit carries the player to the chunk, and
 * playing runs it until it is won or lost. Winning raises the generator's round, which the next
 * transit reads to tell a first approach from a move onward. Inside the playing state a nested
 * machine switches between normal play and aiming a champion's ultimate. Delayed callbacks can
 * outlive the state entry that started them, so active flags, entry counters and cancellation
 * tokens make late ones do nothing. The owner is told of results through callbacks.
 */
#include "level/states/chunk_states.h"

#include <algorithm>
#include <cmath>

#include "battle/champions/i_champion_ultimates.h"
#include "battle/champions/i_champions_manager.h"
#include "devtools/i_cheats_manager.h"
#include "engine/log/log.h"
#include "engine/routine/task.h"
#include "foundation/settings/general_settings.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/progress/i_progression_manager.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_generator.h"
#include "level/generation/platform.h"
#include "level/progression/bonus_level_manager.h"
#include "level/states/game_play_data.h"
#include "level/states/i_chunk_participants.h"
#include "level/states/i_gameplay_tracking.h"
#include "level/states/i_level_rewards.h"
#include "level/states/i_level_screens.h"
#include "level/states/i_round_manager.h"
#include "level/states/i_subphase_manager.h"
#include "level/transit/i_time_scale_manager.h"
#include "level/transit/player_transporter.h"

namespace level {

namespace {

void SwitchStepBaseCollidersOff(LevelChunk* chunk) {
  if (!chunk) return;
  if (StepBase* stepBase = chunk->GetStepBase()) stepBase->EnableColliders(false);
}

// The pending pointer refers to a flag inside the transit state. It is cleared before the selector
// opens, so a later CancelPendingPopup finds nothing to cancel.
engine::Task<void> OpenPopupAfter(engine::TaskScheduler& tasks, float seconds,
                                  engine::CancellationToken token, ILevelScreens* screens,
                                  bool* pending) {
  co_await tasks.Delay(seconds, /*unscaled=*/false, token);
  *pending = false;
  if (screens) screens->OpenPowerUpsSelector();
}

}  // namespace

// --- ChunkTransitState ---------------------------------------------------------------------

int ChunkTransitState::PopupDelayMilliseconds(float transitSeconds) {
  if (!std::isfinite(transitSeconds)) return 0;
  const double ms = std::round((static_cast<double>(transitSeconds) -
                                PowerupsScreenAnimationDuration) * 1000.0);
  return static_cast<int>(std::clamp(ms, 0.0, 3600.0 * 1000.0));
}

void ChunkTransitState::SetGenerator(LevelGenerator* generator) {
  m_Services.Generator = generator;
}

void ChunkTransitState::OnEnter() {
  m_Active = true;
  // Arrival callbacks capture this number, so one left over from an earlier entry cannot finish
  // the current transit even though the state is active again.
  ++m_Entry;
  if (m_SubphaseManager) m_SubphaseManager->ChangeSubPhase(game::GameSubPhase::ROUND_TRANSITION);
  if (m_Services.Participants) m_Services.Participants->SetCarrierCenter(true);
  LevelGenerator* generator = m_Services.Generator.Get();
  if (generator && generator->Round() > 0) {
    TransitToNextChunk();
  } else {
    MoveToFirstChunk();
  }
}

void ChunkTransitState::OnExit() {
  m_Active = false;
  m_ArrivalCancellation.Cancel();
  // A cancelled source stays cancelled, so a fresh one is needed for the wait of the next entry.
  m_ArrivalCancellation = engine::CancellationTokenSource();
  if (m_Services.Participants) m_Services.Participants->SetCarrierCenter(false);
}

void ChunkTransitState::MoveToFirstChunk() {
  LevelGenerator* generator = m_Services.Generator.Get();
  if (!generator || !generator->HasStartChunk()) {
    // With no start chunk there is nothing to travel to, so play begins directly, without
    // TransitionDone and its power-up buttons.
    if (m_OnStartDone) m_OnStartDone();
    return;
  }
  SwitchStepBaseCollidersOff(generator->StartChunk());
  PlayerTransporter* transporter = generator->GetPlayerTransporter();
  if (!transporter) {
    engine::log::Error("ChunkTransitState: the level has no player transporter; play starts at once");
    TransitionDone();
    return;
  }
  const int entry = m_Entry;
  const float duration = transporter->MoveToNextPoint(
      [this, entry] {
        if (m_Active && entry == m_Entry) TransitionDone();
      },
      -1.0f);
  SchedulePowerUpsPopup(duration);
}

// Called only with a live generator, which OnEnter has checked. The step base colliders are
// switched off before the hide begins, while the won chunk is still the current one.
void ChunkTransitState::TransitToNextChunk() {
  LevelGenerator* generator = m_Services.Generator.Get();
  SwitchStepBaseCollidersOff(generator->CurrentChunk());
  generator->HideChunkAndUpdate();
  if (m_Services.Participants) m_Services.Participants->ClearPlayerUnits();
  PlayerTransporter* transporter = generator->GetPlayerTransporter();
  const float hide = generator->HideDuration();
  const int entry = m_Entry;
  if (!transporter) {
    // Playing on at once would play the won chunk again while it sinks: the next chunk
    // becomes current when the hide is over.
    engine::log::Error("ChunkTransitState: the level has no player transporter; the next chunk "
                       "starts where the cannon stands once the won one has sunk");
    if (!m_Services.Tasks) {
      engine::log::Error("ChunkTransitState: no task scheduler to wait for the hide; the level "
                         "stays in transit");
      return;
    }
    WaitThenArrive(*m_Services.Tasks, hide, this, entry).Forget();
    return;
  }
  const float duration = transporter->MoveToNextPoint(
      [this, entry] {
        if (m_Active && entry == m_Entry) TransitionDone();
      },
      hide);
  // The transporter is told to wait for the hide, so the popup is timed against both parts: a 1
  // second hide and a 2 second move count as 3 seconds.
  SchedulePowerUpsPopup(duration + hide);
}

engine::Task<void> ChunkTransitState::WaitThenArrive(engine::TaskScheduler& tasks, float seconds,
                                                     ChunkTransitState* self, int entry) {
  // Cancelled when the state is left or destroyed: `self` is only read while it lives.
  const engine::CancellationToken token = self->m_ArrivalCancellation.Token();
  // One frame past the hide, whose last step makes the next chunk current.
  co_await tasks.Delay(seconds, /*unscaled=*/false, token);
  co_await tasks.NextFrame(token);
  if (self->m_Active && entry == self->m_Entry) self->TransitionDone();
}

// The first-time tutorial gets no popup. Any popup still waiting is cancelled first, so at most
// one is pending.
void ChunkTransitState::SchedulePowerUpsPopup(float transitSeconds) {
  if (m_Services.IsFTUE() || !m_Services.Screens || !m_Services.Tasks) return;
  CancelPendingPopup();
  m_PopupCancellation = engine::CancellationTokenSource();
  m_PopupPending = true;
  const float seconds = static_cast<float>(PopupDelayMilliseconds(transitSeconds)) / 1000.0f;
  OpenPopupAfter(*m_Services.Tasks, seconds, m_PopupCancellation.Token(), m_Services.Screens,
                 &m_PopupPending)
      .Forget();
}

void ChunkTransitState::CancelPendingPopup() {
  if (!m_PopupPending) return;
  m_PopupPending = false;
  m_PopupCancellation.Cancel();
}

void ChunkTransitState::TransitionDone() {
  if (m_Services.Screens) m_Services.Screens->ActivatePowerUpsButtons();
  if (m_OnStartDone) m_OnStartDone();
}

// --- ChunkPlayingState ---------------------------------------------------------------------

ChunkPlayingState::~ChunkPlayingState() {
  StopBonusTimer();
  if (m_ShortcutsAdded && m_Services.Cheats) {
    m_Services.Cheats->RemoveShortcut(kLoseChunkKey, m_LoseShortcut);
    m_Services.Cheats->RemoveShortcut(kBypassChunkKey, m_BypassShortcut);
  }
  Unsubscribe();
}

void ChunkPlayingState::SetGenerator(LevelGenerator* generator) {
  m_Services.Generator = generator;
}

// Subscriptions are made before StartChunk so that events raised while the chunk starts are not
// missed. The nested normal state comes last because it expects the sub-phase to be announced
// already.
void ChunkPlayingState::OnEnter() {
  m_Active = true;
  if (m_SubphaseManager) m_SubphaseManager->ChangeSubPhase(game::GameSubPhase::ROUND_PLAY);
  if (IChunkParticipants* parties = m_Services.Participants) {
    m_LineCrossedToken = parties->OnLineCrossed.Add([this] { OnLoseChunk(); });
    m_UnitDieToken = parties->OnEnemyUnitDie.Add([this] { OnEnemyUnitDie(); });
  }
  if (devtools::ICheatsManager* cheats = m_Services.Cheats) {
    m_LoseShortcut = cheats->AddShortcut(kLoseChunkKey, [this] { OnLoseChunk(); });
    m_BypassShortcut = cheats->AddShortcut(kBypassChunkKey, [this] { BypassChunk(); });
    m_ShortcutsAdded = true;
  }
  StartChunk();
  m_StateMachine.SetCurrentState(m_NormalState);
}

void ChunkPlayingState::TriggerUltimate() {
  if (m_Active) m_StateMachine.SetCurrentState(m_UltimateState);
}

void ChunkPlayingState::NormalPlay() {
  if (m_Active) m_StateMachine.SetCurrentState(m_NormalState);
}

// Prepares the chunk but leaves the opponents idle: they and the bonus countdown start at the
// player's first touch. The dispatcher may receive a null chunk when there is no generator.
void ChunkPlayingState::StartChunk() {
  LevelGenerator* generator = m_Services.Generator.Get();
  if (IChunkParticipants* parties = m_Services.Participants) {
    parties->SetDeathTheatrics(true);
    parties->SetPlayerInput(true);
    m_InputDownToken = parties->OnInputDown.Add([this] { OnFirstTouch(); });
  }
  LevelChunk* chunk = generator ? generator->CurrentChunk() : nullptr;
  if (m_Services.Dispatcher) m_Services.Dispatcher->TriggerOnStartChunk(chunk);
  if (m_Services.Tracking) m_Services.Tracking->OnChunkStarted();
  if (m_Services.Participants) {
    m_Services.Participants->SelectUnitSpeedConfiguration(
        UnitSpeedConfigFor(generator, m_Services.Settings));
  }
  if (generator && generator->IsInitialChunk()) generator->ShowHandTutorialIfNeeded();
}

std::string ChunkPlayingState::UnitSpeedConfigFor(const LevelGenerator* generator,
                                                  const foundation::GeneralSettings* settings) {
  // The order matters: a level that is both multi-faction and AI uses the multi-faction speeds.
  if (generator && generator->IsMultiFaction()) return c_MultiFactionSpeedConfig;
  if (generator && generator->IsAILevel()) return c_AISpeedConfig;
  return settings ? settings->CurrentUnitSpeedConfiguration : std::string();
}

// Removes its own subscription first, so it runs once per entry. It also lifts the shot freeze
// that OnExit of the previous chunk put in place.
void ChunkPlayingState::OnFirstTouch() {
  if (!m_Active) return;
  if (IChunkParticipants* parties = m_Services.Participants) {
    parties->OnInputDown.Remove(m_InputDownToken);
    m_InputDownToken = 0;
  }
  if (m_Services.Generator.Get()) m_Services.Generator.Get()->HideHandTutorial();
  if (m_Services.Participants) m_Services.Participants->SetFreezeShot(false);
  ActivateOpponents();
  StartBonusTimer();
}

void ChunkPlayingState::ActivateOpponents() {
  LevelGenerator* generator = m_Services.Generator.Get();
  // Bonus levels are ended by the countdown, not by defeating opponents.
  if (generator && generator->IsBonusLevel()) return;
  if (!m_Services.Participants) {
    // Nobody to fight: the chunk is won at once.
    OnAllEnemiesDown();
    return;
  }
  // Without a current round the multipliers keep their default values.
  OpponentUnitMultipliers multipliers;
  if (GameplayRoundConfig* round = m_Services.Rounds ? m_Services.Rounds->CurrentRound() : nullptr) {
    multipliers.FlowDifficulty = round->FlowDifficultyMultiplier;
    multipliers.MobSpawnMultiplier = round->MobsConfiguration.EnemyMobParameters.EnemyFireRateModifier;
    multipliers.PlayerCannonFactor = round->PlayerCannonDifficultyFactor;
  }
  // The last opponent may stay only on the chunk of the end-of-level sequence, and only in the
  // tutorial or a level that is not a normal one. Elsewhere this remains false.
  bool lastOpponentShouldStay = false;
  if (generator && (m_Services.IsFTUE() || !generator->IsNormalLevel())) {
    lastOpponentShouldStay = generator->IsEndLevelSequenceChunk();
  }
  m_Services.Participants->ActivateOpponents(multipliers, [this] { OnAllEnemiesDown(); },
                                             lastOpponentShouldStay);
}

// Reached from the opponents' callback and from the end of the bonus countdown. It asks the
// participants again, so one report does not win the chunk while another opponent is still active.
void ChunkPlayingState::OnAllEnemiesDown() {
  if (!m_Active) return;
  if (m_Services.Participants && m_Services.Participants->AnyOpponentActive()) return;
  WinChunk();
}

// The round is raised before the callbacks because ChunkTransitState picks its path by it: after
// the first win it goes from 0 to 1, and the next transit moves onward. Coins, tracking and the
// completion event also come first. The callback is last since it may leave this state. Without a
// generator the chunk counts as the last one.
void ChunkPlayingState::WinChunk() {
  if (!m_Active) return;
  LevelGenerator* generator = m_Services.Generator.Get();
  LevelChunk* chunk = generator ? generator->CurrentChunk() : nullptr;
  if (generator) generator->SetRound(generator->Round() + 1);
  if (m_Services.Rewards && chunk && chunk->LDChunk()) {
    m_Services.Rewards->AddCoins(chunk->LDChunk()->m_AdditionalGain);
  }
  if (m_Services.Tracking) m_Services.Tracking->OnChunkFinished();
  if (m_Services.Dispatcher) m_Services.Dispatcher->TriggerOnCompletedChunk(chunk);
  const bool last = !generator || generator->IsLastChunk();
  engine::log::Info("Chunk {} won{}", generator ? generator->CurrentChunkID() + 1 : 0,
                    last ? " (last chunk)" : "");
  if (last) {
    if (m_OnWin) m_OnWin();
  } else if (m_OnTransit) {
    m_OnTransit();
  }
}

// Serves both the line-crossing event and the lose shortcut. The round is left as it is, since
// only WinChunk raises it.
void ChunkPlayingState::OnLoseChunk() {
  if (!m_Active) return;
  engine::log::Info("Chunk {} lost: an enemy crossed the line",
                    m_Services.Generator.Get() ? m_Services.Generator.Get()->CurrentChunkID() + 1 : 0);
  if (m_OnLose) m_OnLose();
}

void ChunkPlayingState::OnEnemyUnitDie() {
  if (!m_Active) return;
  if (m_GameplayData) ++m_GameplayData->KillCount;
  // Each kill is one raw coin; the rewards manager applies the base multiplier to the total.
  if (m_Services.Rewards) m_Services.Rewards->AddCoins(1);
}

void ChunkPlayingState::StartBonusTimer() {
  LevelGenerator* generator = m_Services.Generator.Get();
  if (!generator || !generator->IsBonusLevel()) return;
  // Stops a countdown that is still running, so two can never tick at once.
  StopBonusTimer();
  int seconds = m_Services.BonusLevels ? m_Services.BonusLevels->BonusLevelDuration()
                                       : kDefaultBonusLevelDuration;
  if (!m_Services.Tasks) {
    engine::log::Error("ChunkPlayingState: no task scheduler for the bonus countdown; the chunk is won");
    OnAllEnemiesDown();
    return;
  }
  m_BonusLevelCancellationTokenSource = engine::CancellationTokenSource();
  m_BonusTimerRunning = true;
  // The lambda captures nothing and takes the state as a parameter. A coroutine's parameters live
  // in its frame, while captures would die with the lambda object when this function returns.
  auto timer = [](ChunkPlayingState* self, engine::TaskScheduler& tasks, int left,
                  engine::CancellationToken token) -> engine::Task<void> {
    // Three seconds announce 3, 2 and 1, one second apart, and the chunk is won a second after the
    // 1. Zero is not announced, and a duration of 0 wins without waiting.
    while (left > 0) {
      if (self->m_Services.Dispatcher) self->m_Services.Dispatcher->TriggerOnBonusLevelTimerUpdated(left);
      co_await tasks.Delay(1.0f, /*unscaled=*/false, token);
      --left;
    }
    // Cleared before the win, which may lead to OnExit: StopBonusTimer then does not cancel the
    // coroutine that is calling it.
    self->m_BonusTimerRunning = false;
    self->OnAllEnemiesDown();
  };
  timer(this, *m_Services.Tasks, seconds, m_BonusLevelCancellationTokenSource.Token()).Forget();
}

void ChunkPlayingState::StopBonusTimer() {
  if (!m_BonusTimerRunning) return;
  m_BonusTimerRunning = false;
  m_BonusLevelCancellationTokenSource.Cancel();
}

// The nested machine is stopped before the state turns inactive, and from then on TriggerUltimate
// and NormalPlay cannot start it again. The remaining steps undo what OnEnter, StartChunk and the
// first touch set up.
void ChunkPlayingState::OnExit() {
  m_StateMachine.Stop();
  m_Active = false;
  if (m_Services.Screens) m_Services.Screens->ClosePowerUpsSelector();
  IChunkParticipants* parties = m_Services.Participants;
  LevelGenerator* generator = m_Services.Generator.Get();
  if (parties) {
    // A bonus level never activated its opponents, so there are none to disable.
    if (!generator || !generator->IsBonusLevel()) parties->DisableOpponents();
    parties->SetFreezeShot(true);
    // The token is still set when the player left the chunk without touching the screen. Zeroing
    // it keeps Unsubscribe from removing it again.
    if (m_InputDownToken) parties->OnInputDown.Remove(m_InputDownToken);
    m_InputDownToken = 0;
    parties->SetPlayerInput(false);
    parties->SetDeathTheatrics(false);
  }
  StopBonusTimer();
  if (m_ShortcutsAdded && m_Services.Cheats) {
    m_Services.Cheats->RemoveShortcut(kLoseChunkKey, m_LoseShortcut);
    m_Services.Cheats->RemoveShortcut(kBypassChunkKey, m_BypassShortcut);
  }
  m_ShortcutsAdded = false;
  Unsubscribe();
}

// A token of 0 means not subscribed, so this can run in OnExit and again in the destructor.
void ChunkPlayingState::Unsubscribe() {
  IChunkParticipants* parties = m_Services.Participants;
  if (!parties) return;
  if (m_LineCrossedToken) parties->OnLineCrossed.Remove(m_LineCrossedToken);
  if (m_UnitDieToken) parties->OnEnemyUnitDie.Remove(m_UnitDieToken);
  if (m_InputDownToken) parties->OnInputDown.Remove(m_InputDownToken);
  m_LineCrossedToken = m_UnitDieToken = m_InputDownToken = 0;
}

// ---------------------------------------------------------------- champion ultimate

namespace {

battle::IChampionUltimates* UltimatesOf(const LevelStatesServices& services) {
  return services.Participants ? services.Participants->Ultimates() : nullptr;
}

}  // namespace

void ChunkPlayingNormalState::OnEnter() {
  // ROUND_PLAY was announced already: by the chunk state entering, or by the ultimate's state
  // as it was left.
  battle::IChampionUltimates* ultimates = UltimatesOf(m_Services);
  battle::IUltimateHud* hud = ultimates ? ultimates->Hud() : nullptr;
  if (!hud) return;
  battle::IChampionsManager* champions = ultimates->ChampionsManager();
  GameplayRoundConfig* round = m_Services.Rounds ? m_Services.Rounds->CurrentRound() : nullptr;
  // Every condition must hold for the ultimate to be offered. The display is shown either way and
  // receives the result, so a locked ultimate still has its normal state drawn.
  const bool unlocked = champions && champions->AreUltimatesEnabled() && round &&
                        round->ChampionsConfig.AllyChampionParameters.HasUltimate;
  hud->ShowNormalState(unlocked, [this] {
    if (m_OnUltimateTriggered) m_OnUltimateTriggered();
  });
}

void ChunkPlayingChampionUltimateState::AnimateTimeScale(float scale) {
  if (m_Services.TimeScale) {
    m_Services.TimeScale->AnimateToTimeScale(scale, UltimateBulletTimeTransitionDuration);
  }
}

// Slows the game and creates the aim, then lets the display drive the rest through three
// callbacks. Each callback checks the entry number, so input from an earlier aiming session is
// ignored.
void ChunkPlayingChampionUltimateState::OnEnter() {
  m_Executing = true;
  const int entry = ++m_Entry;
  if (m_SubphaseManager) m_SubphaseManager->ChangeSubPhase(game::GameSubPhase::ULTIMATE);
  AnimateTimeScale(BulletTimeGameTimeScaleFactor);
  battle::IChampionUltimates* ultimates = UltimatesOf(m_Services);
  GameplayRoundConfig* round = m_Services.Rounds ? m_Services.Rounds->CurrentRound() : nullptr;
  if (ultimates && round) {
    const battle::ChampionParameters& ally = round->ChampionsConfig.AllyChampionParameters;
    m_Controller = ultimates->CreateAim(ally.UltimateTemplate, ally.Level);
  }
  battle::IUltimateHud* hud = ultimates ? ultimates->Hud() : nullptr;
  // The aim is made only when a round exists and none is left over from before, so passing this
  // check also proves that round is not null in the log line below. The slow motion has already
  // been requested, and cancelling leads back through the owner's callback.
  if (!m_Controller || !hud) {
    engine::log::Error("ChunkPlayingChampionUltimateState: the ultimate cannot be aimed; back to "
                       "normal play");
    OnUltimateCanceled();
    return;
  }
  engine::log::Info("Ultimate: aiming {}", round->ChampionsConfig.AllyChampionParameters.UltimateTemplate);
  hud->ShowUltimate([this, entry](engine::Vector2 p) { if (entry == m_Entry) OnScreenDragged(p); },
                    [this, entry] { if (entry == m_Entry) OnUltimateActivated(); },
                    [this, entry] { if (entry == m_Entry) OnUltimateCanceled(); });
}

void ChunkPlayingChampionUltimateState::OnScreenDragged(engine::Vector2 pixelPosition) {
  if (m_Executing && m_Controller) m_Controller->UpdateSelectorPosition(pixelPosition);
}

void ChunkPlayingChampionUltimateState::HideSelector() {
  battle::IChampionUltimates* ultimates = UltimatesOf(m_Services);
  if (battle::IUltimateHud* hud = ultimates ? ultimates->Hud() : nullptr) hud->HideUltimateSelector();
}

void ChunkPlayingChampionUltimateState::OnUltimateActivated() {
  if (!m_Executing || !m_Controller) return;
  HideSelector();
  battle::IChampionUltimates* ultimates = UltimatesOf(m_Services);
  if (battle::IChampionsManager* champions = ultimates ? ultimates->ChampionsManager() : nullptr) {
    champions->OnUltimateUsed();
  }
  // Moving the aim to a local takes it out of reach of OnExit, which would otherwise cancel an
  // ultimate already fired. Later drags and second activations find no aim and do nothing, while
  // the local keeps it alive during the call.
  std::shared_ptr<battle::IChampionUltimateAim> controller = std::move(m_Controller);
  m_Controller.reset();
  const int entry = m_Entry;
  engine::log::Info("Ultimate: triggered");
  controller->TriggerUltimate([this, entry] {
    // The ultimate may end after this state was left, and a late finish must not switch states
    // again.
    if (entry != m_Entry || !m_Executing) return;
    engine::log::Info("Ultimate: finished");
    if (m_OnUltimateFinished) m_OnUltimateFinished();
  });
  // The slow motion covers aiming only, so the ultimate itself plays while the time scale returns
  // to 1.
  AnimateTimeScale(1.0f);
}

// Also the way out when aiming could not start, so the aim may be null here. The aim is dropped
// before the owner is told, because that callback may run OnExit, which would otherwise cancel it
// a second time.
void ChunkPlayingChampionUltimateState::OnUltimateCanceled() {
  if (!m_Executing) return;
  HideSelector();
  if (m_Controller) m_Controller->Cancel();
  m_Controller.reset();
  if (m_OnUltimateCanceled) m_OnUltimateCanceled();
}

// Raising the entry number cuts off display and finish callbacks still held elsewhere. The cleanup
// repeats what cancelling or activating may have done, so that leaving in the middle of aiming
// also removes the selector and restores the time scale.
void ChunkPlayingChampionUltimateState::OnExit() {
  m_Executing = false;
  ++m_Entry;
  HideSelector();
  if (m_Controller) m_Controller->Cancel();
  m_Controller.reset();
  AnimateTimeScale(1.0f);
  if (m_SubphaseManager) m_SubphaseManager->ChangeSubPhase(game::GameSubPhase::ROUND_PLAY);
}

}  // namespace level
