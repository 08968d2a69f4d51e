// Entity ids, registration, spawning (also as gate copies), despawning and the death queue.

#include <gtest/gtest.h>

#include "battle/core/i_unit_modifier.h"
#include "battle_test_support.h"
#include "engine/log/log.h"

namespace battle::test_support {
namespace {

using RegistryTest = BattleTest;

// An id of 0 asks for a new one. The unit took 1, so the base gets 2, and its target, attackable
// and rectangle trigger are all found under that same id.
TEST_F(RegistryTest, IdsStartAtOneAndABaseTakesItsIdForAllItsRecords) {
  const int unit = Spawn(0, {0, 0, 0});
  EXPECT_EQ(unit, 1);
  FakeOpponent base;
  base.position = {0, 0, 20};
  base.rect = std::make_unique<FakeRect>(-1, 19, 1, 21);
  const int id = gc.RegisterOpponent(0, 1, base);
  EXPECT_EQ(id, 2);
  ASSERT_NE(gc.GetTarget(2), nullptr);
  EXPECT_EQ(gc.GetTarget(2)->Position, base.position);
  ASSERT_NE(gc.GetAttackable(2), nullptr);
  EXPECT_TRUE(gc.GetAttackable(2)->IsLinkedToOpponent);
  EXPECT_EQ(gc.GetAttackable(2)->CurrentLife, 1000);
  ASSERT_NE(gc.GetRectangleTrigger(2), nullptr);
  EXPECT_TRUE(gc.GetRectangleTrigger(2)->IsLinkedToAttackable());
  // The team 0 unit was registered first, yet the base sits at position 0, so the unit's own life
  // record is not in the lookup of what allies may attack.
  EXPECT_EQ(gc.AttackablesByAllies().Find(gc.GetAttackable(2).get()), 0);
  EXPECT_EQ(gc.RegisterOpponent(id, 1, base), id);  // still registered: same id
  EXPECT_EQ(gc.LastEntityId(), 2);
}

TEST_F(RegistryTest, GateRegistrationKeepsItsIdUntilUnregistered) {
  FakeGate gate;
  gate.rect = std::make_unique<FakeRect>(-1, -1, 1, 1);
  const int id = gc.RegisterGate(0, gate);
  EXPECT_EQ(gc.RegisterGate(id, gate), id);
  EXPECT_EQ(gc.RectangleTriggers().Count(), 1);
  gc.UnregisterGate(id);
  EXPECT_EQ(gc.RectangleTriggers().Count(), 0);
  gc.UnregisterGate(id);  // nothing registered: nothing happens
  // The old id is passed in again but no longer names a registered gate, so a new and higher one
  // is issued. Ids are not recycled, which keeps a stale id from pointing at something registered
  // later.
  const int again = gc.RegisterGate(id, gate);
  EXPECT_NE(again, id);
  EXPECT_GT(again, id);
}

// The pushable and its two faces get consecutive ids, the faces' through the reference arguments.
// Both face triggers link back to the pushable's id.
TEST_F(RegistryTest, APushableTakesThreeIds) {
  FakePushable pushable;
  pushable.allyFace = std::make_unique<FakeRect>(-1, -1, 1, 0);
  pushable.enemyFace = std::make_unique<FakeRect>(-1, 0, 1, 1);
  int allyFace = 0, enemyFace = 0;
  const int p = gc.RegisterPushable(0, allyFace, enemyFace, pushable);
  EXPECT_EQ(allyFace, p + 1);
  EXPECT_EQ(enemyFace, p + 2);
  ASSERT_NE(gc.GetRectangleTrigger(allyFace), nullptr);
  EXPECT_EQ(gc.GetRectangleTrigger(allyFace)->LinkedPushableEntityId(), p);
  EXPECT_TRUE(gc.GetRectangleTrigger(enemyFace)->IsLinkedToPushable());
  // The -5 is a marker: registering again returns the known id without writing the face ids, so a
  // caller must keep those from the first call.
  int a2 = -5, e2 = -5;
  EXPECT_EQ(gc.RegisterPushable(p, a2, e2, pushable), p);
  EXPECT_EQ(a2, -5);  // left as they were
  // Unregistering by the pushable's id alone also removes both face triggers.
  gc.UnregisterPushable(p);
  EXPECT_EQ(gc.RectangleTriggers().Count(), 0);
}

TEST_F(RegistryTest, TeamCountsFollowSpawnsAndDespawns) {
  EXPECT_EQ(gc.GetUnitCount(1), 0);
  const int a = Spawn(1, {0, 0, 0});
  EXPECT_EQ(gc.GetUnitCount(1), 1);
  EXPECT_EQ(gc.EnemyUnits().Count(), 1);
  EXPECT_EQ(gc.AttackablesByAllies().Count(), 1);
  gc.DespawnUnit(a);
  EXPECT_EQ(gc.GetUnitCount(1), 0);
  EXPECT_EQ(gc.EnemyUnits().Count(), 0);
  EXPECT_EQ(gc.AttackablesByAllies().Count(), 0);
  // A team that never had a unit counts as 0 rather than being an error.
  EXPECT_EQ(gc.GetUnitCount(7), 0);
  // The peak stays at 1 after the unit is gone, unlike the live counts above. The movement
  // controller's record must go with the unit too.
  EXPECT_EQ(gc.MaxNumberOfConcurrentUnits(), 1);
  EXPECT_EQ(movement.MovementDatas().Count(), 0);
}

// Spawning multiplies the attack and trigger radii by the initial scale, but the detection radius
// is only squared: 6 becomes 36, ready for comparison with squared distances.
TEST_F(RegistryTest, SpawnSetsUpRecordsAndBody) {
  bridge.SetKind(0, UnitType::NORMAL,
                 Kind{.life = 7,
                      .damage = 3,
                      .attackRadius = 2.0f,
                      .colliderScale = 0.5f,
                      .detection = 6.0f,
                      .speed = 3.0f,
                      .initialScale = 1.5f});
  const int id = gc.SpawnUnit(UnitType::NORMAL, 0, {1, 0, 2}, {0, 0, 1});
  const UnitOpti& u = U(id);
  EXPECT_FLOAT_EQ(u.AttackRadius, 3.0f);             // 2 x 1.5
  EXPECT_FLOAT_EQ(u.TriggerCollisionRadius, 0.75f);  // 0.5 x 1.5
  EXPECT_FLOAT_EQ(u.DetectionRadiusSqr, 36.0f);
  EXPECT_EQ(u.DamageToUnits, 3);
  EXPECT_TRUE(u.Multiplicable);
  EXPECT_EQ(Life(id).CurrentLife, 7);
  EXPECT_TRUE(Life(id).IsLinkedToUnit);
  EXPECT_TRUE(u.Movement->ShouldTarget);
  EXPECT_EQ(u.Movement->TargetEntityId, -1);
  EXPECT_FLOAT_EQ(u.Movement->BaseSpeed, 3.0f);
  EXPECT_EQ(Body(id).worldPosition, (Vector3{1, 0, 2}));
  // The body receives the unscaled collider radius and the scale separately, while the unit's own
  // trigger radius already has the two multiplied.
  EXPECT_FLOAT_EQ(Body(id).colliderRadius, 0.5f);
  EXPECT_FLOAT_EQ(Body(id).scale, 1.5f);
  EXPECT_EQ(Body(id).unit.get(), &u);

  // An enemy ignores the direction passed to SpawnUnit and takes the bridge's enemy direction
  // instead. It also does not look for targets.
  const int enemy = gc.SpawnUnit(UnitType::NORMAL, 2, {0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(U(enemy).Movement->DefaultDirection, bridge.enemyDirection);
  EXPECT_FALSE(U(enemy).Movement->ShouldTarget);
  const int champion = Spawn(0, {0, 0, 0}, UnitType::CHAMPION);
  EXPECT_FALSE(U(champion).Multiplicable);
  EXPECT_EQ(U(champion).DamageSource(), DamageSource::Champion);
}

// The refusal must leave no trace: the result is 0, no unit is listed, and no id is used up. One
// error is logged.
TEST_F(RegistryTest, ARefusedBodyRegistersNothing) {
  engine::log::Capture capture;
  bridge.refuse = true;
  EXPECT_EQ(gc.SpawnUnit(UnitType::NORMAL, 0, {}, {}), 0);
  EXPECT_EQ(gc.Units().Count(), 0);
  EXPECT_EQ(gc.LastEntityId(), 0);
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
}

TEST_F(RegistryTest, AUnitQueuedTwiceIsDespawnedOnce) {
  engine::log::Capture capture;
  const int id = Spawn(1, {0, 0, 0});
  // The reference is taken while the unit still exists, because the body can no longer be looked
  // up through its id after the death step.
  FakeUnitBridge& body = Body(id);
  gc.QueueDeath(id);
  gc.QueueDeath(id);
  gc.QueueDeath(999);  // unknown ids are skipped
  // The queue may hold duplicates and unknown ids; both are skipped without a warning and the
  // queue ends empty. A direct DespawnUnit on an id that is gone does log, as checked below.
  gc.ComputeEntityDeath();
  EXPECT_EQ(body.dies, 1);
  EXPECT_EQ(gc.GetUnit(id), nullptr);
  EXPECT_TRUE(gc.DeathQueue().empty());
  EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0u);
  gc.DespawnUnit(id);
  EXPECT_TRUE(capture.Contains("trying to despawn  and unregisterd unit " + std::to_string(id)));
}

TEST_F(RegistryTest, ADestroyedBodyIsReportedNotCalled) {
  engine::log::Capture capture;
  const int id = Spawn(0, {0, 0, 0});
  // Destroying the bodies leaves the unit's records in place but its handle without a live object.
  // Damage and despawning must notice this and log instead of calling into the body.
  bridge.bodies.clear();  // the pool destroyed the object
  gc.InflictDamage(Life(id), 1, DamageSource::Mob, DamageType::Normal);
  EXPECT_TRUE(capture.Contains("Attacking a unit that is already destroyed... What"));
  gc.DespawnUnit(id);
  EXPECT_TRUE(capture.Contains("The unit " + std::to_string(id) + " does not have bridge to kill"));
}

// The copy takes over current life 3 and maximum 5, the running boost and the touch memory. Its
// damage is the kind's full 4, not the 1 its origin had left.
TEST_F(RegistryTest, AGateCopyKeepsLifeBoostsDirectionAndMemory) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 5, .damage = 4});
  const int origin = Spawn(0, {0, 0, 0}, UnitType::NORMAL, {0, 0, 1});
  Life(origin).CurrentLife = 3;
  U(origin).DamageToUnits = 1;  // spent budget is not inherited
  movement.BoostUnit(*U(origin).Movement, 2.0f, 5.0f, {1, 0, 0}, BoostSource::Turbo, true);
  FakeGate gate;
  gate.rect = std::make_unique<FakeRect>(-1, -1, 1, 1);
  const int gateId = gc.RegisterGate(0, gate);
  // The unit stands inside the gate's rectangle, so one tick records the touch. The parameters for
  // the copy come from that touch, as they would for a real gate.
  Step();
  ASSERT_EQ(gate.touches.size(), 1u);
  UnitDuplicateParameters params = gate.touches[0];
  params.DefaultDirection = {0, 0, 1};
  EXPECT_EQ(params.OriginEntity, origin);
  EXPECT_EQ(params.CurrentLife, 3);
  EXPECT_EQ(params.MaxLife, 5);

