// Handing web addresses to the system's browser: which addresses count as web addresses, that
// both openers refuse the others before anything is started, and that the window's opener
// tells a machine without a browser handler.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/device/url_opener.h"
#include "engine/log/log.h"
#include "engine/render/sdl_url_opener.h"

namespace {

TEST(UrlOpener, OnlyHttpAndHttpsAddressesAreWebAddresses) {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://velmora.example/privacy", true},
      {"http://velmora.example", true},
      {"HttpS://velmora.example/x?y=1#z", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JAVASCRIPT:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"mailto:support@velmora.example", false},
      {"velmora.example/privacy", false},
      {"/usr/bin/xterm", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https:/velmora.example", false},
      {" https://velmora.example", false},
      {"https://velmora.example/a b", false},
      {"https://velmora.example/\n--help", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(engine::IsWebAddress(c.url), c.web);
  }
}

TEST(UrlOpener, BothOpenersRefuseWhatIsNotAWebAddress) {
  engine::log::SetConsoleEnabled(false);
  engine::LoggingUrlOpener logging;
  engine::render::SdlUrlOpener sdl;  // refused before SDL is asked: no browser starts
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(logging.Open(url));
    EXPECT_FALSE(sdl.Open(url));
  }
  EXPECT_TRUE(logging.Open("https://velmora.example/support"));
}

// SDL answers success even where no handler can run: a machine without one is told instead.
TEST(UrlOpener, TheSdlOpenerRefusesWhereTheSystemHasNoBrowserHandler) {
  engine::log::Capture log;
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "velmora_no_url_handler";
  std::filesystem::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  engine::render::SdlUrlOpener sdl;
  const bool opened = sdl.Open("https://velmora.example/support");
  setenv("PATH", saved.c_str(), 1);
  std::filesystem::remove_all(empty);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(log.Contains("the system has no browser handler"));
}

}  // namespace
