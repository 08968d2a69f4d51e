/*
 * Turns the emoji list asset into EmojiConfig entries and finds them by id. Load() hands the
 * asset's JSON to FromJson(), which drops bad entries one at a time; a missing asset or a wrong
 * outer shape gives an empty list. The lookups scan the whole list, so ids need no order.
 */
#include "online/emoji_configs.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"

namespace online {

namespace {

// An absent field and one that is not a string both give an empty text, so a bad name does not
// cost the entry.
std::string StringField(const nlohmann::json& entry, const char* name) {
  const auto it = entry.find(name);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

EmojiConfigs EmojiConfigs::FromJson(const nlohmann::json& json) {
  EmojiConfigs configs;
  // For a non-object, end() is a mere placeholder: the test below checks is_object() first and
  // stops there.
  const auto list = json.is_object() ? json.find("m_Configs") : json.end();
  if (!json.is_object() || list == json.end() || !list->is_array()) {
    engine::log::Error("Emojis: the emoji list has no m_Configs array; no emoji is offered");
    return configs;
  }
  for (const nlohmann::json& entry : *list) {
    const auto id = entry.is_object() ? entry.find("m_Id") : entry.end();
    // A number written as 1.0 is a float to the JSON library, so it is skipped as well.
    if (!entry.is_object() || id == entry.end() || !id->is_number_integer()) {
      engine::log::Error("Emojis: an entry without an integer m_Id is skipped");
      continue;
    }
    EmojiConfig config;
    config.m_Id = id->get<int>();
    config.m_Prefab = StringField(entry, "m_Prefab");
    config.m_ReceivedAttackUIFxPrefab = StringField(entry, "m_ReceivedAttackUIFxPrefab");
    config.m_EmojiSelectionMenuUIFxPrefab = StringField(entry, "m_EmojiSelectionMenuUIFxPrefab");
    configs.m_Configs.push_back(std::move(config));
  }
  return configs;
}

EmojiConfigs EmojiConfigs::Load(const foundation::AssetLoader* assets) {
  // A null loader is handled like a missing asset.
  const auto json = assets ? assets->Load(kAssetName) : std::nullopt;
  if (!json) {
    engine::log::Error("Emojis: the asset {} is missing; no emoji is offered", kAssetName);
    return {};
  }
  return FromJson(*json);
}

int EmojiConfigs::GetMaxId() const {
  int max = 0;
  for (const EmojiConfig& config : m_Configs) max = std::max(max, config.m_Id);
  return max;
}

const EmojiConfig* EmojiConfigs::GetConfig(int emojiId) const {
  const auto it = std::find_if(m_Configs.begin(), m_Configs.end(),
                               [emojiId](const EmojiConfig& c) { return c.m_Id == emojiId; });
  // The pointer leads into m_Configs and is good only until that list changes.
  return it == m_Configs.end() ? nullptr : &*it;
}

}  // namespace online
