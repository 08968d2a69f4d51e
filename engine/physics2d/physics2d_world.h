#pragma once
// The 2D physics of scene objects, on Box2D: colliders placed by their objects' transforms in
// the x, y plane, on the objects' layers, and the queries that find them. (The crowd's own
// physics in the ground plane is engine/physics; this world is for the few 2D colliders that
// scene objects carry, such as walls around an orthographic camera's view.)
//
//   engine::physics2d::Physics2DWorld world;
//   auto& wall = go.AddComponent<engine::physics2d::BoxCollider2D>();
//   wall.SetWorld(&world);                      // or bound in the container: found at Inject
//   world.SyncTransforms();                     // Step does it first too
//   BoxCollider2D* hit = world.OverlapPoint({0.0f, 5.2f});
//
// A collider follows its object: position (x, y), rotation about z and lossy scale are read
// again at each SyncTransforms, and a collider that moved is rebuilt. Layers are the objects'
// layers (0..31), filtered by the world's collision matrix; the names of the layers are the
// world's (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI" to start).
// A collider registers while it is enabled and active and leaves when it is not; a world
// destroyed first lets its colliders go (they keep no body).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/collision_layers.h"

namespace engine::physics2d {

class BoxCollider2D;

class Physics2DWorld {
 public:
  explicit Physics2DWorld(Vector2 gravity = {0.0f, -9.81f});
  ~Physics2DWorld();
  Physics2DWorld(const Physics2DWorld&) = delete;
  Physics2DWorld& operator=(const Physics2DWorld&) = delete;

  // The layer of a name, -1 for a name no layer has.
  int NameToLayer(std::string_view name) const;
  void SetLayerName(int layer, std::string name);
  physics::CollisionLayers& Layers() { return m_Layers; }

  // Reads the colliders' transforms again, then advances the world by dt seconds.
  void Step(float dt);
  void SyncTransforms();

  // The colliders whose shape holds the point, on a layer of the mask (bit per layer), in the
  // order they registered.
  std::vector<BoxCollider2D*> OverlapPointAll(Vector2 point, std::uint32_t layerMask = ~0u);
  BoxCollider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = ~0u);
  int ColliderCount() const { return static_cast<int>(m_Colliders.size()); }

 private:
  friend class BoxCollider2D;
  struct Impl;

  void Add(BoxCollider2D& collider);
  void Remove(BoxCollider2D& collider);
  void Rebuild(BoxCollider2D& collider);

  // The matrix first: Box2D's contact filter reads it.
  physics::CollisionLayers m_Layers;
  std::array<std::string, physics::CollisionLayers::kLayerCount> m_LayerNames;
  std::vector<BoxCollider2D*> m_Colliders;
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine::physics2d
