#pragma once
// A designer's group of interchangeable chunks: a level takes one chunk from each of its
// sequence's categories.

#include <vector>

#include "level/chunk_link.h"

namespace level {

struct ChunkCategory {
  std::vector<ChunkLink> m_ChunkLinks;

  const std::vector<ChunkLink>& ChunkLinks() const { return m_ChunkLinks; }
};

}  // namespace level
