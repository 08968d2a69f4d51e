/*
 * Turns the designers' JSON into daily mission configurations and picks one of them by its
 * position in the list. The container reader walks the configurations and hands each setting to
 * ReadSetting, which combines the caller's reward reader with ReadTaskSetting. Both helpers report
 * bad input by throwing, and the container reader catches that per setting. GetMissionsConfig
 * works on the finished container and returns a copy.
 */
#include "season/missions_config.h"

#include <exception>

#include "engine/log/log.h"

namespace season {

namespace {

MissionSetting ReadSetting(const nlohmann::json& json, const RewardReader& readReward) {
  MissionSetting s;
  s.Id = json.at("Id").get<std::int32_t>();
  if (const auto visual = json.find("m_VisualSettings"); visual != json.end()) {
    s.m_VisualSettings.m_MissionIcon = visual->value("m_MissionIcon", "");
    s.m_VisualSettings.m_MissionLocalizationKey = visual->value("m_MissionLocalizationKey", "");
    s.m_VisualSettings.m_RewardIcon = visual->value("m_RewardIcon", "");
  }
  s.m_Reward = readReward(json.at("m_Reward"));
  // A null reward becomes an exception, so the caller's catch drops this one setting and the
  // settings that are kept have a non-null m_Reward.
  if (!s.m_Reward) throw std::runtime_error("the reward does not read");
  s.m_TaskSetting = ReadTaskSetting(json.at("m_TaskSetting"));
  return s;
}

}  // namespace

foundation::TaskSetting ReadTaskSetting(const nlohmann::json& task) {
  foundation::TaskSetting setting;
  const auto counter = static_cast<foundation::CounterType>(task.at("m_CounterType").get<int>());
  if (!foundation::IsDefined(counter)) throw std::runtime_error("unknown counter type");
  setting.m_CounterType = counter;
  const nlohmann::json& amount = task.at("m_TargetAmount");
  // [3, 5] gives TwoConstantsAmount(3, 5) and a plain 4 gives ConstantAmount(4). A one-element
  // array throws at at(1), and elements past the second are ignored.
  setting.m_TargetAmount =
      amount.is_array() ? foundation::TwoConstantsAmount(amount.at(0).get<float>(), amount.at(1).get<float>())
                        : foundation::ConstantAmount(amount.get<float>());
  setting.m_AmountRounder = task.value("m_AmountRounder", 0);
  if (const auto season = task.find("m_SeasonData"); season != task.end()) {
    setting.m_SeasonData.Month = season->value("Month", 0);
    setting.m_SeasonData.Year = season->value("Year", 0);
  }
  return setting;
}

MissionsConfigContainer ReadMissionsConfigContainer(const nlohmann::json& json,
                                                    const RewardReader& readReward) {
  MissionsConfigContainer container;
  container.m_ShouldOverrideQuorinTune = json.value("m_ShouldOverrideQuorinTune", false);
  container.m_ForcedConfigID = json.value("m_ForcedConfigID", 0);
  for (const nlohmann::json& entry : json.value("m_MissionsConfig", nlohmann::json::array())) {
    MissionsConfig config;
    config.m_GlobalCoinsAward = entry.value("m_GlobalCoinsAward", 2000);
    for (const nlohmann::json& setting : entry.value("m_MissionConfigs", nlohmann::json::array())) {
      try {
        config.m_MissionConfigs.push_back(ReadSetting(setting, readReward));
      } catch (const std::exception& e) {
        engine::log::Error("A daily mission setting does not read and is left out: {}", e.what());
      }
    }
    // Added even when its settings were all left out, so that positions here still match the JSON
    // list, which the configuration ids index.
    container.m_MissionsConfig.push_back(std::move(config));
  }
  return container;
}

MissionsConfig GetMissionsConfig(const MissionsConfigContainer& container,
                                 std::int32_t remoteConfigId) {
  const std::int32_t id =
      container.m_ShouldOverrideQuorinTune ? container.m_ForcedConfigID : remoteConfigId;
  // Tested before the range, because the fallback below calls front(), which is undefined on an
  // empty vector.
  if (container.m_MissionsConfig.empty()) {
    engine::log::Error("No daily missions configuration: the day has no missions");
    return {};
  }
  if (id < 0 || id >= static_cast<std::int32_t>(container.m_MissionsConfig.size())) {
    engine::log::Error("Daily missions configuration {} is not in the list of {}, the first is used",
                       id, container.m_MissionsConfig.size());
    return container.m_MissionsConfig.front();
  }
  return container.m_MissionsConfig[id];
}

}  // namespace season
