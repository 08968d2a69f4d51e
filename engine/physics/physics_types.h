#pragma once
// Plain records of the crowd physics world: vectors in the ground plane, body handles,
// collision filters and the descriptions bodies are created from.
//
// Everything lives in the ground plane: a Vec2 holds world x and world z. Angles are in
// radians, counter-clockwise from world +x towards world +z, so a body's local x axis is
// (cos angle, sin angle) in (x, z).

#include <cmath>
#include <cstdint>

namespace engine::physics {

struct Vec2 {
  float x = 0.0f;
  float z = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float z_) : x(x_), z(z_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, z + o.z}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, z - o.z}; }
  constexpr Vec2 operator-() const { return {-x, -z}; }
  constexpr Vec2 operator*(float s) const { return {x * s, z * s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    z += o.z;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
};

constexpr float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.z * b.z;
}
inline float Length(Vec2 v) {
  return std::sqrt(Dot(v, v));
}

// A stable handle to a body. It stays valid until the body is destroyed; after that it reads
// as stale (the slot may hold a newer body with another generation). Never a pointer.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 only for the null id

  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const BodyId&) const = default;
};

inline constexpr BodyId kNullBody{};

// Dynamic: a circle moved by its velocity and pushed by what it touches.
// Kinematic: moved only by its velocity or by teleports, never pushed. Kinematic boxes and
//   segments (moving walls, doors, arms) push dynamic circles; kinematic circles (dead or
//   pooled objects) touch nothing at all.
// Static: never moves by itself; may still be teleported (SetTransform).
enum class BodyType : std::uint8_t { Static, Kinematic, Dynamic };

// Circle: radius. Box: an oriented box with half extents along its local x and z.
// Segment: a box of zero thickness, half length along its local x (see BodyDef::Segment).
// Dynamic bodies are always circles.
enum class ShapeType : std::uint8_t { Circle, Box, Segment };

// Collision filter bits, as a layer collision matrix gives them: two bodies touch when
// (a.categoryBits & b.maskBits) != 0 and (b.categoryBits & a.maskBits) != 0.
struct Filter {
  std::uint32_t categoryBits = 1u;
  std::uint32_t maskBits = 0xFFFFFFFFu;

  constexpr bool operator==(const Filter&) const = default;
};

constexpr bool ShouldCollide(Filter a, Filter b) {
  return (a.categoryBits & b.maskBits) != 0 && (b.categoryBits & a.maskBits) != 0;
}

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  ShapeType shape = ShapeType::Circle;
  Vec2 position{};
  float angle = 0.0f;
  float radius = 0.5f;           // Circle
  Vec2 halfExtents{0.5f, 0.5f};  // Box; Segment uses halfExtents.x as its half length
  Vec2 velocity{};               // world units per second
  float angularVelocity = 0.0f;  // radians per second; kinematic boxes and segments
  float linearDamping = 0.0f;    // per second; velocity *= 1 / (1 + dt * damping)
  float mass = 1.0f;             // share of a push between two dynamic circles
  Filter filter{};
  bool isSensor = false;  // touches nothing; see PhysicsWorld::QuerySensor
  bool enabled = true;
  std::uint64_t userData = 0;

  static BodyDef Circle(Vec2 position, float radius, BodyType type = BodyType::Dynamic) {
    BodyDef d;
    d.type = type;
    d.shape = ShapeType::Circle;
    d.position = position;
    d.radius = radius;
    return d;
  }
  static BodyDef Box(Vec2 center, Vec2 halfExtents, float angle = 0.0f,
                     BodyType type = BodyType::Static) {
    BodyDef d;
    d.type = type;
    d.shape = ShapeType::Box;
    d.position = center;
    d.halfExtents = halfExtents;
    d.angle = angle;
    return d;
  }
  // A segment from a to b: centred between them, its local x axis along a -> b.
  static BodyDef Segment(Vec2 a, Vec2 b, BodyType type = BodyType::Static) {
    BodyDef d;
    d.type = type;
    d.shape = ShapeType::Segment;
    d.position = (a + b) * 0.5f;
    Vec2 ab = b - a;
    d.angle = std::atan2(ab.z, ab.x);
    d.halfExtents = {Length(ab) * 0.5f, 0.0f};
    return d;
  }
};

struct WorldDef {
  // Relaxation sweeps over all contacts per step (alternating direction).
  int iterations = 4;
  // Extra sweeps that carry pressure away from walls a crowd is pushing into, processing
  // contacts outward from the wall so that a deep pile does not compress.
  int propagationIterations = 2;
  // Pairs closer than the sum of radii plus this margin are solved this step.
  float contactMargin = 0.05f;
  // Grid cell size; 0 picks twice the mean radius of the dynamic circles plus the margin.
  float cellSize = 0.0f;
};

// The deepest penetration left after the last step, between two dynamic circles or between a
// dynamic circle and a wall (b is the wall). depth 0 and null ids when nothing overlaps.
struct OverlapInfo {
  float depth = 0.0f;
  BodyId a{};
  BodyId b{};
};

}  // namespace engine::physics
