// Area effects: the strength modifier's lifetime and rounding, modifier merging, commands
// on units inside shapes, structure damage in shapes, nearest searches and the clear wave.

#include <gtest/gtest.h>

#include "battle/core/strength_modifier.h"
#include "battle/core/unit_commands.h"
#include "battle_test_support.h"

namespace battle::test_support {
namespace {

using AreaTest = BattleTest;

// The corners run from (maxX, maxZ) through (maxX, minZ) and (minX, minZ) to (minX, maxZ), the
// same order FakeRect uses, so both describe a box alike.
RectangleColliderData Box(float minX, float minZ, float maxX, float maxZ) {
  return RectangleColliderData({maxX, maxZ}, {maxX, minZ}, {minX, minZ}, {minX, maxZ});
}

TEST_F(AreaTest, StrengthModifierLifetimeAndRounding) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 5, .damage = 4, .structureDamage = 3});
  const int id = Spawn(0, {0, 0, 0});
  gc.ApplyModifierToUnit(U(id), std::make_unique<StrengthModifier>(1.5f, 0.5f, 7));
  auto* modifier = static_cast<StrengthModifier*>(U(id).Modifiers[0].get());
  // Adding the modifier to the unit changes no statistic yet; that happens in the first tick.
  EXPECT_FALSE(modifier->Applied());
  // ElapsedTime holds the time left and counts down from 0.5. A tick checks for the end before it
  // subtracts, and only a value below zero ends the modifier, so 0.0 lasts one more tick and -0.25
  // is seen by the fourth.
  const float expectedLeft[] = {0.25f, 0.0f, -0.25f};
  for (int tick = 1; tick <= 3; ++tick) {
    Step(0.25f);
    ASSERT_EQ(U(id).Modifiers.size(), 1u) << tick;
    EXPECT_FLOAT_EQ(modifier->ElapsedTime(), expectedLeft[tick - 1]);
    EXPECT_FALSE(modifier->Finished());
  }
  // 1.5 x: +2 (from 4), +2 (1.5 to even), +2 (2.5 to even).
  EXPECT_EQ(U(id).DamageToUnits, 6);
  EXPECT_EQ(U(id).DamageToStructures, 5);
  EXPECT_EQ(Life(id).CurrentLife, 7);
  EXPECT_EQ(Body(id).modifiersApplied, 1);

  Life(id).CurrentLife = 1;  // hurt meanwhile: taking back 2 stops at 0
  Step(0.25f);               // sees -0.25: finished and removed in the same pass
  EXPECT_TRUE(U(id).Modifiers.empty());
  // Removal takes away the amounts that were added, 6 - 2 = 4 and 5 - 2 = 3, so the original
  // damages return without a second rounding.
  EXPECT_EQ(U(id).DamageToUnits, 4);
  EXPECT_EQ(U(id).DamageToStructures, 3);
  EXPECT_EQ(Life(id).CurrentLife, 0);
  EXPECT_EQ(Body(id).modifiersRemoved, 1);
  EXPECT_TRUE(gc.DeathQueue().empty());  // the removal queues no death
}

// The last argument names the source. A second modifier from the same source is dropped and the
// first one's time restarts; a different source gets its own entry and stacks.
TEST_F(AreaTest, ModifiersMergeBySource) {
  const int id = Spawn(0, {0, 0, 0});
  gc.ApplyModifierToUnit(U(id), std::make_unique<StrengthModifier>(2.0f, 1.0f, 1));
  Step(0.5f);
  auto* first = static_cast<StrengthModifier*>(U(id).Modifiers[0].get());
  EXPECT_FLOAT_EQ(first->ElapsedTime(), 0.5f);
  gc.ApplyModifierToUnit(U(id), std::make_unique<StrengthModifier>(3.0f, 9.0f, 1));
  EXPECT_EQ(U(id).Modifiers.size(), 1u);
  // The time goes back to 1.0, not to the newcomer's 9.0. The pointer taken earlier is still valid
  // because the existing object is refreshed, not replaced.
  EXPECT_FLOAT_EQ(first->ElapsedTime(), 1.0f);  // its own duration again
  gc.ApplyModifierToUnit(U(id), std::make_unique<StrengthModifier>(2.0f, 1.0f, 2));
  EXPECT_EQ(U(id).Modifiers.size(), 2u);
}

