/*
 * Checks which messages pass at each log level, how a tag is put before the text, and how values
 * become text. A capture collects the engine log so the outcome can be compared with a table of
 * expected results.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "engine/log/log.h"
#include "foundation/log/game_log.h"

namespace {

using foundation::GameLog;
using foundation::GameLogLevel;

TEST(GameLog, LevelsTagsAndMessageText) {
  struct Case {
    GameLogLevel level;
    bool info, warning, error;
  };
  // Each level lets through its own severity and those above it; exceptions follow the error
  // column.
  const Case cases[] = {{GameLogLevel::Info, true, true, true},
                        {GameLogLevel::Warning, false, true, true},
                        {GameLogLevel::Error, false, false, true},
                        {GameLogLevel::Disabled, false, false, false}};
  for (const Case& c : cases) {
    GameLog log;
    log.SetLogLevel(c.level);
    engine::log::Capture capture;
    log.Log("Data", "i");
    log.LogWarning("Data", "w");
    log.LogError("Data", "e");
    log.LogException(std::runtime_error("x"));
    EXPECT_EQ(capture.Contains("[Data] i"), c.info);
    EXPECT_EQ(capture.Contains("[Data] w"), c.warning);
    EXPECT_EQ(capture.Contains("[Data] e"), c.error);
    EXPECT_EQ(capture.Contains("x"), c.error);
  }
  GameLog log;
  engine::log::Capture capture;
  log.Log("Data", nullptr);
  log.Log("untagged");
  EXPECT_TRUE(capture.Contains("[Data] Null"));
  EXPECT_TRUE(capture.Contains("untagged"));
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale, when installed
  // If the locale is not installed, setlocale changes nothing and this check runs under the
  // previous one.
  EXPECT_EQ(GameLog::GetString(2.5f), "2.5");
  // The locale is process-wide, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(GameLog::GetString(true), "True");
  EXPECT_EQ(GameLog::GetString(static_cast<const char*>(nullptr)), "Null");
  EXPECT_EQ(GameLog::GetTagText("UIFrame"), "[UIFrame] ");
  GameLog release;
  release.Initialize(false);
  EXPECT_EQ(release.GetLogLevel(), GameLogLevel::Warning);
}

}  // namespace
