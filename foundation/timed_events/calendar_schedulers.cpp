/*
 * Works out which occurrence of a weekly or monthly event is running or comes next, and writes its
 * start, length and state into the event data. Each scheduler reads the clock once, finds the
 * first occurrence it considers whose end is still ahead, and passes it to StoreOccurrence. Times
 * are local with no time zone attached, so a day always counts as 24 hours.
 */
#include "foundation/timed_events/calendar_schedulers.h"

#include <stdexcept>
#include <string>

#include "foundation/timed_events/event_manager_base.h"

namespace foundation {

namespace {

using foundation::LocalDateTime;
using namespace std::chrono;

local_days DayOf(LocalDateTime t) { return floor<days>(t); }

// NoEvent until the anticipation window opens, AnticipationTime from then on (also once the
// occurrence has started: the next tick moves it on).
void StoreOccurrence(IEventData& data, const IEventConfiguration& config, LocalDateTime now,
                     LocalDateTime start, float durationHours) {
  data.SetStartingTime(start);
  data.SetEventDurationInHours(durationHours);
  // The comparison is strict, so the instant the window opens already counts as AnticipationTime.
  data.SetState(now < start - HoursSpan(config.AnticipationTimeInHours()) ? EventState::NoEvent
                                                                          : EventState::AnticipationTime);
}

}  // namespace

engine::Task<void> WeeklyEventManagerBase::InitializeDateEventData() {
  const LocalDateTime now = m_DateTimeProvider.Now();
  local_days day = DayOf(now);
  // Six steps back are enough to meet any weekday: from a Monday, a Friday start is found after
  // three.
  for (int i = 0; i < 6 && weekday(day) != m_Config.EventStartDayOfWeek(); ++i) day -= days(1);
  LocalDateTime start = LocalDateTime(day) + HoursSpan(m_Config.EventStartHour());
  const LocalDateTime end = start + HoursSpan(m_Config.DurationInHours());
  // One week is enough, as the start found is at most six days back. If today is the start weekday
  // but the hour has not come, the end is still ahead and today's start is kept.
  if (end <= now) start += days(7);
  StoreOccurrence(m_Data, m_Config, now, start, m_Config.DurationInHours());
  return engine::CompletedTask();
}

MonthlyEventManagerBase::Date MonthlyEventManagerBase::EventStartDay(weekday eventStartDayOfWeek,
                                                                     year y, month m,
                                                                     std::int32_t monthDay) {
  for (int i = 0; i < 7; ++i) {
    // With month day 8 falling on a Wednesday and a Friday start, the 8th and 9th fail and the
    // 10th is returned. A month day of 22 tries at most the 28th, which every month has.
    const std::int32_t d = monthDay + i;
    const year_month_day candidate{y, m, day(static_cast<unsigned>(d))};
    if (d < 1 || !candidate.ok()) {
      throw std::out_of_range("No day " + std::to_string(d) + " in month " +
                              std::to_string(static_cast<unsigned>(m)) + " of " +
                              std::to_string(static_cast<int>(y)));
    }
    const local_days date{candidate};
    if (weekday(date) == eventStartDayOfWeek) return date;
  }
  // Seven consecutive days always hold every weekday.
  throw std::logic_error("no start weekday in seven days");
}

MonthlyEventManagerBase::Date MonthlyEventManagerBase::EventEndDay(weekday eventEndDayOfWeek,
                                                                   Date eventStartDay,
                                                                   std::int32_t monthDay) {
  const year_month_day start{eventStartDay};
  const year_month next = year_month{start.year(), start.month()} + months(1);
  // The start weekday is taken from eventStartDay itself, so callers must pass a date that
  // EventStartDay returned for the same monthDay.
  Date day = EventStartDay(weekday(eventStartDay), next.year(), next.month(), monthDay);
  // Steps back before testing, so the next start day is never returned: if it is Friday the 10th
  // and the end weekday is also Friday, the result is the 3rd.
  do {
    day -= days(1);
  } while (weekday(day) != eventEndDayOfWeek);
  return day;
}

engine::Task<void> MonthlyEventManagerBase::InitializeDateEventData() {
  const LocalDateTime now = m_DateTimeProvider.Now();
  const year_month_day today{DayOf(now)};
  // The cursor walks months from the previous one: its occurrence may still run.
  year_month cursor = year_month{today.year(), today.month()} - months(1);
  const std::int32_t monthDay = m_Config.EventStartMonthDay();
  const auto hour = HoursSpan(m_Config.EventStartHour());
  LocalDateTime start;
  LocalDateTime end;
  // Example with month day 1, Friday start and Monday end, when February and March both begin on a
  // Wednesday: on 2 March, February's occurrence (3rd to 27th) is over, so March's, starting on
  // the 3rd, is placed.
  do {
    const Date startDay =
        EventStartDay(m_Config.EventStartDayOfWeek(), cursor.year(), cursor.month(), monthDay);
    start = LocalDateTime(startDay) + hour;
    end = LocalDateTime(EventEndDay(m_Config.EventEndDayOfWeek(), startDay, monthDay)) + hour;
    cursor += months(1);
  } while (end <= now);
  // The length is derived because the configuration gives an end weekday, not a duration; 3 to 27
  // February is 24 days, stored as 576 hours.
  const float hours = static_cast<float>(duration<double, std::ratio<3600>>(end - start).count());
  StoreOccurrence(m_Data, m_Config, now, start, hours);
  return engine::CompletedTask();
}

}  // namespace foundation
