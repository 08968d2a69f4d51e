#pragma once
// Walls around what an orthographic camera sees: when created it makes four objects named
// "Wall", each with a 2D box collider, on the named layer, and places them just outside the
// view with walls one unit thick. With a camera of orthographic size s over W × H screen
// pixels, h = 2s and w = h × W / H:
//
//   top, bottom: (0, ±(h/2 + 0.5)), scale (w, 1, 1)
//   left, right: (∓(w/2 + 0.5), 0), scale (1, h, 1)
//
// The walls are scene roots (they stay with the scene), placed in world units about the origin. Without a camera of its
// own it takes the main camera, which in this game is the perspective rendering camera. A
// perspective camera is not supported: the walls are made, left unplaced (at the origin, scale
// 1), and a not-implemented error is raised (logged by the engine as for any component
// callback). An unknown layer name is logged and the walls go on layer 0.

#include <array>
#include <optional>
#include <string>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::physics2d {
class BoxCollider2D;
class Physics2DWorld;
}  // namespace engine::physics2d

namespace foundation {

// What the walls read of a camera.
struct ScreenEdgeCamera {
  bool orthographic = true;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float pixelWidth = 1080.0f;
  float pixelHeight = 1920.0f;
};

struct WallPlacement {
  engine::Vector2 position;
  engine::Vector2 scale;
};

// Top, bottom, left, right, for an orthographic camera.
std::array<WallPlacement, 4> ScreenEdgeWalls(const ScreenEdgeCamera& camera);

class ScreenEdgeCollider2D final : public engine::Component {
 public:
  std::string layer = "Default";
  // Its own camera; none: the main camera.
  std::optional<ScreenEdgeCamera> camera;

  // The 2D world bound in the container, given to the walls.
  void Inject(engine::di::Container& container) override;
  void Awake() override;

  engine::physics2d::BoxCollider2D* topWall() const { return m_Walls[0].Get(); }
  engine::physics2d::BoxCollider2D* bottomWall() const { return m_Walls[1].Get(); }
  engine::physics2d::BoxCollider2D* leftWall() const { return m_Walls[2].Get(); }
  engine::physics2d::BoxCollider2D* rightWall() const { return m_Walls[3].Get(); }

 private:
  // Puts the walls on the named layer of the world and in it.
  void PutWallsInWorld();

  engine::physics2d::Physics2DWorld* m_World = nullptr;
  std::array<engine::Handle<engine::physics2d::BoxCollider2D>, 4> m_Walls;
};

}  // namespace foundation
