#include "level/progression/bonus_level_manager.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/utils/random_source.h"

namespace level {

std::vector<ChunkLink> BonusLevelConfiguration::GenerateBonusLevel(
    foundation::IRandomSource& random) const {
  std::vector<ChunkLink> chunks;
  if (m_BonusLevelChunkLinks.empty()) {
    engine::log::Error("BonusLevelConfiguration has no bonus chunk links");
    return chunks;
  }
  const int count = static_cast<int>(m_BonusLevelChunkLinks.size());
  for (int i = 0; i < m_BonusLevelChunkCount; ++i) {
    chunks.push_back(m_BonusLevelChunkLinks[static_cast<std::size_t>(random.Range(0, count))]);
  }
  return chunks;
}

bool BonusLevelManager::BonusLevelFlag() const {
  return m_Prefs.GetInt(kBonusLevelKey, 0) != 0;
}

void BonusLevelManager::SetBonusLevelFlag(bool value) {
  m_Prefs.SetInt(kBonusLevelKey, value ? 1 : 0);
}

std::vector<ChunkLink> BonusLevelManager::GetBonusLevelDesignChunks() {
  return m_Config.GenerateBonusLevel(m_Random);
}

void BonusLevelManager::ResetBonusLevelFlag() {
  if (BonusLevelFlag()) m_Prefs.SetInt(kBonusLevelKey, 0);
}

}  // namespace level
