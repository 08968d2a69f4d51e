/*
 * Picks the chunks of one progression level, one from each category that has links, in category
 * order. The random way avoids repeats within the level and from a given history; the linear way
 * depends on the level index alone, so the same index gives the same chunks.
 */
#include "level/progression_sequence.h"

#include <algorithm>

#include "engine/log/log.h"
#include "foundation/utils/random_source.h"

namespace level {

std::optional<ProgressionSequenceMode> ProgressionSequenceModeFromName(std::string_view name) {
  if (name == "Random") return ProgressionSequenceMode::Random;
  if (name == "Linear") return ProgressionSequenceMode::Linear;
  if (name == "LinearNoSkip") return ProgressionSequenceMode::LinearNoSkip;
  return std::nullopt;
}

namespace {

bool Holds(const std::vector<ChunkLink>& links, const ChunkLink& link) {
  return std::find(links.begin(), links.end(), link) != links.end();
}

}  // namespace

std::vector<ChunkLink> ProgressionSequence::GetRandomChunks(
    const std::vector<ChunkLink>* chunksToAvoid, foundation::IRandomSource& random) const {
  std::vector<ChunkLink> chosen;
  chosen.reserve(m_Categories.size());
  // Points into m_Categories, which stays unchanged during the call, to avoid copying links.
  std::vector<const ChunkLink*> candidates;
  for (const ChunkCategory& category : m_Categories) {
    // Loaded level data never holds an empty category; one built in code is skipped.
    if (category.m_ChunkLinks.empty()) {
      engine::log::Error("A progression category has no chunk links; it adds no chunk");
      continue;
    }
    candidates.clear();
    for (const ChunkLink& link : category.m_ChunkLinks) {
      // With links A, B and C, A already chosen and B in the history, C is the sole candidate.
      if (Holds(chosen, link)) continue;
      if (chunksToAvoid && Holds(*chunksToAvoid, link)) continue;
      candidates.push_back(&link);
    }
    if (candidates.empty()) {
      // When the exclusions leave nothing, a repeat is accepted rather than a level short of a
      // chunk.
      for (const ChunkLink& link : category.m_ChunkLinks) candidates.push_back(&link);
    }
    int index = random.Range(0, static_cast<int>(candidates.size()));
    if (index < 0 || index >= static_cast<int>(candidates.size())) index = 0;
    chosen.push_back(*candidates[static_cast<std::size_t>(index)]);
  }
  return chosen;
}

std::vector<ChunkLink> ProgressionSequence::GetLinearChunks(int levelIndex) const {
  std::vector<ChunkLink> chosen;
  chosen.reserve(m_Categories.size());
  const long long count = static_cast<long long>(m_Categories.size());
  // With 3 categories, category 1 of 5 links gives (2 * 3 + 1) % 5 = 2 at level 2, and 10 % 5 = 0
  // at level 3. An empty category still uses up its i, so the others keep their offsets.
  for (std::size_t i = 0; i < m_Categories.size(); ++i) {
    const std::vector<ChunkLink>& links = m_Categories[i].m_ChunkLinks;
    if (links.empty()) {
      engine::log::Error("A progression category has no chunk links; it adds no chunk");
      continue;
    }
    const long long size = static_cast<long long>(links.size());
    // Wide arithmetic: a long-running last sequence must not overflow; never negative.
    long long index = (static_cast<long long>(levelIndex) * count + static_cast<long long>(i)) % size;
    // The remainder takes the sign of the dividend: -3 % 5 is -3, which becomes 2.
    if (index < 0) index += size;
    chosen.push_back(links[static_cast<std::size_t>(index)]);
  }
  return chosen;
}

}  // namespace level
