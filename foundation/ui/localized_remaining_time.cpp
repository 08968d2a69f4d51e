/*
 * Turns a tick count into the countdown text of one of five styles, and tells whether two spans
 * may read differently. Split cuts a span into days, hours, minutes and seconds;
 * GetLocalizedTimeFor picks a translated pattern by style and size and hands the parts to
 * FormatIntPattern. AreDifferent makes the same choice of units without building a text. The two
 * switches must stay in step: a unit that is written but not compared would leave a label stale.
 */
#include "foundation/ui/localized_remaining_time.h"

#include "engine/log/log.h"
#include "foundation/ui/int_pattern.h"
#include "foundation/localization/i_localization.h"

namespace foundation {

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kTicksPerMinute = kTicksPerSecond * 60;
constexpr std::int64_t kTicksPerHour = kTicksPerMinute * 60;
constexpr std::int64_t kTicksPerDay = kTicksPerHour * 24;

}  // namespace

// Days are not wrapped into weeks, while the smaller units are remainders. 90061 seconds give 1
// day, 1 hour, 1 minute, 1 second; a partial second is dropped, so 59.9 seconds give 59.
LocalizedRemainingTime::Parts LocalizedRemainingTime::Split(TimeSpanTicks span) {
  const std::int64_t t = span.count();
  return Parts{t / kTicksPerDay, (t / kTicksPerHour) % 24, (t / kTicksPerMinute) % 60,
               (t / kTicksPerSecond) % 60};
}

std::string LocalizedRemainingTime::WeeksDaysHoursFormat() const {
  return m_Localization->GetTranslation(WeeksDaysHoursKey);
}
std::string LocalizedRemainingTime::DaysHoursMinutesFormat() const {
  return m_Localization->GetTranslation(DaysHoursMinutesKey);
}
std::string LocalizedRemainingTime::HoursMinutesSecondsFormat() const {
  return m_Localization->GetTranslation(HoursMinutesSecondsKey);
}
std::string LocalizedRemainingTime::DaysHoursFormat() const {
  return m_Localization->GetTranslation(DaysHoursKey);
}
std::string LocalizedRemainingTime::HoursMinutesFormat() const {
  return m_Localization->GetTranslation(HoursMinutesKey);
}
std::string LocalizedRemainingTime::MinutesSecondsFormat() const {
  return m_Localization->GetTranslation(MinutesSecondsKey);
}

std::string LocalizedRemainingTime::GetLocalizedTimeFor(TimeSpanTicks timeSpan,
                                                        FormatStyle formatStyle) const {
  const Parts p = Split(timeSpan);
  // Shared by the day-to-second style and, below a week, the week-to-second style. 1 d 2 h 3 min 4
  // s passes 1, 2, 3; without the day it passes 2, 3, 4.
  const auto daysHoursMinutesSeconds = [&] {
    return p.days > 0
               ? FormatIntPattern(DaysHoursMinutesFormat(), {p.days, p.hours, p.minutes})
               : FormatIntPattern(HoursMinutesSecondsFormat(), {p.hours, p.minutes, p.seconds});
  };
  switch (formatStyle) {
    case FormatStyle::TwoFromDayToMinute:
      return p.days > 0 ? FormatIntPattern(DaysHoursFormat(), {p.days, p.hours})
                        : FormatIntPattern(HoursMinutesFormat(), {p.hours, p.minutes});
    case FormatStyle::ThreeFromDayToMinute:
      return FormatIntPattern(DaysHoursMinutesFormat(), {p.days, p.hours, p.minutes});
    case FormatStyle::TwoFromDayToSecond:
      // The largest unit above zero picks the pattern, so the tests must run from days down.
      if (p.days > 0) return FormatIntPattern(DaysHoursFormat(), {p.days, p.hours});
      if (p.hours > 0) return FormatIntPattern(HoursMinutesFormat(), {p.hours, p.minutes});
      return FormatIntPattern(MinutesSecondsFormat(), {p.minutes, p.seconds});
    case FormatStyle::ThreeFromDayToSecond:
      return daysHoursMinutesSeconds();
    case FormatStyle::ThreeFromWeekToSecond:
      // Weeks are taken out of the day count here: 17 days 5 hours pass 2, 3 and 5.
      if (p.days >= 7) {
        return FormatIntPattern(WeeksDaysHoursFormat(), {p.days / 7, p.days % 7, p.hours});
      }
      return daysHoursMinutesSeconds();
  }
  engine::log::Error(
      "Specified argument was out of the range of valid values. (Parameter "
      "'formatStyle') Actual value was {}.",
      static_cast<int>(formatStyle));
  return {};
}

bool LocalizedRemainingTime::AreDifferent(TimeSpanTicks left, TimeSpanTicks right,
                                          FormatStyle formatStyle) {
  const Parts l = Split(left);
  const Parts r = Split(right);
  // Each unit is compared by itself, so the larger ones count too: 2 d 5 h and 1 d 5 h have equal
  // hours but different texts.
  const bool days = l.days != r.days;
  const bool hours = l.hours != r.hours;
  const bool minutes = l.minutes != r.minutes;
  const bool seconds = l.seconds != r.seconds;
  switch (formatStyle) {
    case FormatStyle::TwoFromDayToMinute:
      // With 1 d 2 h left, a change of minutes answers false because minutes are not written; with
      // 0 d 2 h it answers true.
      return l.days > 0 ? (hours || days) : (minutes || hours);
    case FormatStyle::ThreeFromDayToMinute:
      return minutes || hours || days;
    case FormatStyle::TwoFromDayToSecond:
      if (l.days > 0) return hours || days;
      if (l.hours > 0) return minutes || hours;
      return seconds || minutes;
    case FormatStyle::ThreeFromDayToSecond:
      return l.days > 0 ? (minutes || hours || days) : (seconds || minutes || hours);
    case FormatStyle::ThreeFromWeekToSecond:
      // Comparing days covers the weeks as well, since both written numbers come from the day
      // count.
      if (l.days >= 7) return days || hours;
      if (l.days >= 1) return minutes || hours || days;
      return seconds || minutes || hours;
  }
  return true;
}

}  // namespace foundation
