/*
 * Drives a DebugConsole with text commands and checks both the answer and the effect on a plain
 * game struct. The fixture ties options to that struct through getter and setter lambdas, so a
 * command goes from the console through a container to a lambda and comes back as a status and a
 * text. Two containers share a button name, which makes the short form of it ambiguous. One script
 * test runs a list of commands over several updates, waiting for containers that are added late,
 * and the other reads such a list from a file.
 */
#include "support/fresh_folder.h"
#include "engine/debug/debug_console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine::debug {
namespace {

using Status = DebugConsole::Result::Status;

struct Game {
  std::int64_t coins = 5;
  std::int64_t level = 1;
  double speed = 1.0;
  bool fog = false;
  // Index into the choice list English, French: 0 is English, and Language=French stores 1.
  int language = 0;
  std::string cohort = "A";
};

// The option lambdas capture this, so the containers must not be used once the fixture is gone.
// The member initialisers run before the constructor body, so the containers exist when it fills
// them.
class DebugConsoleTest : public ::testing::Test {
 protected:
  DebugConsoleTest() {
    gameplay->Button("AddCurrency", [this] { game.coins += 1000; })
        .Int("PlayerLevel", [this] { return game.level; }, [this](std::int64_t v) { game.level = v; })
        .Float("Speed", [this] { return game.speed; }, [this](double v) { game.speed = v; })
        .Bool("Fog", [this] { return game.fog; }, [this](bool v) { game.fog = v; })
        .Choice("Language", {"English", "French"}, [this] { return game.language; },
                [this](int v) { game.language = v; })
        .String("CurrentCohort", [this] { return game.cohort; });
    season->Button("Reset", [this] { ++seasonResets; });
    // Shares its name with Season's button, so Reset alone matches two options while Pvp.Reset
    // matches one.
    pvp->Button("Reset", [this] { ++pvpResets; });
    console.AddOptionContainer(gameplay);
    console.AddOptionContainer(season);
    console.AddOptionContainer(pvp);
  }