TEST_F(AreaTest, CommandsOnUnitsInside) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 10, .colliderScale = 1.0f});
  bridge.SetKind(0, UnitType::CHAMPION, Kind{.life = 10, .colliderScale = 1.0f});
  const int champion = Spawn(0, {0, 0, 0}, UnitType::CHAMPION);
  // Its radius of 1 reaches from x = 3 back to the side at x = 2, and for a box such a touch
  // counts as inside; the next unit stops at 2.5 and is out.
  const int edge = Spawn(0, {3, 0, 0});  // its circle touches the box's side exactly
  const int outside = Spawn(0, {3.5f, 0, 0});
  std::vector<std::unique_ptr<IUnitCommand>> commands;
  commands.push_back(
      std::make_unique<AttackUnitCommand>(4, DamageSource::Ultimate, DamageType::ChampionAttack));
  commands.push_back(
      std::make_unique<ApplyModifierCommand>(std::make_unique<StrengthModifier>(2.0f, 1.0f, 5)));
  const RectangleColliderData box = Box(-2, -2, 2, 2);
  gc.ApplyCommandsToAllUnitsInside(true, commands, box);
  EXPECT_EQ(Life(champion).CurrentLife, 6);
  // The champion takes the 4 damage like the others but is passed over by the strength modifier.
  EXPECT_TRUE(U(champion).Modifiers.empty());
  EXPECT_EQ(Life(edge).CurrentLife, 6);
  EXPECT_EQ(U(edge).Modifiers.size(), 1u);
  EXPECT_EQ(Life(outside).CurrentLife, 10);
  EXPECT_EQ(gc.UnitsInside(true, box), (std::vector<int>{champion, edge}));
  EXPECT_TRUE(gc.UnitsInside(false, box).empty());
  // A circle area touched exactly is not entered (strict test).
  EXPECT_EQ(gc.UnitsInside(true, CircleColliderData({5, 0}, 1.0f)), std::vector<int>{outside});
}

TEST_F(AreaTest, BoostAwayFromAPoint) {
  const int a = Spawn(1, {0, 0, 2});
  const int b = Spawn(1, {5, 0, 5});
  std::vector<std::unique_ptr<IUnitCommand>> commands;
  commands.push_back(std::make_unique<BoostAwayFromPositionCommand>(3.0f, Vector3{0, 0, 0},
                                                                    BoostSource::HitBoost));
  gc.ApplyCommandsToAllUnitsInside(false, commands, Box(-10, -10, 10, 10));
  ASSERT_EQ(U(a).Movement->Boosts.size(), 1u);
  // The direction is normalised before it is scaled: from the origin to (0, 0, 2) is (0, 0, 1),
  // times 3, so distance doesn't strengthen the push.
  EXPECT_EQ(U(a).Movement->Boosts[0].BoostVelocity, (Vector3{0, 0, 3}));
  EXPECT_FLOAT_EQ(U(a).Movement->Boosts[0].BoostDuration, 0.5f);
  // Standing on the blast point: a boost of zero velocity.
  std::vector<std::unique_ptr<IUnitCommand>> atB;
  atB.push_back(std::make_unique<BoostAwayFromPositionCommand>(3.0f, Vector3{5, 0, 5},
                                                               BoostSource::HitBoost));
  gc.ApplyCommandsToAllUnitsInside(false, atB, CircleColliderData({5, 5}, 1.0f));
  ASSERT_EQ(U(b).Movement->Boosts.size(), 2u);  // one from each blast
  // With no distance there is no direction, so the velocity is zero, but the boost is still added
  // to the list.
  EXPECT_EQ(U(b).Movement->Boosts[1].BoostVelocity, Vector3::Zero());
}

