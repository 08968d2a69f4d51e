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
