// Trigger touches: once per unit and owner, structures, gates, guides, listeners, sides,
// radii, and pushable pressure.

#include <gtest/gtest.h>

#include "battle_test_support.h"

namespace battle::test_support {
namespace {

using TouchTest = BattleTest;

TEST_F(TouchTest, EachUnitTouchesEachOwnerOnce) {
  FakeGate gate;
  gate.line = std::make_unique<FakeLine>(Vector2{-2, 0}, Vector2{2, 0});
  gc.RegisterGate(0, gate);
  const int a = Spawn(0, {0, 0, 0});
  Step();
  Step();
  ASSERT_EQ(gate.touches.size(), 1u);
  // The recorded touch doubles as the spawn data for the copy. The copy has its own id and stands
  // at x 0.5, where it still crosses the line, so an unchanged count means it is treated as having
  // touched this gate already.
  const int copy = gc.SpawnUnit(gate.touches[0]);
  Place(copy, {0.5f, 0, 0});
  Step();
  EXPECT_EQ(gate.touches.size(), 1u);  // neither the unit nor its copy again
  EXPECT_NE(gc.GetUnit(a), nullptr);
  // A champion passes through unchanged (but is remembered).
  const int champion = Spawn(0, {0, 0, 0}, UnitType::CHAMPION);
  Step();
  EXPECT_EQ(gate.touches.size(), 1u);
  EXPECT_NE(gc.GetCollisionMemory(champion), nullptr);
}

TEST_F(TouchTest, BasesAndTheirOwnTeam) {
  FakeOpponent base;
  base.rect = std::make_unique<FakeRect>(-1, -1, 1, 1);
  const int baseId = gc.RegisterOpponent(0, 1, base);
  const int own = Spawn(1, {0, 0, 0});
  Step();
  EXPECT_NE(gc.GetUnit(own), nullptr);  // neither destroyed nor dealing damage
  EXPECT_TRUE(base.damages.empty());
  EXPECT_EQ(*gc.GetCollisionMemory(own), std::vector<int>{baseId});  // but remembered

  // Writing the life directly leaves the base registered at zero. The next unit comes from the
  // other team and stands inside the rectangle, so the base's life is what makes its touch count
  // for nothing.
  Life(baseId).CurrentLife = 0;  // already fallen, not protected
  const int ally = Spawn(0, {0, 0, 0});
  Step();
  EXPECT_NE(gc.GetUnit(ally), nullptr);
  EXPECT_TRUE(base.damages.empty());
}

TEST_F(TouchTest, ADeathProtectedBaseKeepsDestroyingAndTakingDamage) {
  FakeOpponent base;
  base.life = 100;
  base.deathProtected = true;
  base.line = std::make_unique<FakeLine>(Vector2{-2, 0}, Vector2{2, 0});
  const int baseId = gc.RegisterOpponent(0, 1, base);
  // Both units arrive in the same tick and deal 60 each: 100 goes to 40, then to -20. The life is
  // not clamped at zero, and the protection keeps the base registered below it.
  bridge.SetKind(0, UnitType::NORMAL, Kind{.structureDamage = 60});
  const int a = Spawn(0, {0, 0, 0.5f});
  const int b = Spawn(0, {1, 0, 0.5f});
  Step();
  EXPECT_EQ(gc.GetUnit(a), nullptr);
  EXPECT_EQ(gc.GetUnit(b), nullptr);
  EXPECT_EQ(base.damages, (std::vector<std::int32_t>{60, 60}));
  EXPECT_EQ(Life(baseId).CurrentLife, -20);
  EXPECT_TRUE(gc.IsOpponentRegistered(baseId));
  // Lifting the protection at -20 does not bring on the death by itself: the base stays registered
  // and no death is reported.
  gc.SetAttackableDeathProtection(baseId, false);
  Spawn(0, {0, 0, 0.5f});
  Step();
  // Its life is below 1 and nothing hits it any more: the touch is skipped, the unit lives.
  EXPECT_TRUE(gc.IsOpponentRegistered(baseId));
  EXPECT_EQ(gc.GetUnitCount(0), 1);
  EXPECT_EQ(base.deaths, 0);
}

TEST_F(TouchTest, ObstaclesWallsAndSides) {
  FakeObstacle tower;
  tower.circle = std::make_unique<FakeCircle>(Vector2{0, 0}, 1.0f);
  // Life starts at 5 and structure damage is 2, so one ally's touch leaves 3. The enemy at x 0.3
  // is also inside the circle of radius 1, and it survives because of the side filter.
  const int towerId = gc.RegisterObstacle(0, tower, false, 5, true, false);  // allies only
  FakeObstacle wall;
  wall.rect = std::make_unique<FakeRect>(9, -1, 11, 1);
  gc.RegisterObstacle(0, wall, false, 0, false, true);  // enemies only, no life
  bridge.SetKind(0, UnitType::NORMAL, Kind{.structureDamage = 2});
  const int ally = Spawn(0, {0, 0, 0});
  const int enemy = Spawn(1, {0.3f, 0, 0});
  // Spawned away from the wall, then moved to z 0.5, inside the rectangle that spans x 9 to 11 and
  // z -1 to 1. The ally therefore lives because of its side and not because of distance.
  const int allyAtWall = Spawn(0, {10, 0, 30});
  const int enemyAtWall = Spawn(1, {10, 0, 0});
  Place(allyAtWall, {10, 0, 0.5f});
  Step();
  EXPECT_EQ(tower.damages, std::vector<std::int32_t>{2});
  EXPECT_EQ(Life(towerId).CurrentLife, 3);
  EXPECT_EQ(gc.GetUnit(ally), nullptr);
  EXPECT_NE(gc.GetUnit(enemy), nullptr);
  EXPECT_NE(gc.GetUnit(allyAtWall), nullptr);
  EXPECT_EQ(gc.GetUnit(enemyAtWall), nullptr);
}

TEST_F(TouchTest, TriggerRadiusDependsOnTheTriggerNotTheOneBefore) {
  // Attack radius 3 reaches the base's line; trigger radius 0.5 does not reach the gate.
  bridge.SetKind(0, UnitType::NORMAL,
                 Kind{.life = 10, .attackRadius = 3.0f, .colliderScale = 0.5f});
  FakeOpponent base;
  // Both lines lie 2.5 from the unit at the origin, on opposite sides, so the radius decides the
  // result. If the base's 3 carried over to the gate, the second list would hold a touch.
  base.line = std::make_unique<FakeLine>(Vector2{-5, 2.5f}, Vector2{5, 2.5f});
  gc.RegisterOpponent(0, 1, base);
  FakeGate gate;
  gate.line = std::make_unique<FakeLine>(Vector2{-5, -2.5f}, Vector2{5, -2.5f});
  gc.RegisterGate(0, gate);
  gc.ComputeCollisionUnits();  // detection only
  Spawn(0, {0, 0, 0});
  gc.ComputeCollisionUnits();
  EXPECT_EQ(gc.AttackableTouches().size(), 1u);
  EXPECT_TRUE(gc.NonAttackableTouches().empty());
}

TEST_F(TouchTest, GuidesAndListeners) {
  FakeOpponent base;
  base.position = {8, 0, 8};
  // Far from the units, so the base serves as the guide's target without being touched itself.
  base.line = std::make_unique<FakeLine>(Vector2{50, 50}, Vector2{51, 50});
  const int baseId = gc.RegisterOpponent(0, 1, base);
  FakeGuide guide;
  guide.rect = std::make_unique<FakeRect>(-1, -1, 1, 1);
  guide.target = baseId;
  gc.RegisterUnitGuide(0, -1, guide);
  FakeListener pad;
  pad.trigger = std::make_unique<FakeCircle>(Vector2{0, 10}, 1.0f, false, true);
  gc.RegisterUnitTouchListener(0, pad);
  const int enemy = Spawn(1, {0, 0, 0});
  const int ally = Spawn(0, {0, 0, 10});
  Step();
  EXPECT_EQ(guide.teams, std::vector<int>{1});
  EXPECT_EQ(U(enemy).Movement->TargetEntityId, baseId);
  EXPECT_TRUE(pad.touched.empty());  // enemies-only pad ignores the ally
  const int enemy2 = Spawn(1, {0, 0, 10});
  Step();
  EXPECT_EQ(pad.touched, std::vector<int>{enemy2});
  (void)ally;
}

TEST_F(TouchTest, PushablePressure) {
  FakePushable block;
  // The faces meet at z 0. With a collider scale of 0.2, a unit at z -0.5 or 0.5 reaches one face,
  // while a unit at z 0 reaches both and adds its 250 twice.
  block.allyFace = std::make_unique<FakeRect>(-2, -1, 2, 0);
  block.enemyFace = std::make_unique<FakeRect>(-2, 0, 2, 1);
  int allyFace = 0, enemyFace = 0;
  gc.RegisterPushable(0, allyFace, enemyFace, block);
  bridge.SetKind(0, UnitType::NORMAL, Kind{.pushPower = 250, .colliderScale = 0.2f});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.pushPower = 100, .colliderScale = 0.2f});
  const int ally = Spawn(0, {-1, 0, -0.5f});
  const int enemy = Spawn(1, {1, 0, 0.5f});
  Step();
  EXPECT_EQ(block.ally, 250);
  EXPECT_EQ(block.enemy, 100);
  Step();  // pressing is counted every tick
  EXPECT_EQ(block.ally, 250);
  Place(ally, {0, 0, 0});  // touching both faces counts twice
  Step();
  EXPECT_EQ(block.ally, 500);
  Place(ally, {0, 0, 30});
  Place(enemy, {0, 0, -30});
  Step();
  EXPECT_EQ(block.ally, 0);
  EXPECT_EQ(block.enemy, 0);
  // Four ticks give four reports. The last one comes with nobody pressing, which is how both
  // pressures return to 0.
  EXPECT_EQ(block.calls, 4);
}

