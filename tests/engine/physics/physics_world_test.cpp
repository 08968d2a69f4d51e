/*
 * Exercises the 2D physics world through its public calls: circles, boxes and segments are
 * created, the world is stepped at a fixed rate, and positions are compared with distances worked
 * out by hand. The tests pin down that circles separate and stop at walls, and which body types
 * move or push. They also cover setters, filters, sensors and the reuse of body slots. Many of
 * them check after each step and not just at the end, because a circle that passed through a wall
 * for one step could look right later.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/collision_layers.h"
#include "engine/physics/physics_world.h"

namespace {

using engine::physics::BodyDef;
using engine::physics::BodyId;
using engine::physics::BodyType;
using engine::physics::CollisionLayers;
using engine::physics::Filter;
using engine::physics::Length;
using engine::physics::PhysicsWorld;
using engine::physics::ShapeType;
using engine::physics::Vec2;

constexpr float kDt = 0.02f;
// Radius of most circles here; two that touch have centres 0.6 apart. Several tolerances are given
// as a fraction of it.
constexpr float kR = 0.3f;

// Keeps the order of ids, so that two runs can be compared index by index.
std::vector<Vec2> Positions(const PhysicsWorld& w, const std::vector<BodyId>& ids) {
  std::vector<Vec2> out;
  for (BodyId id : ids) out.push_back(w.GetPosition(id));
  return out;
}

// Largest overlap among the given circles, checked pair by pair.
float BruteOverlap(const PhysicsWorld& w, const std::vector<BodyId>& ids) {
  // Starting at zero means that gaps, which give negative values, report no overlap. Two circles
  // of radius 0.3 with centres 0.5 apart give 0.1.
  float worst = 0.0f;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    for (std::size_t j = i + 1; j < ids.size(); ++j) {
      const float rs = w.GetRadius(ids[i]) + w.GetRadius(ids[j]);
      worst = std::max(worst, rs - Length(w.GetPosition(ids[j]) - w.GetPosition(ids[i])));
    }
  }
  return worst;
}

void StepN(PhysicsWorld& w, int n, float dt = kDt) {
  for (int i = 0; i < n; ++i) w.Step(dt);
}

// ---------------------------------------------------------------------------------------------

std::vector<Vec2> RunCoincidentSpawn() {
  PhysicsWorld w;
  std::vector<BodyId> ids;
  for (int i = 0; i < 50; ++i) ids.push_back(w.CreateBody(BodyDef::Circle({3.0f, -2.0f}, kR)));
  StepN(w, 60);
  // The overlap is measured twice, pair by pair here and by the world's own report below, so an
  // error in that report cannot hide one in the solver.
  EXPECT_LT(BruteOverlap(w, ids), 0.01f * kR);
  EXPECT_LT(w.LargestOverlap().depth, 0.01f * kR);
  return Positions(w, ids);
}

TEST(PhysicsWorld, CoincidentCirclesSeparateTheSameWayEveryRun) {
  const std::vector<Vec2> first = RunCoincidentSpawn();
  // Really spread, not just nudged: the group covers about the area of 50 circles.
  float maxDist = 0.0f;
  for (Vec2 p : first) maxDist = std::max(maxDist, Length(p - Vec2{3.0f, -2.0f}));
  // Fifty circles of radius 0.3 have the area of one disc of radius 0.3 * sqrt(50), about 2.1, so
  // 1.5 is a cautious lower bound.
  EXPECT_GT(maxDist, 5.0f * kR);
  const std::vector<Vec2> second = RunCoincidentSpawn();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x) << i;  // bit for bit, not merely close
    EXPECT_EQ(first[i].z, second[i].z) << i;
  }
}

TEST(PhysicsWorld, TwoCoincidentCirclesSplitEvenlyAndHeavierOneMovesLess) {
  PhysicsWorld w;
  const BodyId a = w.CreateBody(BodyDef::Circle({0, 0}, kR));
  BodyDef heavy = BodyDef::Circle({0, 0}, kR);
  heavy.mass = 3.0f;
  const BodyId b = w.CreateBody(heavy);
  w.Step(kDt);
  const float da = Length(w.GetPosition(a));
  const float db = Length(w.GetPosition(b));
  EXPECT_NEAR(da + db, 2.0f * kR, 1e-4f);
  // The masses are in the ratio 1 to 3, so the 0.6 of separation splits into 0.45 for the light
  // circle and 0.15 for the heavy one.
  EXPECT_NEAR(da, 3.0f * db, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// Walls: the circle walks +direction into a wall whose near face is at z = 2.

struct WallCase {
  // Becomes part of the test name, so it has to be unique and use only characters that gtest
  // allows there.
  const char* name;
  ShapeType shape;
  float thickness;  // full thickness of a box wall
  float speed;
  // Needs no unit length; the test divides by it.
  Vec2 direction;
};

class WallStops : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallStops, CircleEndsOnItsOwnSide) {
  const WallCase& c = GetParam();
  PhysicsWorld w;
  if (c.shape == ShapeType::Segment) {
    w.CreateBody(BodyDef::Segment({-500.0f, 2.0f}, {500.0f, 2.0f}));
  } else {
    // The centre is shifted by half the thickness to keep the near face at z = 2: for 0.1, the
    // centre is 2.05 and the half size 0.05.
    w.CreateBody(BodyDef::Box({0.0f, 2.0f + 0.5f * c.thickness}, {500.0f, 0.5f * c.thickness}));
  }
  BodyDef d = BodyDef::Circle({0.0f, 0.0f}, kR);
  const float len = Length(c.direction);
  // Scaled so that the diagonal case has the given total speed and not sqrt(2) times it.
  d.velocity = c.direction * (c.speed / len);
  const BodyId id = w.CreateBody(d);
  for (int i = 0; i < 100; ++i) {
    w.Step(kDt);
    // Tested at each step, as a circle that crossed the wall and was pushed back would pass a
    // check at the end. The limit is the face at 2 less the radius, 1.7.
    ASSERT_LE(w.GetPosition(id).z, 2.0f - kR + 1e-3f) << "step " << i;
  }
  EXPECT_NEAR(w.GetPosition(id).z, 2.0f - kR, 1e-3f);  // it reached the wall and rests on it
  EXPECT_LT(w.LargestOverlap().depth, 1e-3f);
}

// In one step of 0.02 the speeds 4, 40 and 200 cover 0.08, 0.8 and 4 units. The last two exceed
// the 0.1 wall, so testing end positions alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallStops,
    ::testing::Values(WallCase{"ThickWallWalking", ShapeType::Box, 1.0f, 4.0f, {0, 1}},
                      WallCase{"ThinWallFast", ShapeType::Box, 0.1f, 40.0f, {0, 1}},
                      WallCase{"ThinWallVeryFast", ShapeType::Box, 0.1f, 200.0f, {0, 1}},
                      WallCase{"SegmentFast", ShapeType::Segment, 0.0f, 40.0f, {0, 1}},
                      WallCase{"ThinWallFastDiagonal", ShapeType::Box, 0.1f, 40.0f, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, FastCircleDoesNotCrossRotatedThinWall) {
  PhysicsWorld w;
  // A 0.1 thick wall through (0, 2), turned 30 degrees; the circle slides along it.
  const float angle = 0.5235988f;
  w.CreateBody(BodyDef::Box({0.0f, 2.0f}, {100.0f, 0.05f}, angle));
  BodyDef d = BodyDef::Circle({0.0f, 0.0f}, kR);
  d.velocity = {0.0f, 40.0f};
  const BodyId id = w.CreateBody(d);
  // At angle 0 this is (0, 1), pointing away from the side the circle starts on.
  const Vec2 normal{-std::sin(angle), std::cos(angle)};  // wall's local z
  for (int i = 0; i < 50; ++i) {
    w.Step(kDt);
    // Signed distance from the middle of the wall, negative on the starting side. It begins near
    // -1.73 and may rise to -0.35, half the thickness plus the radius.
    const float side = engine::physics::Dot(w.GetPosition(id) - Vec2{0.0f, 2.0f}, normal);
    ASSERT_LE(side, -0.05f - kR + 1e-3f) << "step " << i;
  }
}

TEST(PhysicsWorld, CrowdPressingIntoAWallStaysLooseAndBehindIt) {
  PhysicsWorld w;
  w.CreateBody(BodyDef::Box({-6.25f, -20.0f}, {0.25f, 40.0f}));
  w.CreateBody(BodyDef::Box({6.25f, -20.0f}, {0.25f, 40.0f}));
  w.CreateBody(BodyDef::Box({0.0f, 0.05f}, {6.0f, 0.05f}));  // thin end wall at z = 0
  std::vector<BodyId> ids;
  // Rows of 19 with a spacing of 0.62 start just clear of each other, the diameter being 0.6. Odd
  // and even rows are shifted by 0.05 to either side so that the columns do not line up exactly.
  for (int i = 0; i < 400; ++i) {
    const int row = i / 19;
    const int col = i % 19;
    BodyDef d =
        BodyDef::Circle({(col - 9) * 0.62f + (row % 2 ? 0.05f : -0.05f), -0.5f - row * 0.62f}, kR);
    ids.push_back(w.CreateBody(d));
  }
  for (int step = 0; step < 150; ++step) {
    for (BodyId id : ids) w.SetVelocity(id, {0.0f, 4.0f});
    w.Step(kDt);
  }
  // Looser than for the free group above, because this crowd keeps being driven into the wall and
  // stays compressed.
  EXPECT_LT(BruteOverlap(w, ids), 0.25f * kR);
  EXPECT_LT(w.LargestOverlap().depth, 0.25f * kR);
  for (BodyId id : ids) {
    const Vec2 p = w.GetPosition(id);
    ASSERT_LE(p.z, -kR + 1e-3f);
    // The side walls are centred at 6.25 with a half width of 0.25, so their inner faces are at 6.
    ASSERT_LE(std::abs(p.x), 6.0f - kR + 1e-3f);
  }
}

TEST(PhysicsWorld, StaticCircleIsAPillarCirclesGoAround) {
  PhysicsWorld w;
  // Set 0.05 to the right of the walker's path, so the contact has a sideways part and pushes the
  // walker to the left; a head-on hit would favour neither side.
  const BodyId pillar = w.CreateBody(BodyDef::Circle({0.05f, 2.0f}, 0.5f, BodyType::Static));
  BodyDef d = BodyDef::Circle({0.0f, 0.0f}, kR);
  d.velocity = {0.0f, 4.0f};
  const BodyId walker = w.CreateBody(d);
  for (int i = 0; i < 60; ++i) {
    w.Step(kDt);
    ASSERT_GE(Length(w.GetPosition(walker) - Vec2{0.05f, 2.0f}), 0.5f + kR - 1e-3f) << i;
  }
  // Compared exactly: a static body must not take even a tiny share of the push.
  EXPECT_EQ(w.GetPosition(pillar), (Vec2{0.05f, 2.0f}));
  EXPECT_LT(w.GetPosition(walker).x, -0.3f);  // slid off to its side of the pillar
  EXPECT_GT(w.GetPosition(walker).z, 2.0f);
}

TEST(PhysicsWorld, KinematicBoxPushesCirclesAheadOfIt) {
  PhysicsWorld w;
  BodyDef mover = BodyDef::Box({-2.0f, 0.0f}, {0.5f, 2.0f}, 0.0f, BodyType::Kinematic);
  mover.velocity = {2.0f, 0.0f};
  const BodyId box = w.CreateBody(mover);
  const BodyId c = w.CreateBody(BodyDef::Circle({0.0f, 0.0f}, kR));
  StepN(w, 100);  // the box travels 4 units
  EXPECT_NEAR(w.GetPosition(box).x, 2.0f, 1e-3f);
  // The box ends at x = 2, its right face is at 2.5, and the circle must lie at least one radius
  // beyond that, at 2.8.
  EXPECT_GE(w.GetPosition(c).x, 2.0f + 0.5f + kR - 1e-3f);
}

// ---------------------------------------------------------------------------------------------

TEST(PhysicsWorld, LayersFilterContacts) {
  CollisionLayers layers;
  layers.SetCollision(3, 4, false);
  // Set for (3, 4) and asked as (4, 3): the rule is symmetric.
  EXPECT_FALSE(layers.Collides(4, 3));
  EXPECT_TRUE(layers.Collides(3, 3));

  PhysicsWorld w;
  auto circle = [&](Vec2 p, int layer) {
    BodyDef d = BodyDef::Circle(p, kR);
    d.filter = layers.FilterFor(layer);
    return w.CreateBody(d);
  };
  const BodyId a3 = circle({0.0f, 0.0f}, 3);
  const BodyId b4 = circle({0.2f, 0.0f}, 4);  // overlaps a3 but its layer ignores 3
  const BodyId c3 = circle({10.0f, 0.0f}, 3);
  const BodyId d3 = circle({10.2f, 0.0f}, 3);  // same layer: pushed apart
  BodyDef wall = BodyDef::Box({0.0f, 5.0f}, {20.0f, 0.5f});
  wall.filter = layers.FilterFor(4);
  w.CreateBody(wall);
  BodyDef runner = BodyDef::Circle({-5.0f, 0.0f}, kR);
  runner.filter = layers.FilterFor(3);
  runner.velocity = {0.0f, 10.0f};
  const BodyId through = w.CreateBody(runner);  // layer 3 ignores the layer-4 wall
  // The same definition is reused, so the second runner keeps the speed and differs in layer and
  // start.
  runner.filter = layers.FilterFor(4);
  runner.position = {-8.0f, 0.0f};
  const BodyId stopped = w.CreateBody(runner);

  StepN(w, 50);
  // The pair stays 0.2 apart although their circles overlap, because their layers ignore each
  // other.
  EXPECT_NEAR(Length(w.GetPosition(b4) - w.GetPosition(a3)), 0.2f, 1e-5f);
  EXPECT_GE(Length(w.GetPosition(d3) - w.GetPosition(c3)), 2.0f * kR - 1e-4f);
  // Fifty steps at speed 10 cover the full 10 units, so the wall did not slow it at all.
  EXPECT_NEAR(w.GetPosition(through).z, 10.0f, 1e-3f);
  // The near face of the wall is at 5 - 0.5 = 4.5, and the circle rests one radius before it.
  EXPECT_NEAR(w.GetPosition(stopped).z, 4.5f - kR, 1e-3f);

  // Changing a filter takes effect on the next step.
  w.SetFilter(b4, layers.FilterFor(3));
  w.Step(kDt);
  EXPECT_GE(Length(w.GetPosition(b4) - w.GetPosition(a3)), 2.0f * kR - 1e-4f);
}

TEST(PhysicsWorld, KinematicCirclesAreNotPushedAndDoNotPush) {
  PhysicsWorld w;
  const BodyId ghost = w.CreateBody(BodyDef::Circle({0.0f, 0.0f}, kR, BodyType::Kinematic));
  BodyDef walker = BodyDef::Circle({0.0f, -2.0f}, kR);
  walker.velocity = {0.0f, 2.0f};
  const BodyId live = w.CreateBody(walker);
  for (int i = 0; i < 100; ++i) {
    w.Step(kDt);
    // Checked while the walker passes through, since a push that was later undone would not show
    // at the end.
    ASSERT_EQ(w.GetPosition(ghost), (Vec2{0.0f, 0.0f}));
  }
  EXPECT_NEAR(w.GetPosition(live).x, 0.0f, 1e-5f);  // walked straight through
  EXPECT_NEAR(w.GetPosition(live).z, 2.0f, 1e-3f);

  // A kinematic circle moves by its velocity only, through walls too.
  w.CreateBody(BodyDef::Box({0.0f, 1.0f}, {5.0f, 0.1f}));
  w.SetVelocity(ghost, {0.0f, 5.0f});
  StepN(w, 10);
  // Ten steps at speed 5 cover 1 unit, which puts the centre right inside the wall.
  EXPECT_NEAR(w.GetPosition(ghost).z, 1.0f, 1e-4f);

  // Back to dynamic: it is pushed again.
  w.SetVelocity(ghost, {});
  // Placed exactly on the other circle, so the step after the type change has a full overlap to
  // resolve.
  w.SetPosition(ghost, w.GetPosition(live));
  w.SetType(ghost, BodyType::Dynamic);
  w.Step(kDt);
  EXPECT_GE(Length(w.GetPosition(ghost) - w.GetPosition(live)), 2.0f * kR - 1e-4f);
}

TEST(PhysicsWorld, TeleportMovesAtOnceAndIsNotSwept) {
  PhysicsWorld w;
  w.CreateBody(BodyDef::Box({0.0f, 2.0f}, {10.0f, 0.1f}));
  const BodyId id = w.CreateBody(BodyDef::Circle({0.0f, 0.0f}, kR));
  w.SetPosition(id, {1.0f, 5.0f});  // beyond the wall
  EXPECT_EQ(w.GetPosition(id), (Vec2{1.0f, 5.0f}));
  w.Step(kDt);
  // A sweep from the old position would have hit the wall at z = 2 and pulled the circle back; the
  // exact match shows that the step starts from the new place.
  EXPECT_EQ(w.GetPosition(id), (Vec2{1.0f, 5.0f}));

  const BodyId box =
      w.CreateBody(BodyDef::Box({0.0f, -5.0f}, {1.0f, 1.0f}, 0.0f, BodyType::Kinematic));
  w.SetTransform(box, {3.0f, -5.0f}, 1.0f);
  EXPECT_EQ(w.GetPosition(box), (Vec2{3.0f, -5.0f}));
  EXPECT_EQ(w.GetAngle(box), 1.0f);

  engine::log::Capture capture;
  w.SetPosition(id, {std::numeric_limits<float>::quiet_NaN(), 0.0f});
  // A position that is not finite is refused as a whole, and the last good one stays.
  EXPECT_EQ(w.GetPosition(id), (Vec2{1.0f, 5.0f}));
  EXPECT_TRUE(capture.Contains("not finite"));
}

TEST(PhysicsWorld, RadiusChangeTakesEffectOnTheNextStep) {
  PhysicsWorld w;
  const BodyId a = w.CreateBody(BodyDef::Circle({0.0f, 0.0f}, kR));
  const BodyId b = w.CreateBody(BodyDef::Circle({1.0f, 0.0f}, kR));
  w.Step(kDt);
  // The centres are 1 apart and the radii add up to 0.6, so nothing moves yet. With radius 0.9 the
  // sum is 1.2 and the pair has to separate.
  EXPECT_EQ(w.GetPosition(b), (Vec2{1.0f, 0.0f}));
  w.SetRadius(a, 0.9f);  // a giant now
  EXPECT_EQ(w.GetRadius(a), 0.9f);
  w.Step(kDt);
  EXPECT_GE(Length(w.GetPosition(b) - w.GetPosition(a)), 0.9f + kR - 1e-4f);
}

TEST(PhysicsWorld, ZeroOrInvalidDtChangesNothing) {
  PhysicsWorld w;
  BodyDef d = BodyDef::Circle({0.0f, 0.0f}, kR);
  d.velocity = {1.0f, 2.0f};
  d.linearDamping = 1.0f;
  const BodyId a = w.CreateBody(d);
  const BodyId b = w.CreateBody(BodyDef::Circle({0.1f, 0.0f}, kR));  // overlapping a
  BodyDef mover = BodyDef::Box({5.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, BodyType::Kinematic);
  mover.velocity = {1.0f, 0.0f};
  mover.angularVelocity = 1.0f;
  const BodyId box = w.CreateBody(mover);
  // The scene holds an overlap, damping and a turning mover, so a step that did any of its work
  // despite the bad dt would change one of the values below.
  for (float dt : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN(),
                   std::numeric_limits<float>::infinity()}) {
    w.Step(dt);
    EXPECT_EQ(w.GetPosition(a), (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(w.GetPosition(b), (Vec2{0.1f, 0.0f}));
    EXPECT_EQ(w.GetVelocity(a), (Vec2{1.0f, 2.0f}));
    EXPECT_EQ(w.GetPosition(box), (Vec2{5.0f, 0.0f}));
    EXPECT_EQ(w.GetAngle(box), 0.0f);
  }
}

TEST(PhysicsWorld, VelocityIsKeptAndDampedOnly) {
  PhysicsWorld w;
  w.CreateBody(BodyDef::Box({0.0f, 1.0f}, {5.0f, 0.1f}));
  BodyDef d = BodyDef::Circle({0.0f, 0.0f}, kR);
  d.velocity = {0.0f, 3.0f};
  const BodyId blocked = w.CreateBody(d);
  d.position = {20.0f, 0.0f};
  d.linearDamping = 2.0f;
  const BodyId damped = w.CreateBody(d);
  StepN(w, 10);
  // The velocity is the wish to move, not the distance achieved: the circle stands at the wall and
  // still holds 3.
  EXPECT_EQ(w.GetVelocity(blocked), (Vec2{0.0f, 3.0f}));  // the wall does not change it
  // Each step divides by 1 + 0.02 * 2 = 1.04, so ten steps leave 3 / 1.04^10, about 2.03.
  EXPECT_NEAR(w.GetVelocity(damped).z, 3.0f * std::pow(1.0f / (1.0f + kDt * 2.0f), 10.0f), 1e-5f);
}

TEST(PhysicsWorld, DisabledBodyNeitherMovesNorTouches) {
  PhysicsWorld w;
  BodyDef d = BodyDef::Circle({0.0f, 0.0f}, kR);
  d.velocity = {1.0f, 0.0f};
  const BodyId off = w.CreateBody(d);
  const BodyId other = w.CreateBody(BodyDef::Circle({0.1f, 0.0f}, kR));
  w.SetEnabled(off, false);
  EXPECT_FALSE(w.IsEnabled(off));
  StepN(w, 5);
  EXPECT_EQ(w.GetPosition(off), (Vec2{0.0f, 0.0f}));
  // The enabled circle overlaps the disabled one and must not be pushed by it either.
  EXPECT_EQ(w.GetPosition(other), (Vec2{0.1f, 0.0f}));
  w.SetEnabled(off, true);
  w.Step(kDt);
  // Enabling brings the old overlap back into play, and one step resolves it.
  EXPECT_GE(Length(w.GetPosition(other) - w.GetPosition(off)), 2.0f * kR - 1e-4f);
}

TEST(PhysicsWorld, StaleIdsAreRefusedAndLogged) {
  PhysicsWorld w;
  BodyDef d = BodyDef::Circle({1.0f, 1.0f}, kR);
  d.userData = 77;
  const BodyId first = w.CreateBody(d);
  EXPECT_EQ(w.GetUserData(first), 77u);
  w.DestroyBody(first);
  EXPECT_FALSE(w.IsValid(first));
  EXPECT_EQ(w.BodyCount(), 0);
  const BodyId second = w.CreateBody(BodyDef::Circle({2.0f, 2.0f}, kR));  // reuses the slot
  EXPECT_EQ(second.index, first.index);
  // The index is the same but the ids differ, which is how an old id is told from the new owner of
  // its slot.
  EXPECT_NE(second, first);

  engine::log::Capture capture;
  // This must not move the new body that now lives in the same slot.
  w.SetPosition(first, {9.0f, 9.0f});
  EXPECT_EQ(w.GetPosition(second), (Vec2{2.0f, 2.0f}));
  EXPECT_EQ(w.GetUserData(first), 0u);
  EXPECT_FALSE(w.IsValid(engine::physics::kNullBody));
  // One line each for SetPosition and GetUserData; IsValid answers without logging.
  EXPECT_EQ(capture.Count("invalid or stale body id"), 2u);
}

// A body destroyed with its slot held leaves the slot to the one its owner makes again: no
// other new body takes it meanwhile, and a released hold frees it for anyone.
TEST(PhysicsWorld, AHeldSlotWaitsForTheBodyMadeAgainInIt) {
  PhysicsWorld w;
  std::vector<BodyId> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(w.CreateBody(BodyDef::Circle({0, 0}, kR)));
  const std::uint32_t held = w.DestroyBodyHoldingSlot(ids[1]);
  EXPECT_EQ(held, ids[1].index);
  EXPECT_FALSE(w.IsValid(ids[1]));
  EXPECT_EQ(w.BodyCount(), 2);
  // Freed in the ordinary way, so the next body takes index 2, and the one after it must go on to
  // 3, passing over the held 1.
  w.DestroyBody(ids[2]);
  EXPECT_EQ(w.CreateBody(BodyDef::Circle({0, 0}, kR)).index, ids[2].index);
  EXPECT_EQ(w.CreateBody(BodyDef::Circle({0, 0}, kR)).index, 3u) << "a held slot was taken";

  const BodyId again = w.CreateBodyInHeldSlot(BodyDef::Circle({4, 5}, kR), held);
  EXPECT_EQ(again.index, held);
  // Same slot, new id: the id from before the destruction stays invalid.
  EXPECT_NE(again, ids[1]);
  EXPECT_TRUE(w.IsValid(again));
  EXPECT_FLOAT_EQ(w.GetPosition(again).z, 5.0f);

  // A slot that is not held: logged, and the body is made where CreateBody puts it.
  engine::log::Capture capture;
  const BodyId elsewhere = w.CreateBodyInHeldSlot(BodyDef::Circle({0, 0}, kR), held);
  // The slot is occupied by the body made just above, so it no longer counts as held.
  EXPECT_NE(elsewhere.index, held);
  EXPECT_TRUE(w.IsValid(elsewhere));
  EXPECT_EQ(capture.Count("is not held"), 1u);
  EXPECT_EQ(w.DestroyBodyHoldingSlot(ids[1]), PhysicsWorld::kNoSlot);  // stale id

  const std::uint32_t second = w.DestroyBodyHoldingSlot(again);
  w.ReleaseHeldSlot(second);
  EXPECT_EQ(w.CreateBody(BodyDef::Circle({0, 0}, kR)).index, second);
  // By now a new body lives in the slot, so this release is refused and logged, bringing the count
  // to two.
  w.ReleaseHeldSlot(second);
  EXPECT_EQ(capture.Count("is not held"), 2u);
}

TEST(PhysicsWorld, OnlyCirclesAreDynamic) {
  PhysicsWorld w;
  engine::log::Capture capture;
  const BodyId box = w.CreateBody(BodyDef::Box({0, 0}, {1, 1}, 0.0f, BodyType::Dynamic));
  EXPECT_EQ(w.GetType(box), BodyType::Kinematic);
  w.SetType(box, BodyType::Dynamic);
  EXPECT_EQ(w.GetType(box), BodyType::Kinematic);
  // One error from creating the box as dynamic and one from SetType; in both cases the box ends up
  // kinematic.
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 2u);
}

TEST(PhysicsWorld, SensorReportsOverlappingCirclesAndPushesNothing) {
  PhysicsWorld w;
  BodyDef s = BodyDef::Box({0.0f, 0.0f}, {1.0f, 1.0f});
  s.isSensor = true;
  const BodyId sensor = w.CreateBody(s);
  const BodyId inside = w.CreateBody(BodyDef::Circle({0.5f, 0.5f}, kR));
  // The side of the box is at x = 1, 0.2 from this centre and less than the radius, so the circle
  // overlaps although its centre is outside.
  const BodyId edge = w.CreateBody(BodyDef::Circle({1.2f, 0.0f}, kR));
  w.CreateBody(BodyDef::Circle({3.0f, 0.0f}, kR));  // away
  BodyDef filtered = BodyDef::Circle({-0.5f, 0.0f}, kR);
  // This circle lies inside the box, but its filter keeps it out of the result.
  filtered.filter = Filter{2u, 0u};
  w.CreateBody(filtered);
  w.Step(kDt);
  // None of the circles overlap each other, so any movement would have to come from the sensor.
  EXPECT_EQ(w.GetPosition(inside), (Vec2{0.5f, 0.5f}));
  std::vector<BodyId> found;
  w.QuerySensor(sensor, found);
  // The vectors are compared in order, so the result is expected in the order in which the circles
  // were created.
  EXPECT_EQ(found, (std::vector<BodyId>{inside, edge}));
}

}  // namespace
