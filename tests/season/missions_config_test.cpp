/*
 * Builds mission settings as JSON, reads them into a container and checks which config is picked
 * and which missions survive the reading. The reward reader is passed in as a function, so the
 * tests supply their own, which yields coins only.
 */
#include "season/missions_config.h"

#include <gtest/gtest.h>

namespace season {
namespace {

nlohmann::json Setting(int id, int counter = 0) {
  return {{"Id", id},
          {"m_Reward", {{"m_Amount", 10 * id}}},
          {"m_TaskSetting", {{"m_CounterType", counter}, {"m_TargetAmount", 5}}}};
}

// Null when the amount is missing; the reader then drops the whole mission, as with Id 3 below.
std::shared_ptr<game::IRewardConfig> Coins(const nlohmann::json& json) {
  if (!json.contains("m_Amount")) return nullptr;
  return std::make_shared<game::CoinsRewardConfig>(json.at("m_Amount").get<int>());
}

TEST(MissionsConfig, ChoiceByRemoteOrForcedIdWithFallbackToTheFirst) {
  nlohmann::json json = {{"m_MissionsConfig",
                          {{{"m_GlobalCoinsAward", 100}, {"m_MissionConfigs", {Setting(1)}}},
                           {{"m_GlobalCoinsAward", 200}, {"m_MissionConfigs", {Setting(2)}}}}}};
  struct Case {
    bool forced;
    int forcedId;
    int remoteId;
    int award;
  };
  // Ids are zero-based positions in the list: remote 1 picks the second config, worth 200. A
  // forced id beats the remote one, and when out of range (9) it falls back to the first config,
  // not to the remote choice.
  const Case cases[] = {
      {false, 0, 1, 200}, {false, 0, 0, 100}, {true, 0, 1, 100},
      {false, 0, 7, 100}, {false, 0, -1, 100}, {true, 9, 1, 100},
  };
  for (const Case& c : cases) {
    json["m_ShouldOverrideQuorinTune"] = c.forced;
    json["m_ForcedConfigID"] = c.forcedId;
    const MissionsConfig config = GetMissionsConfig(ReadMissionsConfigContainer(json, Coins), c.remoteId);
    EXPECT_EQ(config.m_GlobalCoinsAward, c.award) << c.forced << " " << c.forcedId << " " << c.remoteId;
  }
  EXPECT_TRUE(GetMissionsConfig(MissionsConfigContainer{}, 0).m_MissionConfigs.empty());
}

TEST(MissionsConfig, UnreadableSettingsAreLeftOut) {
  nlohmann::json noReward = Setting(3);
  noReward["m_Reward"] = nlohmann::json::object();
  const nlohmann::json json = {
      {"m_MissionsConfig",
       {{{"m_MissionConfigs", {Setting(1), noReward, Setting(4, 99), {{"Id", "x"}}, Setting(5)}}}}}};
  // Ids 3 (no reward), 4 (counter type 99) and "x" (not a number) drop out without stopping the
  // read, so 1 and 5 keep their order.
  const MissionsConfig config = GetMissionsConfig(ReadMissionsConfigContainer(json, Coins), 0);
  ASSERT_EQ(config.m_MissionConfigs.size(), 2u);
  EXPECT_EQ(config.m_MissionConfigs[0].Id, 1);
  EXPECT_EQ(config.m_MissionConfigs[1].Id, 5);
  EXPECT_EQ(config.m_MissionConfigs[1].m_Reward->Amount(), 50);
  // The JSON sets no global award, so this is the default.
  EXPECT_EQ(config.m_GlobalCoinsAward, 2000);
}

}  // namespace
}  // namespace season