  const int copy = gc.SpawnUnit(params);
  EXPECT_EQ(Body(copy).multiplied, 1);
  EXPECT_EQ(Life(copy).CurrentLife, 3);
  EXPECT_EQ(Life(copy).DefaultMaxLife, 5);
  EXPECT_EQ(U(copy).DamageToUnits, 4);
  ASSERT_EQ(U(copy).Movement->Boosts.size(), 1u);
  EXPECT_EQ(U(copy).Movement->Boosts[0], U(origin).Movement->Boosts[0]);
  ASSERT_NE(gc.GetCollisionMemory(copy), nullptr);
  // The copy inherits the gate in its memory. A remembered gate is not touched again, so without
  // this the copy would set off the gate that made it.
  EXPECT_EQ(*gc.GetCollisionMemory(copy), std::vector<int>{gateId});

  // An enemy copy keeps its origin's default direction, not the bridge's.
  params.UnitTeam = 1;
  params.DefaultDirection = {1, 0, 0};
  const int enemyCopy = gc.SpawnUnit(params);
  EXPECT_EQ(U(enemyCopy).Movement->DefaultDirection, (Vector3{1, 0, 0}));
}

TEST_F(RegistryTest, ChangeTeamMovesOnlyAllyUnits) {
  const int enemy = Spawn(1, {0, 0, 0});
  // A unit already on the enemy side is left alone: neither its team nor the count changes.
  gc.ChangeTeam(U(enemy), Life(enemy));
  EXPECT_EQ(U(enemy).TeamId, 1);
  EXPECT_EQ(gc.GetUnitCount(1), 1);

  const int ally = Spawn(0, {0, 0, 0});
  gc.ChangeTeam(U(ally), Life(ally));
  EXPECT_EQ(U(ally).TeamId, 1);
  EXPECT_EQ(gc.GetUnitCount(0), 0);
  EXPECT_EQ(gc.GetUnitCount(1), 2);
  EXPECT_EQ(gc.AllyUnits().Count(), 0);
  EXPECT_EQ(gc.EnemyUnits().Count(), 2);
  // The life record has to change lookups along with the unit. Left in the old one, the unit would
  // still be listed as something its new side may attack.
  EXPECT_TRUE(gc.AttackablesByAllies().Exist(&Life(ally)));
  EXPECT_FALSE(gc.AttackablesByEnemies().Exist(&Life(ally)));
}

