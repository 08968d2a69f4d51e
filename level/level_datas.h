#pragma once
// The progression level data: sequences in play order, each covering m_NumLevels levels; the
// last one goes on for ever.
//
// Asset format (a JSON asset loaded by name through foundation::AssetLoader). Categories are
// written inline in their sequence, and a chunk link is the chunk template's resource name:
//
//   {
//     "m_Sequences": [
//       { "m_NumLevels": 3, "m_Mode": "Linear",
//         "m_Categories": [ { "m_ChunkLinks": ["LD_Plain_01", "LD_Plain_02"] },
//                           { "m_ChunkLinks": ["LD_Boss_01"] } ] },
//       { "m_NumLevels": 10, "m_Mode": "Random", "m_Categories": [ ... ] }
//     ]
//   }
//
// "m_Mode" is "Random", "Linear" or "LinearNoSkip" (or the stored numbers 0, 1, 2).
// Level data is checked whole when it loads, so that play never meets a broken one: it needs at
// least one sequence; every sequence covers at least one level and has at least one category;
// every category has links; every link names a chunk asset that exists. Broken data is refused
// with an error naming the asset and what is wrong; the caller keeps the level data it had.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/chunk_link.h"
#include "level/progression_sequence.h"

namespace foundation {
class AssetLoader;
class IRandomSource;
}  // namespace foundation

namespace level {

// Remote item: the asset name of the level data to play (an A/B test switches it).
struct LevelDatasConfig {
  static constexpr const char* kItemName = "LevelDatasConfig";
  std::string levelDatasName = "LevelDatas_FixedProgression";
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(LevelDatasConfig, levelDatasName)
};

struct LevelDatas {
  // Whether a chunk template of that resource name exists.
  using ChunkExists = std::function<bool(const std::string&)>;

  std::string m_Name;  // the asset name it was loaded from
  std::vector<ProgressionSequence> m_Sequences;

  // The asset of that name from the loader, checked (chunks are looked up in the same loader);
  // none, with a logged error, when it is missing or broken.
  static std::optional<LevelDatas> Load(const foundation::AssetLoader& assets,
                                        const std::string& name);
  // The same from parsed JSON.
  static std::optional<LevelDatas> FromJson(const nlohmann::json& json, const std::string& name,
                                            const ChunkExists& chunkExists);

  // The sequence holding progressionIndex and the index within it; past the end, the last
  // sequence with an index that keeps counting. Null only when there is no sequence.
  const ProgressionSequence* FindSequence(int progressionIndex, int& indexInSequence) const;
  // The chunks of that progression level. Throws std::out_of_range (logged) for a mode that is
  // none of the three.
  std::vector<ChunkLink> GetLevelChunks(int progressionIndex,
                                        const std::vector<ChunkLink>* chunksToSkip,
                                        foundation::IRandomSource& random) const;
  // Every distinct link, in order of first appearance.
  std::vector<ChunkLink> GetAllChunks() const;
};

}  // namespace level
