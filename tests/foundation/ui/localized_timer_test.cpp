/*
 * Tests how a remaining time becomes text and how a countdown reports its changes. The style and
 * the size of the span choose a pattern from the sheet, and the pattern is filled with the unit
 * numbers. AreDifferent is tested apart as the rule for when two spans read differently, and the
 * timer tests then show the updated callback following such changes rather than every frame. A
 * timer has to be given its span, callbacks and style through Init before it is updated.
 */
#include "foundation/ui/localized_timer.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "foundation/ui/int_pattern.h"
#include "foundation/localization/i_localization.h"

namespace foundation {
namespace {

using Style = LocalizedRemainingTime::FormatStyle;
using namespace std::chrono;

// Each text starts with the initials of its units, so an expected string such as "DH 3 4" proves
// which key was chosen as well as the numbers. Only the HMS entry pads its numbers to two digits.
foundation::InMemoryLocalization MakeSheet() {
  return foundation::InMemoryLocalization({
      {"RemainingTime_WeeksDaysHoursKey", "WDH {0} {1} {2}"},
      {"RemainingTime_DaysHoursMinutes", "DHM {0} {1} {2}"},
      {"RemainingTime_HoursMinutesSeconds", "HMS {0} {1:00} {2:00}"},
      {"RemainingTime_DaysHours", "DH {0} {1}"},
      {"RemainingTime_HoursMinutes", "HM {0} {1}"},
      {"RemainingTime_MinutesSeconds", "MS {0} {1}"},
  });
}

// Days are folded into hours before the conversion: Span(1, 2, 3, 4) is 26 h 3 min 4 s, or 93,784
// s, in ticks.
TimeSpanTicks Span(int d, int h, int m, int s) {
  return duration_cast<TimeSpanTicks>(hours(24 * d + h) + minutes(m) + seconds(s));
}

TEST(IntPatternTest, FillsItemsWithFormatsAndEscapes) {
  EXPECT_EQ(FormatIntPattern("{0}d {1:00}h", {3, 4}), "3d 04h");
  // {1:D3} pads the second value to "005". {0,4} puts 7 at the right of four columns, and {0,-3}
  // at the left of three.
  EXPECT_EQ(FormatIntPattern("{1:D3}|{0,4}|{0,-3}|", {7, 5}), "005|   7|7  |");
  // Doubled braces become single literal ones around the filled {0}. {2} has no value to take, so
  // it stays as text.
  EXPECT_EQ(FormatIntPattern("{{{0}}} {2}", {1}), "{1} {2}");
}

// The limit for D is 1000: D1000 is carried out and D1001 is left alone. 2147483648 is one above
// the largest 32-bit int, and 4294967296 would wrap to index 0 in 32 bits and wrongly print 7.
TEST(IntPatternTest, NumbersThatCannotBeReadLeaveTheItemAsItStands) {
  // Patterns come from translated text: huge or overflowing numbers must neither wrap nor ask
  // for gigabytes of padding.
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"{0:D99999999999}", "{0:D99999999999}"},
      {"{0:D1001}", "{0:D1001}"},
      {"{0:Dx}", "{0:Dx}"},
      {"{0,2147483648}", "{0,2147483648}"},
      {"{0,-99999}", "{0,-99999}"},
      {"{4294967296}", "{4294967296}"},
      {"{0:D1000}|", nullptr},
  };
  for (const auto& c : cases) {
    const std::string text = FormatIntPattern(c.pattern, {7});
    // A null text marks the accepted case, where only the length is checked: 1000 digits plus the
    // bar make 1001.
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.pattern;
    } else {
      EXPECT_EQ(text.size(), 1001u) << c.pattern;
    }
  }
}

