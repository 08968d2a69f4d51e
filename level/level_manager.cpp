/*
 * Picks the chunk list for the next level by going through the possible sources in order and
 * returning at the first that applies. Only the last source, the progression level, touches the
 * chunk history: it draws against the history, trims it, appends the new links and saves the names
 * to the preferences. The constructor restores that history, matching the saved names against the
 * level data it was given.
 */
#include "level/level_manager.h"

#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

#include "engine/json/json.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "game/progress/i_progression_manager.h"
#include "level/i_true_pvp_manager.h"
#include "level/progression/bonus_level_manager.h"
#include "level/progression/exotic_level_manager.h"

namespace level {

// The config is held by reference and must outlive the manager, while its level data is copied, so
// SetLevelDatas can replace the copy without changing the config.
LevelManager::LevelManager(const LevelManagerConfig& config,
                           IBonusLevelManager& bonusLevelManager,
                           game::IProgressionManager& progressionManager, ITruePvpManager& pvpManager,
                           ExoticLevels exoticLevels, engine::prefs::IPlayerPrefs& prefs,
                           foundation::IRandomSource& random)
    : m_Config(config),
      m_LevelDatas(config.m_LevelDatas),
      m_BonusLevelManager(bonusLevelManager),
      m_ProgressionManager(progressionManager),
      m_PvpManager(pvpManager),
      m_ExoticLevels(std::move(exoticLevels)),
      m_Prefs(prefs),
      m_Random(random) {
  LoadLastSpawnedChunks();
}

void LevelManager::SetLevelDatas(LevelDatas levelDatas) { m_LevelDatas = std::move(levelDatas); }

ProgressionSequenceMode LevelManager::GetSequenceMode() const {
  // Without level data there is no progression level; Random is the neutral answer.
  if (!m_LevelDatas) return ProgressionSequenceMode::Random;
  int indexInSequence = 0;
  // Looks at the progression index alone, so the answer is the same when CreateLevelConfig would
  // take its chunks from another source.
  const ProgressionSequence* sequence =
      m_LevelDatas->FindSequence(m_ProgressionManager.ProgressionIndex(), indexInSequence);
  return sequence ? sequence->m_Mode : ProgressionSequenceMode::Random;
}

GameplayLevelConfig LevelManager::CreateLevelConfig() {
  GameplayLevelConfig level;
  if (!m_NextChunks.empty()) {
    // The exchange empties the pick as it is read, which makes it count for one level only.
    level.LevelChunks = std::exchange(m_NextChunks, {});
    return level;
  }
  if (m_Config.m_UseDebugChunks) {
    level.LevelChunks = m_Config.m_DebugChunkLinks;
    return level;
  }
  const TruePvpGameplayAttackData* attack = m_PvpManager.GameplayAttackData();
  // A random battle does not use the attack's chunks and goes on to the sources below.
  if (m_PvpManager.IsFeatureEnabled() && attack &&
      attack->AttackType != TruePvpAttackType::RandomBattle) {
    level.LevelChunks = m_PvpManager.GetAttackChunks();
    return level;
  }
  if (m_BonusLevelManager.BonusLevelFlag()) {
    level.LevelChunks = m_BonusLevelManager.GetBonusLevelDesignChunks();
    level.IsBonusLevel = true;
    return level;
  }
  // Both the function itself and its result may be empty.
  const ExoticLevelManager* exotic = m_ExoticLevels ? m_ExoticLevels() : nullptr;
  if (exotic && exotic->IsExoticLevel()) {
    level.LevelChunks = exotic->GetExoticLevelDesignChunks();
    return level;
  }
  level.LevelChunks = CreateProgressionLevel();
  return level;
}

std::vector<ChunkLink>& LevelManager::History() {
  if (!m_HistoryCreated) {
    m_HistoryCreated = true;
    // Trimming comes before appending, so the list can grow past the maximum by a level's chunks;
    // the doubled reserve leaves room for that. A negative maximum reserves nothing.
    m_LastSpawnedChunks.reserve(
        static_cast<std::size_t>(std::max(0, m_Config.m_MaxLastSpawnedChunksCount)) * 2);
  }
  return m_LastSpawnedChunks;
}

std::vector<ChunkLink> LevelManager::CreateProgressionLevel() {
  if (!m_LevelDatas) {
    engine::log::Error("LevelManager has no usable level data: no progression level is made");
    return {};
  }
  std::vector<ChunkLink> chunks;
  try {
    // The draw gets the history before it is trimmed, so links about to be dropped still count as
    // recent for this level. If it throws, the history and its saved copy stay as they were.
    chunks = m_LevelDatas->GetLevelChunks(m_ProgressionManager.ProgressionIndex(), &History(),
                                          m_Random);
  } catch (const std::out_of_range&) {
    // Logged where it happened; the level is simply not produced.
    return {};
  }
  TrimHistory();
  std::vector<ChunkLink>& history = History();
  for (const ChunkLink& link : chunks) {
    // A link already in the history keeps its old place and is not moved to the end, so its age
    // counts from when it was first added.
    if (std::find(history.begin(), history.end(), link) == history.end()) history.push_back(link);
  }
  SaveLastSpawnedChunks();
  return chunks;
}

void LevelManager::TrimHistory() {
  std::vector<ChunkLink>& history = History();
  const int size = static_cast<int>(history.size());
  if (size < m_Config.m_MaxLastSpawnedChunksCount || size == 0) return;
  // Has to be tested before the clamp below, which would turn -1 into 0 and remove nothing.
  if (m_Config.m_LastSpawnedChunksClearCount == -1) {
    history.clear();
    return;
  }
  // With 10 links, a clear count of 4 removes 4 and leaves 6; a count of 50 is cut to 9 and leaves
  // 1.
  const int remove = std::clamp(std::min(m_Config.m_LastSpawnedChunksClearCount, size - 1), 0, size);
  history.erase(history.begin(), history.begin() + remove);
}

void LevelManager::LoadLastSpawnedChunks() {
  if (!m_Prefs.HasKey(kLastSpawnedChunksKey)) return;
  const std::string text = m_Prefs.GetString(kLastSpawnedChunksKey);
  // Blank text counts as no record and is not logged as an error.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  std::string error;
  std::optional<nlohmann::json> json = engine::json::TryParse(text, &error);
  const nlohmann::json* names = nullptr;
  // Declared at this level because names may point to it until the names are copied out below.
  const nlohmann::json noNames = nlohmann::json::array();
  if (json && json->is_object()) {
    auto it = json->find("m_Names");
    if (it == json->end()) {
      names = &noNames;  // a record without names is an empty history
    } else if (it->is_array() &&
        std::all_of(it->begin(), it->end(), [](const nlohmann::json& n) { return n.is_string(); })) {
      names = &*it;
    }
  }
  if (!names) {
    engine::log::Error("Preference {} is unreadable ({}): the chunk history starts empty",
                       kLastSpawnedChunksKey, json ? "not a list of chunk names" : error);
    return;
  }
  m_LastSpawnedChunkNames.m_Names = names->get<std::vector<std::string>>();
  // Links are restored only from level data; without it the history stays empty.
  if (m_LastSpawnedChunkNames.m_Names.empty() || !m_LevelDatas) return;
  const std::unordered_set<std::string> saved(m_LastSpawnedChunkNames.m_Names.begin(),
                                              m_LastSpawnedChunkNames.m_Names.end());
  std::vector<ChunkLink>& history = History();
  for (const ChunkLink& link : m_LevelDatas->GetAllChunks()) {
    if (saved.contains(link.m_Name)) history.push_back(link);
  }
}

void LevelManager::SaveLastSpawnedChunks() {
  // The name list is rebuilt from the links on each save, so saved names that matched no link
  // disappear with the first save.
  m_LastSpawnedChunkNames.m_Names.clear();
  for (const ChunkLink& link : m_LastSpawnedChunks) {
    m_LastSpawnedChunkNames.m_Names.push_back(link.m_Name);
  }
  nlohmann::json record = nlohmann::json::object();
  record["m_Names"] = m_LastSpawnedChunkNames.m_Names;
  m_Prefs.SetString(kLastSpawnedChunksKey, engine::json::Dump(record));
}

}  // namespace level
