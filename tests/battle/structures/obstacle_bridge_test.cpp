/*
 * Checks how ObstacleBridge connects an IObstacle to the game controller, and how the life display
 * and the sounds follow an Attackable. The fixture assembles each wall while its object is
 * inactive, activates it and runs one frame. Tests then link an obstacle with Init and look the
 * entity up in gc by its id, while damage goes from the bridge to the recording obstacle.
 */
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/core/battle_test_support.h"
#include "battle/structures/attackable.h"
#include "battle/structures/attackable_views.h"
#include "battle/structures/obstacle_bridge.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace battle {
namespace {

struct RecordingObstacle : IObstacle {
  std::vector<std::int32_t> damage;
  void TakeDamageFromGameController(std::int32_t d) override { damage.push_back(d); }
};

class ObstacleBridgeTest : public test_support::BattleTest {
 protected:
  // Walls are switched off here because obstacle is declared after loop and so is destroyed first,
  // while bridges in the scene may still be linked to it.
  ~ObstacleBridgeTest() override {
    for (auto* b : loop.Scenes().FindObjectsOfType<ObstacleBridge>(true)) {
      b->GetGameObject().SetActive(false);
    }
  }
  ObstacleBridge& Make(int triggers, bool isTarget = false) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Wall");
    // The object stays inactive until triggers, target flag and controller are all set, so
    // activation finds a complete wall.
    go.SetActive(false);
    if (triggers >= 1) {
      auto& r = go.AddComponent<GeoRectangleTrigger>();
      r.Width = r.Height = 2.0f;
      r.SetInteraction(true, true);
    }
    if (triggers >= 2) go.AddComponent<GeoCircleTrigger>().SetInteraction(true, true);
    auto& b = go.AddComponent<ObstacleBridge>();
    b.IsTargetOpti = isTarget;
    b.SetGameController(&gc);
    go.SetActive(true);
    loop.Frame(0.02f);
    return b;
  }
  engine::FrameLoop loop;
  RecordingObstacle obstacle;
};

TEST_F(ObstacleBridgeTest, RegistersWithItsLifeAndTargetAndKeepsItsIdAcrossChunks) {
  ObstacleBridge& b = Make(1, /*isTarget=*/true);
  b.Init(obstacle, 300, true, true);
  const int id = b.EntityId();
  ASSERT_TRUE(gc.IsObstacleRegistered(id));
  ASSERT_NE(gc.GetAttackable(id), nullptr);
  EXPECT_EQ(gc.GetAttackable(id)->CurrentLife, 300);
  EXPECT_NE(gc.GetTarget(id), nullptr);

  b.ActivateInChunk(false);
  EXPECT_FALSE(gc.IsObstacleRegistered(id));
  EXPECT_EQ(gc.GetTarget(id), nullptr);
  b.ActivateInChunk(true);
  EXPECT_TRUE(gc.IsObstacleRegistered(b.EntityId()));

  // The bridge hands the amount on unchanged: 40 goes in through the interface and 40 reaches the
  // obstacle.
  static_cast<IObstacleBridge&>(b).TakeDamageFromGameController(40);
  EXPECT_EQ(obstacle.damage, std::vector<std::int32_t>{40});
}

TEST_F(ObstacleBridgeTest, WiringErrorsAndAnInactiveTriggerNotResent) {
  engine::log::Capture log;
  Make(0);
  EXPECT_TRUE(log.Contains("The Obstacle has no Trigger"));
  Make(2);
  EXPECT_TRUE(log.Contains("The Obstacle has more than one trigger"));

  ObstacleBridge& b = Make(1);
  // A life of -1 means the obstacle has no health, so no attackable record exists for its id.
  b.Init(obstacle, -1, true, false);
  EXPECT_EQ(gc.GetAttackable(b.EntityId()), nullptr) << "no health, no life";
  auto* rect = b.GetGameObject().GetComponent<GeoRectangleTrigger>();
  b.SetActive(false);
  // The first deactivation is handled within this frame, which leaves the flag clear. Repeating
  // the same state must not raise it again.
  loop.Frame(0.02f);
  EXPECT_FALSE(rect->HasBeenUpdated);  // sent and cleared
  b.SetActive(false);
  EXPECT_FALSE(rect->HasBeenUpdated) << "already inactive: nothing to send";
}

TEST(AttackableViewsTest, LifeIsShownInWholeUnitsAndSoundsArePostedOnTheObject) {
  engine::FrameLoop loop;
  engine::audio::AudioMiddleware audio;
  engine::di::Container container;
  container.BindInstance(audio);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Base");
  go.SetActive(false);
  auto& a = go.AddComponent<Attackable>();
  a.SetMaxLife(3);
  a.Init();
  auto& display = go.AddComponent<AttackableLifeDisplay>();
  auto& sounds = go.AddComponent<AttackableSounds>();
  sounds.Load({{"m_DamagedEvent", "Hit"}, {"m_DestroyedEvent", "Boom"}});
  // Injection comes before activation, so the audio binding is in place when the components start.
  container.InjectGameObject(go);
  go.SetActive(true);
  EXPECT_EQ(display.Shown(), "3");
  a.TakeDamage(150);
  EXPECT_EQ(display.Shown(), "1");  // 150 / 100, toward zero
  // Life is 300 - 150 = 150 before this hit, so 200 kills. The fatal hit still posts the damage
  // sound, giving two of those and one for the destruction.
  a.TakeDamage(200);
  EXPECT_EQ(audio.PostedCount("Hit"), 2u);
  EXPECT_EQ(audio.PostedCount("Boom"), 1u);

  engine::log::Capture log;
  loop.Scenes().CreateGameObject("Orphan").AddComponent<AttackableSounds>();
  EXPECT_TRUE(log.Contains("m_Attackable undefined for game object \"Orphan\""));
}

}  // namespace
}  // namespace battle
