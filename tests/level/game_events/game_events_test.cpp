#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/game_events/game_phase_listener.h"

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

// Scene objects go before the bus they listen to.
struct PhaseListeners : ::testing::Test {
  game::GameEventsDispatcher bus;
  engine::FrameLoop loop;
};

TEST_F(PhaseListeners, InitializerSubscribesInactiveListenersOnce) {
  engine::GameObject& root = loop.Scenes().CreateGameObject("Root");
  root.SetActive(false);
  engine::GameObject& menu = root.CreateChild("MenuOnly");
  auto& listener = menu.AddComponent<level::GamePhaseListener>(GamePhase::MAIN_MENU);
  listener.SetDispatcher(&bus);
  engine::GameObject& ultimate = root.CreateChild("UltimateOnly");
  ultimate.SetActive(false);
  auto& subListener = ultimate.AddComponent<level::GameSubPhaseListener>(GameSubPhase::ULTIMATE);
  subListener.SetDispatcher(&bus);
  root.AddComponent<level::PhaseListenerInitializer>();

  // The menu listener is initialised by the initializer and by its own creation, the ultimate
  // one by the initializer, then again by its creation when the bus first switches it on.
  root.SetActive(true);
  EXPECT_TRUE(listener.IsInitialized());
  EXPECT_TRUE(subListener.IsInitialized());  // though its object has never been active
  EXPECT_EQ(bus.OnGamePhaseChanged.Count(), 1u);
  EXPECT_EQ(bus.OnGameSubPhaseChanged.Count(), 1u);
  bus.TriggerOnGameSubPhaseChanged(GameSubPhase::ULTIMATE);
  EXPECT_TRUE(ultimate.ActiveSelf());
  EXPECT_EQ(bus.OnGameSubPhaseChanged.Count(), 1u);
  bus.TriggerOnGameSubPhaseChanged(GameSubPhase::ROUND_PLAY);
  EXPECT_FALSE(ultimate.ActiveSelf());

  bus.SetPhase(GamePhase::GAME);
  EXPECT_FALSE(menu.ActiveSelf());
  bus.SetPhase(GamePhase::MAIN_MENU);
  EXPECT_TRUE(menu.ActiveSelf());
  EXPECT_EQ(bus.OnGamePhaseChanged.Count(), 1u);

  // Destroyed, each listener unsubscribes once.
  loop.Scenes().Destroy(&root);
  loop.Frame(0.016f);
  EXPECT_TRUE(bus.OnGamePhaseChanged.Empty());
  EXPECT_TRUE(bus.OnGameSubPhaseChanged.Empty());
}

TEST_F(PhaseListeners, BeforeAnyPhaseAListenerKeepsItsAuthoredActivity) {
  engine::GameObject& shown = loop.Scenes().CreateGameObject("Shown");
  shown.SetActive(false);
  shown.AddComponent<level::GamePhaseListener>(GamePhase::GAME).SetDispatcher(&bus);
  shown.SetActive(true);
  EXPECT_EQ(bus.CurrentPhase(), GamePhase::NONE);
  EXPECT_TRUE(shown.ActiveSelf());
  bus.SetPhase(GamePhase::MAIN_MENU);
  EXPECT_FALSE(shown.ActiveSelf());
}

// A listener destroyed by another handler of the same raise is still called by that raise
// (the bus's snapshot): it must reach its object only through its weak handle.
TEST_F(PhaseListeners, ListenerDestroyedDuringARaiseIsSafe) {
  engine::GameObject& doomed = loop.Scenes().CreateGameObject("Doomed");
  bus.OnGamePhaseChanged.Add([&](GamePhase) { loop.Scenes().DestroyImmediate(&doomed); });
  doomed.SetActive(false);
  doomed.AddComponent<level::GamePhaseListener>(GamePhase::GAME).SetDispatcher(&bus);
  doomed.SetActive(true);
  ASSERT_EQ(bus.OnGamePhaseChanged.Count(), 2u);
  bus.SetPhase(GamePhase::GAME);
  EXPECT_EQ(bus.OnGamePhaseChanged.Count(), 1u);
}

TEST_F(PhaseListeners, WithoutABusNothingIsSubscribed) {
  engine::GameObject& go = loop.Scenes().CreateGameObject("Lonely");
  auto& listener = go.AddComponent<level::GamePhaseListener>(GamePhase::GAME);
  engine::log::Capture log;
  listener.Initialize();
  EXPECT_FALSE(listener.IsInitialized());
  EXPECT_TRUE(log.Contains("GamePhaseListener on Lonely has no game events dispatcher"));
}

}  // namespace
