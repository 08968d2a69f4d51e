// The base in the running game: a player past the first level who comes home with bricks sees
// them spent on the base in one construction run; the run that finishes the first base ends in
// the celebration with its tutorial popup, which the scripted player accepts, and the next base
// is presented.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/fresh_folder.h"
#include "app/game_host.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "tests/app/seeded_folder.h"

namespace {

namespace fs = std::filesystem;

// A data folder of a device that has played three levels and holds `bricks` bricks.
fs::path SeededDataFolder(const std::string& name, int bricks) {
  return ::test_support::SeededDataFolder(
      "velmora_base_" + name,
      {{"PlayerData", ::test_support::PlayerPastTheTutorial(3)},
       {"DioramaProgressData",
        R"({"Resources":)" + std::to_string(bricks) +
            R"(,"DioramaIndex":0,"DioramaSegmentIndex":0,"DioramaSegmentSpentResources":0,)"
            R"("IsDamaged":false,"DioramaType":"normal","LastDioramaCompletedLevel":0,)"
            R"("LastSegmentCompletedLevel":0})"}});
}

TEST(BaseAutoplay, BricksBroughtHomeBuildTheFirstBaseAndItsCelebrationIsAccepted) {
  engine::log::SetConsoleEnabled(false);
  const fs::path dir = SeededDataFolder("first", 120);
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  options.autoplay = true;
  engine::log::Capture log;
  {
    app::GameHost host(options, {});
    ASSERT_TRUE(host.Boot());
    for (int i = 0; i < 1500 && !log.Contains("Base: base 1 presented"); ++i) {
      host.Loop().Frame(app::GameHost::kFixedFrameDt);
    }
  }
  // The first base costs 75 bricks; 45 stay in the balance.
  EXPECT_TRUE(log.Contains("Base: construction run of 120 resources on base 0"));
  EXPECT_TRUE(log.Contains("Base: construction run over on base 1: segment 0, 45 resources left"));
  EXPECT_TRUE(log.Contains("Base: base 0 complete: celebration with the tutorial popup"));
  EXPECT_TRUE(log.Contains("Autoplay: the base celebration's popup accepted"));
  EXPECT_TRUE(log.Contains("Base: base 1 presented"));
}

}  // namespace
