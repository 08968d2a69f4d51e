// What the world picture is made of: the lane where the camera sees it, units farthest first
// in their team's colour, nothing from behind the camera, and the scene's gates and bases with
// their labels.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/world_renderer.h"
#include "battle/structures/attackable.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "game/screens/render_camera.h"
#include "level/generation/level_design_elements.h"
#include "level/lane/gate.h"
#include "tests/app/lane_camera.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::render::DrawCommand;
using Kind = engine::render::DrawCommand::Kind;
using Element = app::WorldSnapshot::Element;

game::RenderCamera Camera() { return ::test_support::LaneCamera(); }

bool Inside(const std::array<Vector2, 4>& quad, Vector2 p) {
  // Convex, either winding: p is on the same side of every edge.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector2 a = quad[i];
    const Vector2 b = quad[(i + 1) % 4];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const int s = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
    if (s == 0) continue;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

TEST(WorldRenderer, TheLaneCoversWhereTheCameraSeesItsMiddle) {
  app::WorldSnapshot world;
  world.lanes.push_back({{0, 0, 0}, {0, 0, 40}, 10.0f});
  const game::RenderCamera camera = Camera();
  engine::render::DrawList list;
  app::DrawWorld(world, camera, list);
  ASSERT_FALSE(list.Commands().empty());
  auto covered = [&](Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    for (const DrawCommand& c : list.Commands()) {
      if (c.kind == Kind::Quad && Inside(c.points, {s.x, s.y})) return true;
    }
    return false;
  };
  EXPECT_TRUE(covered({0, 0, 20}));
  EXPECT_TRUE(covered({4.5f, 0, 5}));
  EXPECT_TRUE(covered({-4.5f, 0, 35}));
  EXPECT_FALSE(covered({6.0f, 0, 20}));  // beside the lane
  EXPECT_FALSE(covered({0, 0, 45}));     // past its end
  for (const DrawCommand& c : list.Commands()) EXPECT_EQ(c.color, app::kLaneColor);
}

TEST(WorldRenderer, UnitsFarthestFirstInTheirColoursAndNothingFromBehindTheCamera) {
  app::WorldSnapshot world;
  auto unit = [](Vector3 at, int team, battle::UnitType type, bool dead = false) {
    app::WorldSnapshot::Unit u;
    u.position = at;
    u.radius = 0.5f;
    u.team = team;
    u.type = type;
    u.dead = dead;
    return u;
  };
  world.units = {unit({0, 0, 5}, 0, battle::UnitType::NORMAL),
                 unit({0, 0, 30}, 1, battle::UnitType::GIANT),
                 unit({0, 0, -40}, 0, battle::UnitType::NORMAL),  // behind the camera
                 unit({1, 0, 15}, 0, battle::UnitType::ZOMBIE, true)};
  engine::render::DrawList list;
  app::DrawWorld(world, Camera(), list);
  ASSERT_EQ(list.Discs().size(), 3u);
  EXPECT_EQ(list.Discs()[0].color, app::UnitColor(1, battle::UnitType::GIANT));
  EXPECT_EQ(list.Discs()[2].color, app::UnitColor(0, battle::UnitType::NORMAL));
  EXPECT_LT(list.Discs()[1].color.a, 1.0f);  // the dead fade
  // Nearer is bigger.
  EXPECT_GT(list.Discs()[2].radius, list.Discs()[0].radius);
  // Each unit sits where the camera puts its centre, to the last bit (the picture is the same
  // however its points are worked out).
  const Vector3 near = Camera().WorldToScreenPoint({0, 0.5f, 5});
  EXPECT_EQ(list.Discs()[2].center.x, near.x);
  EXPECT_EQ(list.Discs()[2].center.y, near.y);
  // The colours of the sides and kinds are told apart.
  EXPECT_NE(app::UnitColor(0, battle::UnitType::NORMAL), app::UnitColor(1, battle::UnitType::NORMAL));
  EXPECT_NE(app::UnitColor(0, battle::UnitType::NORMAL), app::UnitColor(0, battle::UnitType::GIANT));
}

TEST(WorldRenderer, TheScenesGatesAndBasesWithTheirLabels) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  // Made inactive: their authored fields are loaded before they wake, as from a template.
  auto make = [&](const char* name, Vector3 at) -> engine::GameObject& {
    engine::GameObject& go = loop.Scenes().CreateGameObject(name);
    go.SetActive(false);
    go.GetTransform().SetLocalPosition(at);
    return go;
  };
  engine::GameObject& gateObject = make("Gate", {2, 0, 10});
  gateObject.AddComponent<level::Gate>().Load(
      nlohmann::json{{"type", "Gate"}, {"m_StartMultiplier", 4}, {"m_DefaultGateType", 1}});
  engine::GameObject& base = make("EnemyBase", {0, 0, 30});
  base.AddComponent<level::AuthoredElement>().Load(
      nlohmann::json{{"type", "EnemyBase"}, {"m_Team", 1}, {"m_Lives", 300}});
  auto& life = base.AddComponent<battle::Attackable>();
  engine::GameObject& hidden = make("Hidden", {0, 0, 20});
  hidden.AddComponent<level::AuthoredElement>().Load(nlohmann::json{{"type", "EnemyBase"}});
  gateObject.SetActive(true);
  base.SetActive(true);
  life.SetMaxLife(3);
  life.Init();
  life.TakeDamage(150);  // 1.5 of 3 left: shown as 2
  loop.Frame(1.0f / 60.0f);

  const app::WorldSnapshot world = app::CollectWorld(loop.Scenes(), nullptr);
  ASSERT_EQ(world.elements.size(), 2u);
  const Element& gate = world.elements[0];
  EXPECT_EQ(gate.kind, Element::Kind::SuperGate);
  EXPECT_EQ(gate.label, "x4");
  EXPECT_EQ(gate.position, (Vector3{2, 0, 10}));
  const Element& enemy = world.elements[1];
  EXPECT_EQ(enemy.kind, Element::Kind::Base);
  EXPECT_EQ(enemy.team, 1);
  EXPECT_EQ(enemy.label, "2");

  engine::render::DrawList list;
  app::DrawWorld(world, Camera(), list);
  int labels = 0;
  for (const DrawCommand& c : list.Commands()) {
    if (c.kind != Kind::Text) continue;
    ++labels;
    EXPECT_TRUE(c.text == "x4" || c.text == "2") << c.text;
  }
  EXPECT_EQ(labels, 2);
}

TEST(WorldRenderer, AnUnplacedCameraIsReplacedByTheGameplayViewBehindTheCarrier) {
  app::WorldSnapshot world;
  world.hasCannon = true;
  world.cannon = {1, 0, 3};
  game::RenderCamera unplaced;
  const game::RenderCamera view = app::ViewCamera(unplaced, world);
  EXPECT_GT(view.Position.y, 10.0f);
  EXPECT_LT(view.Position.z, world.cannon.z);
  EXPECT_EQ(view.Position.x, world.cannon.x);
  // The carrier is in view, below the middle of the screen.
  const Vector3 s = view.WorldToScreenPoint(world.cannon);
  EXPECT_GT(s.z, 0.0f);
  EXPECT_NEAR(s.x, view.PixelWidth * 0.5f, 1.0f);
  EXPECT_LT(s.y, view.PixelHeight * 0.5f);
  // A placed camera is used as it is.
  const game::RenderCamera placed = Camera();
  EXPECT_EQ(app::ViewCamera(placed, world).Position, placed.Position);
}

}  // namespace
