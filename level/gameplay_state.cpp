/*
 * Drives one level by preparing its world and then handing control to an inner state machine. The
 * constructor builds the four inner states, and SetTransitions links them, so it has to run before
 * the first OnEnter. OnEnter makes the round, builds the level from it and starts the machine; the
 * inner states report back through callbacks that either switch state or end the gameplay. The
 * generator is shared with all the inner states from GenerateLevel until OnExit, which reads the
 * play data for its reports before resetting it.
 */
#include "level/gameplay_state.h"

#include <fmt/format.h>

#include "collection/i_armory_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "foundation/settings/general_settings.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/progress/i_progression_manager.h"
#include "level/cannon/i_cannon_manager.h"
#include "level/generation/level_generator.h"
#include "level/i_flow_difficulty.h"
#include "level/i_level_manager.h"
#include "level/states/end_states.h"
#include "level/states/gameplay_playing_state.h"
#include "level/states/i_chunk_participants.h"
#include "level/states/i_gameplay_tracking.h"
#include "level/states/i_level_rewards.h"
#include "level/states/matchmaking_state.h"
#include "level/states/round_manager.h"
#include "level/transit/player_transporter.h"
#include "online/i_match_maker.h"
#include "online/i_matchmaking_presentation.h"

namespace level {

namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point at a
// phase added later. A value outside the enum gives "?".
const char* PhaseName(game::GamePhase phase) {
  switch (phase) {
    case game::GamePhase::MAIN_MENU: return "MAIN_MENU";
    case game::GamePhase::GAME: return "GAME";
    case game::GamePhase::SUCCESS: return "SUCCESS";
    case game::GamePhase::FAILURE: return "FAILURE";
    case game::GamePhase::MATCHMAKING: return "MATCHMAKING";
    case game::GamePhase::NONE: return "NONE";
    case game::GamePhase::PRE_FAILURE: return "PRE_FAILURE";
  }
  return "?";
}

const char* SubPhaseName(game::GameSubPhase subPhase) {
  switch (subPhase) {
    case game::GameSubPhase::NONE: return "NONE";
    case game::GameSubPhase::ROUND_PLAY: return "ROUND_PLAY";
    case game::GameSubPhase::ROUND_TRANSITION: return "ROUND_TRANSITION";
    case game::GameSubPhase::ROUND_CELEBRATION: return "ROUND_CELEBRATION";
    case game::GameSubPhase::ULTIMATE: return "ULTIMATE";
  }
  return "?";
}

}  // namespace

GameplayState::GameplayState(engine::di::Container& container)
    : m_Services(LevelStatesServices::Resolve(container)),
      m_Scenes(container.TryResolve<engine::SceneManager>()) {
  online::IMatchMaker* matchMaker = container.TryResolve<online::IMatchMaker>();
  // A bound round manager is preferred. The fallback is owned by m_OwnRounds and put into the
  // services before the playing, success and failure states receive them, and OnEnter relies on it
  // by using Rounds without a null check.
  if (!m_Services.Rounds) {
    m_OwnRounds = std::make_unique<RoundManager>(
        m_Services.LevelManager, container.TryResolve<collection::IArmoryManager>(),
        container.TryResolve<ICannonManager>(), container.TryResolve<battle::IMobsManager>(),
        m_Services.FlowDifficulty, matchMaker, container.TryResolve<battle::IChampionsManager>());
    m_Services.Rounds = m_OwnRounds.get();
  }
  m_MatchmakingState = std::make_unique<MatchmakingState>(m_Services.Dispatcher, matchMaker);
  m_MatchmakingState->SetPresentation(container.TryResolve<online::IMatchmakingPresentation>());
  m_PlayingState = std::make_unique<GameplayPlayingState>(
      m_Services, container.TryResolve<ICannonManager>(),
      container.TryResolve<foundation::GeneralSettings>());
  m_SuccessState = std::make_unique<GameplaySuccessState>(m_Services);
  m_FailureState = std::make_unique<GameplayFailureState>(m_Services);
  m_PlayingState->SetDependencies(m_GamePlayData);

  // The handlers capture nothing and only log. Their tokens are still kept for the destructor, or
  // each new GameplayState would add another log line per change.
  if (game::IGameEventsDispatcher* dispatcher = m_Services.Dispatcher) {
    m_PhaseToken = dispatcher->OnGamePhaseChanged.Add(
        [](game::GamePhase phase) { engine::log::Info("Phase {}", PhaseName(phase)); });
    m_SubPhaseToken = dispatcher->OnGameSubPhaseChanged.Add(
        [](game::GameSubPhase subPhase) { engine::log::Info("Sub-phase {}", SubPhaseName(subPhase)); });
  }
}

