/*
 * Declares a common interface, three final shape classes that implement it, and a class of static
 * tests that work on them. Callers that know both shapes can use the static overloads directly,
 * while those holding an ICollider go through its non-virtual Collide, which finds the matching
 * virtual one. A shape is filled by its constructor or Refresh, then only read by the tests. Lines
 * and rectangles keep derived values beside their points, and these stay correct only while
 * changes go through Refresh.
 */
#pragma once
// Flat shapes on the ground plane (world x, z) that units touch, and the pure tests between
// a point with a radius and a shape, and between shapes. Line and rectangle tests include
// their boundary (<=); the circle test is strict (touching circles do not collide).

#include "battle/core/battle_math.h"

namespace battle {

// Declared early because the interface names the shapes in its overloads, while the shapes can
// only be defined after the interface they derive from.
class LineColliderData;
class RectangleColliderData;
class CircleColliderData;

class GeometryCollision {
 public:
  // A new value also needs a case in ICollider::Collide, which otherwise throws for it, and a
  // matching virtual overload.
  enum class ColliderType { Line = 0, Rectangle = 1, Circle = 2 };

  class ICollider {
   public:
    virtual ~ICollider() = default;
    // Inside the class this method hides the enum of the same name, so the return type is written
    // with its scope. The value has to match the concrete class, since the dispatch casts on it.
    virtual GeometryCollision::ColliderType ColliderType() const = 0;
    virtual Vector2 Center() const = 0;
    virtual bool Collide(Vector2 point, float radius) const = 0;
    virtual bool Collide(const LineColliderData& line) const = 0;
    virtual bool Collide(const RectangleColliderData& rectangle) const = 0;
    virtual bool Collide(const CircleColliderData& circle) const = 0;
    // Dispatches on the other shape's type; std::out_of_range for any other type.
    bool Collide(const ICollider& other) const;
  };

  // Treats the line as a segment with ends, not as infinite. Prefer this to DistanceToLine for
  // comparisons, as it needs no square root.
  static float SqrDistanceToLine(Vector2 point, const LineColliderData& line);
  static float DistanceToLine(Vector2 point, const LineColliderData& line);

  // In the line and rectangle overloads the radius is only used squared, so its sign has no
  // effect; the circle overload adds it to the other radius first.
  static bool Collide(Vector2 point, float radius, const LineColliderData& line);
  static bool Collide(Vector2 point, float radius, const RectangleColliderData& rectangle);
  static bool Collide(Vector2 point, float radius, const CircleColliderData& circle);
  static bool Collide(const CircleColliderData& circle, const LineColliderData& line);
  static bool Collide(const CircleColliderData& circleColliderL,
                      const CircleColliderData& circleColliderR);
  static bool Collide(const CircleColliderData& circle, const RectangleColliderData& rectangle);
  static bool Collide(const RectangleColliderData& rectangle, const CircleColliderData& circle);
  // Segment intersection, l1 taken as the reference line in the collinear case.
  static bool Collide(const LineColliderData& l1, const LineColliderData& l2);
  static bool Collide(const RectangleColliderData& rectangle, const LineColliderData& line);
  static bool Collide(const RectangleColliderData& rectangle, const RectangleColliderData& other);
};

using ColliderType = GeometryCollision::ColliderType;
using ICollider = GeometryCollision::ICollider;

// A segment.
class LineColliderData final : public GeometryCollision::ICollider {
 public:
  // Writing the points directly leaves Length, SqrLength, Delta and the centre stale, and the
  // distance test reads Delta and SqrLength.
  Vector2 Point1;
  Vector2 Point2;
  float Length = 0.0f;
  // While this is zero, as in a default-constructed line, the distance test treats the segment as
  // the single point Point1.
  float SqrLength = 0.0f;
  Vector2 Delta;

  LineColliderData() = default;
  LineColliderData(Vector2 point1, Vector2 point2) { Refresh(point1, point2); }

  void Refresh(Vector2 point1, Vector2 point2);
  // Takes over the cached values and the centre as well, so no Refresh is needed afterwards.
  void Copy(const LineColliderData& other) { *this = other; }
  // Changes only what Center() returns. The end points stay put, and the next Refresh replaces
  // this value with the midpoint.
  void SetCenter(Vector2 center) { m_Center = center; }

  GeometryCollision::ColliderType ColliderType() const override {
    return GeometryCollision::ColliderType::Line;
  }
  Vector2 Center() const override { return m_Center; }
  using ICollider::Collide;
  // These overrides would hide the base overload taking an ICollider, which is why the
  // using-declaration above brings it back.
  bool Collide(Vector2 point, float radius) const override;
  bool Collide(const LineColliderData& line) const override;
  bool Collide(const RectangleColliderData& rectangle) const override;
  bool Collide(const CircleColliderData& circle) const override;

 private:
  Vector2 m_Center;
};

// Four sides p1->p2, p2->p3, p3->p4, p4->p1.
class RectangleColliderData final : public GeometryCollision::ICollider {
 public:
  // The sides must run head to tail around the outline, because the inside test depends on their
  // directions. Refresh them together through the rectangle, since refreshing one alone breaks the
  // loop and leaves m_Center behind.
  LineColliderData Side1;
  LineColliderData Side2;
  LineColliderData Side3;
  LineColliderData Side4;

  RectangleColliderData() = default;
  RectangleColliderData(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) { Refresh(p1, p2, p3, p4); }

  void Refresh(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4);
  // Corners from a world position, its forward and right axes and a size (x along right,
  // y along forward).
  void Refresh(const Vector3& position, const Vector3& forward, const Vector3& right, Vector2 size);
  void Copy(const RectangleColliderData& other) { *this = other; }
  // Does not move the sides, which are what the tests read; use Refresh to move the rectangle.
  void SetCenter(Vector2 center) { m_Center = center; }

  GeometryCollision::ColliderType ColliderType() const override {
    return GeometryCollision::ColliderType::Rectangle;
  }
  Vector2 Center() const override { return m_Center; }
  using ICollider::Collide;
  bool Collide(Vector2 point, float radius) const override;
  bool Collide(const LineColliderData& line) const override;
  bool Collide(const RectangleColliderData& rectangle) const override;
  bool Collide(const CircleColliderData& circle) const override;

 private:
  Vector2 m_Center;
};

// A centre and a radius with nothing derived from them, so either can change without a
// recalculation.
class CircleColliderData final : public GeometryCollision::ICollider {
 public:
  // At the default of zero the circle acts as a point: it still meets a segment passing exactly
  // through its centre, but not another zero circle at the same spot.
  float Radius = 0.0f;

  CircleColliderData() = default;
  CircleColliderData(Vector2 center, float radius) { Refresh(center, radius); }

  void Refresh(Vector2 center, float radius) {
    m_Center = center;
    Radius = radius;
  }
  void Copy(const CircleColliderData& other) { *this = other; }
  // Unlike in the other two shapes, this really moves the collider, because the tests read the
  // circle's centre.
  void SetCenter(Vector2 center) { m_Center = center; }

  GeometryCollision::ColliderType ColliderType() const override {
    return GeometryCollision::ColliderType::Circle;
  }
  Vector2 Center() const override { return m_Center; }
  using ICollider::Collide;
  bool Collide(Vector2 point, float radius) const override;
  bool Collide(const LineColliderData& line) const override;
  bool Collide(const RectangleColliderData& rectangle) const override;
  bool Collide(const CircleColliderData& circle) const override;

 private:
  Vector2 m_Center;
};

}  // namespace battle
