// Walking, targets and boosts: boosts fade along the curve, add up, expire, and pause while
// the unit is hit.

#include <gtest/gtest.h>

#include "battle_test_support.h"

namespace battle::test_support {
namespace {

class MovementTest : public BattleTest {
 protected:
  MovementTest() {
    movement.SetBoostDepleteCurve([](float t) { return 1.0f - t; });  // linear fade
    bridge.SetKind(0, UnitType::NORMAL, Kind{.speed = 2.0f});
  }
};

TEST_F(MovementTest, WalkAlongTheDefaultDirectionPlusFadingBoosts) {
  const int id = Spawn(0, {0, 0, 0}, UnitType::NORMAL, {0, 0, 1});
  MovementOpti& m = *U(id).Movement;
  time.BeginFrame(1.0f);  // game time 1
  movement.BoostUnit(m, 4.0f, 2.0f, {1, 0, 0}, BoostSource::Turbo, true);
  movement.BoostUnit(m, 2.0f, 1.0f, {1, 0, 0}, BoostSource::Turbo, false);  // x base speed
  movement.ComputeUnitVelocity(m);
  EXPECT_EQ(m.Velocity(), (Vector3{8, 0, 2}));  // 4 + 4, both at full strength
  time.BeginFrame(0.5f);                        // 1.5: first at 3/4, second at 1/2
  movement.ComputeUnitVelocity(m);
  EXPECT_EQ(m.Velocity(), (Vector3{5, 0, 2}));
  time.BeginFrame(0.5f);  // 2.0: the second has ended and is removed
  movement.ComputeUnitVelocity(m);
  EXPECT_EQ(m.Velocity(), (Vector3{2, 0, 2}));
  EXPECT_EQ(m.Boosts.size(), 1u);
  time.BeginFrame(1.0f);
  movement.ComputeUnitVelocity(m);
  EXPECT_TRUE(m.Boosts.empty());
  EXPECT_EQ(m.Velocity(), (Vector3{0, 0, 2}));
}

TEST_F(MovementTest, AHitUnitStandsStillAndItsBoostsResumeLater) {
  const int id = Spawn(0, {0, 0, 0});
  MovementOpti& m = *U(id).Movement;
  time.BeginFrame(1.0f);
  movement.ShootBoost(id, {1, 0, 0});  // ignores base speed: 10 for 0.5 s
  ASSERT_EQ(m.Boosts.size(), 1u);
  EXPECT_EQ(m.Boosts[0].BoostVelocity, (Vector3{10, 0, 0}));
  m.IsBeingAttacked = true;
  time.BeginFrame(1.0f);  // past its end, but not evaluated while hit
  movement.ComputeUnitsVelocity();
  EXPECT_EQ(m.Velocity(), Vector3::Zero());
  EXPECT_FALSE(m.IsBeingAttacked);
  EXPECT_EQ(m.Boosts.size(), 1u);
  movement.ComputeUnitsVelocity();
  EXPECT_TRUE(m.Boosts.empty());
}

TEST_F(MovementTest, EdgeCases) {
  const int id = Spawn(0, {0, 0, 0});
  MovementOpti& m = *U(id).Movement;
  time.BeginFrame(1.0f);
  movement.BoostUnit(m, 5.0f, 0.0f, {1, 0, 0}, BoostSource::HitBoost, true);
  movement.ComputeUnitVelocity(m);
  EXPECT_TRUE(m.Boosts.empty());  // duration 0: nothing, removed at once
  // Standing on the target point: no walking velocity, boosts only.
  m.TargetEntityId = 77;
  m.TargetPosition = m.Position;
  movement.BoostUnit(m, 1.0f, 10.0f, {0, 0, -1}, BoostSource::Turbo, true);
  movement.ComputeUnitVelocity(m);
  EXPECT_EQ(m.Direction, Vector3::Zero());
  EXPECT_FLOAT_EQ(m.Velocity().z, -1.0f);  // just added: full strength
  // Removing a target nobody has changes nothing; removing 77 restores the direction.
  movement.RemoveTarget(5);
  EXPECT_EQ(m.TargetEntityId, 77);
  movement.RemoveTarget(77);
  EXPECT_EQ(m.TargetEntityId, -1);
  EXPECT_EQ(m.Direction, m.DefaultDirection);
  // By id, a dead unit is ignored.
  movement.BoostUnit(999, 1.0f, 1.0f, {1, 0, 0}, BoostSource::Turbo, false);
  movement.ShootBoost(999, {1, 0, 0});
}

TEST_F(MovementTest, GuidesSetATargetOrADirection) {
  const int id = Spawn(0, {0, 0, 0});
  MovementOpti& m = *U(id).Movement;
  TargetOpti target{42, {3, 0, 4}};
  movement.SetDirectionFromGuide(m, nullptr, {1, 0, 0});
  EXPECT_EQ(m.Direction, (Vector3{1, 0, 0}));
  movement.SetDirectionFromGuide(m, nullptr, {1e-6f, 0, 0});  // zero by the engine's rule
  EXPECT_EQ(m.Direction, m.DefaultDirection);
  movement.SetDirectionFromGuide(m, &target, {1, 0, 0});
  EXPECT_EQ(m.TargetEntityId, 42);
  movement.ComputeUnitVelocity(m);
  EXPECT_FLOAT_EQ(m.Velocity().x, 1.2f);
  EXPECT_FLOAT_EQ(m.Velocity().z, 1.6f);
}

}  // namespace
}  // namespace battle::test_support