TEST_F(AreaTest, StructureDamageInsideShapes) {
  FakeOpponent alive, fallen, guarded;
  alive.rect = std::make_unique<FakeRect>(0, 0, 1, 1);
  fallen.rect = std::make_unique<FakeRect>(2, 0, 3, 1);
  guarded.line = std::make_unique<FakeLine>(Vector2{4, 0}, Vector2{5, 0});
  const int a = gc.RegisterOpponent(0, 1, alive);
  const int f = gc.RegisterOpponent(0, 1, fallen);
  const int g = gc.RegisterOpponent(0, 1, guarded);
  // Both records are at 0 life, and the death protection set below for one of them is the
  // difference under test: the protected one still takes damage and drops to -100, the other is
  // skipped.
  Life(f).CurrentLife = 0;
  Life(g).CurrentLife = 0;
  gc.SetAttackableDeathProtection(g, true);
  FakeGate gate;  // not linked to life: never a structure
  gate.rect = std::make_unique<FakeRect>(0, 0, 10, 10);
  gc.RegisterGate(0, gate);
  const RectangleColliderData area = Box(-1, -1, 6, 2);
  EXPECT_TRUE(gc.ExistAttackableStructureInside(area));
  gc.ApplyDamageAttackableStructures(100, DamageSource::Ultimate, area);
  EXPECT_EQ(Life(a).CurrentLife, 900);
  EXPECT_EQ(Life(f).CurrentLife, 0);
  EXPECT_EQ(Life(g).CurrentLife, -100);
  // The life records change at once, but the bridges hear of the damage in the next tick.
  Step();
  EXPECT_EQ(alive.damages, std::vector<std::int32_t>{100});
  EXPECT_TRUE(fallen.damages.empty());
  EXPECT_EQ(guarded.damages, std::vector<std::int32_t>{100});
  EXPECT_FALSE(gc.ExistAttackableStructureInside(Box(20, 20, 21, 21)));

  // The point lies on the guarded line, which runs from x = 4 to 5, so its distance is 0. The
  // gate's box covers the point too, but a gate isn't an attackable structure.
  const ITriggerOpti* closest =
      gc.GetClosestTriggerFromAttackableStructureInside({4.4f, 0, 0}, area);
  ASSERT_NE(closest, nullptr);
  EXPECT_EQ(closest->EntityId(), g);
}

TEST_F(AreaTest, ClosestEnemyAndEnemyPresence) {
  bridge.SetKind(1, UnitType::NORMAL, Kind{.attackRadius = 1.0f, .colliderScale = 0.5f});
  const int far = Spawn(1, {0, 0, 8});
  const int nearA = Spawn(1, {2, 0, 0});
  const int nearB = Spawn(1, {-2, 0, 0});  // same distance, later: loses the tie
  const RectangleColliderData area = Box(-5, -5, 5, 10);
  UnitOpti* closest = gc.GetClosestEnemyUnitFromArea({0, 0, 0}, area);
  ASSERT_NE(closest, nullptr);
  // Both near units are 2 away, and the one spawned first wins.
  EXPECT_EQ(closest->EntityId, nearA);
  // The distance is measured from the given point, so from z = 9 the unit at z = 8 is nearest; the
  // area just limits who is considered.
  EXPECT_EQ(gc.GetClosestEnemyUnitFromArea({0, 0, 9}, area)->EntityId, far);
  EXPECT_TRUE(gc.ExistEnemyUnitInside(area));
  EXPECT_FALSE(gc.ExistEnemyUnitInside(Box(20, 20, 30, 30)));
  (void)nearB;
}

// The front lies 5 ahead of the point along the direction, at z = 10 + 5 = 15, and that border is
// included. It isn't a circle: the unit at (3, 0, 15) is about 5.8 from the point and still dies,
// as does the one 10 behind it.
TEST_F(AreaTest, ClearWaveQueuesEveryEnemyBehindTheFront) {
  const int z0 = Spawn(1, {0, 0, 0});
  const int z15 = Spawn(1, {3, 0, 15});
  const int z16 = Spawn(1, {-3, 0, 16});
  const int ally = Spawn(0, {0, 0, 0});
  gc.KillAllEnemyUnitsAround({0, 0, 10}, {0, 0, 1}, 5.0f);
  // The call just queues the deaths, in spawn order; the units leave the simulation in the next
  // tick.
  EXPECT_EQ(gc.DeathQueue(), (std::vector<int>{z0, z15}));
  Step();
  EXPECT_EQ(gc.GetUnit(z0), nullptr);
  EXPECT_NE(gc.GetUnit(z16), nullptr);
  EXPECT_NE(gc.GetUnit(ally), nullptr);
}

}  // namespace
}  // namespace battle::test_support
