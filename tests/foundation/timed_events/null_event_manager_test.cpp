/*
 * Checks the manager that takes the place of a switched-off event, and the installer that chooses
 * between it and a working one. The first test questions the null manager directly. The second
 * builds a fresh container for each switch value, initialises it, resolves the event through both
 * its interfaces and reads the outcome from the event data. Initialize has to come before the
 * questions, because it moves the working event into its first state.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "event_fixtures.h"
#include "foundation/timed_events/event_installer.h"
#include "foundation/timed_events/null_event_manager.h"

namespace events {
namespace {

TEST(NullEventManager, AnswersNothingAndRefusesToJoinOrClaim) {
  foundation::NullEventManager manager;
  int raised = 0;
  // The listener shows that a refused join raises no event. Subscribing still works as usual: the
  // count goes to 1 and the token takes it back to 0.
  const auto token = manager.OnPlayerJoinedEvent.Add([&] { ++raised; });
  manager.Initialize();
  manager.Tick();
  EXPECT_FALSE(manager.IsAnticipationPeriod());
  EXPECT_FALSE(manager.IsPendingPeriod());
  EXPECT_FALSE(manager.ExistNonJoinedEvent());
  EXPECT_FALSE(manager.IsPlayerOnEvent());
  EXPECT_FALSE(manager.ExistNonClaimedReward());
  EXPECT_EQ(manager.AnticipationTime(), foundation::IEventManager::TimeSpan::max());
  EXPECT_EQ(manager.RemainingTime(), foundation::IEventManager::TimeSpan::max());
  EXPECT_THROW(manager.JoinEvent(), std::logic_error);
  EXPECT_THROW(manager.ClaimEvent(), std::logic_error);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(manager.OnPlayerJoinedEvent.Count(), 1u);
  manager.OnPlayerJoinedEvent.Remove(token);
  EXPECT_EQ(manager.OnPlayerJoinedEvent.Count(), 0u);
}

}  // namespace
}  // namespace events


namespace events {
namespace {

// The virtual base gives each manager below a single IEventManager part. The implementation
// inherited from the other base then also answers calls made through ITestEvent, and converting to
// IEventManager is not ambiguous.
class ITestEvent : public virtual foundation::IEventManager {};
// The base and the scheduler get the same data and clock, so both work on one event state. The
// config is kept by reference and must outlive the manager. Joining and anticipation are both left
// non-automatic.
class RealTestEvent final : public ITestEvent, public foundation::EventManagerBase<test_support::MemoryEventData, test_support::EventConfig> {
 public:
  RealTestEvent(test_support::MemoryEventData& data, test_support::EventConfig& config, test_support::FakeClock& clock)
      : EventManagerBase(data, clock.provider), m_Config(config), m_Scheduler(data, config, clock.provider) {}

 protected:
  const test_support::EventConfig& Config() const override { return m_Config; }
  foundation::IEventManagerScheduler& Scheduler() override { return m_Scheduler; }
  bool AutoJoinEvent() const override { return false; }
  bool AutoAnticipationTime() const override { return false; }

 private:
  test_support::EventConfig& m_Config;
  foundation::WeeklyEventManagerBase m_Scheduler;
};
class NullTestEvent final : public ITestEvent, public foundation::NullEventManager {};

TEST(EventInstaller, TheRemoteSwitchChoosesTheManagerOnce) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    test_support::FakeClock clock;
    clock.Set(test_support::At(2024, 1, 5, 8));
    test_support::MemoryEventData data;
    test_support::EventConfig config;
    // Declared after the clock, data and config, so it is destroyed before them, along with the
    // manager that refers to them.
    engine::di::Container c;
    foundation::InstallEventManager<ITestEvent, RealTestEvent, NullTestEvent>(c, enabled, [&](engine::di::Container&) {
      return std::make_unique<RealTestEvent>(data, config, clock);
    });
    c.Initialize();
    ITestEvent& event = c.Resolve<ITestEvent>();
    EXPECT_EQ(&c.Resolve<foundation::IEventManager>(), static_cast<foundation::IEventManager*>(&event)) << "one instance for every role";
    // The dynamic type tells which class was installed: RealTestEvent when the switch is on,
    // otherwise not.
    EXPECT_EQ(dynamic_cast<RealTestEvent*>(&event) != nullptr, enabled);
    EXPECT_EQ(event.IsAnticipationPeriod(), enabled) << "initialised by the container";
    EXPECT_EQ(data.state, enabled ? foundation::EventState::AnticipationTime : foundation::EventState::NoEvent);
  }
}

}  // namespace
}  // namespace events
