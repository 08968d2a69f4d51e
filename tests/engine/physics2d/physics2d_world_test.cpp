// Colliders of scene objects follow their transforms into the 2D world, are found by point on
// their layers, and leave the world when disabled, destroyed or when the world goes first.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/physics2d/box_collider_2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"

namespace engine::physics2d {
namespace {

class Physics2DTest : public ::testing::Test {
 protected:
  Physics2DTest() { log::SetConsoleEnabled(false); }
  BoxCollider2D& Box(const char* name, Vector2 at, Vector2 scale = {1.0f, 1.0f}, int layer = 0) {
    GameObject& go = loop.Scenes().CreateGameObject(name);
    go.SetLayer(layer);
    go.GetTransform().SetPosition({at.x, at.y, 0.0f});
    go.GetTransform().SetLocalScale({scale.x, scale.y, 1.0f});
    auto& box = go.AddComponent<BoxCollider2D>();
    box.SetWorld(&world);
    return box;
  }
  FrameLoop loop;
  Physics2DWorld world;
};

TEST_F(Physics2DTest, ABoxIsWhereItsTransformPutsItScaledAndTurned) {
  BoxCollider2D& wide = Box("Wide", {0.0f, 5.0f}, {4.0f, 1.0f});
  EXPECT_EQ(world.OverlapPoint({1.9f, 5.4f}), &wide);
  EXPECT_EQ(world.OverlapPoint({2.1f, 5.0f}), nullptr);
  // Moved and turned a quarter: now tall at x = -3.
  wide.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
  wide.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  EXPECT_EQ(world.OverlapPoint({0.0f, 5.0f}), nullptr);
  EXPECT_EQ(world.OverlapPoint({-3.0f, 1.9f}), &wide);
  EXPECT_EQ(world.OverlapPoint({-2.4f, 0.0f}), nullptr);
  // The size and offset are in the object's local units.
  wide.SetSize({2.0f, 1.0f});
  wide.SetOffset({1.0f, 0.0f});
  EXPECT_EQ(world.OverlapPoint({-3.0f, 7.9f}), &wide);
}

TEST_F(Physics2DTest, QueriesFilterByLayerAndTheWorldNamesItsLayers) {
  BoxCollider2D& onDefault = Box("A", {0.0f, 0.0f});
  world.SetLayerName(8, "Walls");
  EXPECT_EQ(world.NameToLayer("Walls"), 8);
  EXPECT_EQ(world.NameToLayer("Default"), 0);
  EXPECT_EQ(world.NameToLayer("Nowhere"), -1);
  BoxCollider2D& onWalls = Box("B", {0.0f, 0.0f}, {1.0f, 1.0f}, 8);
  EXPECT_EQ(world.OverlapPointAll({0.0f, 0.0f}), (std::vector<BoxCollider2D*>{&onDefault, &onWalls}));
  EXPECT_EQ(world.OverlapPoint({0.0f, 0.0f}, 1u << 8), &onWalls);
  // A layer changed later is taken at the next look.
  onWalls.GetGameObject().SetLayer(3);
  EXPECT_EQ(world.OverlapPoint({0.0f, 0.0f}, 1u << 8), nullptr);
}

TEST_F(Physics2DTest, AColliderLeavesWhenDisabledOrDestroyedAndOutlivesItsWorld) {
  BoxCollider2D& box = Box("A", {0.0f, 0.0f});
  EXPECT_EQ(world.ColliderCount(), 1);
  box.GetGameObject().SetActive(false);
  EXPECT_EQ(world.ColliderCount(), 0);
  EXPECT_EQ(world.OverlapPoint({0.0f, 0.0f}), nullptr);
  box.GetGameObject().SetActive(true);
  EXPECT_EQ(world.OverlapPoint({0.0f, 0.0f}), &box);
  engine::Destroy(box.GetGameObject());
  loop.Frame(0.02f);
  EXPECT_EQ(world.ColliderCount(), 0);

  auto other = std::make_unique<Physics2DWorld>();
  GameObject& go = loop.Scenes().CreateGameObject("B");
  auto& kept = go.AddComponent<BoxCollider2D>();
  kept.SetWorld(other.get());
  other->Step(0.02f);
  other.reset();
  EXPECT_FALSE(kept.IsInWorld());
  go.SetActive(false);  // no world to leave: nothing happens
}

}  // namespace
}  // namespace engine::physics2d
