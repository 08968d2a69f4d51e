/*
 * Operates the developer cheats by sending text commands to a debug console and checking what
 * reaches the game side. Each cheat group registers its options through a cheats manager bound to
 * that console, and its hooks are lambdas that change local variables or append to a list of
 * calls. The console and manager must exist before a group is built. The last tests leave the
 * console aside and run the save reset on real folders, checking what it deletes and which paths
 * it refuses.
 */
#include "support/fresh_folder.h"
#include "devtools/gameplay_cheats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devtools/cheats_manager.h"
#include "devtools/daily_rv_cheats.h"
#include "devtools/missions_cheats.h"
#include "devtools/season_cheats.h"
#include "devtools/reset_save.h"
#include "engine/debug/debug_console.h"
#include "support/fake_economy.h"

namespace devtools {
namespace {

class GameplayCheatsTest : public ::testing::Test {
 protected:
  GameplayCheatsTest() {
    GameplayCheats::Hooks hooks;
    hooks.getLevel = [this] { return level; };
    hooks.setLevel = [this](int v) { level = v; };
    hooks.cohort = [this] { return cohort; };
    hooks.currentLanguage = [this] { return language; };
    hooks.setLanguage = [this](const std::string& code) { language = code; };
    hooks.getZoningIndex = [this] { return zoning; };
    hooks.setZoningIndex = [this](int v) {
      if (v >= 0 && v < 3) zoning = v;  // the zoning ignores an index outside its list
    };
    gameplay = std::make_unique<GameplayCheats>(coins, hooks, cheats);
  }
  std::string Run(const char* command) { return console.Execute(command).text; }