TEST_F(TouchTest, AnInactiveOrOneSidedTriggerIsIgnored) {
  FakeGate gate;
  gate.rect = std::make_unique<FakeRect>(-1, -1, 1, 1, true, false);
  const int gateId = gc.RegisterGate(0, gate);
  Spawn(1, {0, 0, 0});
  Step();
  EXPECT_TRUE(gate.touches.empty());
  const RectangleColliderData same = gate.rect->data;
  // The geometry is passed back unchanged, so the active flag is what differs. An ally standing
  // inside while the gate is off is not remembered as having touched: once the gate is on, the
  // same unit registers on the next tick.
  gc.UpdateTrigger(gateId, false, &same);
  Spawn(0, {0, 0, 0});
  Step();
  EXPECT_TRUE(gate.touches.empty());
  gc.UpdateTrigger(gateId, true, &same);
  Step();
  EXPECT_EQ(gate.touches.size(), 1u);
}

TEST_F(TouchTest, ACallbackThatClearsACrowdMidTickIsSafe) {
  FakeGate gate;
  gate.rect = std::make_unique<FakeRect>(-10, -10, 10, 10);
  gc.RegisterGate(0, gate);
  FakeListener pad;
  pad.trigger = std::make_unique<FakeRect>(-10, -10, 10, 10);
  gc.RegisterUnitTouchListener(0, pad);
  for (int i = 0; i < 5; ++i) Spawn(1, {float(i), 0, 0});
  // The callback empties the crowd while the tick is still working through the touches of five
  // units, so touches found earlier can name units that no longer exist.
  pad.onTouch = [&](UnitOpti&) { gc.DespawnAllUnits(1); };
  Step();
  EXPECT_EQ(pad.touched.size(), 1u);
  EXPECT_EQ(gc.Units().Count(), 0);
  // The first unit reached the gate before the pad cleared the crowd; the touches of the
  // units already gone are skipped.
  EXPECT_EQ(gate.touches.size(), 1u);
  EXPECT_EQ(gate.cancelled, std::vector<int>{1});
}

}  // namespace
}  // namespace battle::test_support
