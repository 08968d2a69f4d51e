// The scripted player plays the first level in the running game: the level reaches its play,
// the player's shots land in a crowd, the run ends with a result, and the same seed plays the
// same run, whether the canvases are synced only when something in them changed or every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fresh_folder.h"
#include "app/game_host.h"
#include "battle/bridge/crowd_controller.h"
#include "engine/log/log.h"
#include "engine/ui/ui_system.h"

namespace {

// What a level tells of its course: phases, chunks, the outcome, its kills and coins.
bool IsLevelLine(const std::string& text) {
  for (const char* fragment : {"Game flow enters", "Phase ", "Sub-phase ", "Level 1 chunks",
                               "Chunk ", "Level outcome", "Level ended", "Success screen",
                               "Level rewards committed"}) {
    if (text.rfind(fragment, 0) == 0) return true;
  }
  return false;
}

struct AutoplayRun {
  std::vector<std::string> levelLines;
  std::vector<std::string> errors;
  // The most units each side had on the field at once (player's team 0, enemy's 1).
  int maxUnits[2] = {0, 0};
};

// Boots on a fresh data folder, plays `frames` frames and shuts down (the host's teardown ends
// the level, which is logged too).
AutoplayRun Play(const std::string& name, bool lose, int frames, bool syncEveryFrame = false) {
  const auto dir = ::test_support::FreshFolder("velmora_autoplay_" + name);
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  options.autoplay = true;
  options.autoplayLose = lose;
  engine::log::Capture log;
  AutoplayRun run;
  {
    app::GameHost host(options, {});
    EXPECT_TRUE(host.Boot());
    host.Project().Resolve<engine::ui::UISystem>().SetSyncEveryFrame(syncEveryFrame);
    for (int i = 0; i < frames; ++i) {
      // Once the level has its outcome, a second more and the run is over.
      if (i % 60 == 0 && frames - i > 60 && log.Contains("Level outcome")) frames = i + 60;
      host.Loop().Frame(app::GameHost::kFixedFrameDt);
      for (battle::CrowdController* crowd :
           host.Loop().Scenes().FindObjectsOfType<battle::CrowdController>()) {
        if (crowd->m_TeamID < 0 || crowd->m_TeamID > 1) continue;
        int& most = run.maxUnits[crowd->m_TeamID];
        most = std::max(most, crowd->CurrentUnitCount());
      }
    }
  }
  for (const engine::log::Line& line : log.Lines()) {
    if (IsLevelLine(line.text)) run.levelLines.push_back(line.text);
    // The game server is not running in tests: its clock's failure is expected.
    if (line.level >= engine::log::Level::Error && line.text.find("Trusted Time") == std::string::npos) {
      run.errors.push_back(line.text);
    }
  }
  return run;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(AutoplayRun, PlaysTheFirstLevelWithoutErrorsAndTheSameSeedPlaysTheSameRun) {
  engine::log::SetConsoleEnabled(false);
  const AutoplayRun first = Play("a", /*lose=*/false, 3600);
  EXPECT_TRUE(first.errors.empty()) << first.errors.front();
  EXPECT_TRUE(Has(first.levelLines, "Level 1 chunks: LD_Plain_01"));
  EXPECT_TRUE(Has(first.levelLines, "Phase GAME"));
  EXPECT_TRUE(Has(first.levelLines, "Sub-phase ROUND_PLAY"));
  EXPECT_TRUE(Has(first.levelLines, "Chunk 1 won (last chunk)"));
  EXPECT_TRUE(Has(first.levelLines, "Phase SUCCESS"));
  EXPECT_TRUE(Has(first.levelLines, "Level ended: Success"));
  EXPECT_GT(first.maxUnits[0], 0) << "the player's shots put no unit on the field";
  EXPECT_GT(first.maxUnits[1], 0) << "the enemy bases put no unit on the field";
  EXPECT_FALSE(Has(first.levelLines, ", 0 kills")) << "the enemies that fell were not counted";
  EXPECT_TRUE(Has(first.levelLines, "Level rewards committed"));

  // A dirty mark that a change forgot would leave a layout, a rectangle or a button where the
  // frame-by-frame sync puts it elsewhere: the scripted player, which presses what it sees,
  // would play another run.
  const AutoplayRun second = Play("b", /*lose=*/false, 3600, /*syncEveryFrame=*/true);
  EXPECT_EQ(second.levelLines, first.levelLines);
}

TEST(AutoplayRun, ALosingPlayerLosesTheLevelThroughTheDefenceLine) {
  engine::log::SetConsoleEnabled(false);
  const AutoplayRun run = Play("lose", /*lose=*/true, 1200);
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  EXPECT_TRUE(Has(run.levelLines, "Sub-phase ROUND_PLAY"));
  EXPECT_TRUE(Has(run.levelLines, "Phase FAILURE"));
  EXPECT_TRUE(Has(run.levelLines, "Level ended: Fail"));
  EXPECT_FALSE(Has(run.levelLines, "Phase SUCCESS"));
}

}  // namespace
