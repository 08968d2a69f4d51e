/*
 * Checks a block that two sides push along a path: the powers on its two faces give a difference,
 * which sets its direction, its text and the side it shows. The fixture builds the track, the
 * faces and the bridge, then activates the block, which registers it with the game controller.
 * Most tests set the powers directly on the bridge and run scene frames. The last one spawns units
 * on the faces and lets the simulation supply the powers. Running past an end of the path kills
 * the block.
 */
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/core/battle_test_support.h"
#include "battle/pushables/pushable.h"
#include "battle/pushables/pushable_bridge.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

TEST(PushableDifferenceTest, SumsOfStoredUnitsGiveAFlooredDifference) {
  struct Case {
    std::int32_t ally, enemy;
    int diff;
  };
  // Powers are in hundredths and the difference is rounded down, not towards zero: 150 gives 1 but
  // -150 gives -2. So an enemy lead of 1 already counts as -1, while an ally lead of 99 counts as
  // 0.
  for (const Case& c : {Case{250, 100, 1}, Case{100, 250, -2}, Case{0, 0, 0}, Case{99, 0, 0},
                        Case{0, 1, -1}, Case{1000, 300, 7}}) {
    EXPECT_EQ(Pushable::Difference(c.ally, c.enemy), c.diff) << c.ally << " vs " << c.enemy;
  }
}

// The game controller comes from the base class and so outlives the scene loop declared here.
class PushableBlockTest : public test_support::BattleTest {
 protected:
  // Members go in reverse order, so container and audio are gone before the loop destroys its
  // scene. Switching the blocks off here lets them leave while everything they use still exists.
  ~PushableBlockTest() override {
    for (auto* b : loop.Scenes().FindObjectsOfType<PushableBridge>(true)) {
      b->GetGameObject().SetActive(false);
    }
  }
  // A block at z = 5 on a path from z = 0 to z = 10, faces 1 x 2 in front and behind.
  PushableBlock& Make(nlohmann::json fields = nlohmann::json::object(), float endZ = 10.0f) {
    engine::GameObject& root = loop.Scenes().CreateGameObject("Track");
    root.CreateChild("Start");
    // Start keeps the default position, so an endZ of 0 puts both ends in one place.
    root.CreateChild("End").GetTransform().SetPosition({0.0f, 0.0f, endZ});
    engine::GameObject& go = root.CreateChild("Block");
    // The block is activated last, once its faces, path ends and injected services are in place.
    go.SetActive(false);
    go.GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    // With the block at z = 5 the faces stand at 4 and 6.
    for (auto [name, z] : {std::pair{"AllyFace", -1.0f}, std::pair{"EnemyFace", 1.0f}}) {
      engine::GameObject& face = go.CreateChild(name);
      face.GetTransform().SetLocalPosition({0.0f, 0.0f, z});
      auto& r = face.AddComponent<GeoRectangleTrigger>();
      r.SetInteraction(true, true);
    }
    auto& bridge = go.AddComponent<PushableBridge>();
    bridge.SetGameController(&gc);
    auto& block = go.AddComponent<PushableBlock>();
    fields["m_AllyTriggerArea"] = "AllyFace";
    fields["m_EnemyTriggerArea"] = "EnemyFace";
    block.Load(fields);
    block.m_PushPathStart = &root.GetTransform().Find("Start")->GetTransform();
    block.m_PushPathEnd = &root.GetTransform().Find("End")->GetTransform();
    // Audio has to be bound before the injection that hands it to the block.
    container.BindInstance(audio);
    container.InjectGameObject(go);
    go.SetActive(true);
    return block;
  }
  void Frames(int n) {
    // A frame lasts 0.02 s, so 20 frames are 0.4 s.
    for (int i = 0; i < n; ++i) loop.Frame(0.02f);
  }
  engine::FrameLoop loop;
  engine::audio::AudioMiddleware audio;
  engine::di::Container container;
};

