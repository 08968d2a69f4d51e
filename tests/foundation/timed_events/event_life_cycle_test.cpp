// The life cycle of a timed event on a hand-set clock, with the weekly defaults: an occurrence
// runs Friday 5 January 2024 20:00 to Tuesday 9 January 20:00 and is announced from Thursday
// 4 January 20:00.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log/log.h"
#include "event_fixtures.h"

namespace events {
namespace {

using namespace test_support;

const LocalDateTime kStart = At(2024, 1, 5, 20);
// 96 hours after the start. The instant itself is a boundary that several tests probe together
// with the microsecond after it.
const LocalDateTime kEnd = At(2024, 1, 9, 20);
const LocalDateTime kNextStart = At(2024, 1, 12, 20);

class LifeCycle : public ::testing::Test {
 protected:
  // Builds a new manager over the record as it stands, so a call with a filled record acts as a
  // restart of the game. The flags are copied before Initialize, which may already announce an
  // occurrence.
  void Boot(LocalDateTime now) {
    clock.Set(now);
    manager = std::make_unique<TestEventManager>(data, config, clock);
    manager->autoJoin = autoJoin;
    manager->autoAnticipation = autoAnticipation;
    manager->Initialize();
  }
  void TickAt(LocalDateTime now) {
    clock.Set(now);
    manager->Tick();
  }
  // A record as a previous run left it.
  void Stored(foundation::EventState state, std::int64_t id = 77) {
    // Has to be called before Boot, because Initialize decides from the stored state whether the
    // occurrence is kept, moved on or reset.
    data.state = state;
    data.id = id;
    data.start = kStart;
    data.duration = 96.0f;
  }

