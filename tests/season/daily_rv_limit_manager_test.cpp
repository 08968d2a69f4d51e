/*
 * Checks how the daily video limit counts videos, when a cycle ends and what survives a restart. A
 * settable clock and an in-memory store are shared by the managers a test makes, so making a
 * second one plays the game being reopened. Cycles are anchored at 05:00 local time, and a due
 * reset shows up when the limit is queried, so tests move the clock first and query afterwards.
 * The cycle start and the count are both kept in the store.
 */
#include "season/daily_rv_limit_manager.h"

#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/memory_player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tracking/i_tracking_manager.h"

namespace season {
namespace {

using namespace std::chrono;
using foundation::LocalDateTime;

LocalDateTime At(int y, unsigned mo, unsigned d, int h, int mi = 0) {
  return LocalDateTime{local_days{year{y} / month{mo} / day{d}}} + hours(h) + minutes(mi);
}

struct FakeClock final : foundation::IDateTimeProvider {
  LocalDateTime now = At(2024, 5, 1, 12);
  LocalDateTime Now() override { return now; }
  LocalDateTime Today() override { return foundation::DatePart(now); }
};

struct RecordingTracking final : foundation::ITrackingManager {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
  void TrackCustomEvent(const std::string& name,
                        const std::map<std::string, std::string>& properties) override {
    events.emplace_back(name, properties);
  }
};

// Holds the clock, store and tracking that the managers are built on. They are declared before the
// managers, so they are destroyed after them.
class DailyRvLimitTest : public ::testing::Test {
 protected:
  DailyRvLimitConfiguration Enabled(int cycleHours = 24) {
    DailyRvLimitConfiguration c;
    c.m_IsFeatureEnabled = true;
    c.m_ResetCycleInHours = cycleHours;
    return c;
  }
  // Builds and initializes a manager on the shared store. Earlier managers stay alive in the list,
  // and the returned reference survives its growth because the list holds pointers.
  DailyRvLimitManager& Make(DailyRvLimitConfiguration c) {
    managers.push_back(std::make_unique<DailyRvLimitManager>(c, clock, prefs, &tracking));
    managers.back()->Initialize();
    return *managers.back();
  }
  void Watch(DailyRvLimitManager& m, int videos) {
    for (int i = 0; i < videos; ++i) m.IncreaseDailyConsumption();
  }

