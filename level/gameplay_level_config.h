#pragma once
// The level to generate: its chunk templates in play order, and whether it is a bonus level.

#include <vector>

#include "level/chunk_link.h"

namespace level {

struct GameplayLevelConfig {
  bool IsBonusLevel = false;
  std::vector<ChunkLink> LevelChunks;
};

}  // namespace level
