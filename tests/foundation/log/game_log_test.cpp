#include <gtest/gtest.h>

#include <clocale>
#include <deque>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/log/game_log.h"
#include "foundation/save/player_data.h"
#include "foundation/utils/fixed_sized_queue.h"
#include "foundation/utils/list_extensions.h"
#include "foundation/utils/pseudo_pool.h"
#include "foundation/utils/value_with_event.h"
#include "foundation/utils/weighted_randomizer.h"

namespace {

using foundation::GameLog;
using foundation::GameLogLevel;

// Hands out scripted draws: Range answers the next integer (clamped into the range),
// NextDouble the next double.
class ScriptedRandom : public foundation::IRandomSource {
 public:
  std::deque<int> ints;
  std::deque<double> doubles;
  std::vector<std::pair<int, int>> ranges;
  int Range(int minInclusive, int maxExclusive) override {
    ranges.emplace_back(minInclusive, maxExclusive);
    int v = ints.empty() ? minInclusive : ints.front();
    if (!ints.empty()) ints.pop_front();
    return std::clamp(v, minInclusive, std::max(minInclusive, maxExclusive - 1));
  }
  double NextDouble() override {
    double v = doubles.empty() ? 0.5 : doubles.front();
    if (!doubles.empty()) doubles.pop_front();
    return v;
  }
};

TEST(GameLog, LevelsTagsAndMessageText) {
  struct Case {
    GameLogLevel level;
    bool info, warning, error;
  };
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
  EXPECT_EQ(GameLog::GetString(2.5f), "2.5");
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(GameLog::GetString(true), "True");
  EXPECT_EQ(GameLog::GetString(static_cast<const char*>(nullptr)), "Null");
  EXPECT_EQ(GameLog::GetTagText("UIFrame"), "[UIFrame] ");
  GameLog release;
  release.Initialize(false);
  EXPECT_EQ(release.GetLogLevel(), GameLogLevel::Warning);
}

}  // namespace
