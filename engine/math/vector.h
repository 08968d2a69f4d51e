/*
 * Plain value types: operators return new values, and the compound assignments reuse the binary
 * ones, so each formula exists once. Quaternion is built on Vector3: AngleAxis makes a turn about
 * one axis, Euler multiplies three of them, LookRotation goes through Euler, and EulerAngles takes
 * such a product apart again. Normalizing a near-zero length gives Zero for a vector and Identity
 * for a quaternion instead of dividing by it.
 */
#pragma once
// Small float vector and rotation types for scene transforms. Header-only, 32-bit floats
// throughout (results of the game depend on float arithmetic, never promote silently).

#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  // Exact comparison of each component, with no tolerance: values that differ only by rounding are
  // unequal.
  constexpr bool operator==(const Vector2&) const = default;

  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector2 Normalized() const {
    const float m = Magnitude();
    // (3, 4) has length 5 and gives (0.6, 0.8). A length of 1e-5 or less gives Zero, so callers
    // can test the result for zero to detect a missing direction.
    return m > 1e-5f ? *this / m : Zero();
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Clamping keeps the result between a and b; t = 1.5 gives the same point as t = 1.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
  }
};
constexpr Vector2 operator*(float s, Vector2 v) {
  return v * s;
}

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3&) const = default;

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector3 Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // The order of the arguments sets the sign: Cross(Right, Up) is Forward, Cross(Up, Right) is
    // Back.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // Component-wise product.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
  }
  // Extrapolates outside [0, 1]: t = 2 lands as far beyond b as b is from a.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 d = target - current;
    const float m = d.Magnitude();
    // The first test stops the step from passing the target: from 0 to 10 with maxDelta 3 the
    // calls give 3, 6, 9, 10. The second keeps the division below away from a near-zero length
    // when maxDelta is smaller still.
    if (m <= maxDelta || m < 1e-6f) return target;
    return current + d / m * maxDelta;
  }
};
constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

// Unit quaternion. Euler angles are in degrees and applied in the order Z, then X, then Y
// (the usual order for a Y-up, left-handed scene).
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // With w = 1 a default-constructed rotation is the identity, not an all-zero quaternion.
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  constexpr bool operator==(const Quaternion&) const = default;

  // Not commutative: a * b applies b first and then a, so (a * b) * v matches a * (b * v) up to
  // rounding.
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Rotates a vector.
  Vector3 operator*(Vector3 v) const {
    // Expanded form of q * v * inverse(q), valid for a unit quaternion only; nothing is normalized
    // here. For 90 degrees about Up and v = Forward, t is (1.414, 0, 0), t * w adds (1, 0, 0) and
    // the last cross product adds (0, 0, -1), which leaves Right.
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  Quaternion Inverse() const {
    // Squared length. Dividing the conjugate by it gives the true inverse for non-unit input too.
    const float n = x * x + y * y + z * z + w * w;
    if (n < 1e-12f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
  }
  Quaternion Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
  }

  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 a = axis.Normalized();
    // A quaternion stores the half angle, so a 90 degree turn uses the sine and cosine of 45
    // degrees.
    const float half = degrees * 0.5f * kDegToRad;
    const float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
  }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first. EulerAngles relies on exactly this order, so the two must
    // change together.
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
           AngleAxis(zDeg, Vector3::Forward());
  }
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

  // Degrees, each in [0, 360).
  Vector3 EulerAngles() const {
    const Quaternion q = Normalized();
    // Rotation matrix terms needed for the Z-X-Y decomposition.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // For the Y * X * Z product, m12 is minus the sine of the X angle. Rounding can push it
    // slightly outside [-1, 1], where asin would return NaN, hence the clamp.
    float sx = -m12;
    sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float ex = std::asin(sx);
    float ey, ez;
    // Both atan2 pairs below carry the cosine of the X angle as a factor, which vanishes near 90
    // degrees up or down. Past about 89.2 degrees only the combined Y and Z turn can be recovered,
    // so it all goes to Y and Z is set to 0.
    if (std::fabs(sx) < 0.9999f) {
      const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
      const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
      const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
      const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
      ey = std::atan2(m02, m22);
      ez = std::atan2(m10, m11);
    } else {
      const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
      const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
      ey = std::atan2(-m20, m00);
      ez = 0.0f;
    }
    // Radians to degrees: -90 becomes 270. The second loop also matters for tiny negative angles,
    // because adding 360 to them rounds to 360 itself, which must become 0.
    auto wrap = [](float r) {
      float d = r / kDegToRad;
      while (d < 0.0f) d += 360.0f;
      while (d >= 360.0f) d -= 360.0f;
      return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
  }

  static float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped and the result
    // stays within 0 to 180. The clamp below keeps acos in its domain.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    d = d > 1.0f ? 1.0f : d;
    return 2.0f * std::acos(d) / kDegToRad;
  }

  // The rotation whose forward is `forward` with world up kept up; identity for a zero vector.
  static Quaternion LookRotation(Vector3 forward) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    const float yaw = std::atan2(f.x, f.z) / kDegToRad;
    const float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
    // Negated because a positive X angle tips Forward downwards. Straight up gives yaw 0 and pitch
    // -90, since atan2(0, 0) is 0.
    const float pitch = -std::atan2(f.y, horizontal) / kDegToRad;
    return Euler(pitch, yaw, 0.0f);
  }
  // From a toward b by t, clamped to [0, 1], along the shorter arc.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    a = a.Normalized();
    b = b.Normalized();
    float cosTheta = Dot(a, b);
    // Negating b leaves its rotation unchanged but puts it on the same side as a, so the blend
    // takes the shorter way round.
    if (cosTheta < 0.0f) {
      b = {-b.x, -b.y, -b.z, -b.w};
      cosTheta = -cosTheta;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Rotations less than about 3.6 degrees apart keep the linear weights, because sin(theta)
    // would be too close to zero to divide by. The final Normalized restores unit length.
    if (cosTheta < 0.9995f) {
      const float theta = std::acos(cosTheta);
      const float s = std::sin(theta);
      wa = std::sin((1.0f - t) * theta) / s;
      wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
  }

  static constexpr float kDegToRad = 0.017453292519943295f;
};

}  // namespace engine
