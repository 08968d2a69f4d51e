/*
 * Turns one level's play into analytics events. OnGameStart copies the level's facts into a single
 * record, chunk events read and advance that record, and OnGameFinished completes it, sends the
 * end event and discards it. Typed and custom events pass through TrackingManager to QuorinZemba,
 * while TarvikEventHandler sends its own events there for one provider and keeps its counters in
 * the preferences. Chunk names must arrive before OnGameStart, and OnGameFinished must run before
 * LevelFailed, which reports the chunk that OnGameFinished remembered.
 */
#include "platform/analytics/gameplay_tracking.h"

#include <fmt/format.h>

#include "engine/json/json.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "platform/channel/traz_sdk.h"
#include "platform/quorin_zemba.h"

namespace platform {

namespace {

// Calling an empty std::function throws, so each optional lookup goes through here. An unset one
// gives the fallback, by default T{}: 0 for a number, "" for a string, nullopt for an optional.
template <class T>
T Read(const std::function<T()>& source, T fallback = T{}) {
  return source ? source() : fallback;
}

// No attack and the text "None" both mean none without an error. An unknown name is logged and
// also becomes none, so the event is still sent.
TrackingPvpAttackType TranslateAttack(const std::optional<std::string>& type) {
  if (!type || *type == "None") return TrackingPvpAttackType::none;
  if (*type == "RandomBattle") return TrackingPvpAttackType::random;
  if (*type == "DirectAttack") return TrackingPvpAttackType::direct;
  if (*type == "Revenge") return TrackingPvpAttackType::revenge;
  if (*type == "CounterAttack") return TrackingPvpAttackType::counter;
  engine::log::Error("Argument out of range: AttackType {}", *type);
  return TrackingPvpAttackType::none;
}

TrackingPvpAttackResult TranslateResult(const std::optional<std::string>& result) {
  // A retreat is reported like a missing result, so the two can't be told apart in the event.
  if (!result || *result == "RETREATED") return TrackingPvpAttackResult::None;
  if (*result == "SUCCESSFUL") return TrackingPvpAttackResult::Success;
  if (*result == "DEFENDED_WITH_SHIELD") return TrackingPvpAttackResult::Defended;
  if (*result == "FAILED") return TrackingPvpAttackResult::Failed;
  engine::log::Error("Argument out of range: AttackType {}", *result);
  return TrackingPvpAttackResult::None;
}

}  // namespace

// --- TrackingManager ---------------------------------------------------------------------

const std::vector<AnalyticsProvider>& TrackingManager::DefaultProviders() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid for
  // callers.
  static const std::vector<AnalyticsProvider> kProviders = {AnalyticsProvider::Publisher,
                                                            AnalyticsProvider::GameAnalytics};
  return kProviders;
}

void TrackingManager::TrackCustomEvent(const std::string& eventName,
                                       const std::map<std::string, std::string>& properties) {
  // Starting from an object makes an empty map arrive as {} instead of null. The call below picks
  // the ContextProperties overload because of the argument's type, so it doesn't recurse.
  ContextProperties context = ContextProperties::object();
  for (const auto& [key, value] : properties) context[key] = value;
  TrackCustomEvent(eventName, context);
}

void TrackingManager::TrackCustomEvent(const std::string& eventName,
                                       const ContextProperties& properties) {
  m_Quorin.TrackCustomEvent(eventName, ContextProperties(nullptr), std::nullopt,
                            DefaultProviders(), properties);
}

void TrackingManager::OnGameStarted(const GameStartedParameters& parameters) {
  m_Quorin.OnGameStarted(parameters);
}

void TrackingManager::OnGameFinished(const GameFinishedParameters& parameters) {
  m_Quorin.OnGameFinished(parameters);
}

// --- GameTrackingData --------------------------------------------------------------------

int GameTrackingData::RivalShieldTrackingStatus() const {
  // LevelCompleted stays false until OnGameFinished sets it, so the status must be read after
  // that. -1 keeps "no obstacle" apart from 0, an obstacle that was there without a shield.
  if (!DioramaObstacleShielded || !LevelCompleted) return -1;
  return *DioramaObstacleShielded ? 1 : 0;
}

// --- TarvikEventHandler ------------------------------------------------------------------

int TarvikEventHandler::CurrentAttempts() const { return m_Prefs.GetInt(ATTEMPTS_KEY, 0); }

