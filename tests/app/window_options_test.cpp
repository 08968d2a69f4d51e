// The window's options: the program asks for a window unless --headless, and the screenshot,
// window size and font options are read or refused with a message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_host.h"

namespace {

TEST(WindowOptions, ParsedOrRefused) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool headless;
    std::string screenshot;
    int width, height;
    std::string font;
  };
  const Case cases[] = {
      {{}, true, false, "", 0, 0, ""},
      {{"--headless"}, true, true, "", 0, 0, ""},
      {{"--screenshot", "a.png", "--frames", "3"}, true, false, "a.png", 0, 0, ""},
      {{"--screenshot=b.png", "--headless"}, true, true, "b.png", 0, 0, ""},
      {{"--window", "540x960"}, true, false, "", 540, 960, ""},
      {{"--window=1080X1920"}, true, false, "", 1080, 1920, ""},
      {{"--font", "/f.ttf"}, true, false, "", 0, 0, "/f.ttf"},
      {{"--screenshot"}, false, false, "", 0, 0, ""},
      {{"--window", "540"}, false, false, "", 0, 0, ""},
      {{"--window", "x960"}, false, false, "", 0, 0, ""},
      {{"--window", "10x10"}, false, false, "", 0, 0, ""},        // too small to use
      {{"--window", "99999x960"}, false, false, "", 0, 0, ""},
      {{"--window", "-540x960"}, false, false, "", 0, 0, ""},
      {{"--window"}, false, false, "", 0, 0, ""},
      {{"--font="}, false, false, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    const app::ParseResult r = app::ParseOptions(c.args);
    EXPECT_EQ(r.ok, c.ok) << joined << r.error;
    if (!r.ok) {
      EXPECT_FALSE(r.error.empty()) << joined;
      continue;
    }
    EXPECT_EQ(r.options.headless, c.headless) << joined;
    EXPECT_EQ(r.options.screenshot, c.screenshot) << joined;
    EXPECT_EQ(r.options.windowWidth, c.width) << joined;
    EXPECT_EQ(r.options.windowHeight, c.height) << joined;
    EXPECT_EQ(r.options.fontFile, c.font) << joined;
  }
  // A host made in code (tests, tools) has no window unless asked.
  EXPECT_TRUE(app::GameOptions{}.headless);
}

}  // namespace