TEST_F(RegistryTest, DespawnAllUnitsCancelsGateCopiesAndGarbageCheckLogs) {
  FakeGate gate;
  // The line lies far from the spawned units; the gate is registered only to receive the
  // cancellation. It hears of team 1 once, although two units of that team are despawned.
  gate.line = std::make_unique<FakeLine>(Vector2{50, 50}, Vector2{51, 50});
  gc.RegisterGate(0, gate);
  Spawn(0, {0, 0, 0});
  Spawn(1, {0, 0, 0});
  Spawn(1, {0, 0, 0});
  gc.DespawnAllUnits(1);
  EXPECT_EQ(gc.GetUnitCount(1), 0);
  EXPECT_EQ(gc.GetUnitCount(0), 1);
  EXPECT_EQ(gate.cancelled, std::vector<int>{1});

  engine::log::Capture capture;
  // Besides logging, this call despawns whatever is left, here the single ally. That is why the
  // second call finds nothing and logs no error.
  gc.DEBUG_LOG_ERROR_IF_EXIST_GARBAGE_UNITS();
  EXPECT_TRUE(capture.Contains(
      "There are garbage units before starting a chunk. Probably it will cause problems"));
  EXPECT_EQ(gc.Units().Count(), 0);
  capture.Clear();
  gc.DEBUG_LOG_ERROR_IF_EXIST_GARBAGE_UNITS();
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 0u);
}

