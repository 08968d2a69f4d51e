// Handing web addresses to the system's browser: which addresses count as web addresses, and
// that both openers refuse the others before anything is started.

#include <gtest/gtest.h>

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

}  // namespace
