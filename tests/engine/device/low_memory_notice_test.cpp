// The engine's low-memory notification: the memory reading of /proc/meminfo texts, and the
// notice that fires once as available memory runs low and again only after it recovered.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/device/low_memory_notice.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace {

TEST(AvailableMemoryShare, ReadsAvailableOverTotalAndRefusesWhatItCannotRead) {
  struct Case {
    const char* text;
    std::optional<float> share;
  };
  const Case cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    4000000 kB\n", 0.25f},
      {"MemAvailable: 50 kB\nMemTotal: 1000 kB\n", 0.05f},
      {"MemTotal:       16000000 kB\nMemFree:  100 kB\n", std::nullopt},  // an old kernel
      {"MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
      {"MemTotal: lots\nMemAvailable: 10 kB\n", std::nullopt},
      {"MemTotalX: 100 kB\nMemAvailable: 10 kB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<float> share = engine::AvailableMemoryShare(c.text);
    ASSERT_EQ(share.has_value(), c.share.has_value());
    if (share) {
      EXPECT_FLOAT_EQ(*share, *c.share);
    }
  }
}

TEST(LowMemoryNotice, FiresOnceWhenMemoryRunsLowAndAgainOnlyAfterItRecovered) {
  engine::log::SetConsoleEnabled(false);
  engine::Time time;
  std::string reading;
  auto meminfo = [&](int availablePercent) {
    reading = "MemTotal: 1000 kB\nMemAvailable: " + std::to_string(availablePercent * 10) + " kB\n";
  };
  engine::LowMemoryNotice notice(&time, [&](std::string& out) { out = reading; });
  int fired = 0;
  notice.OnLowMemory.Add([&] { ++fired; });
  // Readings every 5 s of unscaled time: 20%, 4%, 3%, 8% (not recovered), 12%, 2%.
  std::vector<int> fires;
  for (int percent : {20, 4, 3, 8, 12, 2}) {
    meminfo(percent);
    for (int i = 0; i < 6; ++i) {
      time.BeginFrame(1.0f);
      notice.Tick();
    }
    fires.push_back(fired);
  }
  EXPECT_EQ(fires, (std::vector<int>{0, 1, 1, 1, 1, 2}));
  // The system's own warning (the window's event) always passes.
  notice.Notify();
  EXPECT_EQ(fired, 3);
}

}  // namespace
