/*
 * Checks how app::ParseOptions reads the autoplay arguments, comparing its ok flag and options
 * with expected values without starting a game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_host.h"

namespace {

TEST(AutoplayOptionTest, TheModeIsOptionalAndOnlyWinOrLose) {
  struct Case {
    std::vector<std::string> args;
    bool ok, autoplay, lose;
  };
  const Case cases[] = {
      {{"--headless"}, true, false, false},
      {{"--autoplay"}, true, true, false},
      {{"--autoplay", "lose"}, true, true, true},
      {{"--autoplay=lose", "--frames", "5"}, true, true, true},
      {{"--autoplay", "win", "--headless"}, true, true, false},
      {{"--autoplay", "--frames", "5"}, true, true, false},  // the next option is no mode
      {{"--autoplay=sometimes"}, false, false, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // Adds the row's arguments to a failure message, as the loop shares its checks among the rows.
    SCOPED_TRACE(joined);
    const app::ParseResult r = app::ParseOptions(c.args);
    ASSERT_EQ(r.ok, c.ok) << r.error;
    // For a refused row only the refusal counts; its autoplay and lose values are fillers.
    if (!r.ok) continue;
    EXPECT_EQ(r.options.autoplay, c.autoplay);
    EXPECT_EQ(r.options.autoplayLose, c.lose);
  }
  // The table shows that --frames is not taken as the mode; this shows that it still gets its 5.
  EXPECT_EQ(app::ParseOptions({"--autoplay", "--frames", "5"}).options.frames, 5);
}

TEST(AutoplayOptionTest, LevelsCountsFromOneAndDefaultsToOne) {
  EXPECT_EQ(app::ParseOptions({"--autoplay"}).options.levels, 1);
  EXPECT_EQ(app::ParseOptions({"--autoplay", "--levels", "4"}).options.levels, 4);
  EXPECT_EQ(app::ParseOptions({"--levels=1000"}).options.levels, 1000);
  // 0 and 1001 lie just outside the accepted 1 to 1000, and the error must name the option.
  for (const char* bad : {"0", "-2", "1001", "many", ""}) {
    SCOPED_TRACE(bad);
    const app::ParseResult r = app::ParseOptions({"--levels", bad});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("--levels"), std::string::npos) << r.error;
  }
}

}  // namespace
