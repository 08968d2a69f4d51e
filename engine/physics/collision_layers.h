#pragma once
// A layer collision matrix over 32 layers that hands out collision filters. Layers are plain
// indices; what they mean is the caller's business. Every pair collides until told otherwise.

#include <array>
#include <cstdint>

#include "engine/physics/physics_types.h"

namespace engine::physics {

class CollisionLayers {
 public:
  static constexpr int kLayerCount = 32;

  CollisionLayers() { m_Rows.fill(0xFFFFFFFFu); }

  // Symmetric, as in a layer collision matrix. Out-of-range layers are ignored.
  void SetCollision(int layerA, int layerB, bool collide) {
    if (!Valid(layerA) || !Valid(layerB)) return;
    Set(layerA, layerB, collide);
    Set(layerB, layerA, collide);
  }
  bool Collides(int layerA, int layerB) const {
    if (!Valid(layerA) || !Valid(layerB)) return false;
    return (m_Rows[layerA] >> layerB) & 1u;
  }
  // The filter of a body on this layer. Later matrix changes do not reach filters handed out
  // before; set them again on the bodies (PhysicsWorld::SetFilter).
  Filter FilterFor(int layer) const {
    if (!Valid(layer)) return Filter{0u, 0u};
    return Filter{1u << layer, m_Rows[layer]};
  }

 private:
  static bool Valid(int layer) { return layer >= 0 && layer < kLayerCount; }
  void Set(int row, int column, bool on) {
    if (on) {
      m_Rows[row] |= (1u << column);
    } else {
      m_Rows[row] &= ~(1u << column);
    }
  }

  std::array<std::uint32_t, kLayerCount> m_Rows{};
};

}  // namespace engine::physics
