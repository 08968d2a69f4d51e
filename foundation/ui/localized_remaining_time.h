#pragma once
// Countdown texts in the player's language: a time span written in one of five styles whose
// units depend on the span's size, with the patterns read from the translation sheet.

#include <chrono>
#include <cstdint>
#include <string>

namespace foundation {
class ILocalization;
}

namespace foundation {

// A time span counted in 100-nanosecond ticks.
using TimeSpanTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

class LocalizedRemainingTime {
 public:
  enum class FormatStyle {
    TwoFromDayToMinute = 0,
    ThreeFromDayToMinute = 1,
    TwoFromDayToSecond = 2,
    ThreeFromDayToSecond = 3,
    ThreeFromWeekToSecond = 4,
  };

  static constexpr const char* WeeksDaysHoursKey = "RemainingTime_WeeksDaysHoursKey";
  static constexpr const char* DaysHoursMinutesKey = "RemainingTime_DaysHoursMinutes";
  static constexpr const char* HoursMinutesSecondsKey = "RemainingTime_HoursMinutesSeconds";
  static constexpr const char* DaysHoursKey = "RemainingTime_DaysHours";
  static constexpr const char* HoursMinutesKey = "RemainingTime_HoursMinutes";
  static constexpr const char* MinutesSecondsKey = "RemainingTime_MinutesSeconds";

  explicit LocalizedRemainingTime(foundation::ILocalization& localization)
      : m_Localization(&localization) {}

  // The translated patterns, read on every use so that a language change shows at once.
  std::string WeeksDaysHoursFormat() const;
  std::string DaysHoursMinutesFormat() const;
  std::string HoursMinutesSecondsFormat() const;
  std::string DaysHoursFormat() const;
  std::string HoursMinutesFormat() const;
  std::string MinutesSecondsFormat() const;

  // An unknown style is logged as out of range and gives the empty text.
  std::string GetLocalizedTimeFor(TimeSpanTicks timeSpan, FormatStyle formatStyle) const;

  // Whether the texts of `left` (the earlier span) and `right` may differ in this style; the
  // units compared are those the style writes for `left`. Unknown styles answer true.
  static bool AreDifferent(TimeSpanTicks left, TimeSpanTicks right, FormatStyle formatStyle);

  struct Parts {
    std::int64_t days;
    std::int64_t hours;    // 0..23
    std::int64_t minutes;  // 0..59
    std::int64_t seconds;  // 0..59
  };
  static Parts Split(TimeSpanTicks span);

 private:
  foundation::ILocalization* m_Localization;
};

}  // namespace foundation
