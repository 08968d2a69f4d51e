// Levels of three chunks in the running game, played by the scripted player from the main
// menu: the cannon is carried from chunk to chunk, each chunk has one result and the level one
// outcome, the bricks shown are those the bases' pickups owe; a loss comes through the defence
// line, and a sequence that only a win advances keeps its level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "battle/opponents/opponent.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "tests/support/fresh_folder.h"
#include "tests/app/seeded_folder.h"

namespace {

namespace fs = std::filesystem;

// A device that finished the first-time experience and stands at `level` (0-based), with no
// bricks to build with at home (so no bonus level comes between).
fs::path SeededDataFolder(const std::string& name, int level) {
  return ::test_support::SeededDataFolder("velmora_multi_chunk_" + name,
                                          {{"PlayerData", ::test_support::PlayerPastTheTutorial(level)}});
}

struct LevelRun {
  std::vector<std::string> lines;
  std::vector<std::string> errors;
  // The bricks the enemy bases' pickups owe: one for every 100 life each base lost.
  int bricksOwed = 0;

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  // What the level told of its course, for a failure's message.
  std::string Trace() const {
    std::string out;
    for (const std::string& l : lines) {
      for (const char* prefix : {"Level ", "Chunk", "Phase ", "Sub-phase ", "Autoplay", "Ultimate", "Opponent"}) {
        if (l.rfind(prefix, 0) == 0) {
          out += l + "\n";
          break;
        }
      }
    }
    return out;
  }
  std::string First(const std::string& prefix) const {
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) == 0) return l;
    }
    return {};
  }
};

// Plays from the main menu until the level has ended (or the frames run out).
LevelRun PlayOneLevel(const std::string& name, int level, bool lose) {
  const fs::path dir = SeededDataFolder(name, level);
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  options.autoplay = true;
  options.autoplayLose = lose;
  engine::log::Capture log;
  // Life taken from each enemy base, as its own events tell it.
  std::map<const battle::Opponent*, std::int64_t> lifeTaken;
  {
    app::GameHost host(options, {});
    EXPECT_TRUE(host.Boot());
    // Ten minutes of game time at most; a stalled level fails the checks below.
    for (int i = 0; i < 36000 && (i % 60 != 0 || !log.Contains("Level counter: ")); ++i) {
      host.Loop().Frame(app::GameHost::kFixedFrameDt);
      for (battle::Opponent* base : host.Loop().Scenes().FindObjectsOfType<battle::Opponent>(true)) {
        if (!lifeTaken.emplace(base, 0).second) continue;
        base->OnLifeTaken.Add([&lifeTaken, base](std::int32_t damage) { lifeTaken[base] += damage; });
      }
    }
  }
  LevelRun run;
  for (const auto& [base, life] : lifeTaken) run.bricksOwed += static_cast<int>(life / 100);
  for (const engine::log::Line& line : log.Lines()) {
    run.lines.push_back(line.text);
    // The game server is not running in tests: its clock's failure is expected.
    if (line.level >= engine::log::Level::Error && line.text.find("Trusted Time") == std::string::npos) {
      run.errors.push_back(line.text);
    }
  }
  return run;
}

TEST(MultiChunkLevel, AThreeChunkLevelIsPlayedChunkByChunkToItsOutcome) {
  engine::log::SetConsoleEnabled(false);
  const LevelRun run = PlayOneLevel("win", /*level=*/6, /*lose=*/false);
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  const std::string chunks = run.First("Level 7 chunks: ");
  ASSERT_FALSE(chunks.empty()) << "level 7 was not played";
  EXPECT_EQ(std::count(chunks.begin(), chunks.end(), ','), 2) << chunks;
  // Each chunk has one result at most, in order, and none follows a lost one.
  std::vector<std::string> results;
  for (const std::string& l : run.lines) {
    if (l.rfind("Chunk ", 0) == 0) results.push_back(l);
  }
  ASSERT_FALSE(results.empty()) << run.Trace();
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::string chunk = "Chunk " + std::to_string(i + 1) + " ";
    EXPECT_EQ(results[i].rfind(chunk, 0), 0u) << run.Trace();
    if (i + 1 < results.size()) {
      EXPECT_NE(results[i].find(" won"), std::string::npos) << run.Trace();
    }
  }
  EXPECT_LE(results.size(), 3u) << run.Trace();
  EXPECT_NE(results.front().find(" won"), std::string::npos)
      << "the scripted player wins the first chunk, so the cannon is carried on\n" << run.Trace();
  const bool won = results.size() == 3 && results.back() == "Chunk 3 won (last chunk)";
  EXPECT_EQ(run.Count("Level outcome: "), 1) << run.Trace();
  EXPECT_EQ(run.Count(won ? "Level outcome: success" : "Level outcome: failure"), 1);
  EXPECT_EQ(run.Count(won ? "Level counter: 7 -> 8 (Linear, Success)"
                          : "Level counter: 7 -> 8 (Linear, Fail)"),
            1);
  // The save held no bricks: the level's are the bases' pickups', earned by hurting them.
  EXPECT_GT(run.bricksOwed, 0);
  const std::string screen = run.First(won ? "Success screen: " : "Lose screen: ");
  EXPECT_NE(screen.find(", " + std::to_string(run.bricksOwed) + " bricks"), std::string::npos)
      << screen << " (owed " << run.bricksOwed << ")";
}

TEST(MultiChunkLevel, ALostLevelOfAWinOnlySequenceIsLostThroughTheLineAndKept) {
  engine::log::SetConsoleEnabled(false);
  const LevelRun run = PlayOneLevel("lose", /*level=*/10, /*lose=*/true);
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  const std::string chunks = run.First("Level 11 chunks: ");
  ASSERT_FALSE(chunks.empty()) << "level 11 was not played";
  EXPECT_EQ(std::count(chunks.begin(), chunks.end(), ','), 2) << chunks;
  EXPECT_EQ(run.Count("Chunk 1 lost: an enemy crossed the line"), 1) << run.Trace();
  EXPECT_EQ(run.Count("Chunk 1 won"), 0);
  EXPECT_EQ(run.Count("Level outcome: failure"), 1);
  EXPECT_EQ(run.Count("Level counter: 11 -> 11 (LinearNoSkip, Fail)"), 1);
}

}  // namespace