  engine::debug::DebugConsole console;
  CheatsManager cheats{console, true};
  ::test_support::FakeWallet coins;
  int level = 4;
  std::string cohort;
  std::string language = "EN";
  int zoning = -1;
  // Declared last so that it is destroyed first, while the manager, the wallet and the values its
  // hooks capture through this are still alive.
  std::unique_ptr<GameplayCheats> gameplay;
};

TEST_F(GameplayCheatsTest, CurrencyOptions) {
  Run("Gameplay.ClearCurrency");
  EXPECT_EQ(coins.coins, 0);  // nothing to clear: still 0, never negative
  Run("Gameplay.AddCurrency");
  Run("Gameplay.AddCurrency");
  // Each press adds 1000, so two presses from an empty wallet give 2000.
  EXPECT_EQ(coins.coins, 2000);
  Run("Gameplay.ClearCurrency");
  EXPECT_EQ(coins.coins, 0);
}

TEST_F(GameplayCheatsTest, ValuesReadAndWriteThroughTheirHooks) {
  // The reply to an assignment carries the value read back afterwards, not the text typed. That is
  // why assigning 7 to the zoning index below answers 2: the hook refused it and the earlier index
  // stands.
  EXPECT_EQ(Run("Gameplay.PlayerLevel=12"), "Gameplay.PlayerLevel = 12");
  EXPECT_EQ(level, 12);
  EXPECT_EQ(Run("Gameplay.CurrentCohort"), "Gameplay.CurrentCohort = No tracking");
  cohort = "B";
  EXPECT_EQ(Run("Gameplay.CurrentCohort"), "Gameplay.CurrentCohort = B");
  // The option is written with a language's name, while the hook receives its code, here HE.
  EXPECT_EQ(Run("Gameplay.Language=Hebrew"), "Gameplay.Language = Hebrew");
  EXPECT_EQ(language, "HE");
  EXPECT_EQ(Run("Gameplay.CurrentLanguage"), "Gameplay.CurrentLanguage = HE");
  // Zoning: -1 without one, then whatever the zoning accepted.
  EXPECT_EQ(Run("Gameplay.ZoningIndex"), "Gameplay.ZoningIndex = -1");
  EXPECT_EQ(Run("Gameplay.ZoningIndex=2"), "Gameplay.ZoningIndex = 2");
  EXPECT_EQ(Run("Gameplay.ZoningIndex=7"), "Gameplay.ZoningIndex = 2");
}

TEST(DailyRvCheats, SetTheCounterOrReportThatTheLimitIsOffAndLeaveWithTheScene) {
  engine::debug::DebugConsole console;
  CheatsManager cheats(console, true);
  int counter = 3;
  {
    DailyRvCheats::Hooks hooks;
    hooks.increaseDailyConsumption = [&] { ++counter; };
    hooks.setDailyConsumption = [&](int n) { counter = n; };
    hooks.resetDailyConsumption = [&] { counter = 0; };
    // Lives only to the end of this block, and its options leave the console with it. The hooks
    // capture the counter by reference, so the counter is declared outside.
    DailyRvCheats limit(hooks, cheats);
    // The amount is typed first and handed to the hook by the button that follows: the counter
    // goes from 3 to 10, then to 11 by the increase, then to 0 by the reset.
    console.Execute("DailyRv.CustomDailyConsumption=10");
    EXPECT_TRUE(console.Execute("DailyRv.SetDailyConsumption").ok());
    EXPECT_EQ(counter, 10);
    console.Execute("DailyRv.IncreaseDailyConsumption");
    EXPECT_EQ(counter, 11);
    console.Execute("DailyRv.ResetDailyConsumption");
    EXPECT_EQ(counter, 0);
  }
  // The scene (and the limit behind the hooks) is gone: so are its options.
  EXPECT_EQ(console.Execute("DailyRv.ResetDailyConsumption").status,
            engine::debug::DebugConsole::Result::Status::NotFound);

  DailyRvCheats off({}, cheats);  // the do-nothing limit: every operation reports an error
  for (const char* button : {"DailyRv.IncreaseDailyConsumption", "DailyRv.SetDailyConsumption",
                             "DailyRv.ResetDailyConsumption", "DailyRv.DebugState"}) {
    SCOPED_TRACE(button);
    const auto r = console.Execute(button);
    EXPECT_FALSE(r.ok());
    // The reply has to give the reason as well as fail, so that whoever presses the button can
    // tell a disabled limit from a broken option.
    EXPECT_NE(r.text.find("the daily video limit is off"), std::string::npos) << r.text;
  }
}

TEST(MissionsCheats, ButtonsReachTheDailyMissions) {
  engine::debug::DebugConsole console;
  CheatsManager cheats(console, true);
  std::vector<std::string> calls;
  MissionsCheats::Hooks hooks;
  hooks.createDailyMissions = [&](int n) { calls.push_back("create " + std::to_string(n)); };
  hooks.forceComplete = [&](int i) { calls.push_back("complete " + std::to_string(i)); };
  hooks.saveMissions = [&] { calls.push_back("save"); };
  MissionsCheats missions(hooks, cheats);
  for (const char* c : {"Missions.ResetMissions", "Missions.Complete_1", "Missions.Complete_3",
                        "Missions.ForceSave", "Missions.ForceLoad"}) {
    EXPECT_TRUE(console.Execute(c).ok()) << c;
  }
  // Buttons count missions from 1 and the hook from 0, so Complete_3 arrives as index 2. A reset
  // asks for three missions. ForceLoad answers ok but adds no entry, as no hook was set for it
  // here.
  EXPECT_EQ(calls, (std::vector<std::string>{"create 3", "complete 0", "complete 2", "save"}));
}

TEST(SeasonCheats, PointsAreAddedEvenWhenZeroAndTheOtherButtonsReachTheSeason) {
  engine::debug::DebugConsole console;
  CheatsManager cheats(console, true);
  std::vector<std::string> calls;
  SeasonCheats season(cheats);
  EXPECT_TRUE(console.Execute("Seasons.AddPoints").ok());  // before Init: nothing to reach
  season.Init({[&](std::int32_t n) { calls.push_back("points " + std::to_string(n)); },
               [&] { calls.push_back("daily"); }, [&] { calls.push_back("finish"); }});
  console.Execute("Seasons.AddPoints");
  console.Execute("Seasons.PointsToAdd=99999999999");
  console.Execute("Seasons.AddPoints");
  console.Execute("Seasons.CompleteDailyMissions");
  console.Execute("Seasons.FinishSeason");
  // The press made before Init leaves no entry. The first one after it passes on the default of 0,
  // and 99999999999 is too large for 32 bits, so it arrives as the largest signed value,
  // 2147483647.
  EXPECT_EQ(calls, (std::vector<std::string>{"points 0", "points 2147483647", "daily", "finish"}));
}

TEST(ResetSaveFolder, RemovesOnlyTheGamesOwnEntries) {
  namespace fs = std::filesystem;
  const fs::path folder = ::test_support::FreshFolder("velmora_reset_save_test");
  fs::create_directories(folder / "NakamaLocal_abc");
  // The stream is a temporary that closes at the end of the statement, so the file is fully
  // written before the reset runs.
  std::ofstream(folder / "NakamaLocal_abc" / "PlayerData.json") << "{}";
  for (const char* name : {"player_prefs.sqlite", "device_identity.json", "credentials.json",
                           "notes.txt"}) {
    std::ofstream(folder / name) << "x";
  }
  fs::create_directories(folder / "photos");
  const ResetSaveResult r = ResetSaveFolder(folder.string());
  EXPECT_TRUE(r.ok) << r.error;
  // Counts top-level entries: the NakamaLocal_abc folder is one, whatever it contains, and the
  // preferences, identity and credentials files make four. The notes and the photos folder are not
  // the game's, so they are neither counted nor touched.
  EXPECT_EQ(r.removed, 4);
  EXPECT_FALSE(fs::exists(folder / "NakamaLocal_abc"));
  EXPECT_FALSE(fs::exists(folder / "player_prefs.sqlite"));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_TRUE(fs::exists(folder / "photos"));
  fs::remove_all(folder);
}

TEST(ResetSaveFolder, RefusesAnEmptyPathOrARoot) {
  // The last two are other spellings of the root, so comparing the text with a single slash would
  // not be enough to refuse them.
  for (const char* path : {"", "/", "/.", "//"}) {
    SCOPED_TRACE(path);
    const ResetSaveResult r = ResetSaveFolder(path);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_TRUE(ResetSaveFolder("/nonexistent/velmora-data").ok);  // nothing saved: nothing to do
}

}  // namespace
}  // namespace devtools
