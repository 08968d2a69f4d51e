// Point, segment, rectangle and circle tests of the trigger shapes.

#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/core/geometry_collision.h"

namespace battle {
namespace {

using GC = GeometryCollision;

// The corners go clockwise from the top right, the same order in which Refresh lays them out from
// a centre and two axes.
RectangleColliderData Box(float minX, float minY, float maxX, float maxY) {
  return RectangleColliderData({maxX, maxY}, {maxX, minY}, {minX, minY}, {minX, maxY});
}

TEST(GeometryTest, PointAgainstShapesAtTheBoundary) {
  const LineColliderData line({0, 0}, {4, 0});
  const RectangleColliderData box = Box(0, 0, 2, 2);
  // Unlike lines and rectangles, circles have to overlap, not just touch: a distance of 2 against
  // radii 1 + 1 misses, 1.99 hits.
  const CircleColliderData circle({0, 0}, 1.0f);
  struct Case {
    const char* name;
    bool hit;
    bool expected;
  } cases[] = {
      {"exactly r from a line", GC::Collide(Vector2{2, 1}, 1.0f, line), true},
      {"beyond r from a line", GC::Collide(Vector2{2, 1.01f}, 1.0f, line), false},
      {"past a line's end measures to the end", GC::Collide(Vector2{5, 0}, 1.0f, line), true},
      {"exactly r from a rectangle side", GC::Collide(Vector2{3, 1}, 1.0f, box), true},
      {"on the boundary with radius 0", GC::Collide(Vector2{2, 1}, 0.0f, box), true},
      {"strictly inside with radius 0", GC::Collide(Vector2{1, 1}, 0.0f, box), true},
      {"outside with radius 0", GC::Collide(Vector2{3, 1}, 0.0f, box), false},
      {"circles that exactly touch", GC::Collide(Vector2{2, 0}, 1.0f, circle), false},
      {"circles that overlap", GC::Collide(Vector2{1.99f, 0}, 1.0f, circle), true},
  };
  // The calls already ran while the table was filled, so the name is what tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(c.hit, c.expected) << c.name;
  const LineColliderData point({1, 1}, {1, 1});  // zero length measures to Point1
  EXPECT_FLOAT_EQ(GC::SqrDistanceToLine({1, 3}, point), 4.0f);
  // The nearest point is (2, 0), inside the segment, so the distance is the plain height of 5.
  EXPECT_FLOAT_EQ(GC::DistanceToLine({2, 5}, line), 5.0f);
}

// The order of the arguments matters for collinear segments: the third and fourth rows hold the
// same two segments, with the second one reversed, and give different answers.
TEST(GeometryTest, SegmentIntersection) {
  struct Case {
    Vector2 a1, a2, b1, b2;
    bool expected;
  } cases[] = {
      {{0, 0}, {2, 0}, {1, -1}, {1, 1}, true},   // crossing
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false},   // collinear, apart
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},    // collinear, overlapping
      {{0, 0}, {2, 0}, {3, 0}, {1, 0}, false},   // only the second's Point1 is placed
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false},   // parallel
      {{0, 0}, {2, 0}, {3, -1}, {3, 1}, false},  // would cross beyond the end
  };
  for (const Case& c : cases) {
    // b1 differs in every row, so printing it identifies the case.
    EXPECT_EQ(GC::Collide(LineColliderData(c.a1, c.a2), LineColliderData(c.b1, c.b2)), c.expected)
        << c.b1.x << "," << c.b1.y;
  }
}

TEST(GeometryTest, RectangleAgainstLinesAndRectangles) {
  const RectangleColliderData box = Box(0, 0, 4, 4);
  // Crossing Side3 (bottom) with both ends outside.
  EXPECT_TRUE(GC::Collide(box, LineColliderData({2, -1}, {2, 1})));
  EXPECT_TRUE(GC::Collide(box, LineColliderData({1, 1}, {2, 2})));  // wholly inside: ends
  EXPECT_FALSE(GC::Collide(box, LineColliderData({5, 5}, {6, 6})));
  const RectangleColliderData inner = Box(1, 1, 2, 2);
  EXPECT_TRUE(GC::Collide(box, inner));
  // Not symmetric: no sides cross, and none of the outer box's corners lies within the inner one.
  // Swapping the arguments changes the answer.
  EXPECT_FALSE(GC::Collide(inner, box));
  // Through the collider interface: this rectangle tests the argument against its sides.
  EXPECT_TRUE(inner.Collide(static_cast<const GC::ICollider&>(box)));
  // The cast selects the overload that dispatches on the type. It swaps the roles, so
  // box.Collide(inner) answers like GC::Collide(inner, box).
  EXPECT_FALSE(box.Collide(static_cast<const GC::ICollider&>(inner)));
}

TEST(GeometryTest, ShapesRefreshAndCopy) {
  RectangleColliderData r;
  // The arguments are centre, forward, right and full size: half of 2 along x and half of 4 along
  // z put the first corner at (1, 2).
  r.Refresh(Vector3{0, 0, 0}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector2{2, 4});
  EXPECT_EQ(r.Side1.Point1, (Vector2{1, 2}));
  EXPECT_EQ(r.Side2.Point1, (Vector2{1, -2}));
  EXPECT_EQ(r.Side3.Point1, (Vector2{-1, -2}));
  EXPECT_EQ(r.Side4.Point1, (Vector2{-1, 2}));
  EXPECT_EQ(r.Center(), (Vector2{0, 0}));

  LineColliderData a({0, 0}, {2, 0});
  EXPECT_FLOAT_EQ(a.Length, 2.0f);
  // Only the stored centre changes; the end points stay, as the copy below shows with Point2 still
  // at (2, 0).
  a.SetCenter({7, 7});
  LineColliderData b;
  b.Copy(a);
  EXPECT_EQ(b.Center(), (Vector2{7, 7}));
  EXPECT_EQ(b.Point2, (Vector2{2, 0}));
  EXPECT_FLOAT_EQ(b.SqrLength, 4.0f);
}

// Reports a type outside the known ones and answers false to every direct test, so an exception
// can only come from the dispatch.
struct OddCollider : GC::ICollider {
  GC::ColliderType ColliderType() const override { return static_cast<GC::ColliderType>(7); }
  Vector2 Center() const override { return {}; }
  bool Collide(Vector2, float) const override { return false; }
  bool Collide(const LineColliderData&) const override { return false; }
  bool Collide(const RectangleColliderData&) const override { return false; }
  bool Collide(const CircleColliderData&) const override { return false; }
  using GC::ICollider::Collide;
};

TEST(GeometryTest, DispatchOnColliderType) {
  const CircleColliderData circle({0, 0}, 1.0f);
  const LineColliderData line({-2, 0.5f}, {2, 0.5f});
  const GC::ICollider& asCollider = line;
  EXPECT_TRUE(circle.Collide(asCollider));
  // An unknown type has to fail loudly instead of passing for a miss.
  EXPECT_THROW(circle.Collide(static_cast<const GC::ICollider&>(OddCollider{})), std::out_of_range);
}

}  // namespace
}  // namespace battle