void TarvikEventHandler::TrackCustomGameAnalyticsEvent(const std::string& eventName) {
  m_Quorin.TrackCustomEvent(eventName, ContextProperties(nullptr), std::nullopt,
                            {AnalyticsProvider::GameAnalytics}, ContextProperties(nullptr));
}

// Counts the attempt before anything can fail, so the first try after a win runs with a count of
// 1. FirstFail moves from 0 (no first failure yet) to 1 in LevelFailed and to 2 here. Nothing in
// this class sets it back, so "TryAfterFirstFail" goes out once per preference store.
void TarvikEventHandler::LevelStart(const std::string&) {
  m_Prefs.SetInt(ATTEMPTS_KEY, CurrentAttempts() + 1);
  if (m_Prefs.GetInt(FIRST_FAIL_KEY, 0) == 1) {
    TrackCustomGameAnalyticsEvent("TryAfterFirstFail");
    m_Prefs.SetInt(FIRST_FAIL_KEY, 2);
  }
  m_Prefs.Save();
}

void TarvikEventHandler::LevelComplete(int, const std::string& playerLevel, bool isBonusLevel) {
  if (isBonusLevel) TrackCustomGameAnalyticsEvent("BonusLevel:" + playerLevel);
  // A win clears the count, so the next LevelStart brings it to 1 again.
  m_Prefs.SetInt(ATTEMPTS_KEY, 0);
  m_Prefs.Save();
}

void TarvikEventHandler::LevelFailed(int, const std::string&,
                                     const std::optional<std::string>& chunkTemplate) {
  if (chunkTemplate) TrackCustomGameAnalyticsEvent("PlayerKilled:" + *chunkTemplate);
  // Only a failure on the first attempt counts. Starting at 0, LevelStart makes the count 1 and a
  // failure now sends "FirstFail". Had the player won instead, a later level's first attempt could
  // still qualify, but a second attempt with count 2 can't.
  if (CurrentAttempts() <= 1 && m_Prefs.GetInt(FIRST_FAIL_KEY, 0) == 0) {
    m_Prefs.SetInt(FIRST_FAIL_KEY, 1);
    m_Prefs.Save();
    TrackCustomGameAnalyticsEvent("FirstFail");
  }
}

// Sends two events for one upgrade, one by step and one by player level. Zero padding makes the
// names sort in number order: step 7 ends in "0007" and level 12 in "012". Longer numbers are
// written in full, not cut.
void TarvikEventHandler::OnIncremented(const std::string& key, int step, int playerLevel) {
  TrackCustomGameAnalyticsEvent(fmt::format("IncrementationV2:Steps:{}:{:04d}", key, step));
  TrackCustomGameAnalyticsEvent(
      fmt::format("IncrementationV2:GameLevels:{}:{:03d}", key, playerLevel));
}

// --- GameplayTracking --------------------------------------------------------------------

TrackingGameMode GameplayTracking::Translate(std::optional<game::GameMode> mode) {
  // The switch has no default, so a value outside the five modes drops through to the error below,
  // as a missing mode does. Both are then reported as normal.
  if (mode) {
    switch (*mode) {
      case game::GameMode::Normal: return TrackingGameMode::normal;
      case game::GameMode::Multifaction: return TrackingGameMode::multifaction;
      case game::GameMode::Bonus: return TrackingGameMode::bonus;
      case game::GameMode::Boss: return TrackingGameMode::boss;
      case game::GameMode::AI: return TrackingGameMode::real_time_battle;
    }
  }
  engine::log::Error("Argument out of range: gameMode {}",
                     mode ? std::to_string(static_cast<int>(*mode)) : std::string("none"));
  return TrackingGameMode::normal;
}

// Always writes all four counts in a fixed order, zeros included. One Gate gives
// "doublecannon:0,10xbooster:1,doublefirerate:0,supercharge:0".
std::string GameplayTracking::PowerUpText(const PowerUpAmounts& a) const {
  return fmt::format("doublecannon:{},10xbooster:{},doublefirerate:{},supercharge:{}",
                     a.DoubleShoot, a.Gate, a.FireRate, a.FasterFever);
}