// The style caps both the number of units and the smallest one. 59 min 30 s reads "MS 59 30" down
// to seconds but "HM 0 59" down to minutes. Smaller units are cut, not rounded, so 2:59:30 gives
// "HM 2 59". Weeks appear from seven days on: 15 days 2 h is 2 weeks, 1 day, 2 h, while 6 days
// still uses days.
TEST(LocalizedRemainingTimeTest, StylesPickUnitsBySize) {
  auto sheet = MakeSheet();
  LocalizedRemainingTime texts(sheet);
  struct Case {
    TimeSpanTicks span;
    Style style;
    const char* text;
  } cases[] = {
      {Span(3, 4, 5, 0), Style::TwoFromDayToMinute, "DH 3 4"},
      {Span(3, 4, 5, 0), Style::TwoFromDayToSecond, "DH 3 4"},
      {Span(3, 4, 5, 0), Style::ThreeFromDayToMinute, "DHM 3 4 5"},
      {Span(0, 0, 59, 30), Style::TwoFromDayToSecond, "MS 59 30"},
      {Span(0, 0, 59, 30), Style::TwoFromDayToMinute, "HM 0 59"},
      {Span(0, 2, 59, 30), Style::TwoFromDayToSecond, "HM 2 59"},
      {Span(0, 0, 59, 30), Style::ThreeFromDayToMinute, "DHM 0 0 59"},
      {Span(0, 1, 2, 3), Style::ThreeFromDayToSecond, "HMS 1 02 03"},
      {Span(1, 1, 2, 3), Style::ThreeFromDayToSecond, "DHM 1 1 2"},
      {Span(15, 2, 0, 0), Style::ThreeFromWeekToSecond, "WDH 2 1 2"},
      {Span(6, 0, 0, 0), Style::ThreeFromWeekToSecond, "DHM 6 0 0"},
      {Span(0, 0, 0, 9), Style::ThreeFromWeekToSecond, "HMS 0 00 09"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texts.GetLocalizedTimeFor(c.span, c.style), c.text) << static_cast<int>(c.style);
  }
}

TEST(LocalizedRemainingTimeTest, UnknownStyleIsLoggedAndEmpty) {
  auto sheet = MakeSheet();
  LocalizedRemainingTime texts(sheet);
  // The capture must exist before the call, or the logged message would be missed.
  engine::log::Capture capture;
  EXPECT_EQ(texts.GetLocalizedTimeFor(Span(1, 0, 0, 0), static_cast<Style>(7)), "");
  EXPECT_TRUE(capture.Contains("formatStyle"));
  // For a style it does not know, AreDifferent answers true even for equal spans.
  EXPECT_TRUE(LocalizedRemainingTime::AreDifferent(Span(1, 0, 0, 0), Span(1, 0, 0, 0),
                                                   static_cast<Style>(7)));
}

// The left span decides which units count. With 1 day 2 h on the left, the two-unit style writes
// days and hours, so a minute going from 3 to 2 changes nothing; with no days it writes hours and
// minutes, and the same step counts. In the week style, minutes are ignored at 8 days but compared
// at 3.
TEST(LocalizedRemainingTimeTest, AreDifferentComparesTheUnitsWrittenForTheEarlierSpan) {
  struct Case {
    TimeSpanTicks left, right;
    Style style;
    bool different;
  } cases[] = {
      {Span(1, 2, 3, 4), Span(1, 2, 2, 4), Style::TwoFromDayToMinute, false},
      {Span(1, 2, 3, 4), Span(1, 1, 3, 4), Style::TwoFromDayToMinute, true},
      {Span(0, 2, 3, 4), Span(0, 2, 3, 3), Style::TwoFromDayToMinute, false},
      {Span(0, 2, 3, 4), Span(0, 2, 2, 4), Style::TwoFromDayToMinute, true},
      {Span(0, 0, 3, 4), Span(0, 0, 3, 3), Style::TwoFromDayToSecond, true},
      {Span(0, 1, 3, 4), Span(0, 1, 3, 3), Style::TwoFromDayToSecond, false},
      {Span(0, 1, 3, 4), Span(0, 1, 3, 3), Style::ThreeFromDayToSecond, true},
      {Span(1, 1, 3, 4), Span(1, 1, 3, 3), Style::ThreeFromDayToSecond, false},
      {Span(8, 1, 3, 4), Span(8, 1, 2, 4), Style::ThreeFromWeekToSecond, false},
      {Span(3, 1, 3, 4), Span(3, 1, 2, 4), Style::ThreeFromWeekToSecond, true},
      {Span(0, 1, 3, 4), Span(0, 1, 3, 3), Style::ThreeFromWeekToSecond, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalizedRemainingTime::AreDifferent(c.left, c.right, c.style), c.different)
        << static_cast<int>(c.style);
  }
}

