/*
 * Works out in two dimensions whether points with a radius, segments, rectangles and circles meet.
 * The shapes' own Collide methods pass their data to the static GeometryCollision overloads, where
 * the arithmetic lives. A call through ICollider first switches on the argument's type, then makes
 * a virtual call on the receiver, which settles both types. Rectangle tests are built from segment
 * tests on the four sides plus a check for being inside. Segment distances use values cached by
 * Refresh, so that has to run before a test and again after a point moves.
 */
#include "battle/core/geometry_collision.h"

#include <cmath>
#include <stdexcept>

namespace battle {

namespace {

// Zero when the vectors are parallel or either has no length; the segment test relies on both
// cases.
float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}
float Clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

// The cast picks the overload and the virtual call picks the receiver's class. Each cast is valid
// only if ColliderType() reports the object's real class.
bool GeometryCollision::ICollider::Collide(const ICollider& other) const {
  switch (other.ColliderType()) {
    case GeometryCollision::ColliderType::Line:
      return Collide(static_cast<const LineColliderData&>(other));
    case GeometryCollision::ColliderType::Rectangle:
      return Collide(static_cast<const RectangleColliderData&>(other));
    case GeometryCollision::ColliderType::Circle:
      return Collide(static_cast<const CircleColliderData&>(other));
  }
  throw std::out_of_range("Unsupported collider type (Parameter 'other')");
}

float GeometryCollision::SqrDistanceToLine(Vector2 point, const LineColliderData& line) {
  Vector2 d = point - line.Point1;
  // A segment of no length would divide by zero here, so d stays the offset from Point1.
  if (line.SqrLength != 0.0f) {
    // t is the projection along the segment, clamped so that points past an end measure to that
    // end. For (0,0)-(10,0) and point (13,4), t is 130/100, clamped to 1, so d is (3,4) and the
    // result is 25.
    const float t = Clamp01(Vector2::Dot(d, line.Delta) / line.SqrLength);
    d = point - (line.Point1 + line.Delta * t);
  }
  return d.SqrMagnitude();
}

float GeometryCollision::DistanceToLine(Vector2 point, const LineColliderData& line) {
  return std::sqrt(SqrDistanceToLine(point, line));
}

// Comparing squares avoids the square root.
bool GeometryCollision::Collide(Vector2 point, float radius, const LineColliderData& line) {
  return SqrDistanceToLine(point, line) <= radius * radius;
}

bool GeometryCollision::Collide(Vector2 point, float radius,
                                const RectangleColliderData& rectangle) {
  const float r2 = radius * radius;
  // A circle that reaches a side collides whether its centre is inside or outside, so the sides
  // come first. What remains is a centre deeper inside than the radius.
  if (SqrDistanceToLine(point, rectangle.Side1) <= r2 ||
      SqrDistanceToLine(point, rectangle.Side2) <= r2 ||
      SqrDistanceToLine(point, rectangle.Side3) <= r2 ||
      SqrDistanceToLine(point, rectangle.Side4) <= r2) {
    return true;
  }
  const LineColliderData* sides[4] = {&rectangle.Side1, &rectangle.Side2, &rectangle.Side3,
                                      &rectangle.Side4};
  for (const LineColliderData* side : sides) {
    // Opposite sides run in opposite directions, so each pair bounds a strip and a point in both
    // strips is inside. This needs right-angled corners but works for either winding. With corners
    // (0,0), (4,0), (4,2), (0,2) and point (1,1) the products are 4, 2, 12 and 2, so it is inside.
    if (!(Vector2::Dot(side->Delta, point - side->Point1) > 0.0f)) return false;
  }
  return true;
}

bool GeometryCollision::Collide(Vector2 point, float radius, const CircleColliderData& circle) {
  const float sum = circle.Radius + radius;
  // Squared in double to avoid rounding the product to float. Radii 1 and 2 with centres 3 apart
  // give 9 > 9, which is false.
  const double lhs = static_cast<double>(sum) * static_cast<double>(sum);
  return lhs > static_cast<double>((point - circle.Center()).SqrMagnitude());
}

bool GeometryCollision::Collide(const CircleColliderData& circle, const LineColliderData& line) {
  return SqrDistanceToLine(circle.Center(), line) <= circle.Radius * circle.Radius;
}

bool GeometryCollision::Collide(const CircleColliderData& circleColliderL,
                                const CircleColliderData& circleColliderR) {
  return Collide(circleColliderL.Center(), circleColliderL.Radius, circleColliderR);
}

bool GeometryCollision::Collide(const CircleColliderData& circle,
                                const RectangleColliderData& rectangle) {
  return Collide(circle.Center(), circle.Radius, rectangle);
}

bool GeometryCollision::Collide(const RectangleColliderData& rectangle,
                                const CircleColliderData& circle) {
  return Collide(circle.Center(), circle.Radius, rectangle);
}

// Solves l1.Point1 + r * t = l2.Point1 + s * u. For (0,0)-(4,0) and (1,-1)-(1,3), qr is 4 and rs
// is 16, so t and u are both 0.25 and the segments cross at (1,0).
bool GeometryCollision::Collide(const LineColliderData& l1, const LineColliderData& l2) {
  const Vector2 q = l2.Point1 - l1.Point1;
  const Vector2 r = l1.Point2 - l1.Point1;
  const Vector2 s = l2.Point2 - l2.Point1;
  const float qr = Cross(q, r);
  // Here l2.Point1 lies on the line through l1. Its offsets from l1's two ends differ in sign when
  // it is between them: with l1 (0,0)-(4,0) and l2.Point1 (2,0), they are 2 and -2. The y pair
  // covers a vertical l1, where the x signs agree.
  if (qr == 0.0f) {
    const bool x1 = (l2.Point1.x - l1.Point1.x) < 0.0f;
    const bool x2 = (l2.Point1.x - l1.Point2.x) < 0.0f;
    const bool y1 = (l2.Point1.y - l1.Point1.y) < 0.0f;
    const bool y2 = (l2.Point1.y - l1.Point2.y) < 0.0f;
    return x1 != x2 || y1 != y2;
  }
  const float rs = Cross(r, s);
  // Parallel segments on separate lines never meet, and leaving here keeps the division below from
  // using zero.
  if (rs == 0.0f) return false;
  const float inv = 1.0f / rs;
  const float t = Cross(q, s) * inv;
  const float u = qr * inv;
  return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

bool GeometryCollision::Collide(const RectangleColliderData& rectangle,
                                const LineColliderData& line) {
  // A segment wholly inside crosses no side, so its end points are also tested as circles of
  // radius 0.01.
  return Collide(rectangle.Side1, line) || Collide(rectangle.Side2, line) ||
         Collide(rectangle.Side3, line) || Collide(rectangle.Side4, line) ||
         Collide(line.Point1, 0.01f, rectangle) || Collide(line.Point2, 0.01f, rectangle);
}

bool GeometryCollision::Collide(const RectangleColliderData& rectangle,
                                const RectangleColliderData& other) {
  // A side of other lying wholly inside rectangle counts too, through the end point tests of the
  // line overload.
  return Collide(rectangle, other.Side1) || Collide(rectangle, other.Side2) ||
         Collide(rectangle, other.Side3) || Collide(rectangle, other.Side4);
}

// ---- shapes

void LineColliderData::Refresh(Vector2 point1, Vector2 point2) {
  // The order matters: SqrLength is taken from Delta, and Length from SqrLength. Points (0,0) and
  // (6,8) give Delta (6,8), SqrLength 100, Length 10 and centre (3,4).
  Point1 = point1;
  Point2 = point2;
  Delta = point2 - point1;
  SqrLength = Delta.SqrMagnitude();
  Length = std::sqrt(SqrLength);
  m_Center = point1 + Delta * 0.5f;
}

bool LineColliderData::Collide(Vector2 point, float radius) const {
  return GeometryCollision::Collide(point, radius, *this);
}
bool LineColliderData::Collide(const LineColliderData& line) const {
  // This segment goes in as l1, the reference line.
  return GeometryCollision::Collide(*this, line);
}
bool LineColliderData::Collide(const RectangleColliderData& rectangle) const {
  return GeometryCollision::Collide(rectangle, *this);
}
bool LineColliderData::Collide(const CircleColliderData& circle) const {
  return GeometryCollision::Collide(circle, *this);
}

// Corners must be given in order around the outline, so that each side starts where the last
// ended. The centre is the midpoint of the p1-p3 diagonal.
void RectangleColliderData::Refresh(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
  Side1.Refresh(p1, p2);
  Side2.Refresh(p2, p3);
  Side3.Refresh(p3, p4);
  Side4.Refresh(p4, p1);
  m_Center = p3 + (p1 - p3) * 0.5f;
}

void RectangleColliderData::Refresh(const Vector3& position, const Vector3& forward,
                                    const Vector3& right, Vector2 size) {
  // Half sizes, because position is the middle of the rectangle. With position at the origin,
  // right along x, forward along z and size (4,2), the corners are (2,1), (2,-1), (-2,-1) and
  // (-2,1). The axes are not normalized here, so their length scales the result.
  const float hx = size.x * 0.5f;
  const float hy = size.y * 0.5f;
  const Vector3 p1 = position + right * hx + forward * hy;
  const Vector3 p2 = position + right * hx - forward * hy;
  const Vector3 p3 = position - right * hx - forward * hy;
  const Vector3 p4 = position - right * hx + forward * hy;
  Refresh(xz(p1), xz(p2), xz(p3), xz(p4));
}

bool RectangleColliderData::Collide(Vector2 point, float radius) const {
  return GeometryCollision::Collide(point, radius, *this);
}
bool RectangleColliderData::Collide(const LineColliderData& line) const {
  return GeometryCollision::Collide(*this, line);
}
bool RectangleColliderData::Collide(const RectangleColliderData& rectangle) const {
  // The argument goes first, so this shape's sides are tested against it.
  return GeometryCollision::Collide(rectangle, *this);
}
bool RectangleColliderData::Collide(const CircleColliderData& circle) const {
  return GeometryCollision::Collide(circle.Center(), circle.Radius, *this);
}

bool CircleColliderData::Collide(Vector2 point, float radius) const {
  return GeometryCollision::Collide(point, radius, *this);
}
bool CircleColliderData::Collide(const LineColliderData& line) const {
  return GeometryCollision::Collide(*this, line);
}
bool CircleColliderData::Collide(const RectangleColliderData& rectangle) const {
  return GeometryCollision::Collide(m_Center, Radius, rectangle);
}
bool CircleColliderData::Collide(const CircleColliderData& circle) const {
  // Swapping the circles is harmless: the radii are added and the distance is squared.
  return GeometryCollision::Collide(circle.Center(), circle.Radius, *this);
}

}  // namespace battle
