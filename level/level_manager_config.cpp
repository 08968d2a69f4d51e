/*
 * Reads the level manager's settings from a JSON asset, then loads the level data they name. A
 * fault in one field is logged and leaves the other fields in use, and an asset that cannot be
 * loaded gives the coded defaults, so Load returns a config in each of these cases.
 */
#include "level/level_manager_config.h"

#include "engine/json/json.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"

namespace level {

LevelManagerConfig LevelManagerConfig::FromJson(const nlohmann::json& json) {
  LevelManagerConfig config;
  if (!json.is_object()) {
    engine::log::Error("{} is not a JSON object: coded defaults are used", kAssetName);
    return config;
  }
  auto warn = [](const char* field) {
    engine::log::Error("{}: field {} is unreadable and keeps its default", kAssetName, field);
  };
  if (auto it = json.find("m_LevelDatas"); it != json.end()) {
    if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
      config.m_LevelDatasName = it->get<std::string>();
    } else {
      warn("m_LevelDatas");
    }
  }
  // The value already in the config is passed as the fallback, which keeps the default in one
  // place, the member itself.
  config.m_MaxLastSpawnedChunksCount = engine::json::ReadInt(
      json, "m_MaxLastSpawnedChunksCount", config.m_MaxLastSpawnedChunksCount, kAssetName);
  config.m_LastSpawnedChunksClearCount = engine::json::ReadInt(
      json, "m_LastSpawnedChunksClearCount", config.m_LastSpawnedChunksClearCount, kAssetName);
  if (auto it = json.find("m_UseDebugChunks"); it != json.end()) {
    if (it->is_boolean()) {
      config.m_UseDebugChunks = it->get<bool>();
    } else {
      warn("m_UseDebugChunks");
    }
  }
  if (auto it = json.find("m_DebugChunkLinks"); it != json.end()) {
    if (it->is_array()) {
      for (const nlohmann::json& link : *it) {
        if (link.is_string() && !link.get_ref<const std::string&>().empty()) {
          config.m_DebugChunkLinks.push_back(ChunkLink{link.get<std::string>()});
        } else {
          // Only the bad entry is left out; the links before and after it are still added.
          warn("m_DebugChunkLinks");
        }
      }
    } else {
      warn("m_DebugChunkLinks");
    }
  }
  return config;
}

LevelManagerConfig LevelManagerConfig::Load(const foundation::AssetLoader& assets) {
  std::optional<nlohmann::json> json = assets.Load(kAssetName);
  LevelManagerConfig config;
  if (json) {
    config = FromJson(*json);
  } else {
    engine::log::Error("{} cannot be loaded: coded defaults are used", kAssetName);
  }
  // Must follow the parsing, which may change the name. The result is empty when the data is
  // missing or refused, and LevelManager then makes no progression level until it is given some.
  config.m_LevelDatas = LevelDatas::Load(assets, config.m_LevelDatasName);
  if (config.m_UseDebugChunks) {
    for (const ChunkLink& link : config.m_DebugChunkLinks) {
      // A missing chunk is only reported; its link stays in the list. The check is skipped while
      // the debug list is switched off.
      if (!assets.Exists(link.m_Name)) {
        engine::log::Error("{}: debug chunk '{}' is no chunk asset", kAssetName, link.m_Name);
      }
    }
  }
  return config;
}

}  // namespace level
