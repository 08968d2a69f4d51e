#pragma once
// The states that end a level. Inside the playing state: the slow-motion moment after the line
// was crossed (GameplayPreFailureState) and the end-of-level sequence against the rival base
// (LevelEndSequenceState). Inside the gameplay state: the result states that set the phase
// SUCCESS or FAILURE and open the result screens.

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/routine/cancellation.h"
#include "foundation/flow/i_state.h"
#include "level/rewards/i_end_level_sequence_rewards_collector.h"
#include "level/states/level_states_services.h"

namespace home {
class IDioramaObstacle;
}

namespace level {

class ISubphaseManager;
class LevelChunk;

// Remote-configuration item: no interstitial on the way home after a lost level.
struct SkipAdsOnLose {
  static constexpr const char* kItemName = "SkipAdsOnLose";
  bool Enabled = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SkipAdsOnLose, Enabled)
};

// The rival base on the chunk's step base: none when the chunk, its step base, the step base's
// helper or the base itself is missing.
home::IDioramaObstacle* FindRivalBase(const LevelChunk* chunk);
// NoDiorama without a base; DioramaShield when the match gave the rival a shield.
ERewardMode RewardModeFor(const home::IDioramaObstacle* base);

class GameplayPreFailureState final : public foundation::IState {
 public:
  static constexpr float kFreezeSeconds = 1.3f;
  static constexpr float kSlowSeconds = 0.7f;
  static constexpr float kSlowTimeScale = 0.2f;
  static constexpr float kRecoverSeconds = 0.3f;

  explicit GameplayPreFailureState(LevelStatesServices services) : m_Services(services) {}
  ~GameplayPreFailureState() override;

  void SetTransitions(std::function<void()> onContinueButtonPressed) {
    m_OnContinueButtonPressed = std::move(onContinueButtonPressed);
  }
  void OnEnter() override;
  void OnExit() override;
  bool IsSequenceRunning() const { return m_SequenceRunning; }

 private:
  void ShowFailureScreen();

  LevelStatesServices m_Services;
  std::function<void()> m_OnContinueButtonPressed;
  engine::CancellationTokenSource m_DeathSequence;
  bool m_SequenceRunning = false;
};

class LevelEndSequenceState final : public foundation::IState {
 public:
  explicit LevelEndSequenceState(LevelStatesServices services) : m_Services(services) {}

  void SetDependencies(ISubphaseManager& subphaseManager) { m_SubphaseManager = &subphaseManager; }
  void SetTransitions(std::function<void()> onFinishCallback) {
    m_OnFinishCallback = std::move(onFinishCallback);
  }
  void SetGenerator(LevelGenerator* generator);
  void OnEnter() override;
  void OnExit() override;
  ERewardMode RewardMode() const { return m_RewardMode; }

 private:
  void OnSequenceEnds();

  LevelStatesServices m_Services;
  ISubphaseManager* m_SubphaseManager = nullptr;
  std::function<void()> m_OnFinishCallback;
  home::IDioramaObstacle* m_DioramaObstacle = nullptr;
  ERewardMode m_RewardMode = ERewardMode::NoDiorama;
  bool m_Active = false;
};

class GameplaySuccessState final : public foundation::IState {
 public:
  explicit GameplaySuccessState(LevelStatesServices services) : m_Services(services) {}
  void SetTransitions(std::function<void()> onHomeButtonPressed) {
    m_OnHomeButtonPressed = std::move(onHomeButtonPressed);
  }
  void SetGenerator(LevelGenerator* generator);
  void OnEnter() override;
  void OnExit() override;
  bool MultiplyApplied() const { return m_MultiplyApplied; }

 private:
  LevelStatesServices m_Services;
  std::function<void()> m_OnHomeButtonPressed;
  bool m_MultiplyApplied = false;
};

class GameplayFailureState final : public foundation::IState {
 public:
  explicit GameplayFailureState(LevelStatesServices services) : m_Services(services) {}
  void SetTransitions(std::function<void()> onHomeButtonPressed) {
    m_OnHomeButtonPressed = std::move(onHomeButtonPressed);
  }
  void SetGenerator(LevelGenerator* generator);
  void OnEnter() override;
  void OnExit() override;

 private:
  LevelStatesServices m_Services;
  std::function<void()> m_OnHomeButtonPressed;
};

}  // namespace level
