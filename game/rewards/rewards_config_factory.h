#pragma once
// Making reward configs: a new config of a kind with its defaults, the designer-edited reward
// embedded in shop, mission and season assets, and the stored form of a config.
//
// Stored form: a JSON object whose leading "$type" member names the config's class
// ("Rewards.CoinsRewardConfig, Rewards"), then "m_TypeName", "m_Amount" and the kind's own
// fields. Reading picks the class only from the closed set of reward configs; any other "$type"
// is refused (logged) and gives no config.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/rewards/i_reward_config.h"

namespace game {

class RewardsConfigFactory {
 public:
  // A new config of the kind (amount 1); none for None and values outside the kinds.
  static std::unique_ptr<IRewardConfig> CreateReward(ERewardConfigType type);

  static nlohmann::ordered_json ToJson(const IRewardConfig& config);
  // None (logged) for an unknown "$type" or a field of the wrong type.
  static std::unique_ptr<IRewardConfig> FromJson(const nlohmann::json& json);
};

// A reward picked by a designer: the kind, and the config made for it.
struct EditableRewardConfig {
  ERewardConfigType m_Type = ERewardConfigType::None;
  std::shared_ptr<IRewardConfig> m_RewardConfig;

  const std::shared_ptr<IRewardConfig>& RewardConfig() const { return m_RewardConfig; }
  // After the kind was edited: false (nothing changes) when the config already is of m_Type;
  // otherwise a new config of the kind replaces it (none for None) and true.
  bool UpdateByEdition();
};

nlohmann::ordered_json ToJson(const EditableRewardConfig& reward);
// An unknown kind or config is logged and read as None.
EditableRewardConfig EditableRewardConfigFromJson(const nlohmann::json& json);

}  // namespace game
