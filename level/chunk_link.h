#pragma once
// A link to a level-design chunk template by its resource name.

#include <string>

namespace level {

struct ChunkLink {
  std::string m_Name;
  bool operator==(const ChunkLink&) const = default;
};

}  // namespace level
