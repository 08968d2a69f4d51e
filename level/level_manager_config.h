#pragma once
// Designer settings of level selection, from the asset "LevelManagerConfig":
//
//   { "m_LevelDatas": "LevelDatas_FixedProgression", "m_MaxLastSpawnedChunksCount": 30,
//     "m_LastSpawnedChunksClearCount": 6, "m_UseDebugChunks": false, "m_DebugChunkLinks": [] }
//
// "m_LevelDatas" names the default level data asset; it is loaded (and checked) with the
// config. Fields left out keep the coded defaults below. A missing or unreadable config is
// logged and the coded defaults are used; level data that does not load is logged and left
// empty, and selection then produces no progression level rather than a broken one.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/chunk_link.h"
#include "level/level_datas.h"

namespace foundation {
class AssetLoader;
}

namespace level {

struct LevelManagerConfig {
  static constexpr const char* kAssetName = "LevelManagerConfig";

  std::string m_LevelDatasName = "LevelDatas_FixedProgression";
  std::optional<LevelDatas> m_LevelDatas;  // the default level data; none when it is broken
  int m_MaxLastSpawnedChunksCount = 30;
  int m_LastSpawnedChunksClearCount = 6;  // -1 empties the whole history
  bool m_UseDebugChunks = false;
  std::vector<ChunkLink> m_DebugChunkLinks;

  // Reads the settings of a parsed asset (fields out of place are logged and keep defaults).
  static LevelManagerConfig FromJson(const nlohmann::json& json);
  // The config asset and its default level data.
  static LevelManagerConfig Load(const foundation::AssetLoader& assets);
};

}  // namespace level
