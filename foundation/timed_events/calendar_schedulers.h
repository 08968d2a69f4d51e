#pragma once
// The two calendar schedulers of timed events. Both complete at once.
//
// Weekly: the occurrence starts on the latest start weekday on or before today at the start
// hour and lasts DurationInHours; once it is over, the one 7 days later is placed. With Friday,
// 20 h, 96 h and 24 h of anticipation, an occurrence runs Friday 20:00 to Tuesday 20:00 and is
// announced from Thursday 20:00.
//
// Monthly: an occurrence starts at the start hour of the first start weekday on or after day
// EventStartMonthDay of its month and ends at the same hour on the last end weekday before the
// next month's start; the earliest one not yet over is placed, starting from the previous
// month's (which may still run early in the current month).
//
// Both treat the end instant itself as over, as the life-cycle tick does, so that a reset made
// at that instant places the next occurrence instead of the same one again.

#include <chrono>
#include <cstdint>

#include "foundation/clock/date_time_provider.h"
#include "foundation/timed_events/i_event_configuration.h"
#include "foundation/timed_events/i_event_data.h"
#include "foundation/timed_events/i_event_manager_scheduler.h"

namespace foundation {

class WeeklyEventManagerBase final : public IEventManagerScheduler {
 public:
  WeeklyEventManagerBase(IEventData& data, const IEventConfigurationWithDuration& config,
                         foundation::IDateTimeProvider& dateTimeProvider)
      : m_Data(data), m_Config(config), m_DateTimeProvider(dateTimeProvider) {}

  engine::Task<void> InitializeDateEventData() override;

 private:
  IEventData& m_Data;
  const IEventConfigurationWithDuration& m_Config;
  foundation::IDateTimeProvider& m_DateTimeProvider;
};

class MonthlyEventManagerBase final : public IEventManagerScheduler {
 public:
  using Date = std::chrono::local_days;

  MonthlyEventManagerBase(IEventData& data, const IEventConfigurationWithEndDay& config,
                          foundation::IDateTimeProvider& dateTimeProvider)
      : m_Data(data), m_Config(config), m_DateTimeProvider(dateTimeProvider) {}

  // Throws std::out_of_range when the month has no such day (the configuration must keep the
  // month day between 1 and 22); the event's initialisation then ends and it stays inert.
  engine::Task<void> InitializeDateEventData() override;

  // The first date on or after that day of the month whose weekday is the start weekday;
  // std::out_of_range when a candidate day does not exist in the month.
  static Date EventStartDay(std::chrono::weekday eventStartDayOfWeek, std::chrono::year year,
                            std::chrono::month month, std::int32_t monthDay);
  // The latest date strictly before the next month's start (same weekday and month day rule)
  // whose weekday is the end weekday.
  static Date EventEndDay(std::chrono::weekday eventEndDayOfWeek, Date eventStartDay,
                          std::int32_t monthDay);

 private:
  IEventData& m_Data;
  const IEventConfigurationWithEndDay& m_Config;
  foundation::IDateTimeProvider& m_DateTimeProvider;
};

}  // namespace foundation
