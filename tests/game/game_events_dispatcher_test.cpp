#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event.h"
#include "game/progress/game_events_dispatcher.h"

namespace {

using game::GamePhase;
using game::GameSubPhase;

TEST(GameEventsDispatcher, SetPhaseStoresAndRaisesToTheListenersOfTheRaise) {
  game::GameEventsDispatcher bus;
  EXPECT_EQ(bus.CurrentPhase(), GamePhase::NONE);
  bus.TriggerOnStartChunk(nullptr);  // no listener: nothing happens
  std::vector<std::string> calls;
  engine::EventToken second = 0;
  engine::EventToken first = bus.OnGamePhaseChanged.Add([&](GamePhase phase) {
    calls.push_back("first " + std::to_string(static_cast<int>(phase)));
    EXPECT_EQ(bus.CurrentPhase(), phase);  // stored before the raise
    if (calls.size() > 1) return;
    // Added during the raise: first called by the next raise.
    bus.OnGamePhaseChanged.Add([&](GamePhase) { calls.push_back("late"); });
    // Removed during the raise: still called by this raise, not by the next.
    bus.OnGamePhaseChanged.Remove(second);
  });
  second = bus.OnGamePhaseChanged.Add([&](GamePhase) { calls.push_back("second"); });
  bus.SetPhase(GamePhase::GAME);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second"}));
  bus.SetPhase(GamePhase::GAME);  // the same phase raises again
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second", "first 1", "late"}));
  bus.OnGamePhaseChanged.Remove(first);

  std::vector<GameSubPhase> subPhases;
  bus.OnGameSubPhaseChanged.Add([&](GameSubPhase s) { subPhases.push_back(s); });
  bus.TriggerOnGameSubPhaseChanged(GameSubPhase::ULTIMATE);
  EXPECT_EQ(subPhases, (std::vector<GameSubPhase>{GameSubPhase::ULTIMATE}));
  EXPECT_EQ(bus.CurrentPhase(), GamePhase::GAME);
  EXPECT_TRUE(game::IsUnitGenerationPhase(GameSubPhase::ROUND_CELEBRATION));
  EXPECT_FALSE(game::IsUnitGenerationPhase(GameSubPhase::ROUND_TRANSITION));
}

// Every event of the bus raises to a snapshot, the chunk and timer events as the phases.
TEST(GameEventsDispatcher, EveryEventCallsAHandlerRemovedDuringItsRaise) {
  game::GameEventsDispatcher bus;
  std::vector<std::string> calls;
  auto removeNext = [&](auto& event, std::string name, auto raise) {
    engine::EventToken next = 0;
    engine::EventToken head = event.Add([&event, &next](auto) { event.Remove(next); });
    next = event.Add([&calls, name](auto) { calls.push_back(name); });
    raise();
    raise();
    event.Remove(head);
  };
  removeNext(bus.OnStartChunk, "start", [&] { bus.TriggerOnStartChunk(nullptr); });
  removeNext(bus.OnCompletedChunk, "completed", [&] { bus.TriggerOnCompletedChunk(nullptr); });
  removeNext(bus.OnBonusLevelTimerUpdated, "timer", [&] { bus.TriggerOnBonusLevelTimerUpdated(3); });
  removeNext(bus.OnGameSubPhaseChanged, "sub-phase",
             [&] { bus.TriggerOnGameSubPhaseChanged(GameSubPhase::ROUND_PLAY); });
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "completed", "timer", "sub-phase"}));
}

}  // namespace
