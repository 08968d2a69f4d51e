// The cannon's charge-speed upgrade in the running game: a finger presses the home screen's
// upgrade button while the coins pay; each step costs its price, is kept in the player record,
// and makes every cannon of the next rounds charge faster.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fresh_folder.h"
#include "app/game_host.h"
#include "autoplay/hand.h"
#include "engine/input/pointer_source.h"
#include "engine/ui/ui_system.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/save/player_data.h"
#include "game/economy/i_currency_manager.h"
#include "level/cannon/cannon.h"
#include "tests/app/seeded_folder.h"

namespace {

namespace fs = std::filesystem;

// A device past the first-time experience, at its first level, with 1500 coins.
fs::path SeededDataFolder() {
  return ::test_support::SeededDataFolder("velmora_charge_speed",
                                          {{"PlayerData", ::test_support::PlayerPastTheTutorial(0)}});
}

TEST(ChargeSpeedUpgrade, TheHomeButtonSellsStepsThatTheRecordKeepsAndTheCannonsUse) {
  engine::log::SetConsoleEnabled(false);
  const fs::path dir = SeededDataFolder();
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  engine::log::Capture log;
  app::GameHost host(options, {});
  ASSERT_TRUE(host.Boot());
  auto* ui = host.Project().TryResolve<engine::ui::UISystem>();
  ASSERT_NE(ui, nullptr);
  // A person's finger on the device's input road, as the scripted player's.
  autoplay::Hand hand(*ui, host.Project().TryResolve<engine::PointerSource>());
  const char* button = "ChargeSpeedUpgradeButton";
  int frames = 0;
  for (; frames < 3600 && (frames % 30 != 0 || !hand.CanTap(button)); ++frames) {
    host.Loop().Frame(app::GameHost::kFixedFrameDt);
    hand.Forget();
  }
  ASSERT_TRUE(hand.CanTap(button)) << "the home screen shows no charge-speed button to press";
  ASSERT_NE(host.GameScene(), nullptr);
  engine::di::Container& c = *host.GameScene();  // the cannons' configurations are the scene's
  auto* upgrade = c.TryResolve<foundation::IncrementalDataServerPersisted>();
  auto* coins = c.TryResolve<game::ICurrencyManager>();
  auto* record = c.TryResolve<foundation::PlayerData>();
  auto* configs = c.TryResolve<level::CannonConfigs>();
  ASSERT_TRUE(upgrade && coins && record && configs);
  ASSERT_EQ(upgrade->GetCurrentStep(), 0);
  // Pressed while it acts: each press takes the shown price and buys one step.
  int steps = 0;
  while (hand.CanTap(button) && steps < 50) {
    const int price = upgrade->GetPrice();
    const int before = coins->Coins();
    ASSERT_TRUE(hand.Tap(button));
    for (int i = 0; i < 5; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
    hand.Forget();
    ++steps;
    EXPECT_EQ(coins->Coins(), before - price) << "press " << steps;
    EXPECT_EQ(upgrade->GetCurrentStep(), steps);
  }
  // 1500 coins buy the steps of 150, 168, 188, 210, 236, 264 (1216 in all); 284 are left, short
  // of the next 296, and the button greys out.
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(coins->Coins(), 1500 - 1216);
  EXPECT_FALSE(upgrade->IsNextStepBuyable(coins->Coins()));
  EXPECT_EQ(record->ChargeSpeedPercentageLevel(), steps);
  // Every cannon made from now on charges faster by the bought share of its base rate.
  const level::CannonConfig* basic = configs->GetConfig(0);
  ASSERT_TRUE(basic);
  EXPECT_FLOAT_EQ(upgrade->GetCurrentValue(), 0.02f * static_cast<float>(steps));
  EXPECT_FLOAT_EQ(basic->ChargeSpeed(1), basic->BaseFireRate * (1.0f + upgrade->GetCurrentValue()));
}

}  // namespace
