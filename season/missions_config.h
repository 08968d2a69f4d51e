#pragma once
// The designer configurations of the daily missions and the remote choice among them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "season/mission_manager.h"

namespace season {

// The remote item naming the active configuration.
struct MissionsConfiguration {
  static constexpr const char* kItemName = "MissionsConfiguration";
  std::int32_t ConfigID = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(MissionsConfiguration, ConfigID)
};

struct MissionsConfigContainer {
  bool m_ShouldOverrideQuorinTune = false;
  std::int32_t m_ForcedConfigID = 0;
  std::vector<MissionsConfig> m_MissionsConfig;
};

// Reads a reward of any kind from its designer JSON; none when it does not read.
using RewardReader = std::function<std::shared_ptr<game::IRewardConfig>(const nlohmann::json&)>;

// A task's designer description: counter type, target amount (a number or a [min, max] pair),
// rounder and, for a won season, its month. Throws on a missing or unknown counter type.
foundation::TaskSetting ReadTaskSetting(const nlohmann::json& task);

// A setting that does not read (bad counter, bad amount, no reward) is logged and left out.
MissionsConfigContainer ReadMissionsConfigContainer(const nlohmann::json& json,
                                                    const RewardReader& readReward);

// The forced configuration when the container says so, otherwise the remote one. An index
// outside the list falls back to the first configuration (logged); an empty list gives an empty
// configuration (no missions).
MissionsConfig GetMissionsConfig(const MissionsConfigContainer& container, std::int32_t remoteConfigId);

}  // namespace season