TEST_F(PushableBlockTest, RegistersBothFacesAndTakesTheTicksPowers) {
  PushableBlock& block = Make({{"m_VelocityByPusher", 1.0}});
  PushableBridge* bridge = block.Bridge();
  ASSERT_TRUE(bridge && bridge->IsRegistered());
  EXPECT_NE(gc.GetRectangleTrigger(bridge->AllyTriggerEntityId), nullptr);
  EXPECT_NE(gc.GetRectangleTrigger(bridge->EnemyTriggerEntityId), nullptr);
  // 300 - 100 = 200, a difference of 2 for the allies, which moves the block forward from the
  // middle of its path.
  bridge->SetUnitsPower(300, 100);
  Frames(20);
  EXPECT_EQ(block.Diff(), 2);
  EXPECT_EQ(block.DiffText(), "2");
  EXPECT_TRUE(block.AllySideShown());
  EXPECT_GT(block.GetTransform().Position().z, 5.0f);
  EXPECT_GT(block.ElapsedPercent(), 0.5f);
  EXPECT_EQ(audio.PostedCount("Start"), 0u);

  bridge->SetUnitsPower(0, 0);
  Frames(20);
  EXPECT_EQ(block.Diff(), 0);
  EXPECT_TRUE(block.AllySideShown()) << "a difference of 0 changes no material";
  bridge->SetUnitsPower(0, 100);
  Frames(20);
  // The difference is -1 but the text carries no sign: the shown side tells who is ahead.
  EXPECT_EQ(block.DiffText(), "1");
  EXPECT_FALSE(block.AllySideShown());
  block.ActivateInChunk(false);
  EXPECT_FALSE(bridge->IsRegistered());
}

TEST_F(PushableBlockTest, ProgressAlongThePathAndDeathPastAnEnd) {
  PushableBlock& block = Make({{"m_VelocityByPusher", 10.0}, {"m_DeathDuration", 0.1},
                               {"m_MovementStartedEvent", "Go"}, {"m_MovementStoppedEvent", "Halt"}});
  int died = 0;
  block.OnDied.Add([&] { ++died; });
  block.Bridge()->SetUnitsPower(0, 200);  // -2: backwards, and loud
  // 1.2 s leaves time both to go from z = 5 back past the start and to finish the death of 0.1 s.
  Frames(60);
  EXPECT_TRUE(block.IsDying());
  // The progress is not held at 0, so a negative value shows that the block went out past the
  // start.
  EXPECT_LT(block.ElapsedPercent(), 0.0f);
  EXPECT_EQ(died, 1);
  EXPECT_FALSE(block.GetGameObject().ActiveSelf());
  // The dying block has also sunk below its starting height of 0.
  EXPECT_LT(block.GetTransform().Position().y, 0.0f);
  EXPECT_EQ(audio.PostedCount("Go"), 1u);
  EXPECT_EQ(audio.PostedCount("Halt"), 1u);
}

TEST_F(PushableBlockTest, PathEndsAtOnePlaceAreRefusedAndTheBlockNeverDies) {
  // The capture is opened before Make, because the path is refused while the block is being set
  // up.
  engine::log::Capture log;
  PushableBlock& block = Make({{"m_VelocityByPusher", 10.0}}, /*endZ=*/0.0f);
  EXPECT_TRUE(log.Contains("its path ends are at the same place"));
  block.Bridge()->SetUnitsPower(500, 0);
  Frames(30);
  EXPECT_FALSE(block.IsDying());
  // A path of no length has nothing to measure progress against, so it stays at 0 even under a
  // push of 500.
  EXPECT_EQ(block.ElapsedPercent(), 0.0f);
}

TEST_F(PushableBlockTest, UnitsTouchingEitherFaceAddTheirPushPower) {
  PushableBlock& block = Make();
  Spawn(0, {0.0f, 0.0f, 4.0f});   // on the ally face
  Spawn(1, {0.0f, 0.0f, 6.0f});   // on the enemy face
  // This unit is 0.1 away from the plane of the enemy face and must still count as touching it.
  Spawn(1, {0.0f, 0.0f, 6.1f});
  // The scene frame runs before the simulation step, and the powers are read after both.
  Frames(1);
  Step();
  EXPECT_EQ(block.AllyPower, 1);
  EXPECT_EQ(block.EnemyPower, 2);
}

}  // namespace
}  // namespace battle