TEST_F(RegistryTest, DamageRule) {
  const int id = Spawn(0, {0, 0, 0});
  Step();
  gc.InflictDamage(Life(id), 0, DamageSource::Mob, DamageType::Normal);
  // A blow of 0 still marks the unit as attacked and reaches its body, but it does not queue a
  // death.
  EXPECT_TRUE(U(id).Movement->IsBeingAttacked);  // zero damage still stops it
  ASSERT_EQ(Body(id).attacks.size(), 1u);
  EXPECT_TRUE(gc.DeathQueue().empty());

  // Protection does not block damage, only the death: life goes from 10 to -40 and nothing is
  // queued. The next blow after the protection ends finds life below zero and queues the unit,
  // even though it deals just 1.
  Life(id).IsDeathProtected = true;
  gc.InflictDamage(Life(id), 50, DamageSource::Champion, DamageType::Normal);
  EXPECT_EQ(Life(id).CurrentLife, -40);
  EXPECT_TRUE(gc.DeathQueue().empty());
  Life(id).IsDeathProtected = false;
  gc.InflictDamage(Life(id), 1, DamageSource::Mob, DamageType::Normal);
  EXPECT_EQ(gc.DeathQueue(), std::vector<int>{id});

  // Structures get an event instead; a kind without life takes none.
  FakeObstacle wall;
  wall.rect = std::make_unique<FakeRect>(5, 5, 6, 6);
  const int obstacle = gc.RegisterObstacle(0, wall, false, 3, true, true);
  // The obstacle was registered with life 3, so 2 damage leaves 1. Its event is checked after a
  // tick, whereas the unit's body above had its attack as soon as InflictDamage returned.
  gc.InflictDamage(Life(obstacle), 2, DamageSource::Mob, DamageType::Normal);
  EXPECT_EQ(Life(obstacle).CurrentLife, 1);
  Step();
  EXPECT_EQ(wall.damages, std::vector<std::int32_t>{2});
}

