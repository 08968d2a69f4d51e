// Where the calendar schedulers place the next occurrence, on a hand-set clock.

#include <gtest/gtest.h>

#include <stdexcept>

#include "event_fixtures.h"

namespace events {
namespace {

using namespace test_support;

struct Placement {
  LocalDateTime now;
  LocalDateTime start;
  float hours;
  foundation::EventState state;
};

void ExpectPlacement(const MemoryEventData& data,
                     const Placement& p) {
  EXPECT_EQ(data.start, p.start);
  EXPECT_FLOAT_EQ(data.duration, p.hours);
  EXPECT_EQ(data.state, p.state);
}

TEST(WeeklyScheduler, PlacesThisWeeksOccurrenceUntilItIsOver) {
  // Friday 20:00 for 96 h, announced 24 h before; 5 January 2024 is a Friday.
  const Placement cases[] = {
      {At(2024, 1, 4, 19, 59), At(2024, 1, 5, 20), 96, foundation::EventState::NoEvent},
      {At(2024, 1, 4, 20), At(2024, 1, 5, 20), 96, foundation::EventState::AnticipationTime},  // window edge
      {At(2024, 1, 5, 10), At(2024, 1, 5, 20), 96, foundation::EventState::AnticipationTime},  // later today
      {At(2024, 1, 5, 21), At(2024, 1, 5, 20), 96, foundation::EventState::AnticipationTime},  // started today
      {At(2024, 1, 8, 12), At(2024, 1, 5, 20), 96, foundation::EventState::AnticipationTime},  // running
      {At(2024, 1, 9, 20), At(2024, 1, 12, 20), 96, foundation::EventState::NoEvent},          // end instant
      {At(2024, 1, 10, 8), At(2024, 1, 12, 20), 96, foundation::EventState::NoEvent},
  };
  for (const Placement& p : cases) {
    SCOPED_TRACE(foundation::ToRoundTripString(p.now));
    FakeClock clock;
    clock.Set(p.now);
    MemoryEventData data;
    EventConfig config;
    foundation::WeeklyEventManagerBase scheduler(data, config, clock.provider);
    EXPECT_TRUE(scheduler.InitializeDateEventData().IsCompletedSuccessfully());
    ExpectPlacement(data, p);
  }
}

TEST(WeeklyScheduler, FractionalStartHour) {
  FakeClock clock;
  clock.Set(At(2024, 1, 3));
  MemoryEventData data;
  EventConfig config;
  config.startHour = 7.5f;
  foundation::WeeklyEventManagerBase(data, config, clock.provider).InitializeDateEventData();
  EXPECT_EQ(data.start, At(2024, 1, 5, 7, 30));
}

TEST(MonthlyScheduler, PlacesTheEarliestOccurrenceNotYetOver) {
  // From 20:00 of the first Friday on or after the 15th to 20:00 of the last Sunday before the
  // next month's first Friday on or after the 15th.
  const Placement cases[] = {
      // February's occurrence still runs early in March: 16 February to 10 March, 552 h.
      {At(2024, 3, 5, 12), At(2024, 2, 16, 20), 552, foundation::EventState::AnticipationTime},
      // Between two occurrences: March's, announced 24 h before its start.
      {At(2024, 3, 11), At(2024, 3, 15, 20), 720, foundation::EventState::NoEvent},
      {At(2024, 3, 14, 21), At(2024, 3, 15, 20), 720, foundation::EventState::AnticipationTime},
      // The cursor steps over the year: December 2024's runs until 12 January 2025.
      {At(2025, 1, 3), At(2024, 12, 20, 20), 552, foundation::EventState::AnticipationTime},
      // The end instant counts as over.
      {At(2024, 3, 10, 20), At(2024, 3, 15, 20), 720, foundation::EventState::NoEvent},
  };
  for (const Placement& p : cases) {
    SCOPED_TRACE(foundation::ToRoundTripString(p.now));
    FakeClock clock;
    clock.Set(p.now);
    MemoryEventData data;
    EventConfig config;
    foundation::MonthlyEventManagerBase scheduler(data, config, clock.provider);
    EXPECT_TRUE(scheduler.InitializeDateEventData().IsCompletedSuccessfully());
    ExpectPlacement(data, p);
  }
}

TEST(MonthlyScheduler, StartAndEndDays) {
  using M = foundation::MonthlyEventManagerBase;
  EXPECT_EQ(M::EventStartDay(Friday, year{2024}, February, 15), local_days{year{2024} / 2 / 16});
  EXPECT_EQ(M::EventStartDay(Thursday, year{2024}, February, 15), local_days{year{2024} / 2 / 15});
  // From the last day of January the next month is February, whatever its length.
  EXPECT_EQ(M::EventEndDay(Sunday, local_days{year{2024} / 1 / 31}, 22),
            local_days{year{2024} / 2 / 25});  // next start: Wednesday 28 February
  EXPECT_EQ(M::EventEndDay(Sunday, local_days{year{2024} / 2 / 16}, 15),
            local_days{year{2024} / 3 / 10});
}

TEST(MonthlyScheduler, AMonthDayThatDoesNotExistIsRefused) {
  // February 2023: days 25 to 28 hold no Friday and the 29th does not exist.
  EXPECT_THROW(foundation::MonthlyEventManagerBase::EventStartDay(Friday, year{2023}, February, 25),
               std::out_of_range);
  EXPECT_THROW(foundation::MonthlyEventManagerBase::EventStartDay(Friday, year{2023}, March, 0),
               std::out_of_range);
  EXPECT_NO_THROW(foundation::MonthlyEventManagerBase::EventStartDay(Saturday, year{2023}, February, 25));
}

}  // namespace
}  // namespace events
