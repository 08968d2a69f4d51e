#pragma once
// A lane platform that moves back and forth along a path and fills the gap it leaves: each
// scalable collider spans from its ground anchor to the platform's anchor while they are
// apart, with its door closed; when the platform meets the ground the collider goes and the
// door opens.
//
//   auto& t = go.AddComponent<level::Transporter>();
//   t.m_Target = platform;  t.m_Path.m_Knots = {{0, 0, 0}, {0, 0, 8}};  t.m_MoveDuration = 2;
//   t.m_ScalableColliders.push_back({platformAnchor, groundAnchor, gapCollider, door});

#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::anim {
class Animator;
}

namespace level {

// The door of a transporter's gap: its animator's "IsClosed" follows SetDoor, and only a
// change reaches the animator, so a steady gap never restarts the door's animation.
class TransporterDoor : public engine::Component {
 public:
  static constexpr std::string_view kIsClosedParameter = "IsClosed";

  void Awake() override;
  void SetDoor(bool active);
  bool IsOpen() const { return m_IsOpen; }

  // The animator; the one on the door's object when none is given.
  engine::Handle<engine::anim::Animator> m_Anim;

 private:
  bool m_IsOpen = false;  // the last value given to SetDoor
};

// A path through knots given in the transporter's own space, walked by arc length: ratio 0 is
// the first knot, 1 the last. Its tangent is the direction of the segment at that ratio.
struct TransporterPath {
  std::vector<engine::Vector3> m_Knots;

  engine::Vector3 LocalPosition(float ratio) const;
  engine::Vector3 LocalTangent(float ratio) const;
  float Length() const;
};

class Transporter : public engine::Component {
 public:
  struct ScalableCollider {
    static constexpr float c_Margin = 0.05f;

    engine::Handle<engine::Transform> m_PlatformAnchor;
    engine::Handle<engine::Transform> m_GroundAnchor;
    // The gap's box collider, as its object: active while the gap is open, placed at the gap's
    // middle and stretched along its depth. Keep the door off this object.
    engine::Handle<engine::Transform> m_Collider;
    engine::Handle<TransporterDoor> m_Door;

    bool IsSetUp() const { return m_PlatformAnchor && m_GroundAnchor && m_Collider; }
    void Update();
  };

  void OnEnable() override;
  // Once per fixed step, so the platform and its gap keep pace with the physics.
  void FixedUpdate() override;

  // Places the target at the phase `ratio` of the motion and updates the colliders.
  void ApplyRatio(float ratio);
  float Ratio() const { return m_Ratio; }

  engine::Handle<engine::Transform> m_Target;
  TransporterPath m_Path;
  float m_StartPosition = 0.0f;  // phase at start, 0 to 1
  float m_MoveDuration = 1.0f;   // seconds one way; 0 or less (or not finite) holds still, logged
  // Time ratio to path ratio; a straight line from (0, 0) to (1, 1) unless authored.
  engine::anim::AnimationCurve m_MoveCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  std::vector<ScalableCollider> m_ScalableColliders;
  bool IsMoving = true;

 private:
  float m_Ratio = 0.0f;
  float m_StartPosTime = 0.0f;
  bool m_ReportedDuration = false;
};

}  // namespace level