TEST_F(RegistryTest, ClearedMemoryAndPeak) {
  FakeGate gate;
  gate.rect = std::make_unique<FakeRect>(-1, -1, 1, 1);
  gc.RegisterGate(0, gate);
  const int id = Spawn(0, {0, 0, 0});
  Step();
  // The unit has not left the gate, but the memory of the first tick keeps the second from
  // counting as a new touch.
  Step();
  EXPECT_EQ(gate.touches.size(), 1u);
  // Clearing drops the memories and resets the peak to 0 even though a unit is still alive. The
  // next tick then touches the gate afresh, making 2.
  gc.ClearMemoryCollisions();
  EXPECT_EQ(gc.MaxNumberOfConcurrentUnits(), 0);
  EXPECT_EQ(gc.GetCollisionMemory(id), nullptr);
  Step();
  EXPECT_EQ(gate.touches.size(), 2u);
}

// Each unit stands 1 away from its own target and 5 from the other's, so the choice is
// unambiguous. The base's line is placed far off so that b cannot run into it.
TEST_F(RegistryTest, UnregisteredTargetsSendUnitsBackToTheirDefaultDirection) {
  FakeObstacle tower;
  tower.position = {0, 0, 5};
  tower.circle = std::make_unique<FakeCircle>(Vector2{0, 5}, 0.5f);
  const int obstacle = gc.RegisterObstacle(0, tower, true, 0, true, true);
  FakeOpponent base;
  base.position = {3, 0, 0};
  base.line = std::make_unique<FakeLine>(Vector2{30, 0}, Vector2{31, 0});
  const int baseId = gc.RegisterOpponent(0, 1, base);
  const int a = Spawn(0, {0, 0, 4});
  const int b = Spawn(0, {3, 0, 1});
  Step();
  EXPECT_EQ(U(a).Movement->TargetEntityId, obstacle);
  EXPECT_EQ(U(b).Movement->TargetEntityId, baseId);
  gc.UnregisterObstacle(obstacle);
  gc.UnregisterOpponent(baseId);
  // Unregistering an opponent also tells its bridge that it died, exactly once here.
  EXPECT_EQ(base.deaths, 1);
  // The next tick's target update clears both targets; nothing is left to target again.
  Step();
  for (int id : {a, b}) {
    EXPECT_EQ(U(id).Movement->TargetEntityId, -1);
    // This matters most for b, which had been heading back along z towards the base; a was already
    // walking in the default direction.
    EXPECT_EQ(U(id).Movement->Direction, (Vector3{0, 0, 1}));
  }
}

