/*
 * Reads the bonus level settings, draws the chunks of a bonus level, and keeps the flag for a due
 * bonus level in the preferences. The manager holds references to the preferences, settings and
 * random source, so these must outlive it.
 */
#include "level/progression/bonus_level_manager.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/config/config_field.h"
#include "foundation/utils/random_source.h"

namespace level {

BonusLevelConfiguration BonusLevelConfiguration::FromJson(const nlohmann::json& json) {
  BonusLevelConfiguration config;
  if (!json.is_object()) {
    engine::log::Error("BonusLevelConfiguration: the asset is not an object; defaults kept");
    return config;
  }
  constexpr std::string_view kAsset = "BonusLevelConfiguration";
  foundation::ReadConfigField(json, "m_BonusLevelDuration", config.m_BonusLevelDuration, kAsset, 0);
  foundation::ReadConfigField(json, "m_BonusLevelChunkCount", config.m_BonusLevelChunkCount, kAsset, 0);
  // Clamped after the read; with a count of 0 the loop in GenerateBonusLevel would add no chunk.
  if (config.m_BonusLevelChunkCount < 1) config.m_BonusLevelChunkCount = 1;
  // A missing list is not logged here; GenerateBonusLevel reports it when a level is asked for.
  if (auto links = json.find("m_BonusLevelChunkLinks"); links != json.end() && links->is_array()) {
    for (const auto& link : *links) {
      if (link.is_string() && !link.get<std::string>().empty()) {
        config.m_BonusLevelChunkLinks.push_back(ChunkLink{link.get<std::string>()});
      } else {
        engine::log::Error("BonusLevelConfiguration: a chunk link is not a chunk name; left out");
      }
    }
  }
  return config;
}

std::vector<ChunkLink> BonusLevelConfiguration::GenerateBonusLevel(
    foundation::IRandomSource& random) const {
  std::vector<ChunkLink> chunks;
  // Must precede the draw: with no links, Range(0, 0) has no valid index to give.
  if (m_BonusLevelChunkLinks.empty()) {
    engine::log::Error("BonusLevelConfiguration has no bonus chunk links");
    return chunks;
  }
  const int count = static_cast<int>(m_BonusLevelChunkLinks.size());
  for (int i = 0; i < m_BonusLevelChunkCount; ++i) {
    // The result is used unchecked, so it must stay below count: with 3 links, 0 to 2.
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
  // Writes the preference just when the flag is set.
  if (BonusLevelFlag()) m_Prefs.SetInt(kBonusLevelKey, 0);
}

}  // namespace level
