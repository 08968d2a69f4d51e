/*
 * Keeps a box registered with at most one world and works out its pose on request. Injection,
 * enabling and SetWorld can lead to Add, while disabling, destruction and a change of world go
 * through Leave. m_Registered guards both, so repeated calls change nothing.
 */
#include "engine/physics2d/box_collider_2d.h"

#include <cmath>
#include <numbers>

#include "engine/di/container.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine::physics2d {

BoxCollider2D::~BoxCollider2D() { Leave(); }

void BoxCollider2D::Inject(di::Container& container) {
  if (!m_World) SetWorld(container.TryResolve<Physics2DWorld>());
}

void BoxCollider2D::SetSize(Vector2 size) { m_Size = size; }
void BoxCollider2D::SetOffset(Vector2 offset) { m_Offset = offset; }

void BoxCollider2D::SetWorld(Physics2DWorld* world) {
  if (world == m_World) return;
  // Must come before the pointer changes, since Leave removes the box from the world m_World still
  // names.
  Leave();
  m_World = world;
  if (m_World && IsActiveAndEnabled()) {
    m_Registered = true;
    m_World->Add(*this);
  }
}

void BoxCollider2D::OnEnable() {
  if (m_World && !m_Registered) {
    m_Registered = true;
    m_World->Add(*this);
  }
}

void BoxCollider2D::OnDisable() { Leave(); }
void BoxCollider2D::OnDestroy() { Leave(); }

void BoxCollider2D::Leave() {
  if (m_World && m_Registered) m_World->Remove(*this);
  m_Registered = false;
}

BoxCollider2D::Pose BoxCollider2D::CurrentPose() const {
  const Transform& t = GetTransform();
  const Vector3 position = t.Position();
  const Vector3 scale = t.LossyScale();
  Pose pose;
  pose.position = {position.x, position.y};
  pose.angle = t.EulerAngles().z * std::numbers::pi_v<float> / 180.0f;
  // A mirrored scale keeps extents positive but flips the offset: at scale.x -3, size 2 gives 3
  // and offset 1 gives -3.
  pose.halfExtents = {std::fabs(m_Size.x * scale.x) * 0.5f, std::fabs(m_Size.y * scale.y) * 0.5f};
  pose.center = {m_Offset.x * scale.x, m_Offset.y * scale.y};
  pose.layer = GetGameObject().Layer();
  if (pose.layer < 0 || pose.layer >= physics::CollisionLayers::kLayerCount) pose.layer = 0;
  return pose;
}

}  // namespace engine::physics2d
