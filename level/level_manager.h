#pragma once
// Chooses the chunks of the next level, first match wins: the chunks picked for the next level
// alone (the cheats menu's levels), the developer list of the config, the chunks of a running
// PvP attack, a bonus level, an exotic level, else a progression level from
// the level data.
//
// Progression levels keep a history of recent chunks (oldest first) so that Random sequences
// do not repeat chunks too soon. Once it holds m_MaxLastSpawnedChunksCount links it is trimmed
// before the next level is added: the oldest m_LastSpawnedChunksClearCount go (at least one link
// survives), or all of them with a clear count of -1. The history is kept in the preference
// "LastSpawnedChunks" as {"m_Names":[...]}, and read back in level-data order; names the level
// data no longer holds are dropped, and unreadable text gives an empty history (logged).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "level/chunk_link.h"
#include "level/i_level_manager.h"
#include "level/level_datas.h"
#include "level/level_manager_config.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IRandomSource;
}

namespace game {
class IProgressionManager;
}  // namespace game

namespace level {
class ExoticLevelManager;
class IBonusLevelManager;
class ITruePvpManager;

class LevelManager final : public ILevelManager {
 public:
  static constexpr const char* kLastSpawnedChunksKey = "LastSpawnedChunks";

  // The exotic-level rules of the current scene, or null while there are none.
  using ExoticLevels = std::function<const ExoticLevelManager*()>;

  struct LastSpawnedChunkNames {
    std::vector<std::string> m_Names;
  };

  LevelManager(const LevelManagerConfig& config, IBonusLevelManager& bonusLevelManager,
               game::IProgressionManager& progressionManager, ITruePvpManager& pvpManager,
               ExoticLevels exoticLevels, engine::prefs::IPlayerPrefs& prefs,
               foundation::IRandomSource& random);

  void SetLevelDatas(LevelDatas levelDatas) override;
  ProgressionSequenceMode GetSequenceMode() const override;
  GameplayLevelConfig CreateLevelConfig() override;

  // The next level is made of these chunks, once; the level after it is chosen as usual. Empty:
  // nothing picked.
  void PlayChunksNext(std::vector<ChunkLink> chunks) { m_NextChunks = std::move(chunks); }
  const std::vector<ChunkLink>& ChunksPickedForNext() const { return m_NextChunks; }

  const std::optional<LevelDatas>& GetLevelDatas() const { return m_LevelDatas; }
  const std::vector<ChunkLink>& LastSpawnedChunks() const { return m_LastSpawnedChunks; }

 private:
  std::vector<ChunkLink> CreateProgressionLevel();
  void TrimHistory();
  void LoadLastSpawnedChunks();
  void SaveLastSpawnedChunks();
  std::vector<ChunkLink>& History();

  const LevelManagerConfig& m_Config;
  std::optional<LevelDatas> m_LevelDatas;
  IBonusLevelManager& m_BonusLevelManager;
  game::IProgressionManager& m_ProgressionManager;
  ITruePvpManager& m_PvpManager;
  ExoticLevels m_ExoticLevels;
  engine::prefs::IPlayerPrefs& m_Prefs;
  foundation::IRandomSource& m_Random;
  std::vector<ChunkLink> m_LastSpawnedChunks;
  bool m_HistoryCreated = false;
  LastSpawnedChunkNames m_LastSpawnedChunkNames;
  std::vector<ChunkLink> m_NextChunks;
};

}  // namespace level
