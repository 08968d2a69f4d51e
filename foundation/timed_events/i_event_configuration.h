#pragma once
// The remote configuration that places a timed event on the calendar: weekly occurrences of
// a fixed length, or monthly ones from a weekday on or after a day of the month to a weekday
// before the next month's start.

#include <chrono>
#include <cstdint>

namespace foundation {

class IEventConfiguration {
 public:
  virtual ~IEventConfiguration() = default;
  // The feature switch, read once when the event is installed.
  virtual bool IsEventEnabled() const = 0;
  virtual std::chrono::weekday EventStartDayOfWeek() const = 0;
  // Hour of the day of the start; fractions allowed.
  virtual float EventStartHour() const = 0;
  virtual float AnticipationTimeInHours() const = 0;
};

class IEventConfigurationWithDuration : public virtual IEventConfiguration {
 public:
  virtual float DurationInHours() const = 0;
};

class IEventConfigurationWithEndDay : public virtual IEventConfiguration {
 public:
  virtual std::chrono::weekday EventEndDayOfWeek() const = 0;
  // Must lie between 1 and 22 so that the seven candidate start days exist in every month.
  virtual std::int32_t EventStartMonthDay() const = 0;
};

}  // namespace foundation