  FakeClock clock;
  MemoryEventData data;
  EventConfig config;
  bool autoJoin = false;
  bool autoAnticipation = false;
  // Declared last and so destroyed first, while the clock, record and configuration it refers to
  // still exist.
  std::unique_ptr<TestEventManager> manager;
};

TEST_F(LifeCycle, FirstStartInsideTheAnticipationWindowAnnouncesWithANewId) {
  Boot(At(2024, 1, 5, 8));
  EXPECT_EQ(data.state, foundation::EventState::AnticipationTime);
  EXPECT_GT(data.id, 0);
  // Bit 31 would be set if a negative lower part had been merged into the 64-bit id.
  EXPECT_EQ(data.id & 0x80000000LL, 0) << "the lower draw is a non-negative 31-bit integer";
  EXPECT_EQ(data.start, kStart);
  EXPECT_FLOAT_EQ(data.duration, 96.0f);
  ASSERT_EQ(manager->newEvents.size(), 1u);
  EXPECT_TRUE(manager->newEvents[0].eventNotShown);
  // The flag tells whether the occurrence had already been announced before this start, so it is
  // false although the state is now AnticipationTime.
  EXPECT_FALSE(manager->newEvents[0].isAnticipationTime);
  EXPECT_EQ(manager->internalInits, 1);
  EXPECT_FALSE(manager->IsInitializing());
}

TEST_F(LifeCycle, RestartDuringTheAnticipationWindowKeepsTheId) {
  Stored(foundation::EventState::AnticipationTime, 1234);
  Boot(At(2024, 1, 5, 8));
  EXPECT_EQ(data.id, 1234);
  ASSERT_EQ(manager->newEvents.size(), 1u);
  // Compared with a first start both flags are swapped: the stored announcement is taken up again
  // under its old id.
  EXPECT_FALSE(manager->newEvents[0].eventNotShown);
  EXPECT_TRUE(manager->newEvents[0].isAnticipationTime);
}

TEST_F(LifeCycle, BeforeTheWindowNothingIsAnnouncedUntilTheTickReachesIt) {
  Boot(At(2024, 1, 4, 19, 59));
  EXPECT_EQ(data.state, foundation::EventState::NoEvent);
  EXPECT_EQ(data.id, 0);
  TickAt(At(2024, 1, 4, 20));  // start minus now equals the anticipation hours
  EXPECT_EQ(data.state, foundation::EventState::AnticipationTime);
  EXPECT_EQ(data.id, 0) << "a tick announces without drawing an id";
  // An announcement made by a tick does not call the hook for new event data either.
  EXPECT_TRUE(manager->newEvents.empty());
}

TEST_F(LifeCycle, AutomaticAnticipationAnnouncesWhateverTheTime) {
  config.anticipation = 1.0f;
  autoAnticipation = true;
  // The next start is 68 hours away, so only the automatic flag can bring about the announcement.
  Boot(At(2024, 1, 10));  // two days before the next start, far outside a 1 h window
  EXPECT_EQ(data.state, foundation::EventState::AnticipationTime);
  EXPECT_EQ(data.start, kNextStart);
}

TEST_F(LifeCycle, StartMovesOnOnlyWhenStrictlyPast) {
  Boot(At(2024, 1, 5, 8));
  TickAt(kStart);
  EXPECT_EQ(data.state, foundation::EventState::AnticipationTime);
  // One microsecond is the smallest step of this clock, so the two ticks pin down the comparison:
  // at the start instant itself the event has not begun.
  TickAt(kStart + microseconds(1));
  EXPECT_EQ(data.state, foundation::EventState::EventRunningWithoutPlayer);
  EXPECT_TRUE(manager->ExistNonJoinedEvent());
}

TEST_F(LifeCycle, AutomaticJoinRaisesTheJoinEvent) {
  autoJoin = true;
  Boot(At(2024, 1, 5, 8));
  int joined = 0;
  manager->OnPlayerJoinedEvent.Add([&] { ++joined; });
  TickAt(At(2024, 1, 6));
  EXPECT_EQ(data.state, foundation::EventState::PlayerInEvent);
  EXPECT_EQ(joined, 1);
  TickAt(At(2024, 1, 7));
  // The tick that joins the event does not yet tick the player; only the following one does.
  EXPECT_EQ(manager->playerTicks, 1);
}

TEST_F(LifeCycle, AtTheEndInstantOnlyTheAnnouncedOccurrenceResets) {
  struct Case {
    foundation::EventState stored;
    foundation::EventState atEnd;
    foundation::EventState afterEnd;
  };
  const Case cases[] = {
      {foundation::EventState::EventRunningWithoutPlayer, foundation::EventState::EventRunningWithoutPlayer, foundation::EventState::NoEvent},
      {foundation::EventState::PlayerInEvent, foundation::EventState::PlayerInEvent, foundation::EventState::ExistRewardNotClaimed},
      {foundation::EventState::ExistRewardNotClaimed, foundation::EventState::ExistRewardNotClaimed, foundation::EventState::ExistRewardNotClaimed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stored));
    // The cases share one fixture, so the record is cleared to keep the end state of one case out
    // of the next.
    data = MemoryEventData{};
    Stored(c.stored);
    Boot(At(2024, 1, 8));
    TickAt(kEnd);
    EXPECT_EQ(data.state, c.atEnd);
    // Past the end, an occurrence nobody joined is reset, a joined one turns into an open reward,
    // and an open reward stays until it is claimed.
    TickAt(kEnd + microseconds(1));
    EXPECT_EQ(data.state, c.afterEnd);
  }
}

TEST_F(LifeCycle, AResetAtTheEndInstantPlacesTheNextOccurrence) {
  // Announced and never started by a tick: at the end instant the tick treats it as missed;
  // the reset must not place the same occurrence again (which would reset forever).
  Boot(At(2024, 1, 5, 8));
  ASSERT_EQ(data.state, foundation::EventState::AnticipationTime);
  TickAt(kEnd);  // the game stood still (or was paused) across the whole occurrence
  // The next start is 72 hours away, outside the 24 hour window, so the new placement is not
  // announced yet and the id is cleared.
  EXPECT_EQ(data.state, foundation::EventState::NoEvent);
  EXPECT_EQ(data.start, kNextStart);
  EXPECT_EQ(data.id, 0);
  EXPECT_FALSE(manager->IsInitializing());
}

TEST_F(LifeCycle, RestartAfterTheEnd) {
  Stored(foundation::EventState::PlayerInEvent);
  Boot(At(2024, 1, 10));
  EXPECT_EQ(data.state, foundation::EventState::ExistRewardNotClaimed) << "a joined occurrence waits for its claim";
  EXPECT_TRUE(manager->ExistNonClaimedReward());
  EXPECT_FALSE(manager->ExistNonJoinedEvent());

  // The second half starts from a fresh record, now with an occurrence the player never joined.
  data = MemoryEventData{};
  Stored(foundation::EventState::EventRunningWithoutPlayer);
  Boot(At(2024, 1, 10));
  EXPECT_EQ(data.state, foundation::EventState::NoEvent) << "one not joined is reset in the same start";
  EXPECT_EQ(data.start, kNextStart);
  EXPECT_EQ(data.id, 0);
}

TEST_F(LifeCycle, ClaimPlacesTheNextOccurrence) {
  Stored(foundation::EventState::ExistRewardNotClaimed);
  // 23 hours before the next start, so the claim both places that occurrence and announces it at
  // once under a new id.
  Boot(At(2024, 1, 11, 21));  // inside the next anticipation window
  manager->ClaimEvent();
  EXPECT_EQ(data.state, foundation::EventState::AnticipationTime);
  EXPECT_EQ(data.start, kNextStart);
  EXPECT_NE(data.id, 77);
  EXPECT_NE(data.id, 0);
}

TEST_F(LifeCycle, TimeSpans) {
  Boot(At(2024, 1, 5, 8));
  EXPECT_EQ(manager->AnticipationTime(), hours(12));
  // Before the start, the remaining time covers the wait of 12 hours and the whole duration of 96.
  EXPECT_EQ(manager->RemainingTime(), hours(12 + 96));
  EXPECT_FALSE(manager->ExistNonJoinedEvent());
  // The clock moves without a tick: these queries compare the record with the current time and do
  // not wait for the state to follow.
  clock.Set(At(2024, 1, 6));  // window open, state still announced
  EXPECT_TRUE(manager->ExistNonJoinedEvent());
  clock.Set(At(2024, 1, 11));
  // After the start the time until it goes negative, while the remaining time stops at zero.
  EXPECT_LT(manager->AnticipationTime().count(), 0);
  EXPECT_EQ(manager->RemainingTime().count(), 0);
  // The occurrence is running again at this time, but the player has joined it, so it no longer
  // counts as not joined.
  data.state = foundation::EventState::PlayerInEvent;
  clock.Set(At(2024, 1, 6));
  EXPECT_FALSE(manager->ExistNonJoinedEvent());
}

TEST_F(LifeCycle, AStoredStateOutOfRangeFailsEveryTickAndChangesNothing) {
  for (int bad : {6, -1}) {
    SCOPED_TRACE(bad);
    engine::log::Capture log;
    data = MemoryEventData{};
    Stored(static_cast<foundation::EventState>(bad));
    Boot(At(2024, 1, 8));
    // Taken after Boot, so that only writes made by the failing ticks would show.
    const int saves = data.saves;
    EXPECT_TRUE(log.Contains("out of range")) << "the failed first tick is logged";
    // Initialize logs the failure of its first tick and returns, while a direct call of Tick lets
    // the exception through.
    EXPECT_THROW(manager->Tick(), std::out_of_range);
    // The second call shows that a failure does not switch the manager off: the same state fails
    // again.
    EXPECT_THROW(manager->Tick(), std::out_of_range);
    EXPECT_EQ(static_cast<int>(data.state), bad);
    EXPECT_EQ(data.saves, saves);
  }
}

TEST_F(LifeCycle, AnImpossibleMonthDayLeavesTheEventInert) {
  // February 2023 has no Friday among its days 25 to 28.
  config.monthDay = 25;
  // Early in March the monthly scheduler still has to consider February's occurrence, which could
  // be running, and so meets the month that lacks the day.
  clock.Set(At(2023, 3, 5));
  engine::log::Capture log;
  // Built by hand because Boot creates a manager with the weekly scheduler.
  manager = std::make_unique<TestEventManager>(data, config, clock, /*monthly=*/true);
  manager->autoAnticipation = true;
  manager->Initialize();
  // The placement failed, so initialization never ends, and while it lasts a tick does nothing,
  // even with automatic anticipation switched on.
  EXPECT_TRUE(manager->IsInitializing());
  EXPECT_GE(log.Count(engine::log::Level::Error), 1u);
  TickAt(At(2023, 3, 6));
  EXPECT_EQ(data.state, foundation::EventState::NoEvent) << "ticks are ignored";
  EXPECT_EQ(manager->internalInits, 0);
}

}  // namespace
}  // namespace events
