// The walls around an orthographic camera's view: their placement by the camera's size and
// the screen's shape, their layer, and the perspective camera they cannot serve.

#include "foundation/ui/screen_edge_collider_2d.h"

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/physics2d/box_collider_2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"

namespace foundation {
namespace {

TEST(ScreenEdgeWalls, EncloseTheViewWithWallsOneUnitThick) {
  struct Case {
    ScreenEdgeCamera camera;
    float h, w;  // the view's height and width in world units
  };
  const Case cases[] = {
      {{true, 5.0f, 1080.0f, 1920.0f}, 10.0f, 5.625f},  // portrait
      {{true, 5.0f, 1920.0f, 1080.0f}, 10.0f, 17.777779f},  // landscape
      {{true, 2.0f, 500.0f, 500.0f}, 4.0f, 4.0f},
  };
  for (const Case& c : cases) {
    const auto walls = ScreenEdgeWalls(c.camera);
    const float top = c.h / 2 + 0.5f;
    const float side = c.w / 2 + 0.5f;
    EXPECT_FLOAT_EQ(walls[0].position.y, top);
    EXPECT_FLOAT_EQ(walls[1].position.y, -top);
    EXPECT_FLOAT_EQ(walls[2].position.x, -side);
    EXPECT_FLOAT_EQ(walls[3].position.x, side);
    EXPECT_FLOAT_EQ(walls[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(walls[2].position.y, 0.0f);
    EXPECT_FLOAT_EQ(walls[0].scale.x, c.w);
    EXPECT_FLOAT_EQ(walls[1].scale.y, 1.0f);
    EXPECT_FLOAT_EQ(walls[3].scale.x, 1.0f);
    EXPECT_FLOAT_EQ(walls[3].scale.y, c.h);
  }
}

class ScreenEdgeColliderTest : public ::testing::Test {
 protected:
  ScreenEdgeColliderTest() {
    engine::log::SetConsoleEnabled(false);
    world.SetLayerName(9, "Bounds");
    container.BindInstance<engine::physics2d::Physics2DWorld>(world);
  }
  ScreenEdgeCollider2D& Make(std::optional<ScreenEdgeCamera> camera, std::string layer) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Edges");
    go.SetActive(false);
    auto& edges = go.AddComponent<ScreenEdgeCollider2D>();
    edges.camera = camera;
    edges.layer = std::move(layer);
    container.InjectGameObject(go);
    go.SetActive(true);
    return edges;
  }
  engine::FrameLoop loop;
  engine::physics2d::Physics2DWorld world;
  engine::di::Container container;
};

TEST_F(ScreenEdgeColliderTest, FourWallsOnTheNamedLayerHoldWhatLeavesTheView) {
  ScreenEdgeCollider2D& edges = Make(ScreenEdgeCamera{true, 5.0f, 1080.0f, 1920.0f}, "Bounds");
  ASSERT_TRUE(edges.topWall() && edges.bottomWall() && edges.leftWall() && edges.rightWall());
  EXPECT_EQ(edges.topWall()->GetGameObject().Name(), "Wall");
  EXPECT_EQ(edges.leftWall()->GetGameObject().Layer(), 9);
  EXPECT_EQ(world.ColliderCount(), 4);
  // Just past each edge of the 5.625 × 10 view there is a wall; inside there is none.
  const std::uint32_t bounds = 1u << 9;
  EXPECT_EQ(world.OverlapPoint({0.0f, 5.2f}, bounds), edges.topWall());
  EXPECT_EQ(world.OverlapPoint({1.0f, -5.9f}, bounds), edges.bottomWall());
  EXPECT_EQ(world.OverlapPoint({-2.9f, 4.0f}, bounds), edges.leftWall());
  EXPECT_EQ(world.OverlapPoint({3.7f, -4.9f}, bounds), edges.rightWall());
  EXPECT_EQ(world.OverlapPoint({0.0f, 0.0f}), nullptr);
  EXPECT_EQ(world.OverlapPoint({2.7f, 4.9f}), nullptr);
}

TEST_F(ScreenEdgeColliderTest, APerspectiveCameraLeavesTheWallsUnplacedWithAnError) {
  engine::log::Capture log;
  // No camera of its own: the main camera, a perspective one here.
  ScreenEdgeCollider2D& edges = Make(std::nullopt, "Bounds");
  EXPECT_TRUE(log.Contains("perspective camera is not implemented"));
  ASSERT_TRUE(edges.rightWall());
  EXPECT_EQ(edges.rightWall()->GetTransform().Position().x, 0.0f);
  EXPECT_EQ(edges.rightWall()->GetTransform().LocalScale().x, 1.0f);
  EXPECT_EQ(world.ColliderCount(), 4);

  // An unknown layer is named in the log; the walls go on layer 0.
  ScreenEdgeCollider2D& unnamed = Make(ScreenEdgeCamera{}, "Nowhere");
  EXPECT_TRUE(log.Contains("no layer is named 'Nowhere'"));
  EXPECT_EQ(unnamed.topWall()->GetGameObject().Layer(), 0);
}

}  // namespace
}  // namespace foundation