// The two callbacks are tallied apart, so a test can tell which of them a given frame raised.
struct TimerCounts {
  int updated = 0;
  int finished = 0;
};

TEST(LocalizedTimerTest, MinuteStyleCallsBackOnMinuteChangesOnly) {
  auto sheet = MakeSheet();
  LocalizedTimer timer(sheet);
  TimerCounts counts;
  timer.Init(
      Span(0, 1, 0, 30), [&] { ++counts.updated; }, [&] { ++counts.finished; },
      Style::TwoFromDayToMinute);
  // From 1:00:30 down to 1:00:01. Hours and minutes stay the same, and Init itself has not called
  // back either.
  for (int i = 0; i < 29; ++i) timer.Update(1.0f);
  EXPECT_EQ(counts.updated, 0);
  timer.Update(1.0f);  // 1:00:00 -> still 1 h 0 min
  EXPECT_EQ(counts.updated, 0);
  timer.Update(1.0f);  // 0:59:59: the minute and hour change
  EXPECT_EQ(counts.updated, 1);
  for (int i = 0; i < 59; ++i) timer.Update(1.0f);  // down to 0:59:00
  EXPECT_EQ(counts.updated, 1);
  timer.Update(1.0f);  // 0:58:59
  EXPECT_EQ(counts.updated, 2);
}

// Starting from 10:00, each of the five updates changes the seconds, down to 9:55. The finished
// callback may be null.
TEST(LocalizedTimerTest, SecondStyleBelowAnHourCallsBackEverySecond) {
  auto sheet = MakeSheet();
  LocalizedTimer timer(sheet);
  TimerCounts counts;
  timer.Init(
      Span(0, 0, 10, 0), [&] { ++counts.updated; }, nullptr, Style::TwoFromDayToSecond);
  for (int i = 0; i < 5; ++i) timer.Update(1.0f);
  EXPECT_EQ(counts.updated, 5);
  EXPECT_EQ(timer.GetLocalizedTime(), "MS 9 55");
}

TEST(LocalizedTimerTest, FinishesInTheFrameThatReachesZeroWithOnlyTheFinishedCallback) {
  auto sheet = MakeSheet();
  LocalizedTimer timer(sheet);
  TimerCounts counts;
  timer.Init(
      duration_cast<TimeSpanTicks>(milliseconds(500)), [&] { ++counts.updated; },
      [&] { ++counts.finished; }, Style::TwoFromDayToSecond);
  // Four steps of 0.1 s leave about 0.1 s of the 0.5 s, so the timer is still running.
  for (int i = 0; i < 4; ++i) timer.Update(0.1f);
  EXPECT_EQ(counts.finished, 0);
  EXPECT_TRUE(timer.IsEnabled());
  // Earlier updates do not matter here; the count is taken now to show that the ending frame adds
  // none.
  const int updatedBefore = counts.updated;
  timer.Update(0.1f);
  EXPECT_EQ(counts.finished, 1);
  EXPECT_EQ(counts.updated, updatedBefore);
  EXPECT_FALSE(timer.IsEnabled());
  timer.Update(0.1f);  // disabled: ignored
  EXPECT_EQ(counts.finished, 1);
}

// The 5 s step is longer than the 1 s span and would end a live timer. After Dispose it neither
// calls back nor moves the remaining time.
TEST(LocalizedTimerTest, DisposeDropsCallbacksAndStops) {
  auto sheet = MakeSheet();
  LocalizedTimer timer(sheet);
  TimerCounts counts;
  timer.Init(
      Span(0, 0, 0, 1), nullptr, [&] { ++counts.finished; }, Style::TwoFromDayToSecond);
  timer.Dispose();
  timer.Update(5.0f);
  EXPECT_EQ(counts.finished, 0);
  EXPECT_EQ(timer.RemainingTime(), Span(0, 0, 0, 1));
}

}  // namespace
}  // namespace foundation
