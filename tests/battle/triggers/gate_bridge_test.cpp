/*
 * Checks that GateBridge joins the game controller only with both a trigger and a linked IGate,
 * and leaves when its chunk or object is switched off. Reports from the simulation pass through
 * the bridge to a recording gate. Changes of the active state go the other way, by marking the
 * line trigger until a frame has sent them.
 */
#include <vector>

#include <gtest/gtest.h>

#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "battle/triggers/gate_bridge.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

struct RecordingGate : IGate {
  void OnUnitTouch(const UnitDuplicateParameters& p) override { touched.push_back(p.UnitTeam); }
  void CancelSpawning(int teamId) override { cancelled.push_back(teamId); }
  std::vector<int> touched, cancelled;
};

class GateBridgeTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so gate and gc go before loop, whose scene holds the
  // bridges. Deactivating them here unregisters them while the controller still exists.
  ~GateBridgeTest() override {
    for (GateBridge* b : loop.Scenes().FindObjectsOfType<GateBridge>(true)) {
      b->GetGameObject().SetActive(false);
    }
  }

  GateBridge& MakeBridge(bool withLine) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Gate");
    go.SetActive(false);
    if (withLine) go.AddComponent<GeoLineTrigger>().SetInteraction(true, false);
    GateBridge& bridge = go.AddComponent<GateBridge>();
    bridge.SetGameController(&gc);
    go.SetActive(true);
    return bridge;
  }

  engine::FrameLoop loop;
  // Declaration order matters from here on: movement is built from time, and gc from both.
  engine::Time time;
  MovementController movement{time};
  GameController gc{movement, time};
  RecordingGate gate;
};

TEST_F(GateBridgeTest, RegistersOnceLinkedAndWhileItsChunkIsPlayed) {
  GateBridge& bridge = MakeBridge(true);
  EXPECT_FALSE(bridge.IsRegistered()) << "no gate linked yet";
  bridge.Init(gate);
  ASSERT_TRUE(bridge.IsRegistered());
  const int id = bridge.EntityId();
  EXPECT_TRUE(gc.IsGateRegistered(id));
  EXPECT_NE(gc.GetLineTrigger(id), nullptr);

  bridge.ActivateInChunk(false);
  EXPECT_FALSE(gc.IsGateRegistered(id));
  bridge.ActivateInChunk(true);
  EXPECT_TRUE(gc.IsGateRegistered(bridge.EntityId()));
  bridge.GetGameObject().SetActive(false);
  EXPECT_FALSE(gc.IsGateRegistered(bridge.EntityId()));
}

TEST_F(GateBridgeTest, HandsTheSimulationsReportsToTheGateAndFollowsItsActiveState) {
  GateBridge& bridge = MakeBridge(true);
  bridge.Init(gate);
  UnitDuplicateParameters p;
  p.UnitTeam = 0;
  static_cast<IGateBridge&>(bridge).OnUnitTouch(p);
  // Despawning team 1 reaches the registered gate as a cancelled spawn for that team.
  gc.DespawnAllUnits(1);
  EXPECT_EQ(gate.touched, std::vector<int>{0});
  EXPECT_EQ(gate.cancelled, std::vector<int>{1});

  auto* line = bridge.GetGameObject().GetComponent<GeoLineTrigger>();
  loop.Frame(0.02f);
  // Cleared by hand, so that a raised flag below can come only from SetActive, before another
  // frame runs.
  line->HasBeenUpdated = false;
  bridge.SetActive(false);
  EXPECT_FALSE(line->IsActive());
  EXPECT_TRUE(line->HasBeenUpdated);
  loop.Frame(0.02f);
  EXPECT_FALSE(line->HasBeenUpdated) << "the change was sent";
}

TEST_F(GateBridgeTest, WithoutATriggerItLogsAndStaysOutOfTheSimulation) {
  engine::log::Capture log;
  GateBridge& bridge = MakeBridge(false);
  bridge.Init(gate);
  EXPECT_TRUE(log.Contains("The Gate has no Trigger"));
  EXPECT_FALSE(bridge.IsRegistered());
}

}  // namespace
}  // namespace battle
