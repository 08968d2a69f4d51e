/*
 * Builds four box-collider walls around an orthographic view. Awake creates the objects, hands
 * them to the physics world and then places them from the sizes ScreenEdgeWalls computes. Inject
 * may run before or after Awake: whichever comes second finds both the walls and the world and
 * joins them.
 */
#include "foundation/ui/screen_edge_collider_2d.h"

#include <stdexcept>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/physics2d/box_collider_2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace foundation {

std::array<WallPlacement, 4> ScreenEdgeWalls(const ScreenEdgeCamera& camera) {
  const float h = 2.0f * camera.orthographicSize;
  // A pixel height of zero or less gives width 0 instead of a division by zero. With size 5 on
  // 1080 × 1920, h = 10 and w = 10 × 1080 / 1920 = 5.625.
  const float w = camera.pixelHeight > 0.0f ? h * camera.pixelWidth / camera.pixelHeight : 0.0f;
  return {WallPlacement{{0.0f, h / 2.0f + 0.5f}, {w, 1.0f}},
          WallPlacement{{0.0f, -(h / 2.0f + 0.5f)}, {w, 1.0f}},
          WallPlacement{{-(w / 2.0f + 0.5f), 0.0f}, {1.0f, h}},
          WallPlacement{{w / 2.0f + 0.5f, 0.0f}, {1.0f, h}}};
}

void ScreenEdgeCollider2D::Inject(engine::di::Container& container) {
  m_World = container.TryResolve<engine::physics2d::Physics2DWorld>();
  // An empty first handle means Awake has not run yet; it will then make this call itself.
  if (m_Walls[0].Get()) PutWallsInWorld();
}

void ScreenEdgeCollider2D::PutWallsInWorld() {
  // The layer names are the world's: without one, the walls stay on layer 0.
  if (!m_World) return;
  int layerIndex = m_World->NameToLayer(layer);
  if (layerIndex < 0) {
    engine::log::Error("ScreenEdgeCollider2D on '{}': no layer is named '{}'; the walls go on layer 0",
                       Name(), layer);
    layerIndex = 0;
  }
  for (auto& wall : m_Walls) {
    if (auto* collider = wall.Get()) {
      collider->GetGameObject().SetLayer(layerIndex);
      collider->SetWorld(m_World);
    }
  }
}

void ScreenEdgeCollider2D::Awake() {
  for (auto& wall : m_Walls) {
    engine::GameObject& go = GetGameObject().GetScene().CreateGameObject("Wall");
    wall = engine::Handle<engine::physics2d::BoxCollider2D>(
        &go.AddComponent<engine::physics2d::BoxCollider2D>());
  }
  // Done before the camera check, so the walls have their layer and world even when the exception
  // below leaves them unplaced.
  PutWallsInWorld();
  // This game's main camera is its perspective rendering camera.
  const ScreenEdgeCamera view = camera.value_or(ScreenEdgeCamera{.orthographic = false});
  if (!view.orthographic) {
    throw std::logic_error("ScreenEdgeCollider2D: a perspective camera is not implemented");
  }
  const std::array<WallPlacement, 4> placed = ScreenEdgeWalls(view);
  for (std::size_t i = 0; i < m_Walls.size(); ++i) {
    engine::Transform& t = m_Walls[i].Get()->GetTransform();
    t.SetPosition({placed[i].position.x, placed[i].position.y, 0.0f});
    t.SetLocalScale({placed[i].scale.x, placed[i].scale.y, 1.0f});
  }
}

}  // namespace foundation
