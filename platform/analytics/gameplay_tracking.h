#pragma once
// The level's analytics.
//
// TrackingManager: the publisher custom events of every feature (ITrackingManager), sent to
// both default providers with the feature's properties as the event's context.
//
// GameplayTracking: the typed game-start and game-end events of each level and its chunk
// events, built from one record of the level being played (GameTrackingData). The start
// context, in this key order: attack_type, chunks_number, chunk_first/second/third (as far as
// the level has them), level_difficulty_multiplier, diorama_index, diorama_type, the selected
// cards, inventory_items, cannon_speed_boost_level. The end context repeats the start keys
// (read again) and adds game_mode, attack_outcome, emoji_used, chunks_finished, reward_coins,
// reward_bricks, reward_shields, reward_boosterpacks, mobs_max_number, is_base_shielded and
// boosters_used.
//
// TarvikEventHandler: the game-analytics events about first failures, bonus levels and deaths
// in a chunk, to the game-analytics provider alone, with its two counters in the preference
// store ("CurrentAttempts", "FirstFail").
//
// What the level does not know itself comes from GameplayTrackingSources, lookups the
// installer fills from the features that own the values; an unset lookup reads as nothing.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tracking/i_tracking_manager.h"
#include "level/states/i_gameplay_tracking.h"
#include "platform/analytics/analytics_records.h"

namespace engine::prefs {
class IPlayerPrefs;
}

namespace platform {

class QuorinZemba;
struct TrazSDKInstance;

class TrackingManager final : public foundation::ITrackingManager {
 public:
  static constexpr const char* LowMemoryTrackingEvent = "HighMemoryWarning";
  static const std::vector<AnalyticsProvider>& DefaultProviders();

  explicit TrackingManager(QuorinZemba& quorin) : m_Quorin(quorin) {}
  void TrackCustomEvent(const std::string& eventName,
                        const std::map<std::string, std::string>& properties) override;
  void TrackCustomEvent(const std::string& eventName, const ContextProperties& properties);
  void OnGameStarted(const GameStartedParameters& parameters);
  void OnGameFinished(const GameFinishedParameters& parameters);
  // The engine's low-memory notification.
  void OnLowMemory() { TrackCustomEvent(LowMemoryTrackingEvent, ContextProperties(nullptr)); }

 private:
  QuorinZemba& m_Quorin;
};

struct PowerUpAmounts {
  int DoubleShoot = 0;
  int Gate = 0;
  int FireRate = 0;
  int FasterFever = 0;
};

struct GameplayTrackingSources {
  std::function<int()> dioramaIndex;
  std::function<std::string()> dioramaType;
  std::function<float()> flowMultiplier;
  std::function<ContextProperties()> selectedCards;
  std::function<PowerUpAmounts()> powerUps;
  std::function<int()> chargeSpeedLevel;
  // The attack this level plays, as the PvP manager names it, or none.
  std::function<std::optional<std::string>()> attackType;
  std::function<std::optional<std::string>()> attackResult;
  std::function<std::optional<int>()> selectedEmoji;
  std::function<int()> rewardCoins, rewardBricks, rewardShields, rewardBoosterPacks;
  std::function<int()> maxConcurrentMobs;
  // The shielded flag of the last chunk's base obstacle, or none without one.
  std::function<std::optional<bool>()> baseObstacleShielded;
  // "DoubleShoot", "Gate", "FireRate" or "FasterFever": the last power-up used, or none.
  std::function<std::optional<std::string>()> lastPowerUpUsed;
};

struct GameTrackingData {
  std::string Level;
  TrackingGameMode GameMode = TrackingGameMode::normal;
  TrackingPvpAttackType PvpAttackType = TrackingPvpAttackType::none;
  TrackingPvpAttackResult PvpAttackResult = TrackingPvpAttackResult::None;
  std::string SelectedEmoji;
  bool LevelCompleted = false;
  int EgpUsed = 0;
  int EgpRvUsed = 0;
  std::vector<std::string> ChunkNames;
  int FinishedChunks = 0;
  float FlowDifficultyMultiplier = 0.0f;
  int DioramaIndex = 0;
  std::string DioramaType;
  ContextProperties ArmorySelectedCards = ContextProperties::object();
  int RewardedCoins = 0, RewardedBricks = 0, RewardedShields = 0, RewardedBoosterPacks = 0;
  int MaxNumberOfConcurrentMobs = 0;
  std::optional<bool> DioramaObstacleShielded;

  // -1 without a base obstacle or when the level was not completed, else the shielded flag.
  int RivalShieldTrackingStatus() const;
};

class TarvikEventHandler {
 public:
  static constexpr const char* ATTEMPTS_KEY = "CurrentAttempts";
  static constexpr const char* FIRST_FAIL_KEY = "FirstFail";

  TarvikEventHandler(QuorinZemba& quorin, engine::prefs::IPlayerPrefs& prefs)
      : m_Quorin(quorin), m_Prefs(prefs) {}

  void LevelStart(const std::string& playerLevel);
  void LevelComplete(int score, const std::string& playerLevel, bool isBonusLevel);
  // Also for a quit. `chunkTemplate`: the template of the chunk played when it ended, if any.
  void LevelFailed(int score, const std::string& playerLevel,
                   const std::optional<std::string>& chunkTemplate);
  // An incremental upgrade stepped: its key, its current step and the player's level.
  void OnIncremented(const std::string& key, int step, int playerLevel);
  int CurrentAttempts() const;

 private:
  void TrackCustomGameAnalyticsEvent(const std::string& eventName);

  QuorinZemba& m_Quorin;
  engine::prefs::IPlayerPrefs& m_Prefs;
};

class GameplayTracking final : public level::IGameplayTracking {
 public:
  GameplayTracking(TrackingManager& tracking, TarvikEventHandler& handler,
                   GameplayTrackingSources sources)
      : m_Tracking(tracking), m_Handler(handler), m_Sources(std::move(sources)) {}
  // The channel glue times each game: its timer starts with the level's first chunk; a quit
  // stops it here ("ReturnHome"), a won or lost level when its result panel shows.
  void SetChannelGlue(const TrazSDKInstance* glue) { m_Glue = glue; }

  void LevelStart(const std::string& levelText) override { m_Handler.LevelStart(levelText); }
  void LevelComplete(int score, const std::string& levelText) override;
  void LevelFailed(int score, const std::string& levelText) override;
  void OnLevelChunks(const std::vector<std::string>& chunkNames) override {
    m_NextChunkNames = chunkNames;
  }
  void OnGameStart(const std::string& levelText, std::optional<game::GameMode> mode,
                   int chunkCount) override;
  void OnGameFinished(level::EndGameReason reason, int score,
                      bool isPlayerReceivingRewards) override;
  void OnChunkStarted() override;
  void OnChunkFinished() override;

  const std::optional<GameTrackingData>& Data() const { return m_Data; }
  static TrackingGameMode Translate(std::optional<game::GameMode> mode);

 private:
  void ChunkEvent(const char* eventName);
  ContextProperties StartContext() const;
  std::string PowerUpText(const PowerUpAmounts& amounts) const;

  TrackingManager& m_Tracking;
  TarvikEventHandler& m_Handler;
  GameplayTrackingSources m_Sources;
  std::vector<std::string> m_NextChunkNames;
  std::optional<GameTrackingData> m_Data;
  // The chunk played when the last level ended, for the failure event after it.
  std::optional<std::string> m_LastChunk;
  const TrazSDKInstance* m_Glue = nullptr;
};

}  // namespace platform
