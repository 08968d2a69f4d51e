/*
 * Parses and checks level data, then answers which chunks belong to a progression level. Loading
 * is all or nothing: the sequences are read one by one, and the first fault drops everything read
 * so far. At play time FindSequence maps a progression index to a sequence and a position in it,
 * and GetLevelChunks hands the choice to that sequence according to its mode. GetAllChunks
 * flattens the same data into a list without repeats.
 */
#include "level/level_datas.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/json/json.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"

namespace level {

namespace {

// Reads one sequence; on a fault returns false with the reason in `error`.
bool ReadSequence(const nlohmann::json& json, std::size_t index,
                  const LevelDatas::ChunkExists& chunkExists, ProgressionSequence& out,
                  std::string& error) {
  const std::string where = "sequence " + std::to_string(index);
  if (!json.is_object()) {
    error = where + " is not an object";
    return false;
  }
  auto numLevels = json.find("m_NumLevels");
  std::optional<std::int32_t> levels;
  if (numLevels != json.end()) levels = engine::json::FitInteger<std::int32_t>(*numLevels);
  // A missing field leaves levels empty and fails here just like 0 does. FindSequence counts on
  // lengths of at least 1: a sequence of 0 levels before the last would be passed over.
  if (!levels || *levels < 1) {
    error = where + " covers no level (m_NumLevels must be a whole number of at least 1)";
    return false;
  }
  out.m_NumLevels = *levels;

  auto mode = json.find("m_Mode");
  std::optional<ProgressionSequenceMode> parsedMode;
  if (mode == json.end()) {
    // A missing mode means Random; only a mode that is present but not understood is an error.
    parsedMode = ProgressionSequenceMode::Random;
  } else if (mode->is_string()) {
    parsedMode = ProgressionSequenceModeFromName(mode->get<std::string>());
  } else if (std::optional<int> number = engine::json::FitInteger<int>(*mode);
             number && *number >= 0 && *number <= 2) {
    // The range test has to come before the cast, which would otherwise let a number such as 7
    // through as a mode that GetLevelChunks answers with an exception.
    parsedMode = static_cast<ProgressionSequenceMode>(*number);
  }
  if (!parsedMode) {
    // Reading mode is valid here, since a missing field was given Random above and cannot reach
    // this branch.
    error = where + " has an unknown mode " + engine::json::Dump(*mode);
    return false;
  }
  out.m_Mode = *parsedMode;

  auto categories = json.find("m_Categories");
  if (categories == json.end() || !categories->is_array() || categories->empty()) {
    error = where + " has no categories";
    return false;
  }
  for (std::size_t c = 0; c < categories->size(); ++c) {
    const nlohmann::json& category = (*categories)[c];
    const std::string at = where + ", category " + std::to_string(c);
    if (!category.is_object()) {
      error = at + " is empty";
      return false;
    }
    auto links = category.find("m_ChunkLinks");
    if (links == category.end() || !links->is_array() || links->empty()) {
      error = at + " has no chunk links";
      return false;
    }
    ChunkCategory read;
    for (const nlohmann::json& link : *links) {
      if (!link.is_string() || link.get_ref<const std::string&>().empty()) {
        error = at + " has a chunk link that is not a name: " + engine::json::Dump(link);
        return false;
      }
      const std::string& name = link.get_ref<const std::string&>();
      if (!chunkExists(name)) {
        error = at + " links chunk '" + name + "', which is no chunk asset";
        return false;
      }
      read.m_ChunkLinks.push_back(ChunkLink{name});
    }
    // Categories go straight into out, so after a later fault it is left partly filled. FromJson
    // drops it in that case.
    out.m_Categories.push_back(std::move(read));
  }
  return true;
}

}  // namespace

std::optional<LevelDatas> LevelDatas::Load(const foundation::AssetLoader& assets,
                                           const std::string& name) {
  std::optional<nlohmann::json> json = assets.Load(name);
  if (!json) {
    engine::log::Error("Level data '{}' cannot be loaded", name);
    return std::nullopt;
  }
  // The lambda holds the loader by reference, which is enough because FromJson calls it only while
  // it runs.
  return FromJson(*json, name,
                  [&assets](const std::string& chunk) { return assets.Exists(chunk); });
}

std::optional<LevelDatas> LevelDatas::FromJson(const nlohmann::json& json,
                                               const std::string& name,
                                               const ChunkExists& chunkExists) {
  auto refuse = [&name](const std::string& why) {
    engine::log::Error("Level data '{}' is refused: {}", name, why);
    return std::nullopt;
  };
  if (!json.is_object()) return refuse("it is not a JSON object");
  auto sequences = json.find("m_Sequences");
  if (sequences == json.end() || !sequences->is_array() || sequences->empty()) {
    return refuse("it has no sequence");
  }
  LevelDatas datas;
  datas.m_Name = name;
  for (std::size_t i = 0; i < sequences->size(); ++i) {
    ProgressionSequence sequence;
    std::string error;
    if (!ReadSequence((*sequences)[i], i, chunkExists, sequence, error)) return refuse(error);
    datas.m_Sequences.push_back(std::move(sequence));
  }
  return datas;
}

// Walks the sequences while before holds the number of levels in those already passed. With
// lengths 3 and 10, index 4 is not below 3, so before becomes 3 and the result is the second
// sequence at 1. Index 20 gives 17 there, which is not below 10, and the fallback returns the
// second sequence at 17.
const ProgressionSequence* LevelDatas::FindSequence(int progressionIndex,
                                                    int& indexInSequence) const {
  indexInSequence = 0;
  if (m_Sequences.empty()) return nullptr;
  // Wider than int because the lengths of several sequences can add up to more than an int holds.
  long long before = 0;
  for (const ProgressionSequence& sequence : m_Sequences) {
    if (progressionIndex - before < sequence.m_NumLevels) {
      indexInSequence = static_cast<int>(progressionIndex - before);
      return &sequence;
    }
    // The last length is left out so that the index past the end still counts from the start of
    // the last sequence.
    if (&sequence != &m_Sequences.back()) before += sequence.m_NumLevels;
  }
  indexInSequence = static_cast<int>(progressionIndex - before);
  return &m_Sequences.back();
}

std::vector<ChunkLink> LevelDatas::GetLevelChunks(int progressionIndex,
                                                  const std::vector<ChunkLink>* chunksToSkip,
                                                  foundation::IRandomSource& random) const {
  int indexInSequence = 0;
  const ProgressionSequence* sequence = FindSequence(progressionIndex, indexInSequence);
  if (!sequence) {
    engine::log::Error("Level data '{}' has no sequence: no level", m_Name);
    return {};
  }
  // Only Random uses the skip list and the random source; both linear modes depend on the position
  // in the sequence alone.
  switch (sequence->m_Mode) {
    case ProgressionSequenceMode::Random:
      return sequence->GetRandomChunks(chunksToSkip, random);
    case ProgressionSequenceMode::Linear:
    case ProgressionSequenceMode::LinearNoSkip:
      return sequence->GetLinearChunks(indexInSequence);
  }
  engine::log::Error("Unknown progression sequence mode");
  // LevelManager catches this exception type and then makes no level.
  throw std::out_of_range("Unknown progression sequence mode");
}

std::vector<ChunkLink> LevelDatas::GetAllChunks() const {
  std::vector<ChunkLink> all;
  std::unordered_set<std::string> seen;
  for (const ProgressionSequence& sequence : m_Sequences) {
    for (const ChunkCategory& category : sequence.m_Categories) {
      for (const ChunkLink& link : category.m_ChunkLinks) {
        // The second member of the insert result is true only for a name not seen before.
        // LevelManager rebuilds its history from this list and relies on it to add no link twice.
        if (seen.insert(link.m_Name).second) all.push_back(link);
      }
    }
  }
  return all;
}

}  // namespace level
