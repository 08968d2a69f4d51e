/*
 * Tests how a gate turns one crossing into several units. OnUnitTouch makes one copy at once and
 * puts the rest in a queue, which the frame loop then empties at a fixed spacing, and copies are
 * made only while the round is in play. A recording link takes the place of the bridge that would
 * spawn the units and notes the frame, team and life of each request. A test therefore makes a
 * gate, triggers ROUND_PLAY, sends units through and runs frames before it reads the recorded
 * copies.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/lane/gate.h"

namespace level {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Records every copy the gate asks for, with the frame it was asked on.
struct RecordingLink : engine::Component, battle::IGateLink {
  void Init(battle::IGate& g) override { gate = &g; }
  void ActivateInChunk(bool activate) override { chunkActive = activate; }
  void SetActive(bool active) override { triggerActive = active; }
  // The copy is recorded before the callback runs, so a callback that cancels spawning still finds
  // the copy that triggered it in the list.
  int SpawnCopy(const battle::UnitDuplicateParameters& p) override {
    copies.push_back({*frame, p.UnitTeam, p.CurrentLife});
    if (onCopy) onCopy();
    return static_cast<int>(copies.size());
  }
  struct Copy {
    int frame, team, life;
  };
  battle::IGate* gate = nullptr;
  // Points at the fixture's frame counter, and must be set before the first copy is requested.
  const int* frame = nullptr;
  std::vector<Copy> copies;
  // Both flags start as true, so a false seen later can come only from a call by the gate.
  bool chunkActive = true;
  bool triggerActive = true;
  std::function<void()> onCopy;
};

class GateTest : public ::testing::Test {
 protected:
  GateTest() { container.BindInstance<game::IGameEventsDispatcher>(dispatcher); }

  // The object is activated last, once the link, the authored fields and the injected dispatcher
  // are in place, because the gate looks for its bridge on its own object. The link member then
  // refers to the newest gate that was made with a bridge.
  Gate& MakeGate(std::uint32_t multiplier, bool withBridge = true) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Gate_A");
    go.SetActive(false);
    if (withBridge) {
      link = &go.AddComponent<RecordingLink>();
      link->frame = &frame;
    }
    Gate& gate = go.AddComponent<Gate>();
    gate.Load({{"type", "Gate"}, {"m_StartMultiplier", multiplier}});
    container.InjectGameObject(go);
    go.SetActive(true);
    return gate;
  }

  static battle::UnitDuplicateParameters Unit(int team, int life = 100) {
    battle::UnitDuplicateParameters p;
    p.UnitTeam = team;
    p.CurrentLife = p.MaxLife = life;
    return p;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the loop runs, so copies made in the first frame carry 1, and copies made
      // straight from a crossing before it carry 0.
      ++frame;
      loop.Frame(kDt);
    }
  }

  // The dispatcher outlives the scene, whose gates unsubscribe from it as they go.
  game::GameEventsDispatcher dispatcher;
  engine::di::Container container;
  engine::FrameLoop loop;
  RecordingLink* link = nullptr;
  int frame = 0;
};

TEST_F(GateTest, FiveTurnsOneCrossingIntoFiveUnitsTheQueuedCopiesSpacedByWholeFrames) {
  Gate& gate = MakeGate(5);
  ASSERT_EQ(link->gate, &gate);
  EXPECT_EQ(gate.MultiplierText(), "x5");
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
  // The crossing unit itself is one of the five, so four copies are due: one now and three from
  // the queue.
  link->gate->OnUnitTouch(Unit(0, 70));
  ASSERT_EQ(link->copies.size(), 1u);  // one at once
  // The last copy is due on frame 6, so the further frames would reveal one too many.
  Frames(12);
  // 0.025 s rounds up to two frames of 1/60 s: the three queued copies come two frames apart.
  ASSERT_EQ(link->copies.size(), 4u);
  EXPECT_EQ(link->copies[1].frame, 2);
  EXPECT_EQ(link->copies[2].frame, 4);
  EXPECT_EQ(link->copies[3].frame, 6);
  for (const auto& c : link->copies) EXPECT_EQ(c.life, 70);  // all from the crossing
  EXPECT_TRUE(gate.SpawnQueue().empty());
}

TEST_F(GateTest, SmallMultipliersAddOneCopyAndCrossingSoundsFollowTheSize) {
  struct Case {
    std::uint32_t multiplier;
    std::size_t copies;
    GateSound sound;
  };
  // The number of copies is the multiplier less the crossing unit, but at least one, so 0, 1 and 2
  // behave alike. The sound is small up to 2, medium from 3 to 5 and big at 6.
  const Case cases[] = {{0, 1, GateSound::Small},  {1, 1, GateSound::Small},
                        {2, 1, GateSound::Small},  {3, 2, GateSound::Medium},
                        {5, 4, GateSound::Medium}, {6, 5, GateSound::Big}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    Gate& gate = MakeGate(c.multiplier);
    dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
    std::vector<GateSound> sounds;
    gate.OnCrossingSound.Add([&](GateSound s) { sounds.push_back(s); });
    gate.OnUnitTouch(Unit(0));
    Frames(20);
    EXPECT_EQ(link->copies.size(), c.copies);
    // One sound belongs to the crossing, however many copies follow it.
    EXPECT_EQ(sounds, std::vector<GateSound>{c.sound});
    gate.GetGameObject().SetActive(false);
  }
}

TEST_F(GateTest, CopiesFallingDueDuringATransitAreDroppedAndCountedAsMade) {
  // A multiplier of 4 means three copies. The immediate one is refused, one of the two queued is
  // dropped after two frames, and the last one falls due in play, which leaves a single recorded
  // copy.
  Gate& gate = MakeGate(4);
  std::vector<GateSound> sounds;
  gate.OnCrossingSound.Add([&](GateSound s) { sounds.push_back(s); });
  gate.OnUnitTouch(Unit(0));  // before any play: nothing made, still queued
  EXPECT_TRUE(link->copies.empty());
  EXPECT_TRUE(sounds.empty());
  Frames(2);  // one queued copy falls due and is dropped
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
  Frames(10);
  EXPECT_EQ(link->copies.size(), 1u);
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_TRANSITION);
  EXPECT_FALSE(gate.CanSpawn());
}

TEST_F(GateTest, CancellingATeamDropsOnlyItsQueuedCopies) {
  Gate& gate = MakeGate(10);
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
  gate.OnUnitTouch(Unit(1));
  gate.OnUnitTouch(Unit(0));
  // A crossing takes one queue entry that stands for all its remaining copies, here eight, so two
  // crossings give two entries.
  ASSERT_EQ(gate.SpawnQueue().size(), 2u);
  gate.CancelSpawning(1);
  ASSERT_EQ(gate.SpawnQueue().size(), 1u);
  EXPECT_EQ(gate.SpawnQueue()[0].parameters.UnitTeam, 0);
  Frames(30);
  int enemyCopies = 0;
  for (const auto& c : link->copies) enemyCopies += c.team == 1;
  EXPECT_EQ(enemyCopies, 1);  // the one made at the crossing
}

TEST_F(GateTest, ACancelMadeByACopyDuringTheQueueWalkDropsThatTeamAndKeepsTheOthers) {
  // A multiplier of 6 gives five copies per crossing: one at once and four queued.
  Gate& gate = MakeGate(6);
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
  // Queue (first to last): ally, enemy, ally, enemy. The walk goes from the last entry, and the
  // first queued copy (an enemy one) makes the simulation despawn the enemy team.
  for (int team : {0, 1, 0, 1}) gate.OnUnitTouch(Unit(team));
  // Clears the four immediate copies, so that the totals below count queued ones alone.
  link->copies.clear();
  link->onCopy = [&] {
    link->onCopy = nullptr;
    gate.CancelSpawning(1);
  };
  Frames(40);
  int enemy = 0, ally = 0;
  for (const auto& c : link->copies) (c.team == 1 ? enemy : ally) += 1;
  EXPECT_EQ(enemy, 1);      // the copy that cancelled, nothing after it
  EXPECT_EQ(ally, 2 * 4);   // both ally entries ran out
  EXPECT_TRUE(gate.SpawnQueue().empty());
}

TEST_F(GateTest, InactiveGateMultipliesNothingAndItsTriggerFollows) {
  Gate& gate = MakeGate(5);
  dispatcher.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
  // Switching the gate off also switches off the link's trigger. A touch reported all the same
  // makes no copy, neither at once nor from the queue.
  gate.SetActive(false);
  EXPECT_FALSE(link->triggerActive);
  gate.OnUnitTouch(Unit(0));
  Frames(10);
  EXPECT_TRUE(link->copies.empty());
  // The chunk state reaches the link through a flag of its own, separate from the trigger.
  gate.ActivateInChunk(false);
  EXPECT_FALSE(link->chunkActive);
}

TEST_F(GateTest, AuthoredFieldsAndMissingBridge) {
  engine::log::Capture log;
  Gate& gate = MakeGate(3, /*withBridge=*/false);
  EXPECT_TRUE(log.Contains("Failed to find a GateBridge Component on Gate_A"));
  gate.OnUnitTouch(Unit(0));  // nothing to spawn with: no crash

  Gate& super = MakeGate(2);
  // Fields are judged one by one: the negative multiplier and delay are refused and logged, while
  // the gate type beside them is accepted.
  super.Load({{"type", "Gate"}, {"m_StartMultiplier", -4}, {"m_DefaultGateType", 1},
              {"m_SpawnDelai", -1.0}});
  super.ResetToDefault();
  EXPECT_EQ(super.CurrentMultiplier(), 2u);  // refused, kept
  EXPECT_TRUE(super.IsSuperGate());
  EXPECT_TRUE(super.IsSpecialGate());
  EXPECT_TRUE(log.Contains("a start multiplier of -4 is refused"));
  EXPECT_TRUE(log.Contains("a spawn delay of -1 is refused"));
  super.SetSuperGate(false);
  EXPECT_FALSE(super.IsSpecialGate());
}

}  // namespace
}  // namespace level
