/*
 * Runs doors, a sweeper and a drawbridge through simulated time and checks when they move and how
 * they stop. The shared fixture supplies the frame loop and binds the event dispatcher that is
 * injected into the doors and the bridge. Hazards are set up on an inactive object, then activated
 * and stepped with frames of kDt, while their state is read from scales, angles, counters and
 * flags. The bridge tests add a stand-alone opponent that shows whether the bridge holds its bases
 * back.
 */
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/hazards/moving_hazards.h"
#include "battle/opponents/i_opponent.h"
#include "battle/pushables/pushable_bridge.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "game/progress/game_events_dispatcher.h"

namespace battle {
namespace {

constexpr float kDt = 0.02f;

// Keeps just the active flag, which the bridge switches and the tests read; the other answers are
// fixed.
struct FakeOpponent : IOpponent {
  bool active = true;
  void Activate() override { active = true; }
  void Disable() override { active = false; }
  bool IsActive() const override { return active; }
  int TeamId() const override { return 1; }
  void ActivateInChunk(bool) override {}
  std::int32_t CurrentLife() const override { return 100; }
  ESpawnPriority SpawnPriority() const override { return ESpawnPriority::LOW; }
  void SetSpawnPriority(ESpawnPriority) override {}
  void ResetSpawnPriority() override {}
};

class HazardTest : public ::testing::Test {
 protected:
  HazardTest() { container.BindInstance<game::IGameEventsDispatcher>(dispatcher); }
  double Now() const { return loop.GetTime().TimeSinceStart(); }
  void RunFor(float seconds) {
    // The small margin absorbs rounding in the summed steps: 0.4 s gives 20 frames, not a 21st
    // when the sum lands just under 0.4.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) loop.Frame(kDt);
  }
  game::GameEventsDispatcher dispatcher;
  engine::di::Container container;
  engine::FrameLoop loop;
};

TEST_F(HazardTest, DoorsOpenOneAfterAnotherInSlotsOfTheirDelay) {
  loop.GetTime().SetFixedDeltaTime(kDt);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Doors");
  go.SetActive(false);
  for (const char* n : {"D0", "D1", "D2"}) go.CreateChild(n);
  auto& doors = go.AddComponent<MultiOpenDoors>();
  doors.Load({{"m_Doors", {"D0", "D1", "D2"}}, {"m_AnimDelayPerDoor", 1.0},
              {"m_AnimOpenDuration", 0.5}, {"m_AnimCloseDuration", 0.5},
              {"m_MinMaxXScale", {0.2, 1.0}}});
  container.InjectGameObject(go);
  go.SetActive(true);
  std::vector<std::pair<int, double>> openings;
  // Subscribed before the doors are activated, so the first opening is recorded with its time.
  doors.OnDoorOpening.Add([&](int i) { openings.push_back({i, Now()}); });
  doors.ActivateInChunk(true);
  RunFor(4.3f);
  ASSERT_GE(openings.size(), 4u);
  // Door i first opens after i + 1 slots of 1 s. Three doors make a cycle of 3 s, so door 0 is due
  // again at 1 + 3 = 4 s.
  const double expected[][2] = {{0, 1.0}, {1, 2.0}, {2, 3.0}, {0, 4.0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(openings[k].first, expected[k][0]);
    EXPECT_NEAR(openings[k].second, expected[k][1], 2.5 * kDt);
  }
  // Door 0 is opening at 4.3 s: completing the chunk leaves it at its open end.
  dispatcher.TriggerOnCompletedChunk(nullptr);
  // A scale of 0.2 is open and 1.0 is closed. Door 0 is 0.3 s into its 0.5 s opening, so it must
  // jump to the end rather than stay between the two.
  EXPECT_FLOAT_EQ(go.GetTransform().Find("D0")->LocalScale().x, 0.2f);
  EXPECT_FLOAT_EQ(go.GetTransform().Find("D1")->LocalScale().x, 1.0f);
  const std::size_t before = openings.size();
  // Three seconds are a whole cycle, enough for each door to have had another turn.
  RunFor(3.0f);
  EXPECT_EQ(openings.size(), before) << "no cycle after the chunk is completed";
}

TEST_F(HazardTest, ADisabledSweeperFinishesItsCycleAndSwingsNoMore) {
  engine::GameObject& go = loop.Scenes().CreateGameObject("Sweeper");
  go.SetActive(false);
  auto& sweeper = go.AddComponent<Sweeper>();
  sweeper.Load({{"m_Duration", 0.5}, {"m_EndRotation", {0, 90, 0}}, {"m_Delay", 0.1}});
  go.SetActive(true);
  RunFor(0.4f);  // in the first swing
  EXPECT_EQ(sweeper.Swings(), 1);
  sweeper.SetEnabled(false);
  // Swings of 0.5 s with waits of 0.1 s would fit here several times, yet only the way back may be
  // added, which returns the angle to 0.
  RunFor(3.0f);
  EXPECT_EQ(sweeper.Swings(), 2) << "out and back, then it stops";
  EXPECT_NEAR(go.GetTransform().LocalEulerAngles().y, 0.0f, 1e-3f);
}

class DrawBridgeTest : public HazardTest {
 protected:
  DrawBridge& Make() {
    engine::GameObject& chunk = loop.Scenes().CreateGameObject("Chunk");
    // The opponent sits on the chunk, not on the bridge, so it is unaffected when the bridge
    // leaves its parent.
    base = &chunk.AddComponent<FakeOpponent>();
    engine::GameObject& go = chunk.CreateChild("Bridge");
    go.SetActive(false);
    go.CreateChild("Visual");
    go.CreateChild("Colliders");
    go.AddComponent<PushableBridge>();
    auto& bridge = go.AddComponent<DrawBridge>();
    // With a pusher velocity of 0 nothing but Tilt turns the bridge, so the angles in the test are
    // exact.
    bridge.Load({{"m_BridgeVisual", "Visual"}, {"m_CollidersParent", "Colliders"},
                 {"m_DeathDuration", 0.2}, {"m_VelocityByPusher", 0.0}});
    bridge.m_Opponents.push_back(base);
    container.InjectGameObject(go);
    go.SetActive(true);
    return bridge;
  }
  void Tilt(DrawBridge& b, float degrees) {
    b.GetTransform().Find("Visual")->SetLocalEulerAngles({degrees, 0.0f, 0.0f});
    loop.Frame(0.3f);  // one evaluation
  }
  FakeOpponent* base = nullptr;
};

TEST_F(DrawBridgeTest, TiltShowsTheTravelLeftAndHoldsItsBasesNearTheEnd) {
  loop.GetTime().SetFixedDeltaTime(kDt);
  DrawBridge& b = Make();
  Tilt(b, 35.0f);
  // The bridge falls past 70 degrees, so at 35 half of the travel is left: (70 - 35) / 70 = 50
  // percent.
  EXPECT_EQ(b.DiffText(), "50");
  EXPECT_TRUE(base->active);
  // 13.5 of 70 degrees are left, about 19 percent, which is near enough to the end for the base to
  // be held.
  Tilt(b, 56.5f);
  EXPECT_FALSE(base->active);
  Tilt(b, 75.0f);  // past 70: it falls
  EXPECT_TRUE(b.IsDying());
  // Longer than the death duration of 0.2 s, so the fall is complete.
  RunFor(0.5f);
  EXPECT_TRUE(b.HasFallen());
  EXPECT_TRUE(b.GetGameObject().ActiveSelf());
  EXPECT_FALSE(b.GetTransform().Find("Colliders")->GetGameObject().ActiveSelf());
  EXPECT_TRUE(base->active) << "its bases fire again";
  EXPECT_EQ(b.GetTransform().Parent(), nullptr) << "it stays when its chunk goes";
  dispatcher.OnGamePhaseChanged.Invoke(game::GamePhase::MAIN_MENU);
  loop.Frame(kDt);
  // The bridge is gone by now and b must not be used, so the scene is asked instead.
  EXPECT_TRUE(loop.Scenes().FindObjectsOfType<DrawBridge>(true).empty());
}

}  // namespace
}  // namespace battle
