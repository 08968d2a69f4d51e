// The generic event widgets: the countdown's start from the event's remaining time (the
// switched-off event's largest span included), the player-in-event selector, the home widget's
// visibility and its host.

#include <gtest/gtest.h>

#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "foundation/timed_events/event_screen_widgets.h"
#include "foundation/timed_events/null_event_manager.h"

namespace events {
namespace {

// An event whose answers are plain fields: a test sets a field and the next query returns it,
// while everything not overridden keeps the answers of NullEventManager. The defaults, no period
// and zero time left, describe an event that is already over.
struct SetEvent final : foundation::NullEventManager {
  bool anticipation = false, nonJoined = false, pending = false, inEvent = false;
  TimeSpan remaining = TimeSpan::zero();
  bool IsAnticipationPeriod() const override { return anticipation; }
  bool ExistNonJoinedEvent() const override { return nonJoined; }
  bool IsPendingPeriod() const override { return pending; }
  bool IsPlayerOnEvent() const override { return inEvent; }
  TimeSpan RemainingTime() const override { return remaining; }
};

// Counts the ends and then passes the call on to the base class, so the widget's own handling of
// the end still runs under test.
struct FinishCounter final : foundation::EventTimerUi<foundation::IEventManager> {
  int finished = 0;
  void OnTimerFinished() override {
    ++finished;
    EventTimerUi::OnTimerFinished();
  }
};

// Counts the calls to ShowInternal, so a test can tell a widget that was really shown from one
// that merely stayed active.
struct TestWidget final : foundation::EventHomeScreenWidget<foundation::IEventManager> {
  int shown = 0;
  void ShowInternal() override { ++shown; }
};

struct Widgets : ::testing::Test {
  engine::FrameLoop loop;
  foundation::InMemoryLocalization sheet{{{"RemainingTime_HoursMinutesSeconds", "{0}:{1:00}:{2:00}"},
                                          {"RemainingTime_MinutesSeconds", "{0}:{1:00}"},
                                          {"RemainingTime_DaysHours", "{0}d {1}h"},
                                          {"RemainingTime_DaysHoursMinutes", "{0}d {1}h {2}m"},
                                          {"RemainingTime_HoursMinutes", "{0}h {1}m"},
                                          {"RemainingTime_WeeksDaysHoursKey", "{0}w {1}d {2}h"}}};
  engine::GameObject& Object(const char* name) { return loop.Scenes().CreateGameObject(name); }
  // Builds a wired timer and enables it last. The countdown is started by the enabling, which
  // needs the event, label, clock and sheet already in place. The event is passed by address, so
  // it must stay alive while frames run.
  FinishCounter& Timer(foundation::IEventManager& event) {
    engine::GameObject& go = Object("Timer");
    go.SetActive(false);
    auto& label = go.AddComponent<engine::ui::Text>();
    auto& timer = go.AddComponent<FinishCounter>();
    timer.m_TimerLabel = engine::Handle<engine::ui::Text>(&label);
    timer.m_EventManager = &event;
    timer.m_Time = &loop.GetTime();
    timer.SetLocalization(&sheet);
    go.SetActive(true);
    return timer;
  }
};

TEST(EventTimerTicks, SpansOfTheClockAsCountdownTicks) {
  using Ticks = foundation::TimeSpanTicks;
  // One tick is 100 ns, so 3 s gives 3 x 10,000,000 = 30,000,000 ticks.
  EXPECT_EQ(foundation::ToTimerTicks(std::chrono::seconds(3)), Ticks(30'000'000));
  EXPECT_EQ(foundation::ToTimerTicks(std::chrono::seconds(-3)), Ticks::zero()) << "never below zero";
  EXPECT_EQ(foundation::ToTimerTicks(foundation::IEventManager::TimeSpan::max()), Ticks::max()) << "the largest span does not wrap";
  // Only the sign matters here: a tenth of the largest span must neither wrap to a negative count
  // nor collapse to zero.
  EXPECT_GT(foundation::ToTimerTicks(foundation::IEventManager::TimeSpan::max() / 10), Ticks::zero());
}

// NullEventManager answers the largest span as its remaining time, and the conversion keeps it at
// the largest tick count. Two frames of 0.1 s leave that far from zero, so the end is never
// reported.
TEST_F(Widgets, TheSwitchedOffEventsTimerStartsFromTheLargestSpanAndDoesNotEnd) {
  foundation::NullEventManager off;
  FinishCounter& timer = Timer(off);
  ASSERT_NE(timer.Timer(), nullptr);
  EXPECT_EQ(timer.Timer()->RemainingTime(), foundation::TimeSpanTicks::max());
  loop.Frame(0.1f);
  loop.Frame(0.1f);
  EXPECT_EQ(timer.finished, 0);
}

// The remaining time is left at its default of zero. Enabling only sets up the countdown; the end
// is reported by the first frame, so a listener attached in between would still hear it.
TEST_F(Widgets, ATimerEnabledAfterTheEndStartsAtZeroAndEndsInItsFirstFrame) {
  SetEvent over;
  FinishCounter& timer = Timer(over);
  EXPECT_EQ(timer.Timer()->RemainingTime(), foundation::TimeSpanTicks::zero());
  loop.Frame(0.1f);
  EXPECT_EQ(timer.finished, 1);
  EXPECT_EQ(timer.m_TimerLabel->GetText(), "0:00") << "the zero span";
}

TEST_F(Widgets, ATimerCountsTheRemainingTimeDown) {
  SetEvent running;
  running.remaining = std::chrono::seconds(2);
  FinishCounter& timer = Timer(running);
  EXPECT_EQ(timer.m_TimerLabel->GetText(), "0:02") << "shown at once";
  // Eleven frames take 1.1 s off the 2 s. About 0.9 s is left, which reads "0:00" because seconds
  // are cut, not rounded, and the timer has not ended yet.
  for (int i = 0; i < 11; ++i) loop.Frame(0.1f);
  EXPECT_EQ(timer.m_TimerLabel->GetText(), "0:00");
  EXPECT_EQ(timer.finished, 0);
  // Together 21 frames, or 2.1 s: one frame more than the exact 20, so rounding of 0.1f cannot
  // leave a sliver of time. The end is still counted once.
  for (int i = 0; i < 10; ++i) loop.Frame(0.1f);
  EXPECT_EQ(timer.finished, 1);
}

TEST_F(Widgets, TheSelectorDecidesEachTimeItIsEnabled) {
  SetEvent event;
  engine::GameObject& go = Object("Selector");
  go.SetActive(false);
  // Both objects stand outside the selector's own object, so switching the selector off and on
  // does not touch them; a change in their state comes from the selector's decision.
  engine::GameObject& a = Object("A");
  engine::GameObject& b = Object("B");
  auto& selector = go.AddComponent<foundation::EventPlayerInEventSelector<foundation::IEventManager>>();
  selector.m_ObjectsToActivate = {engine::Handle<engine::GameObject>(&a), engine::Handle<engine::GameObject>(&b)};
  selector.m_EventManager = &event;
  go.SetActive(true);
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_FALSE(b.ActiveSelf());
  event.inEvent = true;
  EXPECT_FALSE(a.ActiveSelf()) << "later changes wait for the next enabling";
  // The answer is read at enabling and not polled, so the selector has to be cycled before the
  // player's new state reaches the objects.
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_TRUE(a.ActiveSelf());
  EXPECT_TRUE(b.ActiveSelf());
}

// Each row sets at most one flag. Any one of anticipation, not joined or pending makes the widget
// visible, while being in the event does not by itself.
TEST_F(Widgets, TheHostShowsTheVisibleWidgetsEachTimeItIsEnabled) {
  struct Case {
    const char* state;
    bool anticipation, nonJoined, pending, inEvent, visible;
  };
  const Case cases[] = {{"announced", true, false, false, false, true},
                        {"running without the player", false, true, false, false, true},
                        {"join pending", false, false, true, false, true},
                        {"player in the event", false, false, false, true, false},
                        {"nothing", false, false, false, false, false}};
  for (const Case& c : cases) {
    SetEvent event;
    event.anticipation = c.anticipation;
    event.nonJoined = c.nonJoined;
    event.pending = c.pending;
    event.inEvent = c.inEvent;
    engine::GameObject& home = Object("Home");
    // Kept inactive until the widget has its event and the host has its widget, so that the host's
    // first enabling already finds a complete list.
    home.SetActive(false);
    engine::GameObject& widgetObject = home.CreateChild("Widget");
    auto& widget = widgetObject.AddComponent<TestWidget>();
    widget.m_EventManager = &event;
    auto& host = home.CreateChild("Host").AddComponent<foundation::EventHomeScreenWidgetHost>();
    host.Add(widget);
    home.SetActive(true);
    EXPECT_EQ(widgetObject.ActiveSelf(), c.visible) << c.state;
    // ShowInternal runs once for a visible widget and not at all for a hidden one.
    EXPECT_EQ(widget.shown, c.visible ? 1 : 0) << c.state;
    // Leaving the home screen hides the widget; coming back asks again.
    home.SetActive(false);
    // This reads the widget's own flag, not that of its parent, so the host must have switched the
    // widget off itself.
    EXPECT_FALSE(widgetObject.ActiveSelf());
    home.SetActive(true);
    EXPECT_EQ(widgetObject.ActiveSelf(), c.visible) << c.state;
  }
  // No host is involved here: IsVisible is asked directly, and with all three period queries false
  // it answers false.
  foundation::NullEventManager off;
  engine::GameObject& home = Object("Home");
  auto& widget = home.CreateChild("Widget").AddComponent<TestWidget>();
  widget.m_EventManager = &off;
  EXPECT_FALSE(widget.IsVisible()) << "the switched-off event never shows";
}

}  // namespace
}  // namespace events
