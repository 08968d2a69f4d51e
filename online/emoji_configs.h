#pragma once
// The emojis an attacker may send with an attack: a designer list (asset "EmojiConfigs"), in
// display order. The highest id goes with every PvP sync as the player's highest available
// emoji; received attacks name theirs by id.
//
//   { "m_Configs": [ { "m_Id": 1, "m_Prefab": "Emoji_Laugh",
//                      "m_ReceivedAttackUIFxPrefab": "EmojiFx_Laugh",
//                      "m_EmojiSelectionMenuUIFxPrefab": "EmojiMenuFx_Laugh" } ] }
//
// Entries are checked when the list loads: one that is not an object or has no integer id is
// skipped (logged); missing template names stay empty.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace foundation {
class AssetLoader;
}

namespace online {

struct EmojiConfig {
  int m_Id = 0;
  // Names of the templates: the animated face, the effect behind a received-attack tooltip and
  // the effect shown in the menu after the choice.
  std::string m_Prefab;
  std::string m_ReceivedAttackUIFxPrefab;
  std::string m_EmojiSelectionMenuUIFxPrefab;
};

class EmojiConfigs {
 public:
  static constexpr const char* kAssetName = "EmojiConfigs";

  std::vector<EmojiConfig> m_Configs;

  static EmojiConfigs FromJson(const nlohmann::json& json);
  // An empty list (logged) when the asset is missing.
  static EmojiConfigs Load(const foundation::AssetLoader* assets);

  // The largest id of the list; 0 when the list is empty or every id is below 0.
  int GetMaxId() const;
  // The first entry with that id, or null.
  const EmojiConfig* GetConfig(int emojiId) const;
};

}  // namespace online
