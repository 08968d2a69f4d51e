// The advert network's desktop stand-in: the answer the remote item chooses, always on a later
// frame.

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log.h"
#include "platform/desktop_advertising.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"

namespace platform {
namespace {

// The store and its reader end with this function, so FromConfig has to take all it needs from
// them before returning.
DesktopAdvertising FromText(const char* text) {
  const auto store = RemoteConfigStore::FromText(text);
  QuorinZemba quorin(store);
  return DesktopAdvertising::FromConfig(quorin);
}

TEST(DesktopAdvertisingTest, TheRemoteItemChoosesTheAnswerOfALaterFrame) {
  engine::log::SetConsoleEnabled(false);
  struct Case {
    const char* config;
    bool available;
    std::vector<bool> answers;
  };
  // Without the item, or with an unknown word, the video counts as watched. "unavailable" still
  // answers a request, with false, so a caller is not left waiting.
  const Case cases[] = {
      {"{}", true, {true}},
      {R"({"DesktopAdvertising": {"RewardedVideo": "fail", "AnswerFrames": 2}})", true, {false}},
      {R"({"DesktopAdvertising": {"RewardedVideo": "unavailable"}})", false, {false}},
      {R"({"DesktopAdvertising": {"RewardedVideo": "maybe"}})", true, {true}},  // logged
  };
  for (const Case& c : cases) {
    DesktopAdvertising adverts = FromText(c.config);
    EXPECT_EQ(adverts.IsRewardedVideoAvailable(), c.available) << c.config;
    std::vector<bool> answers;
    adverts.ShowRewardedVideo("Test", [&](bool watched) { answers.push_back(watched); });
    EXPECT_TRUE(answers.empty()) << "never on the caller's stack";
    // Forty ticks go far beyond the configured 2 and would also reveal a second answer.
    for (int frame = 0; frame < 40; ++frame) adverts.Tick();
    EXPECT_EQ(answers, c.answers) << c.config;
    EXPECT_FALSE(adverts.HasPendingAnswer());
  }
}

TEST(DesktopAdvertisingTest, AnAnswerMayRequestTheNextVideo) {
  DesktopAdvertising adverts(DesktopAdvertising::Answer::Watch, 1);
  int answers = 0;
  // Captured by reference so that it can pass itself on; it must live until the last tick.
  std::function<void(bool)> again = [&](bool) {
    // The new request is made inside the answer, so the old one must already be cleared.
    if (++answers < 3) adverts.ShowRewardedVideo("Again", again);
  };
  adverts.ShowRewardedVideo("Again", again);
  // Three answers one frame apart fit into five ticks.
  for (int frame = 0; frame < 5; ++frame) adverts.Tick();
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(adverts.RewardedVideoRequests(), 3);
}

}  // namespace
}  // namespace platform
