/*
 * Runs the closing steps of a level as four states, each working through its own
 * LevelStatesServices, whose pointers are tested before use. The pre-failure state drives a timed
 * coroutine and then offers to continue; the end sequence prepares rewards, opens its screen and
 * waits for two callbacks before it finishes. The success and failure states share
 * ResultProperties, which collects the figures for their screens, and may request an interstitial
 * on exit. Callbacks hold a raw this, so flags such as m_Active decide whether a late one still
 * counts.
 */
#include "level/states/end_states.h"

#include "collection/i_armory_booster_pack_controller.h"
#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"
#include "home/i_diorama_obstacle.h"
#include "home/i_diorama_progress.h"
#include "online/i_player_shield_manager.h"
#include "foundation/adverts/i_advertising.h"
#include "engine/routine/task.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_generator.h"
#include "level/generation/platform.h"
#include "level/i_true_pvp_manager.h"
#include "level/states/i_chunk_participants.h"
#include "level/states/i_level_rewards.h"
#include "level/states/i_level_screens.h"
#include "level/states/i_subphase_manager.h"
#include "level/transit/i_time_scale_manager.h"

namespace level {

home::IDioramaObstacle* FindRivalBase(const LevelChunk* chunk) {
  if (!chunk) return nullptr;
  StepBase* stepBase = chunk->GetStepBase();
  if (!stepBase || !stepBase->m_DioramaStepBaseHelper) return nullptr;
  return stepBase->m_DioramaStepBaseHelper->m_DioramaObstacle;
}

ERewardMode RewardModeFor(const home::IDioramaObstacle* base) {
  if (!base) return ERewardMode::NoDiorama;
  return base->IsShielded() ? ERewardMode::DioramaShield : ERewardMode::Diorama;
}

namespace {

void SetTimeScale(ITimeScaleManager* timeScale, float value, float duration) {
  if (timeScale) timeScale->AnimateToTimeScale(value, duration);
}

struct PvpAttack {
  TruePvpAttackType Type = TruePvpAttackType::None;
  bool Running = false;
};

// An attack counts as running only when the manager exists, the feature is enabled and attack data
// is present; otherwise the result is type None with Running false, which also hides the opponent
// card.
PvpAttack RunningAttack(const LevelStatesServices& services) {
  const ITruePvpManager* pvp = services.Pvp;
  const TruePvpGameplayAttackData* attack =
      pvp && pvp->IsFeatureEnabled() ? pvp->GameplayAttackData() : nullptr;
  return attack ? PvpAttack{attack->AttackType, true} : PvpAttack{};
}

LevelResultScreenProperties ResultProperties(const LevelStatesServices& services,
                                             std::function<void()> onHome) {
  LevelResultScreenProperties properties;
  properties.CoinsReward = services.Rewards ? services.Rewards->EarnedCoins() : 0;
  properties.ResourcesReward = services.Resources ? services.Resources->CollectedResources() : 0;
  LevelGenerator* generator = services.Generator.Get();
  // A missing generator and a generator without a game mode both fall back to Normal.
  properties.LevelGameMode =
      generator && generator->LevelGameMode() ? *generator->LevelGameMode() : game::GameMode::Normal;
  const PvpAttack attack = RunningAttack(services);
  properties.PvpAttackType = attack.Type;
  properties.ShowOpponentCard = attack.Running;
  properties.OnHomeButtonPressed = std::move(onHome);
  // The closure keeps the generator handle instead of the pointer read above and asks it again
  // when called, so a handle that is empty by then skips the reset.
  properties.OnPresented = [handle = services.Generator] {
    if (LevelGenerator* level = handle.Get()) level->ResetState();
  };
  return properties;
}

void RequestInterstitial(const LevelStatesServices& services, const char* placement) {
  if (services.Adverts) services.Adverts->ShowInterstitial(placement);
}

}  // namespace

// --- GameplayPreFailureState ---------------------------------------------------------------

GameplayPreFailureState::~GameplayPreFailureState() {
  // The suspended coroutine holds a raw pointer to this state and must not resume once the state
  // is gone.
  if (m_SequenceRunning) m_DeathSequence.Cancel();
}

void GameplayPreFailureState::OnEnter() {
  if (m_Services.Screens) m_Services.Screens->CloseGameScreen();
  // Without a scheduler nothing can be timed, so the failure screen opens at once and the time
  // scale stays untouched.
  if (!m_Services.Tasks) {
    ShowFailureScreen();
    return;
  }
  // Each entry needs a fresh source, because one cancelled by an earlier exit stays cancelled and
  // would end the new delays.
  m_DeathSequence = engine::CancellationTokenSource();
  m_SequenceRunning = true;
  // On unscaled time, so the sequence runs whatever the time scale it sets.
  auto sequence = [](GameplayPreFailureState* self, engine::TaskScheduler& tasks,
                     engine::CancellationToken token) -> engine::Task<void> {
    SetTimeScale(self->m_Services.TimeScale, 0.0f, 0.0f);
    co_await tasks.Delay(kFreezeSeconds, /*unscaled=*/true, token);
    SetTimeScale(self->m_Services.TimeScale, kSlowTimeScale, 0.0f);
    co_await tasks.Delay(kSlowSeconds, /*unscaled=*/true, token);
    // With the present constants, time stands still from 0 to 1.3 s and runs at 0.2 until 2.0 s.
    // The return to 1 then takes another 0.3 s, but the failure screen opens without waiting for
    // it.
    SetTimeScale(self->m_Services.TimeScale, 1.0f, kRecoverSeconds);
    // Cleared before the screen opens: without screens the continue callback runs immediately and
    // may leave the state, and OnExit would then cut the recovery short with an instant reset.
    self->m_SequenceRunning = false;
    self->ShowFailureScreen();
  };
  // The lambda captures nothing and takes all it needs as parameters, since these live in the
  // coroutine frame while captures would die with the closure at the end of OnEnter.
  sequence(this, *m_Services.Tasks, m_DeathSequence.Token()).Forget();
}

void GameplayPreFailureState::ShowFailureScreen() {
  if (m_Services.Participants) m_Services.Participants->ClearPlayerUnits();
  if (m_Services.Screens) {
    m_Services.Screens->OpenFailureScreen(m_OnContinueButtonPressed);
  } else if (m_OnContinueButtonPressed) {
    m_OnContinueButtonPressed();
  }
}

void GameplayPreFailureState::OnExit() {
  // After a completed sequence there is nothing to undo. Leaving in the middle of it cancels the
  // rest and sets the scale to 1 at once, or the game would stay frozen or slowed.
  if (!m_SequenceRunning) return;
  m_SequenceRunning = false;
  m_DeathSequence.Cancel();
  SetTimeScale(m_Services.TimeScale, 1.0f, 0.0f);
}

// --- LevelEndSequenceState -----------------------------------------------------------------

void LevelEndSequenceState::SetGenerator(LevelGenerator* generator) {
  m_Services.Generator = generator;
}

void LevelEndSequenceState::OnEnter() {
  // Set before anything else because, without screens, OnSequenceEnds is called from within
  // OnEnter and returns early when the flag is false.
  m_Active = true;
  if (m_SubphaseManager) m_SubphaseManager->ChangeSubPhase(game::GameSubPhase::ROUND_CELEBRATION);
  if (m_Services.Participants) m_Services.Participants->SetDeathTheatrics(true);
  LevelChunk* chunk = m_Services.Generator.Get() ? m_Services.Generator.Get()->CurrentChunk() : nullptr;
  m_DioramaObstacle = FindRivalBase(chunk);
  m_RewardMode = RewardModeFor(m_DioramaObstacle);
  engine::log::Info("End-of-level sequence: reward mode {}", ToString(m_RewardMode));
  if (m_Services.Collector) m_Services.Collector->InitRewards(m_RewardMode);
  // Read before the obstacle is told that the sequence has started, so the screen gets the shield
  // state from before that call.
  const bool baseProtected = m_DioramaObstacle && m_DioramaObstacle->IsShielded();
  // The attack on the base begins: from now on the player's units may hit it.
  if (m_DioramaObstacle) m_DioramaObstacle->OnEndLevelSequenceStarted();
  if (StepBase* stepBase = chunk ? chunk->GetStepBase() : nullptr) stepBase->EnableTargetCamera();
  if (m_Services.Pvp && m_Services.Pvp->IsFeatureEnabled()) {
    const LevelGenerator* generator = m_Services.Generator.Get();
    // An empty game mode compares unequal to Boss, so a missing generator or mode reports false.
    m_Services.Pvp->OnEndLevelSequenceStarted(generator && generator->LevelGameMode() == game::GameMode::Boss);
  }
  if (m_Services.Screens) {
    m_Services.Screens->OpenEndLevelSequenceScreen(baseProtected, [this] { OnSequenceEnds(); });
  } else {
    OnSequenceEnds();
  }
}

void LevelEndSequenceState::OnSequenceEnds() {
  if (!m_Active) return;
  if (m_Services.Participants) m_Services.Participants->ClearPlayerUnits();
  std::function<void()> finish = m_OnFinishCallback;
  if (m_Services.Screens) {
    // The state may be left while the screen is hiding, so m_Active is tested again when the
    // callback runs. The transition is called only if the state is still current.
    m_Services.Screens->HideEndLevelSequenceScreen([this, finish] {
      if (m_Active && finish) finish();
    });
  } else if (finish) {
    finish();
  }
}

void LevelEndSequenceState::OnExit() {
  // Testing m_Active before it is cleared reports the end to the PvP manager once per entry, even
  // if OnExit is called twice.
  if (m_Active && m_Services.Pvp && m_Services.Pvp->IsFeatureEnabled()) m_Services.Pvp->OnEndLevelSequenceEnded();
  m_Active = false;
  if (m_Services.Participants) m_Services.Participants->SetDeathTheatrics(false);
  if (m_Services.Collector) m_Services.Collector->DeInitRewards();
  m_DioramaObstacle = nullptr;
}

// --- GameplaySuccessState and GameplayFailureState ------------------------------------------

void GameplaySuccessState::SetGenerator(LevelGenerator* generator) {
  m_Services.Generator = generator;
}

void GameplaySuccessState::OnEnter() {
  m_MultiplyApplied = false;
  if (m_Services.Dispatcher) m_Services.Dispatcher->SetPhase(game::GamePhase::SUCCESS);
  engine::log::Info("Level outcome: success");
  // A won PvP attack may multiply the bricks the level collected before they are shown.
  const PvpAttack attack = RunningAttack(m_Services);
  const int multiplier =
      attack.Running && m_Services.Pvp ? m_Services.Pvp->GetRewardMultiplier(attack.Type) : 1;
  if (multiplier > 1 && m_Services.Resources) {
    m_Services.Resources->ApplyMultiplierToCollectedResources(static_cast<float>(multiplier));
    engine::log::Info("PvP reward: the collected bricks are multiplied by {}", multiplier);
  }
  // Built after the multiplication because ResultProperties reads the collected resources; any
  // earlier and it would carry the amount from before the multiplier.
  LevelResultScreenProperties properties = ResultProperties(m_Services, m_OnHomeButtonPressed);
  // Never below 1: a multiplier of 3 is passed on as 3, while 1, 0 or a negative value becomes 1.
  properties.BonusRewardMultiplier = multiplier > 1 ? multiplier : 1;
  properties.ShieldsReward = m_Services.Shields ? m_Services.Shields->ShieldsCollected() : 0;
  properties.BoosterPacksReward =
      m_Services.BoosterPacks ? m_Services.BoosterPacks->CollectedBoosterPacksAmount() : 0;
  properties.CanCollectRewardsFromLevel =
      !m_Services.Collector || m_Services.Collector->CanCollectRewardsFromLevel();
  // The lambda's parameter is the factor passed in by the mini-game and hides the PvP multiplier
  // of the same name. The flag it sets is what OnExit checks.
  properties.OnWatchedMiniGameRv = [this](float multiplier) {
    m_MultiplyApplied = true;
    if (m_Services.Rewards) m_Services.Rewards->GiveMinigameReward(multiplier);
  };
  engine::log::Info("Success screen: {} coins, {} bricks", properties.CoinsReward,
                    properties.ResourcesReward);
  if (m_Services.Screens) m_Services.Screens->OpenSuccessScreen(std::move(properties));
}

void GameplaySuccessState::OnExit() {
  // A player who has taken the mini-game reward in this entry gets no interstitial on leaving.
  if (!m_MultiplyApplied) RequestInterstitial(m_Services, "GoHome");
}

void GameplayFailureState::SetGenerator(LevelGenerator* generator) {
  m_Services.Generator = generator;
}

void GameplayFailureState::OnEnter() {
  if (m_Services.Dispatcher) m_Services.Dispatcher->SetPhase(game::GamePhase::FAILURE);
  engine::log::Info("Level outcome: failure");
  LevelResultScreenProperties properties = ResultProperties(m_Services, m_OnHomeButtonPressed);
  engine::log::Info("Lose screen: {} coins, {} bricks", properties.CoinsReward,
                    properties.ResourcesReward);
  if (m_Services.Screens) m_Services.Screens->OpenLoseScreen(std::move(properties));
}

void GameplayFailureState::OnExit() {
  // Without a remote configuration reader skip is false, so the interstitial is requested, just as
  // with the item's default value.
  const bool skip = m_Services.Remote && m_Services.Remote->GetItemOrDefault<SkipAdsOnLose>().Enabled;
  if (!skip) RequestInterstitial(m_Services, "GoHome");
}

}  // namespace level
