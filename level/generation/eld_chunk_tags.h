#pragma once
// Flags of a level-design chunk. A chunk may carry several (a boss chunk that is also
// multi-faction); NONE marks a normal chunk.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace level {

enum class ELDChunkTags : int {
  NONE = 0,
  AI_CHUNK = 1,
  MULTI_FACTION_CHUNK = 2,
  BOSS_CHUNK = 4,
  NO_SUPERGATE_CHUNK = 8,
  BONUS_CHUNK = 16,
};

constexpr ELDChunkTags operator|(ELDChunkTags a, ELDChunkTags b) {
  return static_cast<ELDChunkTags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr ELDChunkTags operator&(ELDChunkTags a, ELDChunkTags b) {
  return static_cast<ELDChunkTags>(static_cast<int>(a) & static_cast<int>(b));
}
// Every bit of `tag` is set in `tags` (NONE is contained in everything).
constexpr bool HasAllTags(ELDChunkTags tags, ELDChunkTags tag) { return (tags & tag) == tag; }
// Any bit of `tag` is set in `tags`.
constexpr bool HasAnyTag(ELDChunkTags tags, ELDChunkTags tag) {
  return static_cast<int>(tags & tag) != 0;
}

// Reads tags written either as a list of flag names (["BOSS_CHUNK", "MULTI_FACTION_CHUNK"]) or
// as their integer sum. An unknown name or a value that is neither is a logged error naming
// `context`; the flags that could be read are kept.
ELDChunkTags ReadChunkTags(const nlohmann::json& value, const std::string& context);
// "NONE" or the set flags joined with '|', for logs.
std::string ChunkTagsText(ELDChunkTags tags);

}  // namespace level
