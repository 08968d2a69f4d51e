#pragma once
// A box collider in the 2D world: `size` and `offset` in the object's local units (x, y),
// scaled by its lossy scale and turned by its rotation about z. See Physics2DWorld.

#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine::physics2d {

class Physics2DWorld;

class BoxCollider2D final : public Component {
 public:
  ~BoxCollider2D() override;

  // The world bound in the container, when none was given.
  void Inject(di::Container& container) override;

  Vector2 Size() const { return m_Size; }
  void SetSize(Vector2 size);
  Vector2 Offset() const { return m_Offset; }
  void SetOffset(Vector2 offset);
  // Joins the world now when enabled and active (null: leaves its world).
  void SetWorld(Physics2DWorld* world);
  Physics2DWorld* World() const { return m_World; }
  bool IsInWorld() const { return m_Registered; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics2DWorld;
  struct Pose {
    Vector2 position;
    float angle = 0.0f;  // radians
    Vector2 halfExtents;
    Vector2 center;
    int layer = 0;
    bool operator==(const Pose&) const = default;
  };
  Pose CurrentPose() const;
  void Leave();

  Vector2 m_Size{1.0f, 1.0f};
  Vector2 m_Offset;
  Physics2DWorld* m_World = nullptr;
  bool m_Registered = false;
  // Box2D's body, and the pose it was built for.
  void* m_Body = nullptr;
  Pose m_Built;
};

}  // namespace engine::physics2d
