#include <gtest/gtest.h>

#include <vector>

#include "engine/event.h"
#include "engine/log/log.h"

namespace {

TEST(Event, HandlersAddedOrRemovedDuringDispatchAreSafe) {
  engine::Event<void(int)> ev;
  std::vector<int> calls;
  engine::EventToken second = 0;
  engine::EventToken first = ev.Add([&](int v) {
    calls.push_back(v);
    ev.Remove(second);                                  // removed later in the same dispatch
    ev.Add([&](int w) { calls.push_back(100 + w); });  // only seen by the next dispatch
  });
  second = ev.Add([&](int v) { calls.push_back(-v); });
  ev.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  ev.Remove(first);
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 102}));
  EXPECT_EQ(ev.Count(), 1u);
}

TEST(Event, HandlerMayRemoveItselfWhileRunning) {
  engine::Event<void()> ev;
  int n = 0;
  engine::EventToken self = 0;
  self = ev.Add([&] {
    ev.Remove(self);
    ++n;
  });
  ev.Invoke();
  ev.Invoke();
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(ev.Empty());
}

// A snapshot dispatch calls what was registered when it began: a handler removed meanwhile is
// still called by it (not by the next one), one added meanwhile only by the next one. A nested
// dispatch begins after the removal, so it skips the removed handler while the outer one calls it.
TEST(Event, SnapshotDispatchCallsTheHandlersRegisteredWhenItBegan) {
  engine::Event<void(int)> ev(engine::EventDispatch::Snapshot);
  std::vector<int> calls;
  engine::EventToken second = 0;
  engine::EventToken first = ev.Add([&](int v) {
    calls.push_back(v);
    if (v != 1) return;
    ev.Remove(second);
    ev.Add([&](int w) { calls.push_back(100 + w); });
    ev.Invoke(7);  // nested: begins after the removal and the addition
  });
  second = ev.Add([&](int v) { calls.push_back(-v); });
  ev.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 7, 107, -1}));
  EXPECT_EQ(ev.Count(), 2u);

  calls.clear();
  ev.Remove(first);
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{102}));

  calls.clear();
  ev.Add([&](int) { ev.Clear(); });
  ev.Add([&](int v) { calls.push_back(v); });
  ev.Invoke(3);  // cleared by its second handler: the rest of this dispatch still runs
  EXPECT_EQ(calls, (std::vector<int>{103, 3}));
  EXPECT_TRUE(ev.Empty());
  ev.Invoke(4);
  EXPECT_EQ(calls, (std::vector<int>{103, 3}));
}

}  // namespace