  Game game;
  int seasonResets = 0;
  int pvpResets = 0;
  std::shared_ptr<OptionContainer> gameplay = std::make_shared<OptionContainer>("Gameplay");
  std::shared_ptr<OptionContainer> season = std::make_shared<OptionContainer>("Season");
  std::shared_ptr<OptionContainer> pvp = std::make_shared<OptionContainer>("Pvp");
  DebugConsole console;
};

TEST_F(DebugConsoleTest, CommandsPressButtonsAndReadAndWriteValues) {
  struct Case {
    const char* command;
    Status status;
    const char* text;
  };
  // The rows run in order on one console and build on each other: PlayerLevel reads 12 because the
  // row before wrote it. Spaces around the command and the equals sign are dropped, and a
  // successful answer gives the full name even when the short one was typed. Language refuses 2,
  // which is neither a listed name nor a position in a list of two.
  const Case cases[] = {
      {"Gameplay.AddCurrency", Status::Done, "Gameplay.AddCurrency pressed"},
      {"AddCurrency", Status::Done, "Gameplay.AddCurrency pressed"},
      {" Gameplay.PlayerLevel = 12 ", Status::Done, "Gameplay.PlayerLevel = 12"},
      {"PlayerLevel", Status::Done, "Gameplay.PlayerLevel = 12"},
      {"Gameplay.PlayerLevel=twelve", Status::Refused, "Gameplay.PlayerLevel: 'twelve' is not a value it takes"},
      {"Gameplay.Speed=0.25", Status::Done, "Gameplay.Speed = 0.25"},
      {"Fog=on", Status::Done, "Gameplay.Fog = true"},
      {"Fog=maybe", Status::Refused, "Gameplay.Fog: 'maybe' is not a value it takes"},
      {"Language=French", Status::Done, "Gameplay.Language = French"},
      {"Language=2", Status::Refused, "Gameplay.Language: '2' is not a value it takes"},
      {"CurrentCohort=B", Status::Refused, "Gameplay.CurrentCohort is read-only"},
      {"AddCurrency=3", Status::Refused, "Gameplay.AddCurrency is a button and takes no value"},
      {"Reset", Status::Refused, "'Reset' is in Season and Pvp: name the container"},
      {"Pvp.Reset", Status::Done, "Pvp.Reset pressed"},
      {"Shop.BuyAll", Status::NotFound, "no option 'Shop.BuyAll'"},
      {"Gameplay.", Status::Refused, "'Gameplay.' names no option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const DebugConsole::Result r = console.Execute(c.command);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.text, c.text);
  }
  // Two presses give 5 + 1000 + 1000 = 2005; the refused AddCurrency=3 must not count as a third.
  EXPECT_EQ(game.coins, 2005);
  // Still 12, so the refused 'twelve' left the value alone.
  EXPECT_EQ(game.level, 12);
  EXPECT_DOUBLE_EQ(game.speed, 0.25);
  EXPECT_TRUE(game.fog);
  EXPECT_EQ(game.language, 1);
  EXPECT_EQ(game.cohort, "A");
  // The ambiguous Reset pressed neither button.
  EXPECT_EQ(seasonResets, 0);
  EXPECT_EQ(pvpResets, 1);
}

TEST_F(DebugConsoleTest, ACheatThatThrowsIsReportedNotPropagated) {
  auto limit = std::make_shared<OptionContainer>("DailyRv");
  limit->Button("ResetDailyConsumption", [] { throw std::logic_error("not supported"); })
      .Int("Threshold", [] { return std::int64_t{10}; },
           [](std::int64_t) { throw std::out_of_range("too big"); });
  console.AddOptionContainer(limit);
  const DebugConsole::Result pressed = console.Execute("DailyRv.ResetDailyConsumption");
  EXPECT_EQ(pressed.status, Status::Refused);
  EXPECT_EQ(pressed.text, "'DailyRv.ResetDailyConsumption' failed: not supported");
  // 99 reads well as a number, so this failure comes from the setter itself, and the text quotes
  // the command with its value.
  EXPECT_EQ(console.Execute("DailyRv.Threshold=99").text, "'DailyRv.Threshold=99' failed: too big");
}

TEST_F(DebugConsoleTest, RemovedContainersAnswerNothingAndAddingTwiceKeepsOne) {
  console.AddOptionContainer(gameplay);
  EXPECT_EQ(console.Containers().size(), 3u);
  // Removal goes by the raw pointer. The fixture's shared_ptr keeps the container alive, so the
  // console stops answering because it forgot the container, not because the object died.
  console.RemoveOptionContainer(season.get());
  EXPECT_TRUE(console.Execute("Reset").ok());  // only Pvp's is left
  console.RemoveOptionContainer(gameplay.get());
  EXPECT_EQ(console.Execute("AddCurrency").status, Status::NotFound);
}

TEST_F(DebugConsoleTest, AScriptWaitsForItsContainerThenDropsWhatNeverComes) {
  // With a patience of 3, Nowhere.Button finds nothing in the second, third and fourth update and
  // is then dropped, which lets PlayerLevel=3 run within that fourth update.
  ConsoleScript script({"Shop.Open", "AddCurrency", "Nowhere.Button", "PlayerLevel=3"}, 3);
  auto shop = std::make_shared<OptionContainer>("Shop");
  int opened = 0;
  shop->Button("Open", [&] { ++opened; });
  script.Update(console);  // Shop does not exist yet: nothing after it runs either
  EXPECT_EQ(game.coins, 5);
  console.AddOptionContainer(shop);
  script.Update(console);  // Shop.Open, AddCurrency, then waits on Nowhere
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(game.coins, 1005);
  EXPECT_FALSE(script.Finished());
  script.Update(console);
  script.Update(console);  // patience spent: Nowhere is dropped, the rest runs
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(game.level, 3);
}

TEST(ConsoleScriptFile, SkipsBlankAndCommentLines) {
  const auto path = ::test_support::FreshFolder("velmora_console") / "script.txt";
  // The temporary stream closes at the end of this statement, so the text is written out before
  // ReadFile opens the file.
  std::ofstream(path) << "# cheats for a test\n\nGameplay.AddCurrency\n  Fog=on  \n";
  const auto commands = ConsoleScript::ReadFile(path.string());
  // Removed ahead of the assertion, which would leave the test early on failure; the commands are
  // in memory by now.
  std::filesystem::remove(path);
  ASSERT_TRUE(commands);
  EXPECT_EQ(*commands, (std::vector<std::string>{"Gameplay.AddCurrency", "Fog=on"}));
  // A file that cannot be opened gives a false result, which a caller can tell from a list without
  // commands.
  EXPECT_FALSE(ConsoleScript::ReadFile("/nonexistent/commands.txt"));
}

}  // namespace
}  // namespace engine::debug
