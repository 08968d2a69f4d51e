/*
 * Checks that TouchListenerBridge registers a trigger with the game controller, passes unit
 * touches to its listener and acts on units by id. MakePad prepares the shape with one frame
 * before linking the listener. Units and simulation steps come from the inherited Spawn and Step.
 */
#include <vector>

#include <gtest/gtest.h>

#include "battle/core/battle_test_support.h"
#include "battle/triggers/geo_triggers.h"
#include "battle/triggers/touch_listener_bridge.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

struct RecordingListener : ILaneTouchListener {
  std::vector<int> touched;
  void OnUnitTouch(const TouchedUnit& u) override { touched.push_back(u.EntityId); }
};

class TouchListenerBridgeTest : public test_support::BattleTest {
 protected:
  // The listener is destroyed before loop, so pads are switched off while the object they report
  // to still exists.
  ~TouchListenerBridgeTest() override {
    for (auto* b : loop.Scenes().FindObjectsOfType<TouchListenerBridge>(true)) {
      b->GetGameObject().SetActive(false);
    }
  }
  // A 2 x 2 pad at the origin that both sides touch.
  TouchListenerBridge& MakePad(bool requiresChunk) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Pad");
    auto& rect = go.AddComponent<GeoRectangleTrigger>();
    rect.Width = rect.Height = 2.0f;
    rect.SetInteraction(true, true);
    auto& link = go.AddComponent<TouchListenerBridge>();
    link.SetGameController(&gc);
    loop.Frame(0.02f);  // the shape is computed when it starts
    link.Init(listener, requiresChunk);
    return link;
  }

  engine::FrameLoop loop;
  RecordingListener listener;
};

TEST_F(TouchListenerBridgeTest, AUnitStandingOnThePadIsReportedOnceAndOnlyWhileRegistered) {
  TouchListenerBridge& pad = MakePad(true);
  ASSERT_TRUE(pad.IsRegistered());
  const int id = Spawn(0, {0.0f, 0.0f, 0.0f});
  // Several steps with the unit at the pad's centre must give one report, not one per step.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(listener.touched, std::vector<int>{id});

  pad.ActivateInChunk(false);
  EXPECT_FALSE(pad.IsRegistered());
  // At x = 0.5 the unit is inside the pad, which reaches from -1 to 1. Only the missing
  // registration keeps it from being reported, and one step after reactivation is enough.
  const int later = Spawn(1, {0.5f, 0.0f, 0.0f});
  Step();
  EXPECT_EQ(listener.touched.size(), 1u) << "unit " << later << " touched an inactive pad";
  pad.ActivateInChunk(true);
  Step();
  EXPECT_EQ(listener.touched.back(), later);
}

TEST_F(TouchListenerBridgeTest, APlatformEdgeRegistersWithoutAChunk) {
  TouchListenerBridge& edge = MakePad(false);
  EXPECT_TRUE(edge.IsRegistered());
  edge.ActivateInChunk(false);
  edge.ActivateInChunk(true);
  EXPECT_TRUE(edge.IsRegistered());
}

TEST_F(TouchListenerBridgeTest, UnitsAreNamedByIdSoAGoneUnitIsNeverMoved) {
  TouchListenerBridge& pad = MakePad(true);
  const int gone = Spawn(0, {5.0f, 0.0f, 5.0f});
  // The body is fetched before the despawn, so the test can still watch it once the id no longer
  // leads to a unit.
  auto* body = static_cast<test_support::FakeUnitBridge*>(U(gone).Bridge.Get());
  gc.DespawnUnit(gone);
  EXPECT_FALSE(pad.IsUnitAlive(gone));
  body->worldPosition = {1.0f, 0.0f, 1.0f};  // as if the body now carried another unit
  // A refused teleport returns false and must leave x at 1, because the body may already belong to
  // someone else.
  EXPECT_FALSE(pad.TeleportUnit(gone, {9.0f, 0.0f, 9.0f}));
  EXPECT_EQ(body->worldPosition.x, 1.0f);

  const int alive = Spawn(0, {5.0f, 0.0f, 5.0f});
  EXPECT_TRUE(pad.TeleportUnit(alive, {9.0f, 0.0f, 9.0f}));
  EXPECT_EQ(Body(alive).worldPosition.z, 9.0f);
  pad.BoostUnit(alive, 2.0f, 1.0f, {0.0f, 0.0f, 1.0f});
  EXPECT_GT(U(alive).Movement->Boosts.size(), 0u);
}

}  // namespace
}  // namespace battle
