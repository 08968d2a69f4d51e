#pragma once
// A run of progression levels built alike: m_NumLevels levels, each made of one chunk from
// every category, in category order. Random sequences draw each chunk, avoiding the recent
// history; Linear ones walk each category's list so that consecutive levels differ.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "level/chunk_category.h"
#include "level/chunk_link.h"

namespace foundation {
class IRandomSource;
}

namespace level {

enum class ProgressionSequenceMode : std::int32_t { Random = 0, Linear = 1, LinearNoSkip = 2 };

// The mode of its name ("Random", "Linear", "LinearNoSkip"); none for any other text.
std::optional<ProgressionSequenceMode> ProgressionSequenceModeFromName(std::string_view name);

struct ProgressionSequence {
  std::int32_t m_NumLevels = 0;
  ProgressionSequenceMode m_Mode = ProgressionSequenceMode::Random;
  std::vector<ChunkCategory> m_Categories;

  // One link a category: drawn uniformly among the links neither chosen for this level nor in
  // chunksToAvoid (when given); a category left without candidates draws among all its links.
  std::vector<ChunkLink> GetRandomChunks(const std::vector<ChunkLink>* chunksToAvoid,
                                         foundation::IRandomSource& random) const;
  // Category i gives its link at (levelIndex * categories + i) modulo its size.
  std::vector<ChunkLink> GetLinearChunks(int levelIndex) const;
};

}  // namespace level