  FakeClock clock;
  engine::prefs::MemoryPlayerPrefs prefs;
  RecordingTracking tracking;
  std::vector<std::unique_ptr<DailyRvLimitManager>> managers;
};

TEST_F(DailyRvLimitTest, TenthVideoReachesTheLimitAndTheCycleEndClearsIt) {
  DailyRvLimitManager& m = Make(Enabled());
  // The default threshold is 10, so nine videos stay one below it.
  Watch(m, 9);
  EXPECT_FALSE(m.IsLimitReached());
  Watch(m, 1);
  EXPECT_TRUE(m.IsLimitReached());
  // Started at 12:00 of May 1st: the cycle runs from 05:00 that day to 05:00 of the next.
  clock.now = At(2024, 5, 2, 4, 59);
  // One minute before the end the limit still holds; at exactly 05:00 it is gone.
  EXPECT_TRUE(m.IsLimitReached());
  clock.now = At(2024, 5, 2, 5);
  EXPECT_FALSE(m.IsLimitReached());
  EXPECT_EQ(m.DailyConsumption(), 0);
  EXPECT_EQ(m.NextReset(), At(2024, 5, 3, 5));
}

// At 02:00 the cycle start is set to 05:00 of the same day, which is still ahead, so the end is
// 05:00 of the next day: 3 + 24 = 27 hours away. The restart at 03:00 must read that start back
// instead of computing a new one.
TEST_F(DailyRvLimitTest, FirstStartBeforeTheResetHourGivesA27HourCycleThatARestartKeeps) {
  clock.now = At(2024, 5, 1, 2);
  {
    DailyRvLimitManager& m = Make(Enabled());
    EXPECT_EQ(m.NextReset(), clock.now + hours(27));
    Watch(m, 10);
  }
  clock.now = At(2024, 5, 1, 3);
  DailyRvLimitManager& restarted = Make(Enabled());
  EXPECT_TRUE(restarted.IsLimitReached());
  EXPECT_EQ(restarted.NextReset(), At(2024, 5, 2, 5));
}

TEST_F(DailyRvLimitTest, CycleCrossedWhileClosedResetsAtTheFirstQuery) {
  {
    DailyRvLimitManager& m = Make(Enabled());
    Watch(m, 10);
  }
  // Several cycles have passed by May 9th at 08:00. The start jumps to that day's 05:00 instead of
  // advancing a single day, so the next reset is May 10th.
  clock.now = At(2024, 5, 9, 8);
  DailyRvLimitManager& restarted = Make(Enabled());
  EXPECT_FALSE(restarted.IsLimitReached());
  EXPECT_EQ(restarted.NextReset(), At(2024, 5, 10, 5));
}

// The game closed for days and opened before the reset hour: the new cycle starts at today's
// reset hour, still ahead, so a video watched now still counts after that hour has passed.
TEST_F(DailyRvLimitTest, ACycleResetAfterDaysAwayStartsAtTodaysResetHour) {
  {
    DailyRvLimitManager& m = Make(Enabled());
    Watch(m, 10);
  }
  clock.now = At(2024, 5, 9, 2);
  DailyRvLimitManager& restarted = Make(Enabled());
  EXPECT_FALSE(restarted.IsLimitReached());
  EXPECT_EQ(restarted.DailyConsumption(), 0);
  EXPECT_EQ(restarted.NextReset(), At(2024, 5, 10, 5));
  Watch(restarted, 3);
  clock.now = At(2024, 5, 9, 5, 30);
  EXPECT_FALSE(restarted.IsLimitReached());
  EXPECT_EQ(restarted.DailyConsumption(), 3) << "05:00 of today is the cycle's start, not an end";
}

// A remote cycle shorter than a day must still cap within the cycle: the reset moves the start
// by whole cycles, so the next reset is always ahead of the clock.
TEST_F(DailyRvLimitTest, CycleShorterThanADayStillCaps) {
  DailyRvLimitManager& m = Make(Enabled(/*cycleHours=*/6));
  // The first cycle ran from 05:00 to 11:00. At 14:00 the start moves on by one cycle of 6 hours
  // to 11:00, which puts the next reset at 17:00.
  clock.now = At(2024, 5, 1, 14);  // past 05:00 + 6 h: a reset is due
  EXPECT_FALSE(m.IsLimitReached());
  EXPECT_EQ(m.NextReset(), At(2024, 5, 1, 17));
  Watch(m, 10);
  EXPECT_TRUE(m.IsLimitReached());
  clock.now = At(2024, 5, 1, 16, 59);
  EXPECT_TRUE(m.IsLimitReached());
  clock.now = At(2024, 5, 1, 17);
  EXPECT_FALSE(m.IsLimitReached());
}

// Making the manager is enough to store the start; no video has to be watched first. The text must
// be the round-trip form so that a later start can read it back.
TEST_F(DailyRvLimitTest, CycleStartIsStoredAsInvariantInstant) {
  Make(Enabled());
  EXPECT_EQ(prefs.GetString(DailyRvLimitManager::DailyRvTimePrefsKey),
            foundation::ToRoundTripString(At(2024, 5, 1, 5)));
}

TEST_F(DailyRvLimitTest, UnreadableStoredStartBeginsANewCycle) {
  // This day-first text is not in the round-trip form, so it cannot be read as a start. The stored
  // count of 10 belongs to that lost cycle and must not limit the new one.
  prefs.SetString(DailyRvLimitManager::DailyRvTimePrefsKey, "1.5.2024 5:00:00");
  prefs.SetInt(DailyRvLimitManager::DailyRvConsumptionPrefsKey, 10);
  DailyRvLimitManager& m = Make(Enabled());
  EXPECT_FALSE(m.IsLimitReached());
  EXPECT_EQ(m.NextReset(), At(2024, 5, 2, 5));
}

TEST_F(DailyRvLimitTest, SwitchedOffOrNullNeverLimits) {
  // A default configuration has the feature off. Twenty videos, twice the threshold, must neither
  // limit nor leave a count in the store.
  DailyRvLimitManager& off = Make(DailyRvLimitConfiguration{});
  Watch(off, 20);
  EXPECT_FALSE(off.IsLimitReached());
  EXPECT_FALSE(prefs.HasKey(DailyRvLimitManager::DailyRvConsumptionPrefsKey));

  level::NullDailyRvLimitManager null;
  for (int i = 0; i < 20; ++i) null.IncreaseDailyConsumption();
  EXPECT_FALSE(null.IsLimitReached());
}

// Showing and dismissing the popup sends one event and calls the listener once, but counts no
// video.
TEST_F(DailyRvLimitTest, PopupTrackingAndDismissal) {
  DailyRvLimitManager& m = Make(Enabled());
  int dismissed = 0;
  m.OnShopPopupDismissed.Add([&] { ++dismissed; });
  m.TrackPopup();
  m.PopupDismissed();
  ASSERT_EQ(tracking.events.size(), 1u);
  EXPECT_EQ(tracking.events[0].first, "Daily Rv Limit");
  EXPECT_EQ(tracking.events[0].second, (std::map<std::string, std::string>{{"", ""}}));
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(m.DailyConsumption(), 0);
}

}  // namespace
}  // namespace season
