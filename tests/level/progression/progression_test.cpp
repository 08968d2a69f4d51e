#include <gtest/gtest.h>

#include <vector>

#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/save/player_data.h"
#include "foundation/utils/random_source.h"
#include "level/game_events/game_events_dispatcher.h"
#include "level/game_events/game_phase_listener.h"
#include "level/progression/bonus_level_manager.h"
#include "level/progression/exotic_level_manager.h"
#include "level/progression/progression_manager.h"

namespace {

using level::GamePhase;

struct Progression : ::testing::Test {
  Progression() : progression(player) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Exotic");
    exotic = &go.AddComponent<level::ExoticLevelManager>(
        progression, 3, std::vector<level::ChunkLink>{{"exotic_a"}, {"exotic_b"}}, false,
        &progression);
  }
  foundation::PlayerData player;
  level::ProgressionManager progression;
  engine::FrameLoop loop;  // its scene objects go first
  level::ExoticLevelManager* exotic = nullptr;
};

TEST_F(Progression, ExoticLevelTable) {
  struct Row {
    int level, exoticPlayed;
    bool exotic;
  };
  const Row rows[] = {{0, 0, false}, {1, 0, false}, {2, 0, true},  {3, 0, false},
                      {5, 0, true},  {6, 0, false}, {4, 0, false}, {5, 1, true},
                      {2, 1, false}, {8, 1, true},  {8, 2, true},  {11, 2, true}};
  for (const Row& row : rows) {
    player.SetExoticLevel(row.exoticPlayed);
    EXPECT_EQ(exotic->IsExoticLevel(row.level), row.exotic)
        << "level " << row.level << " with " << row.exoticPlayed << " played";
  }
  exotic->m_LevelsRequiredBeforeUnlock = 0;
  EXPECT_FALSE(exotic->IsExoticLevel(2));
  exotic->m_IsForced = true;
  EXPECT_TRUE(exotic->IsExoticLevel(0));
}

TEST_F(Progression, ExoticChunksCycleThroughTheRotation) {
  std::vector<std::string> names;
  for (int played = 0; played < 3; ++played) {
    player.SetExoticLevel(played);
    names.push_back(exotic->GetExoticLevelDesignChunks().at(0).m_Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"exotic_a", "exotic_b", "exotic_a"}));
}

TEST_F(Progression, IncreaseLevel) {
  EXPECT_TRUE(progression.IsFTUE());
  EXPECT_EQ(progression.Level(), 0);
  progression.IncreaseLevel(/*isBonusLevel=*/false, /*increaseNormal=*/false);  // lost
  EXPECT_FALSE(progression.IsFTUE());
  EXPECT_EQ(progression.Level(), 0);

  progression.IncreaseLevel(false, true);
  progression.IncreaseLevel(false, true);
  EXPECT_EQ(progression.Level(), 2);
  EXPECT_EQ(progression.ExoticLevel(), 0);
  progression.IncreaseLevel(false, false);  // the exotic third level, lost: counted anyway
  EXPECT_EQ(progression.ExoticLevel(), 1);
  EXPECT_EQ(progression.Level(), 2);
  EXPECT_EQ(progression.ProgressionIndex(), 1);

  progression.IncreaseLevel(/*isBonusLevel=*/true, true);
  EXPECT_EQ(progression.BonusLevel(), 1);
  EXPECT_EQ(progression.Level(), 2);
  EXPECT_EQ(progression.ExoticLevel(), 1);

  player.SetExoticLevel(5);
  EXPECT_EQ(progression.ProgressionIndex(), 0);
}

TEST_F(Progression, WithoutExoticRulesNoLevelIsExotic) {
  exotic->GetGameObject().SetActive(false);
  loop.Scenes().Destroy(&exotic->GetGameObject());
  loop.Frame(0.016f);
  EXPECT_EQ(progression.GetExoticLevelManager(), nullptr);
  player.SetLevel(2);
  progression.IncreaseLevel(false, true);
  EXPECT_EQ(progression.ExoticLevel(), 0);
}