// Needs m_Data to be set, as it dereferences it unchecked. Both the start and the end event call
// it. Most values come from the record, but the power-ups and the speed level are looked up on
// each call, so the end event can show other amounts than the start event.
ContextProperties GameplayTracking::StartContext() const {
  const GameTrackingData& d = *m_Data;
  ContextProperties c = ContextProperties::object();
  c["attack_type"] = ToString(d.PvpAttackType);
  c["chunks_number"] = static_cast<int>(d.ChunkNames.size());
  static const char* kOrdinals[] = {"first", "second", "third"};
  // Only the first three names are sent, while chunks_number counts them all: five chunks give 5
  // and three name keys.
  for (std::size_t i = 0; i < d.ChunkNames.size() && i < 3; ++i) {
    c[std::string("chunk_") + kOrdinals[i]] = d.ChunkNames[i];
  }
  c["level_difficulty_multiplier"] = engine::json::FloatNumber(d.FlowDifficultyMultiplier);
  c["diorama_index"] = d.DioramaIndex;
  c["diorama_type"] = d.DioramaType;
  // it.key() needs an object, which OnGameStart guarantees. A card key equal to one written above
  // replaces its value, and the two keys written below would replace a card's.
  for (auto it = d.ArmorySelectedCards.begin(); it != d.ArmorySelectedCards.end(); ++it) {
    c[it.key()] = it.value();
  }
  c["inventory_items"] = PowerUpText(Read(m_Sources.powerUps));
  c["cannon_speed_boost_level"] = Read(m_Sources.chargeSpeedLevel);
  return c;
}

void GameplayTracking::OnGameStart(const std::string& levelText,
                                   std::optional<game::GameMode> mode, int chunkCount) {
  GameTrackingData d;
  d.Level = levelText;
  d.GameMode = Translate(mode);
  // Takes the names left by OnLevelChunks. The clear() matters because a moved-from vector has no
  // promised content, and it keeps these names from being reused by a later level that brings
  // none. With no names and chunkCount 3, the record gets three empty names, so chunks_number is
  // still 3.
  d.ChunkNames = std::move(m_NextChunkNames);
  m_NextChunkNames.clear();
  // Without names from the level, the count still holds.
  if (d.ChunkNames.empty() && chunkCount > 0) d.ChunkNames.resize(chunkCount);
  d.DioramaObstacleShielded = Read(m_Sources.baseObstacleShielded);
  d.PvpAttackType = TranslateAttack(Read(m_Sources.attackType));
  d.FlowDifficultyMultiplier = Read(m_Sources.flowMultiplier);
  d.DioramaIndex = Read(m_Sources.dioramaIndex);
  d.DioramaType = Read(m_Sources.dioramaType);
  if (m_Sources.selectedCards) d.ArmorySelectedCards = m_Sources.selectedCards();
  if (!d.ArmorySelectedCards.is_object()) d.ArmorySelectedCards = ContextProperties::object();
  // Must come before StartContext, which reads m_Data. It also replaces a record left by a level
  // that never finished, which puts FinishedChunks back to 0.
  m_Data = std::move(d);

  GameStartedParameters p;
  p.level = m_Data->Level;
  p.gameMode = m_Data->GameMode;
  p.eventContextProperties = StartContext();
  m_Tracking.OnGameStarted(p);
}

void GameplayTracking::ChunkEvent(const char* eventName) {
  if (!m_Data) {
    engine::log::Warning("Chunk event {} before the level's start: not sent", eventName);
    return;
  }
  const GameTrackingData& d = *m_Data;
  ContextProperties p = ContextProperties::object();
  // The count of finished chunks is also the index of the one being played: with 1 finished,
  // ChunkNames[1]. Past the end of the list the name is sent empty.
  const auto index = static_cast<std::size_t>(d.FinishedChunks);
  p["chunk_name"] = index < d.ChunkNames.size() ? d.ChunkNames[index] : std::string();
  p["level"] = d.Level;
  p["diorama_index"] = d.DioramaIndex;
  p["diorama_type"] = d.DioramaType;
  m_Tracking.TrackCustomEvent(eventName, p);
}

void GameplayTracking::OnChunkStarted() {
  ChunkEvent("chunk_started");
  // Set on every chunk start, even when the event was dropped for want of a record. Get() may give
  // null, and then nothing is timed.
  if (TrazSDK* glue = m_Glue ? m_Glue->instance.Get() : nullptr) glue->GameStart = true;
}

void GameplayTracking::OnChunkFinished() {
  // The event goes first, so it names the same chunk as its "chunk_started". Counting first would
  // name the next one.
  ChunkEvent("chunk_finished");
  if (m_Data) ++m_Data->FinishedChunks;
}

