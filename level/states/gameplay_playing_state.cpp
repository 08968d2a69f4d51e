/*
 * Plays one level from the first chunk transit to its settlement. OnEnter applies the round and
 * starts the chunk state machine; the chunk states then call back here, moving between transit and
 * play until the last chunk, a crossed line or the home button ends the level. The outcome is
 * written once to the shared GamePlayData, guarded by m_Ended, before the owner's callback runs.
 * OnExit stops the machine, then settles kills, rewards and the level counter from that outcome,
 * so dependencies, transitions and generator have to be set before entering.
 */
#include "level/states/gameplay_playing_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/settings/general_settings.h"
#include "engine/scene/scene_manager.h"
#include "level/cameras/gameplay_camera.h"
#include "game/screens/i_camera_manager.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_cannon_manager.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/level_generator.h"
#include "level/i_flow_difficulty.h"
#include "level/i_level_manager.h"
#include "game/progress/i_progression_manager.h"
#include "level/i_true_pvp_manager.h"
#include "level/progression/bonus_level_manager.h"
#include "level/rewards/bonus_level_chest.h"
#include "level/states/game_play_data.h"
#include "level/states/i_chunk_participants.h"
#include "level/states/i_level_rewards.h"
#include "level/states/i_level_screens.h"
#include "level/states/i_round_manager.h"
#include "level/transit/player_transporter.h"
#include "level/zoning/zoning.h"

