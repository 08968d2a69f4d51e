/*
 * Turns authored chunk tags into flags, and flags into text. One name table serves both
 * directions, so a flag missing from it can be neither read by name nor printed, and its order is
 * the order of the printed names.
 */
#include "level/generation/eld_chunk_tags.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace level {

namespace {

struct TagName {
  ELDChunkTags tag;
  const char* name;
};
constexpr TagName kTagNames[] = {
    {ELDChunkTags::AI_CHUNK, "AI_CHUNK"},
    {ELDChunkTags::MULTI_FACTION_CHUNK, "MULTI_FACTION_CHUNK"},
    {ELDChunkTags::BOSS_CHUNK, "BOSS_CHUNK"},
    {ELDChunkTags::NO_SUPERGATE_CHUNK, "NO_SUPERGATE_CHUNK"},
    {ELDChunkTags::BONUS_CHUNK, "BONUS_CHUNK"},
};
// Must cover each flag in kTagNames, since the integer form is masked with it.
constexpr int kAllTags = 1 | 2 | 4 | 8 | 16;

}  // namespace

ELDChunkTags ReadChunkTags(const nlohmann::json& value, const std::string& context) {
  if (value.is_number_integer()) {
    const auto bits = value.get<long long>();
    if (bits < 0 || (bits & ~static_cast<long long>(kAllTags)) != 0) {
      engine::log::Error("{}: chunk tags {} hold unknown flags; only the known ones are kept",
                         context, bits);
    }
    // Negative numbers give NONE, because masking alone would turn -1 into all five flags. 37 is
    // 32 + 4 + 1 and keeps 5, AI_CHUNK with BOSS_CHUNK.
    return static_cast<ELDChunkTags>(bits < 0 ? 0 : static_cast<int>(bits & kAllTags));
  }
  if (!value.is_array()) {
    engine::log::Error("{}: chunk tags must be a list of flag names; NONE is used", context);
    return ELDChunkTags::NONE;
  }
  ELDChunkTags tags = ELDChunkTags::NONE;
  for (const auto& entry : value) {
    // Entries that are not strings are dumped for the log: a 4 inside the list is reported as
    // unknown, not read as BOSS_CHUNK.
    const std::string name = entry.is_string() ? entry.get<std::string>() : entry.dump();
    bool known = name == "NONE";
    for (const TagName& t : kTagNames) {
      if (name == t.name) {
        tags = tags | t.tag;
        known = true;
      }
    }
    if (!known) engine::log::Error("{}: unknown chunk tag '{}' is ignored", context, name);
  }
  return tags;
}

std::string ChunkTagsText(ELDChunkTags tags) {
  std::string text;
  for (const TagName& t : kTagNames) {
    if (!HasAnyTag(tags, t.tag)) continue;
    if (!text.empty()) text += '|';
    text += t.name;
  }
  return text.empty() ? "NONE" : text;
}

}  // namespace level