GameplayState::~GameplayState() {
  // The dispatcher is used once more here, so it must outlive this state.
  if (game::IGameEventsDispatcher* dispatcher = m_Services.Dispatcher) {
    dispatcher->OnGamePhaseChanged.Remove(m_PhaseToken);
    dispatcher->OnGameSubPhaseChanged.Remove(m_SubPhaseToken);
  }
}

void GameplayState::SetTransitions(std::function<void()> onGameplayFinished) {
  m_OnGameplayFinished = std::move(onGameplayFinished);
  // Matchmaking leads to play, play leads to a result state or straight out, and both result
  // states lead out.
  m_MatchmakingState->SetTransitions([this] { m_StateMachine.SetCurrentState(*m_PlayingState); });
  m_PlayingState->SetTransition([this] { OnWin(); }, [this] { OnLose(); }, [this] { OnGoHome(); });
  m_SuccessState->SetTransitions([this] { FinishGameplay(); });
  m_FailureState->SetTransitions([this] { FinishGameplay(); });
}

void GameplayState::OnWin() { m_StateMachine.SetCurrentState(*m_SuccessState); }
void GameplayState::OnLose() { m_StateMachine.SetCurrentState(*m_FailureState); }
// Skips the result states. The machine keeps its current inner state until OnExit stops it.
void GameplayState::OnGoHome() { FinishGameplay(); }

// The single place where the generator changes, so this state and its inner states agree on it.
// Null is passed on in the same way and clears it everywhere.
void GameplayState::SetGenerator(LevelGenerator* generator) {
  m_LevelGenerator = generator;
  m_MatchmakingState->SetGenerator(generator);
  m_PlayingState->SetGenerator(generator);
  m_SuccessState->SetGenerator(generator);
  m_FailureState->SetGenerator(generator);
}

std::string GameplayState::GetProgressionEventLevel() const {
  const game::IProgressionManager* progression = m_Services.Progression;
  LevelGenerator* generator = m_LevelGenerator.Get();
  if (generator && generator->IsBonusLevel()) {
    // Three digits are a minimum width: 7 gives "BONUS:007" and 1234 stays "BONUS:1234". Without a
    // progression manager the counter reads as 0.
    return fmt::format("BONUS:{:03d}", progression ? progression->BonusLevel() : 0);
  }
  return fmt::format("{:03d}", progression ? progression->Level() : 0);
}

void GameplayState::OnEnter() {
  // Must come first, because GenerateLevel takes its chunks from the current round.
  m_Services.Rounds->CreateRound();
  GenerateLevel();

  // Read after GenerateLevel, since the generator tells whether this is a bonus level. It is kept
  // so that OnExit reports the same label even if the progression counter has moved meanwhile.
  m_ProgressionEventLevel = GetProgressionEventLevel();
  if (IGameplayTracking* tracking = m_Services.Tracking) {
    LevelGenerator* generator = m_LevelGenerator.Get();
    tracking->LevelStart(m_ProgressionEventLevel);
    std::vector<std::string> chunkNames;
    if (GameplayRoundConfig* round = m_Services.Rounds->CurrentRound()) {
      for (const ChunkLink& link : round->LevelConfig.LevelChunks) chunkNames.push_back(link.m_Name);
    }
    tracking->OnLevelChunks(chunkNames);
    tracking->OnGameStart(m_ProgressionEventLevel,
                          generator ? generator->LevelGameMode() : std::nullopt,
                          generator ? generator->ChunkCount() : 0);
  }
  if (m_Services.IsFTUE()) {
    m_StateMachine.SetCurrentState(*m_PlayingState);
  } else {
    m_StateMachine.SetCurrentState(*m_MatchmakingState);
  }
}

