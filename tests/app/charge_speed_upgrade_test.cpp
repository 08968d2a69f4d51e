// The cannon's charge-speed upgrade in the running game: back home after a level, the scripted
// player presses the home screen's upgrade button while its coins pay; each step costs its
// price, is kept in the player record, and makes every cannon of the next rounds charge faster.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/fresh_folder.h"
#include "app/game_host.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/save/player_data.h"
#include "home/i_currency_manager.h"
#include "level/cannon/cannon.h"

namespace {

namespace fs = std::filesystem;

// A device past the first-time experience, at the first lane level, with 1500 coins.
fs::path SeededDataFolder() {
  const fs::path dir = ::test_support::FreshFolder("velmora_charge_speed");
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  {
    app::GameHost host(options, {});
    EXPECT_TRUE(host.Boot());
    for (int i = 0; i < 5; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (!entry.is_directory() || entry.path().filename().string().rfind("NakamaLocal_", 0) != 0) continue;
    std::ofstream(entry.path() / "PlayerData.data", std::ios::binary | std::ios::trunc)
        << engine::json::Base64Encode(
               R"({"Coins":1500,"Level":3,"BonusLevel":0,"ExoticLevel":0,"Stars":0,"IsFTUE":false,)"
               R"("ChargeSpeedPercentageLevel":0})");
  }
  return dir;
}

TEST(ChargeSpeedUpgrade, TheHomeButtonSellsStepsThatTheRecordKeepsAndTheCannonsUse) {
  engine::log::SetConsoleEnabled(false);
  const fs::path dir = SeededDataFolder();
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  options.autoplay = true;
  options.levels = 1;
  engine::log::Capture log;
  app::GameHost host(options, {});
  ASSERT_TRUE(host.Boot());
  for (int i = 0; i < 36000 && (i % 60 != 0 || !log.Contains("the run ends at home")); ++i) {
    host.Loop().Frame(app::GameHost::kFixedFrameDt);
  }
  ASSERT_TRUE(log.Contains("Level counter: ")) << "no level was played";
  // What each press cost, as the scripted player saw the price and the coins after it.
  const std::regex bought(R"(Autoplay: fire rate upgraded to level (\d+) for (\d+) coins \(coins (\d+)\))");
  int steps = 0;
  int lastCoins = -1;
  for (const engine::log::Line& line : log.Lines()) {
    std::smatch m;
    if (!std::regex_search(line.text, m, bought)) continue;
    ++steps;
    EXPECT_EQ(std::stoi(m[1]), steps + 1) << line.text;  // shown from 1: the step after it
    lastCoins = std::stoi(m[3]);
  }
  ASSERT_GT(steps, 0) << "the upgrade button was never pressed";
  engine::di::Container& c = host.Project();
  auto* upgrade = c.TryResolve<foundation::IncrementalDataServerPersisted>();
  auto* coins = c.TryResolve<home::ICurrencyManager>();
  auto* record = c.TryResolve<foundation::PlayerData>();
  auto* configs = c.TryResolve<level::CannonConfigs>();
  ASSERT_TRUE(upgrade && coins && record && configs);
  EXPECT_EQ(upgrade->GetCurrentStep(), steps);
  EXPECT_EQ(record->ChargeSpeedPercentageLevel(), steps);
  // The coins left do not pay for the next step: the button greyed out and the visit ended.
  EXPECT_EQ(coins->Coins(), lastCoins);
  EXPECT_FALSE(upgrade->IsNextStepBuyable(coins->Coins()));
  // Every cannon made from now on charges faster by the bought share of its base rate.
  const level::CannonConfig* basic = configs->GetConfig(0);
  ASSERT_TRUE(basic);
  EXPECT_FLOAT_EQ(basic->ChargeSpeed(1), basic->BaseFireRate * (1.0f + upgrade->GetCurrentValue()));
  EXPECT_GT(upgrade->GetCurrentValue(), 0.0f);
}

}  // namespace
