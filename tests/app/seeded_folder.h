#pragma once
// A data folder of a device that has booted once (so its records exist), with some of its
// records then replaced as the game stores them: how a test starts the game past the
// first-time experience, at the level and with the bricks it needs.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_host.h"
#include "engine/json/base64.h"
#include "tests/support/fresh_folder.h"

namespace test_support {

// Records by type ("PlayerData") with the JSON each holds.
using SeededRecords = std::vector<std::pair<std::string, std::string>>;

// The player record of a device past the first-time experience, at `level` (0-based), with
// 1500 coins.
inline std::string PlayerPastTheTutorial(int level) {
  return R"({"Coins":1500,"Level":)" + std::to_string(level) +
         R"(,"BonusLevel":0,"ExoticLevel":0,"Stars":0,"IsFTUE":false,"ChargeSpeedPercentageLevel":0})";
}

inline std::filesystem::path SeededDataFolder(const std::string& name, const SeededRecords& records) {
  const std::filesystem::path dir = FreshFolder(name);
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  {
    app::GameHost host(options, {});
    EXPECT_TRUE(host.Boot());
    for (int i = 0; i < 5; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
  }
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_directory() || entry.path().filename().string().rfind("NakamaLocal_", 0) != 0) continue;
    for (const auto& [type, json] : records) {
      std::ofstream(entry.path() / (type + ".data"), std::ios::binary | std::ios::trunc)
          << engine::json::Base64Encode(json);
    }
  }
  return dir;
}

}  // namespace test_support