void GameplayState::GenerateLevel() {
  LevelGenerator* generator = m_Scenes ? m_Scenes->FindObjectOfType<LevelGenerator>() : nullptr;
  // Passed on before the null check, so the inner states hold null when the scene has no
  // generator.
  SetGenerator(generator);
  GameplayRoundConfig* round = m_Services.Rounds->CurrentRound();
  if (!generator) {
    engine::log::Error("GameplayState: the scene has no LevelGenerator; no level is built");
    return;
  }
  if (!round) {
    engine::log::Error("GameplayState: no round to play; no level is built");
    return;
  }
  const GameplayLevelConfig& config = round->LevelConfig;
  generator->GenerateLevel(config.LevelChunks, config.IsBonusLevel);
  if (PlayerTransporter* transporter = generator->GetPlayerTransporter()) transporter->Initialize();
  if (IChunkParticipants* parties = m_Services.Participants) {
    // The bonus flag is tested first, so a bonus level that also counts as an AI level gets
    // BonusLevel.
    parties->SetPlayerCrowdMode(config.IsBonusLevel   ? PlayerCrowdMode::BonusLevel
                                : generator->IsAILevel() ? PlayerCrowdMode::AIGame
                                                         : PlayerCrowdMode::Normal);
  }

  std::string chunks;
  for (const ChunkLink& link : config.LevelChunks) {
    chunks += (chunks.empty() ? "" : ", ") + link.m_Name;
  }
  // The log counts levels from 1 and the tracking label does not: a Level() of 11 is logged as 12
  // but tracked as "011". 0 stands for a missing progression manager.
  const int level = m_Services.Progression ? m_Services.Progression->Level() + 1 : 0;
  engine::log::Info("Level {} chunks: {}", level, chunks.empty() ? "(none)" : chunks);
  std::string path;
  for (engine::Transform* point : generator->Path()) {
    const engine::Vector3 p = point->Position();
    path += fmt::format("{}({:.2f}, {:.2f})", path.empty() ? "" : " -> ", p.x, p.z);
  }
  engine::log::Info("Level path: {}", path.empty() ? "(empty)" : path);
}

void GameplayState::OnExit() {
  // Stopped first, so that whatever the inner state does on leaving still finds the generator and
  // the play data in place.
  m_StateMachine.Stop();

  const EndGameReason reason = m_GamePlayData.EndGameReason;
  const int kills = m_GamePlayData.KillCount;
  engine::log::Info("Level ended: {}, {} kills", ToString(reason), kills);
  if (IGameplayTracking* tracking = m_Services.Tracking) {
    // The last argument is false only when the player went home. Such a level is still reported
    // through LevelFailed below, as is each reason other than Success.
    tracking->OnGameFinished(reason, kills, reason != EndGameReason::GoHome);
    if (reason == EndGameReason::Success) {
      tracking->LevelComplete(kills, m_ProgressionEventLevel);
    } else {
      tracking->LevelFailed(kills, m_ProgressionEventLevel);
    }
  }
  if (ILevelRewards* rewards = m_Services.Rewards) {
    // A lost level commits its rewards too; only going home skips this. The reset runs either way
    // and must follow the commit, or there would be nothing left to commit.
    if (ShouldGiveCommitRewards()) {
      rewards->CommitRewards();
      rewards->CommitDeadEnemies(kills);
    }
    rewards->ResetRewards();
  }

  if (IChunkParticipants* parties = m_Services.Participants) {
    if (m_Services.IsFTUE()) parties->ReInitializeCarrier();
    parties->SetCarrierCenter(true);
  }
  // The handle gives null once the generator is destroyed, and the teardown is then skipped.
  if (LevelGenerator* generator = m_LevelGenerator.Get()) {
    if (PlayerTransporter* transporter = generator->GetPlayerTransporter()) {
      transporter->Reinitialize();
    }
    generator->Reinitialize();
    generator->ResetState();
  }
  // Comes last, because ShouldGiveCommitRewards reads the end reason from this data.
  m_GamePlayData.Reset();
  SetGenerator(nullptr);
}

}  // namespace level
