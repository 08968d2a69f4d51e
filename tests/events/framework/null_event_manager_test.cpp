/*
 * Drives an event manager that has no event through start, tick and its queries, expecting false
 * or the longest time span, a throw on joining or claiming, and a listener list that still works.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "events/framework/null_event_manager.h"

namespace events {
namespace {

TEST(NullEventManager, AnswersNothingAndRefusesToJoinOrClaim) {
  NullEventManager manager;
  int raised = 0;
  const auto token = manager.OnPlayerJoinedEvent.Add([&] { ++raised; });
  manager.Initialize();
  manager.Tick();
  EXPECT_FALSE(manager.IsAnticipationPeriod());
  EXPECT_FALSE(manager.IsPendingPeriod());
  EXPECT_FALSE(manager.ExistNonJoinedEvent());
  EXPECT_FALSE(manager.IsPlayerOnEvent());
  EXPECT_FALSE(manager.ExistNonClaimedReward());
  EXPECT_EQ(manager.AnticipationTime(), IEventManager::TimeSpan::max());
  EXPECT_EQ(manager.RemainingTime(), IEventManager::TimeSpan::max());
  // The throw must come without raising the joined event, so the attached listener's counter stays
  // at 0.
  EXPECT_THROW(manager.JoinEvent(), std::logic_error);
  EXPECT_THROW(manager.ClaimEvent(), std::logic_error);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(manager.OnPlayerJoinedEvent.Count(), 1u);
  manager.OnPlayerJoinedEvent.Remove(token);
  EXPECT_EQ(manager.OnPlayerJoinedEvent.Count(), 0u);
}

}  // namespace
}  // namespace events