void GameplayTracking::OnGameFinished(level::EndGameReason reason, int score,
                                      bool isPlayerReceivingRewards) {
  if (!m_Data) {
    engine::log::Warning("Game end before the level's start: not sent");
    return;
  }
  GameTrackingData& d = *m_Data;
  // Stays empty for a win and for any reason other than Fail and GoHome. The status field carries
  // the win.
  std::optional<TrackingGameEndReason> endReason;
  if (reason == level::EndGameReason::Fail) endReason = TrackingGameEndReason::lost;
  if (reason == level::EndGameReason::GoHome) endReason = TrackingGameEndReason::quit;
  d.LevelCompleted = reason == level::EndGameReason::Success;
  // Without rewards the lookups are not asked and the amounts stay 0 in the event.
  if (isPlayerReceivingRewards) {
    d.RewardedCoins = Read(m_Sources.rewardCoins);
    d.RewardedBricks = Read(m_Sources.rewardBricks);
    d.RewardedShields = Read(m_Sources.rewardShields);
    d.RewardedBoosterPacks = Read(m_Sources.rewardBoosterPacks);
  }
  d.MaxNumberOfConcurrentMobs = Read(m_Sources.maxConcurrentMobs);
  d.PvpAttackResult = TranslateResult(Read(m_Sources.attackResult));
  // A quit overrides whatever result the lookup gave.
  if (reason == level::EndGameReason::GoHome) d.PvpAttackResult = TrackingPvpAttackResult::None;
  const std::optional<int> emoji = Read(m_Sources.selectedEmoji);
  d.SelectedEmoji = emoji ? std::to_string(*emoji) : std::string();

  ContextProperties c = StartContext();
  c["game_mode"] = ToString(d.GameMode);
  c["attack_outcome"] = ToString(d.PvpAttackResult);
  c["emoji_used"] = d.SelectedEmoji;
  c["chunks_finished"] = d.FinishedChunks;
  c["reward_coins"] = d.RewardedCoins;
  c["reward_bricks"] = d.RewardedBricks;
  c["reward_shields"] = d.RewardedShields;
  c["reward_boosterpacks"] = d.RewardedBoosterPacks;
  c["mobs_max_number"] = d.MaxNumberOfConcurrentMobs;
  c["is_base_shielded"] = d.RivalShieldTrackingStatus();
  const std::optional<std::string> last = Read(m_Sources.lastPowerUpUsed);
  // An empty optional equals none of these texts, so with no power-up used all counts stay 0.
  // Otherwise one of them is 1, which marks the kind and not how often it was used.
  PowerUpAmounts used;
  if (last == "DoubleShoot") used.DoubleShoot = 1;
  if (last == "Gate") used.Gate = 1;
  if (last == "FireRate") used.FireRate = 1;
  if (last == "FasterFever") used.FasterFever = 1;
  c["boosters_used"] = PowerUpText(used);

  GameFinishedParameters p;
  p.level = d.Level;
  p.score = score;
  p.gameEndReason = endReason;
  p.status = d.LevelCompleted;
  p.egpsUsed = d.EgpUsed;
  p.egpsRvUsed = d.EgpRvUsed;
  p.eventContextProperties = std::move(c);
  // Picks the chunk that was under way. It is none when all chunks were finished (index equals
  // size) or the name is only an empty placeholder, and LevelFailed then sends no "PlayerKilled"
  // event.
  const auto index = static_cast<std::size_t>(d.FinishedChunks);
  m_LastChunk = index < d.ChunkNames.size() && !d.ChunkNames[index].empty()
                    ? std::optional<std::string>(d.ChunkNames[index])
                    : std::nullopt;
  m_Tracking.OnGameFinished(p);
  // d refers into m_Data, so nothing may use it after this. Chunk events or a second game end that
  // come later find no record and are dropped with a warning.
  m_Data.reset();
  // A won or lost level stops the timer when its result panel shows; a quit stops it here.
  if (TrazSDK* glue = m_Glue ? m_Glue->instance.Get() : nullptr) {
    if (reason != level::EndGameReason::Success && reason != level::EndGameReason::Fail) {
      glue->StopGame("ReturnHome");
    }
  }
}

void GameplayTracking::LevelComplete(int score, const std::string& levelText) {
  // rfind with position 0 only tests the start of the text, so "BONUS:4" is a bonus level and "4
  // BONUS:" isn't.
  m_Handler.LevelComplete(score, levelText, levelText.rfind("BONUS:", 0) == 0);
}

void GameplayTracking::LevelFailed(int score, const std::string& levelText) {
  m_Handler.LevelFailed(score, levelText, m_LastChunk);
}

}  // namespace platform