TEST_F(RegistryTest, TriggerCreationAndUpdate) {
  // Implements the general trigger interface but is no circle, rectangle or line, so no trigger
  // record fits it. A null bridge is refused with the same exception.
  struct Odd : IGeoTriggerBridge {
    bool CanInteractWithAlly() const override { return true; }
    bool CanInteractWithEnemy() const override { return true; }
  } odd;
  EXPECT_THROW(gc.CreateTrigger(5, &odd, false, 0), std::out_of_range);
  EXPECT_THROW(gc.CreateTrigger(5, nullptr, false, 0), std::out_of_range);
  FakeCircle circle({1, 1}, 2.0f, true, false);
  ITriggerOpti& t = gc.CreateTrigger(5, &circle, true, 0);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.CanInteractWithAlly());
  EXPECT_FALSE(t.CanInteractWithEnemy());
  EXPECT_FALSE(t.IsLinkedToPushable());
  // Replacing keeps a single record in the lookup.
  gc.CreateTrigger(5, &circle, false, 0);
  EXPECT_EQ(gc.CircleTriggers().Count(), 1);

  const CircleColliderData moved({4, 4}, 1.0f);
  // The update replaces both the active flag and the collider, and the type of the collider data
  // decides which kind of trigger is looked up.
  gc.UpdateTrigger(5, false, &moved);
  EXPECT_FALSE(gc.GetCircleTrigger(5)->IsActive());
  EXPECT_EQ(gc.GetCircleTrigger(5)->Collider().Center(), (Vector2{4, 4}));
  const LineColliderData line({0, 0}, {1, 1});
  gc.UpdateTrigger(5, true, &line);  // no line trigger under 5: nothing
  // The cast selects the circle overload, since a bare null names no shape. Without data the whole
  // update is dropped, so the flag stays false although true was passed.
  gc.UpdateTrigger(5, true, static_cast<const CircleColliderData*>(nullptr));
  EXPECT_FALSE(gc.GetCircleTrigger(5)->IsActive());
  gc.RemoveTriggers(5);
  EXPECT_EQ(gc.CircleTriggers().Count(), 0);
}

// Counts what the controller hands its zombifier.
struct CountingZombifier : IZombifier {
  // Keeps the pointer so that the test can see which bridge the controller passed on.
  void Init(IGameControllerBridge& b) override { bridge = &b; }
  void ZombifyByChance(int) override { ++zombifyCalls; }
  IGameControllerBridge* bridge = nullptr;
  int zombifyCalls = 0;
};

TEST_F(RegistryTest, AZombifierIsNeverAskedWhileTheControllerHasNoBridge) {
  // The zombifier keeps the bridge it was given; once the controller lets go of that bridge it
  // may be gone, so nothing may reach the zombifier until a new bridge is assigned.
  CountingZombifier zombifier;
  // The zombifier is set before there is a bridge, so it is initialised when the bridge is
  // assigned.
  gc.SetZombifier(&zombifier);
  gc.AssignBridge(&bridge);
  EXPECT_EQ(zombifier.bridge, &bridge);
  gc.ZombifyByChance(1);
  gc.AssignBridge(nullptr);
  // This request is dropped, not saved for later: the count stays at 1 and reaches only 2 after
  // the bridge returns and a new request is made.
  gc.ZombifyByChance(1);
  EXPECT_EQ(zombifier.zombifyCalls, 1);
  gc.AssignBridge(&bridge);
  gc.ZombifyByChance(1);
  EXPECT_EQ(zombifier.zombifyCalls, 2);
  // The zombifier is a local that ends before the fixture's controller, which holds a plain
  // pointer to it, so it is detached first.
  gc.SetZombifier(nullptr);
}

}  // namespace
}  // namespace battle::test_support
