/*
 * Lets a test run the event manager over plain fields that it can set and read directly. The
 * manager and both of its schedulers work on the same record, configuration and clock, so a
 * placement written by the scheduler is what the manager reads next. All three are passed in by
 * reference, and a test has to keep them alive for longer than the manager.
 */
#pragma once
// A timed event on a hand-set clock: a record in memory, a configuration with the weekly
// defaults (Friday 20:00 for 96 h, announced 24 h before) and a manager that counts its hooks.

#include <chrono>
#include <cstdint>
#include <vector>

#include "tests/events/event_clock.h"
#include "foundation/timed_events/calendar_schedulers.h"
#include "foundation/timed_events/event_manager_base.h"
#include "foundation/clock/date_time_provider.h"

namespace events::test_support {

struct MemoryEventData final : foundation::IEventData {
  std::int64_t id = 0;
  foundation::EventState state = foundation::EventState::NoEvent;
  LocalDateTime start{};
  float duration = 0.0f;
  // Counts calls of the setters, even those that write the same value. A test that assigns a field
  // directly leaves it unchanged.
  int saves = 0;
  std::int64_t EventId() const override { return id; }
  void SetEventId(std::int64_t v) override { id = v, ++saves; }
  foundation::EventState State() const override { return state; }
  void SetState(foundation::EventState v) override { state = v, ++saves; }
  LocalDateTime StartingTime() const override { return start; }
  void SetStartingTime(LocalDateTime v) override { start = v, ++saves; }
  float EventDurationInHours() const override { return duration; }
  void SetEventDurationInHours(float v) override { duration = v, ++saves; }
};

// Implements both configuration interfaces, so one object serves either scheduler: the weekly one
// takes the length from durationHours, the monthly one derives it from endDay and monthDay.
struct EventConfig final : foundation::IEventConfigurationWithDuration, foundation::IEventConfigurationWithEndDay {
  bool enabled = true;
  weekday startDay = Friday;
  // Fractions are allowed: 7.5 means 07:30.
  float startHour = 20.0f;
  float anticipation = 24.0f;
  float durationHours = 96.0f;
  weekday endDay = Sunday;
  std::int32_t monthDay = 15;
  bool IsEventEnabled() const override { return enabled; }
  weekday EventStartDayOfWeek() const override { return startDay; }
  float EventStartHour() const override { return startHour; }
  float AnticipationTimeInHours() const override { return anticipation; }
  float DurationInHours() const override { return durationHours; }
  weekday EventEndDayOfWeek() const override { return endDay; }
  std::int32_t EventStartMonthDay() const override { return monthDay; }
};

struct NewEventCall {
  bool eventNotShown;
  bool isAnticipationTime;
};

class TestEventManager final : public foundation::EventManagerBase<MemoryEventData, EventConfig> {
 public:
  TestEventManager(MemoryEventData& data, EventConfig& config, FakeClock& clock, bool monthly = false)
      : EventManagerBase(data, clock.provider),
        m_Config(config),
        m_Weekly(data, config, clock.provider),
        m_Monthly(data, config, clock.provider),
        m_UseMonthly(monthly) {}

  // The two flags are read through the overrides at each call, so they can be set after
  // construction, but before Initialize if they are to affect the start.
  bool autoJoin = false;
  bool autoAnticipation = false;
  // One entry for each call of InitializeNewEventData, in call order.
  std::vector<NewEventCall> newEvents;
  int playerTicks = 0;
  int internalInits = 0;

 protected:
  const EventConfig& Config() const override { return m_Config; }
  foundation::IEventManagerScheduler& Scheduler() override {
    // The two schedulers are different types, so one side is cast to the common interface to give
    // the conditional expression a single type.
    return m_UseMonthly ? static_cast<foundation::IEventManagerScheduler&>(m_Monthly) : m_Weekly;
  }
  bool AutoJoinEvent() const override { return autoJoin; }
  bool AutoAnticipationTime() const override { return autoAnticipation; }
  void InitializeNewEventData(bool eventNotShown, bool isAnticipationTime) override {
    newEvents.push_back({eventNotShown, isAnticipationTime});
  }
  void InitializeEventDataInternal() override { ++internalInits; }
  void TickPlayerInEvent() override { ++playerTicks; }

 private:
  EventConfig& m_Config;
  foundation::WeeklyEventManagerBase m_Weekly;
  foundation::MonthlyEventManagerBase m_Monthly;
  bool m_UseMonthly;
};

}  // namespace events::test_support
