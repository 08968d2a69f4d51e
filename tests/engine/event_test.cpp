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

}  // namespace