namespace level {

GameplayPlayingState::GameplayPlayingState(LevelStatesServices services, ICannonManager* cannons,
                                           const foundation::GeneralSettings* settings)
    : m_Services(services),
      m_Cannons(cannons),
      m_Settings(settings),
      m_ChunkTransitState(services),
      m_ChunkPlayingState(services),
      m_PreFailureState(services),
      m_LevelEndSequenceState(services) {}

// Keeps a pointer to the caller's data, not a copy, so the data must outlive this state.
void GameplayPlayingState::SetDependencies(GamePlayData& gameplayData) {
  m_GameplayData = &gameplayData;
  m_LevelEndSequenceState.SetDependencies(*this);
  m_ChunkTransitState.SetDependencies(*this);
  m_ChunkPlayingState.SetDependencies(*this, gameplayData);
}

// The chunk states get lambdas that capture this, so the object must stay at one address
// afterwards. A crossed line does not lose the level directly: it leads to the pre-failure state,
// whose transition calls LoseGame.
void GameplayPlayingState::SetTransition(std::function<void()> onWin,
                                         std::function<void()> onLose,
                                         std::function<void()> onGoHome) {
  m_OnWin = std::move(onWin);
  m_OnLose = std::move(onLose);
  m_OnGoHome = std::move(onGoHome);
  m_ChunkTransitState.SetTransitions([this] { StartToPlay(); });
  m_ChunkPlayingState.SetTransitions([this] { OnLastChunk(); }, [this] { OnLineCrossed(); },
                                     [this] { OnTransit(); });
  m_PreFailureState.SetTransitions([this] { LoseGame(); });
  m_LevelEndSequenceState.SetTransitions([this] { WinGame(); });
}

void GameplayPlayingState::SetGenerator(LevelGenerator* generator) {
  m_Services.Generator = generator;
  m_ChunkTransitState.SetGenerator(generator);
  m_ChunkPlayingState.SetGenerator(generator);
  m_LevelEndSequenceState.SetGenerator(generator);
}

void GameplayPlayingState::ChangeSubPhase(game::GameSubPhase subPhase) {
  if (m_Services.Dispatcher) m_Services.Dispatcher->TriggerOnGameSubPhaseChanged(subPhase);
}

void GameplayPlayingState::OnEnter() {
  m_Ended = false;
  LevelGenerator* level = m_Services.Generator.Get();
  m_LevelBuilt = level != nullptr;
  m_IsBonusLevel = level && level->IsBonusLevel();
  if (m_Services.Dispatcher) m_Services.Dispatcher->SetPhase(game::GamePhase::GAME);
  if (m_Services.Screens) {
    m_Services.Screens->OpenGameScreen([this] { OnGoHome(); });
    m_GameScreenOpen = true;
  }
  if (m_Services.Cameras) m_Services.Cameras->SelectGameplayCamera();
  if (m_Services.Zoning) {
    m_Services.Zoning->SetZoningOfPlayerLevel();
    m_Services.Zoning->Load(false);
  }
  if (m_Services.Participants) m_Services.Participants->InitializeOpponents();
  // The round's cannon is null until matchmaking is applied, so this call must precede
  // SetUpCannon.
  if (m_Services.Rounds) m_Services.Rounds->UpdateRoundAfterMatchmaking();
  SetUpCannon();
  SetUpMobs();
  SetUpChampions();
  m_StateMachine.SetCurrentState(m_ChunkTransitState);
  if (m_Services.Pvp && m_Services.Pvp->IsFeatureEnabled()) m_Services.Pvp->OnGameplayStart();
}

// During the FTUE the round's cannon is not equipped and neither carrier nor transporter is
// reinitialised, but the path, the start position and the camera are still set. Without a
// transporter the method ends before the path.
void GameplayPlayingState::SetUpCannon() {
  if (!m_Services.IsFTUE()) {
    GameplayRoundConfig* round = m_Services.Rounds ? m_Services.Rounds->CurrentRound() : nullptr;
    if (round && round->CannonConfig) {
      // The modifier goes on first, so the cannon is equipped with its charge speed already
      // adjusted.
      round->CannonConfig->ApplyChargeSpeedMultiplierModifier(
          round->MobsConfiguration.AllyMobParameters.CannonFireRateModifier);
      if (m_Cannons) m_Cannons->EquipCannon(round->CannonConfig);
    } else if (round) {
      engine::log::Error("GameplayPlayingState: the round has no cannon; the carrier keeps its own");
    }
    if (m_Services.Participants) m_Services.Participants->ReInitializeCarrier();
  }
  LevelGenerator* generator = m_Services.Generator.Get();
  PlayerTransporter* transporter = generator ? generator->GetPlayerTransporter() : nullptr;
  if (!transporter) return;
  if (!m_Services.IsFTUE()) transporter->Reinitialize();
  const std::vector<engine::Transform*> path = generator->Path();
  transporter->SetPath(path);
  if (!path.empty() && path.front()) {
    transporter->GetTransform().SetPosition(path.front()->Position());
    transporter->GetTransform().SetRotation(path.front()->Rotation());
  }
  if (GameplayCamera* camera = transporter->Scenes().FindObjectOfType<GameplayCamera>()) {
    camera->ResetCameraPosition();
  }
}

void GameplayPlayingState::SetUpMobs() {
  GameplayRoundConfig* round = m_Services.Rounds ? m_Services.Rounds->CurrentRound() : nullptr;
  if (!round || !m_Services.Participants) return;
  const battle::GameplayMobsConfiguration& mobs = round->MobsConfiguration;
  // Units without health would die as they spawn: the scene's own units are kept instead.
  if (mobs.AllyMobParameters.Health <= 0 || mobs.EnemyMobParameters.Health <= 0) {
    engine::log::Error("GameplayPlayingState: the round has no mob parameters; the scene's "
                       "units are kept");
    return;
  }
  m_Services.Participants->SetUpMobs(mobs);
}

void GameplayPlayingState::SetUpChampions() {
  GameplayRoundConfig* round = m_Services.Rounds ? m_Services.Rounds->CurrentRound() : nullptr;
  if (!round || !m_Services.Participants) return;
  m_Services.Participants->SetUpChampions(round->ChampionsConfig);
}

void GameplayPlayingState::Freeze() {
  // Leaving the chunk state turns input off and drops the opponents', the line's and the
  // timer's callbacks; a popup still waiting to open never opens.
  m_StateMachine.Stop();
  m_ChunkTransitState.CancelPendingPopup();
}

// The freeze comes first so that no chunk transition changes the outcome during settlement.
// EndLevel reads the attack data and the end reason before the PvP manager hears that play is
// over. After OnGoHome this is a second freeze.
void GameplayPlayingState::OnExit() {
  Freeze();
  if (m_GameScreenOpen && m_Services.Screens) m_Services.Screens->CloseGameScreen();
  m_GameScreenOpen = false;
  ChangeSubPhase(game::GameSubPhase::NONE);
  if (m_Services.Participants) {
    m_Services.Participants->ClearPlayerUnits();
    m_Services.Participants->DeInitializeOpponents();
  }
  EndLevel();
  if (m_Services.Pvp && m_Services.Pvp->IsFeatureEnabled() && m_GameplayData) {
    m_Services.Pvp->OnGameplayEnd(static_cast<int>(m_GameplayData->EndGameReason));
  }
}

void GameplayPlayingState::StartToPlay() { m_StateMachine.SetCurrentState(m_ChunkPlayingState); }
void GameplayPlayingState::OnTransit() { m_StateMachine.SetCurrentState(m_ChunkTransitState); }
void GameplayPlayingState::OnLineCrossed() { m_StateMachine.SetCurrentState(m_PreFailureState); }

// An end-sequence chunk defers the win to the sequence state, whose transition calls WinGame. Any
// other last chunk, or no generator, wins at once.
void GameplayPlayingState::OnLastChunk() {
  if (m_Services.Generator.Get() && m_Services.Generator.Get()->IsEndLevelSequenceChunk()) {
    m_StateMachine.SetCurrentState(m_LevelEndSequenceState);
  } else {
    WinGame();
  }
}

// The reason is stored before the callback, because the callback may lead to OnExit, which settles
// the level by it. The first outcome stands: a loss arriving after the win returns at the m_Ended
// check, until OnEnter clears the flag.
void GameplayPlayingState::WinGame() {
  if (m_Ended) return;
  m_Ended = true;
  if (m_GameplayData) m_GameplayData->EndGameReason = EndGameReason::Success;
  if (m_OnWin) m_OnWin();
}

void GameplayPlayingState::LoseGame() {
  if (m_Ended) return;
  m_Ended = true;
  if (m_GameplayData) m_GameplayData->EndGameReason = EndGameReason::Fail;
  if (m_OnLose) m_OnLose();
}

void GameplayPlayingState::OnGoHome() {
  if (m_Ended) return;
  // Set before Freeze, so that even a transition fired while the chunk state is being left cannot
  // record a win or a loss.
  m_Ended = true;
  if (m_GameplayData) m_GameplayData->EndGameReason = EndGameReason::GoHome;
  Freeze();
  if (m_OnGoHome) m_OnGoHome();
}

int GameplayPlayingState::RescaleKillCount(int killCount, float shootMultiplier,
                                           float scoreMultiplier) {
  if (!std::isfinite(shootMultiplier) || !std::isfinite(scoreMultiplier) ||
      shootMultiplier <= 0.0f || scoreMultiplier < 0.0f) {
    engine::log::Warning("Kill count kept: unusable shoot multiplier {} or score multiplier {}",
                      shootMultiplier, scoreMultiplier);
    return killCount;
  }
  // With 30 kills, a shoot multiplier of 2 and a score multiplier of 1.5 the factor is 0.75, and
  // 22.5 is cut to 22.
  const float factor = (1.0f / shootMultiplier) * scoreMultiplier;
  const float scaled = factor * static_cast<float>(killCount);
  // Converting a float outside the int range is undefined behaviour. The limit is the largest
  // float below 2^31; a result that reaches it leaves the count unscaled.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483520.0f) return killCount;
  return static_cast<int>(scaled);
}

// The order matters: kills are rescaled first so that chest coins are added at face value, and
// chests are paid before OnLevelEnd so that their coins are in by then. For example, 30 kills
// rescaled to 22 plus a chest of 50 give 72.
void GameplayPlayingState::EndLevel() {
  if (!m_GameplayData) return;
  if (!m_LevelBuilt) {
    engine::log::Error("GameplayPlayingState: no level was built; the level counters stay as they are");
    return;
  }
  const bool isBonusLevel = m_IsBonusLevel;
  if (m_Settings) {
    m_GameplayData->KillCount =
        RescaleKillCount(m_GameplayData->KillCount, m_Settings->ShootMultiplier,
                         m_Settings->ShootMultiplierScoreMultiplier);
  }
  if (isBonusLevel) {
    if (m_Services.BonusLevels) m_Services.BonusLevels->ResetBonusLevelFlag();
    if (m_GameplayData->EndGameReason == EndGameReason::Success) PayBonusLevelChests();
  }
  if (m_Services.Rewards) m_Services.Rewards->OnLevelEnd(isBonusLevel);

  const TruePvpGameplayAttackData* attack =
      m_Services.Pvp && m_Services.Pvp->IsFeatureEnabled() ? m_Services.Pvp->GameplayAttackData()
                                                           : nullptr;
  // A null attack means that PvP is off or has no attack data. The counter then advances, as it
  // does after a random battle; other attack types leave the counter and flow difficulty
  // untouched.
  if (!attack || attack->AttackType == TruePvpAttackType::RandomBattle) IncreaseLevel();
}

// Only EndLevel calls this, after its null check, so m_GameplayData is used unchecked. If the
// generator is gone by now, nothing is paid.
void GameplayPlayingState::PayBonusLevelChests() {
  LevelGenerator* generator = m_Services.Generator.Get();
  if (!generator) return;
  const engine::GameObject& level = generator->GetGameObject();
  for (BonusLevelChest* chest : level.GetComponentsInChildren<BonusLevelChest>()) {
    if (chest->Coin <= 0) continue;
    engine::log::Info("Bonus chest {}: {} coins", chest->Name(), chest->Coin);
    if (m_Services.Rewards) m_Services.Rewards->AddCoins(chest->Coin);
    // Summed in 64 bits and capped, since an int sum could overflow: 2147483600 kills and 100
    // coins give 2147483647.
    const std::int64_t kills = static_cast<std::int64_t>(m_GameplayData->KillCount) + chest->Coin;
    m_GameplayData->KillCount =
        static_cast<int>(std::min<std::int64_t>(kills, std::numeric_limits<int>::max()));
  }
}

void GameplayPlayingState::IncreaseLevel() {
  game::IProgressionManager* progression = m_Services.Progression;
  if (!progression) return;
  const bool isBonusLevel = m_IsBonusLevel;
  const ProgressionSequenceMode mode = m_Services.LevelManager
                                           ? m_Services.LevelManager->GetSequenceMode()
                                           : ProgressionSequenceMode::Linear;
  const EndGameReason reason = m_GameplayData->EndGameReason;
  const int before = progression->Level();
  // The second argument is false only in LinearNoSkip without a win. In Linear and Random a loss
  // or going home passes true, just as a win does.
  progression->IncreaseLevel(isBonusLevel, mode != ProgressionSequenceMode::LinearNoSkip ||
                                               reason == EndGameReason::Success);
  const char* modeName = mode == ProgressionSequenceMode::Random   ? "Random"
                         : mode == ProgressionSequenceMode::Linear ? "Linear"
                                                                   : "LinearNoSkip";
  engine::log::Info("Level counter: {} -> {} ({}, {}{})", before + 1, progression->Level() + 1,
                    modeName, ToString(reason), isBonusLevel ? ", bonus level" : "");
  // A level left for home reports nothing. The level number is read again after the increase, and
  // a win with one revive is passed as false.
  if (reason != EndGameReason::GoHome && m_Services.FlowDifficulty) {
    m_Services.FlowDifficulty->OnLevelEnded(
        progression->Level(), reason == EndGameReason::Success && m_GameplayData->ReviveCount == 0,
        isBonusLevel);
  }
}

}  // namespace level
