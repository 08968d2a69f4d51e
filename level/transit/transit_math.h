#pragma once
// Rotations the transit movers need: a look rotation about world up and a spherical blend.

#include <cmath>

#include "engine/math/vector.h"

namespace level::transit_math {

// The rotation whose forward is `forward` with world up kept up; identity for a zero vector.
inline engine::Quaternion LookRotation(engine::Vector3 forward) {
  const engine::Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return engine::Quaternion::Identity();
  const float yaw = std::atan2(f.x, f.z) / engine::Quaternion::kDegToRad;
  const float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
  const float pitch = -std::atan2(f.y, horizontal) / engine::Quaternion::kDegToRad;
  return engine::Quaternion::Euler(pitch, yaw, 0.0f);
}

// From a toward b by t, clamped to [0, 1], along the shorter arc.
inline engine::Quaternion Slerp(engine::Quaternion a, engine::Quaternion b, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  a = a.Normalized();
  b = b.Normalized();
  float cosTheta = engine::Quaternion::Dot(a, b);
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  float wa = 1.0f - t;
  float wb = t;
  if (cosTheta < 0.9995f) {
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return engine::Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                            a.w * wa + b.w * wb}
      .Normalized();
}

}  // namespace level::transit_math