TEST(BonusLevel, FlagLivesInThePreferences) {
  engine::prefs::MemoryPlayerPrefs prefs;
  level::BonusLevelConfiguration config;
  config.m_BonusLevelChunkCount = 3;
  config.m_BonusLevelChunkLinks = {{"bonus_a"}, {"bonus_b"}};
  foundation::StdRandomSource random(7);
  level::BonusLevelManager bonus(prefs, config, random);
  EXPECT_FALSE(bonus.BonusLevelFlag());
  bonus.SetBonusLevelFlag(true);
  EXPECT_EQ(prefs.GetInt("BonusLevel"), 1);
  EXPECT_TRUE(bonus.BonusLevelFlag());
  EXPECT_EQ(bonus.GetBonusLevelDesignChunks().size(), 3u);
  EXPECT_EQ(bonus.BonusLevelDuration(), 30);
  bonus.ResetBonusLevelFlag();
  EXPECT_EQ(prefs.GetInt("BonusLevel"), 0);
}

TEST(GameEventsDispatcher, SetPhaseStoresAndRaisesToTheListenersOfTheRaise) {
  level::GameEventsDispatcher bus;
  EXPECT_EQ(bus.CurrentPhase(), GamePhase::NONE);
  bus.TriggerOnStartChunk(nullptr);  // no listener: nothing happens
  std::vector<std::string> calls;
  engine::EventToken second = 0;
  engine::EventToken first = bus.AddOnGamePhaseChanged([&](GamePhase phase) {
    calls.push_back("first " + std::to_string(static_cast<int>(phase)));
    EXPECT_EQ(bus.CurrentPhase(), phase);  // stored before the raise
    // Added during the raise: first called by the next raise.
    bus.AddOnGamePhaseChanged([&](GamePhase) { calls.push_back("late"); });
    bus.RemoveOnGamePhaseChanged(second);  // removed during the raise: not called any more
  });
  second = bus.AddOnGamePhaseChanged([&](GamePhase) { calls.push_back("second"); });
  bus.SetPhase(GamePhase::GAME);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  bus.RemoveOnGamePhaseChanged(first);
  bus.SetPhase(GamePhase::GAME);  // the same phase raises again
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "late"}));

  std::vector<level::GameSubPhase> subPhases;
  bus.AddOnGameSubPhaseChanged([&](level::GameSubPhase s) { subPhases.push_back(s); });
  bus.TriggerOnGameSubPhaseChanged(level::GameSubPhase::ULTIMATE);
  EXPECT_EQ(subPhases, (std::vector<level::GameSubPhase>{level::GameSubPhase::ULTIMATE}));
  EXPECT_EQ(bus.CurrentPhase(), GamePhase::GAME);
  EXPECT_TRUE(level::IsUnitGenerationPhase(level::GameSubPhase::ROUND_CELEBRATION));
  EXPECT_FALSE(level::IsUnitGenerationPhase(level::GameSubPhase::ROUND_TRANSITION));
}

TEST(PhaseListener, InitializerSubscribesInactiveListenersOnce) {
  level::GameEventsDispatcher bus;
  engine::FrameLoop loop;  // its scene objects go before the bus
  engine::GameObject& root = loop.Scenes().CreateGameObject("Root");
  root.SetActive(false);
  engine::GameObject& menu = root.CreateChild("MenuOnly");
  auto& listener = menu.AddComponent<level::GamePhaseListener>(GamePhase::MAIN_MENU);
  listener.SetDispatcher(&bus);
  engine::GameObject& ultimate = root.CreateChild("UltimateOnly");
  ultimate.SetActive(false);
  auto& subListener =
      ultimate.AddComponent<level::GameSubPhaseListener>(level::GameSubPhase::ULTIMATE);
  subListener.SetDispatcher(&bus);
  root.AddComponent<level::PhaseListenerInitializer>();

  root.SetActive(true);
  EXPECT_TRUE(listener.IsInitialized());
  EXPECT_TRUE(subListener.IsInitialized());  // though its object has never been active
  bus.TriggerOnGameSubPhaseChanged(level::GameSubPhase::ULTIMATE);
  EXPECT_TRUE(ultimate.ActiveSelf());
  bus.TriggerOnGameSubPhaseChanged(level::GameSubPhase::ROUND_PLAY);
  EXPECT_FALSE(ultimate.ActiveSelf());
  bus.TriggerOnGameSubPhaseChanged(level::GameSubPhase::ULTIMATE);  // woken again: one subscription
  EXPECT_TRUE(ultimate.ActiveSelf());

  bus.SetPhase(GamePhase::GAME);
  EXPECT_FALSE(menu.ActiveSelf());
  bus.SetPhase(GamePhase::MAIN_MENU);
  EXPECT_TRUE(menu.ActiveSelf());
}

}  // namespace
