#pragma once
// Vector types of the simulation. Everything is 32-bit float; the ground plane is (x, z) of
// the world, held in a Vector2 wherever the simulation works in 2D.

#include "engine/math/vector.h"

namespace battle {

using Vector2 = engine::Vector2;
using Vector3 = engine::Vector3;

// (v.x, v.z): a world position on the ground plane.
inline Vector2 xz(const Vector3& v) {
  return {v.x, v.z};
}
// (v.x, 0, v.y): a ground-plane point back in the world.
inline Vector3 ToVector3xz(const Vector2& v) {
  return {v.x, 0.0f, v.y};
}

// The engine's vector comparison: equal when the difference is shorter than 1e-5.
inline bool IsZeroVector(const Vector3& v) {
  return v.SqrMagnitude() < 9.99999944e-11f;
}

inline float SqrDistance(const Vector3& a, const Vector3& b) {
  return (a - b).SqrMagnitude();
}

}  // namespace battle
