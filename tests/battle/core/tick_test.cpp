// The tick: fights and their budgets, the running radius, the rotating ally window, the
// enemy factions' exchange, zombies, damage events before deaths, the defence line,
// targeting and scaled units.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/core/strength_modifier.h"
#include "battle_test_support.h"

namespace battle::test_support {
namespace {

using TickTest = BattleTest;

TEST_F(TickTest, AnAllyBudgetIsSpentAcrossItsFights) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 100, .damage = 10, .attackRadius = 2.0f});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 100, .damage = 3, .attackRadius = 2.0f});
  const int ally = Spawn(0, {0, 0, 0});
  const int e[3] = {Spawn(1, {1, 0, 0}), Spawn(1, {0, 0, 1}), Spawn(1, {-1, 0, 0})};
  Step();
  EXPECT_EQ(Life(e[0]).CurrentLife, 90);
  EXPECT_EQ(Life(e[1]).CurrentLife, 93);
  EXPECT_EQ(Life(e[2]).CurrentLife, 96);
  EXPECT_EQ(Life(ally).CurrentLife, 91);
  EXPECT_EQ(U(ally).DamageToUnits, 1);
  for (int id : e) EXPECT_EQ(U(id).DamageToUnits, 0);
  EXPECT_EQ(Body(ally).attacks.size(), 3u);
  EXPECT_EQ(Body(e[0]).attacks[0].second, DamageSource::Mob);
  // Hit units stand still this tick.
  EXPECT_EQ(U(ally).Movement->Velocity(), Vector3::Zero());
}

TEST_F(TickTest, EqualBudgetsCancelOut) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 5, .damage = 5});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 5, .damage = 5});
  const int a = Spawn(0, {0, 0, 0});
  const int b = Spawn(1, {0.5f, 0, 0});
  FakeUnitBridge& bodyA = Body(a);
  FakeUnitBridge& bodyB = Body(b);
  Step();
  // Both took 5 and died in the same tick's death step.
  EXPECT_EQ(bodyA.dies, 1);
  EXPECT_EQ(bodyB.dies, 1);
  EXPECT_EQ(gc.Units().Count(), 0);
}

TEST_F(TickTest, TheFightRadiusIsARunningMaximumOverCandidates) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 100, .damage = 1, .attackRadius = 1.0f});
  const int ally = Spawn(0, {0, 0, 0});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 100, .damage = 1, .attackRadius = 3.0f});
  const int e1 = Spawn(1, {2.5f, 0, 0});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 100, .damage = 1, .attackRadius = 1.0f});
  const int e2 = Spawn(1, {0, 0, 2.0f});
  Step();
  EXPECT_EQ(Life(e1).CurrentLife, 99);
  EXPECT_EQ(Life(e2).CurrentLife, 100);   // the ally's budget of 1 was spent on e1
  EXPECT_EQ(Life(ally).CurrentLife, 98);  // but it still met e2
}

TEST_F(TickTest, SixtyAlliesAttackInWindowsOfFifty) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 1000, .damage = 0});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 1000, .damage = 1, .attackRadius = 100.0f});
  std::vector<int> allies;
  for (int i = 0; i < 60; ++i) allies.push_back(Spawn(0, {0, 0, 0}));
  Spawn(1, {0, 0, 0});
  auto attackedThisTick = [&]() {
    std::vector<int> hit;
    for (int i = 0; i < 60; ++i) {
      if (!Body(allies[static_cast<std::size_t>(i)]).attacks.empty()) hit.push_back(i);
      Body(allies[static_cast<std::size_t>(i)]).attacks.clear();
    }
    return hit;
  };
  auto range = [](int from, int to) {
    std::vector<int> r;
    for (int i = from; i < to; ++i) r.push_back(i);
    return r;
  };
  // Only the enemy's first fight costs budget; later fights deal 0 but still happen.
  Step();
  EXPECT_EQ(attackedThisTick(), range(0, 50));
  Step();
  EXPECT_EQ(attackedThisTick(), range(50, 60));
  Step();
  EXPECT_EQ(attackedThisTick(), range(0, 50));
  EXPECT_EQ(gc.AllyAttackFirstIndex(), 50);
}

TEST_F(TickTest, TheWindowStartsAgainWhenAlliesDiedBeneathIt) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 1000, .damage = 0});
  std::vector<int> allies;
  for (int i = 0; i < 60; ++i) allies.push_back(Spawn(0, {0, 0, 0}));
  Step();
  EXPECT_EQ(gc.AllyAttackFirstIndex(), 50);
  for (int i = 0; i < 20; ++i) gc.DespawnUnit(allies[static_cast<std::size_t>(i)]);
  Step();  // start 50 lies beyond 40 allies: nobody attacks, back to 0
  EXPECT_EQ(gc.AllyAttackFirstIndex(), 0);
}

TEST_F(TickTest, EnemyFactionsExchangeOnlyWhileBothArePresent) {
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 5, .damage = 2});
  bridge.SetKind(2, UnitType::NORMAL, Kind{.life = 5, .damage = 2});
  const int x = Spawn(1, {0, 0, 0});
  const int y = Spawn(2, {0.5f, 0, 0});
  Step();
  // Met from both sides, budgets unchanged: 4 damage each.
  EXPECT_EQ(Life(x).CurrentLife, 1);
  EXPECT_EQ(Life(y).CurrentLife, 1);
  EXPECT_EQ(U(x).DamageToUnits, 2);

  const int lone = Spawn(1, {20, 0, 0});
  gc.DespawnUnit(y);
  const int z = Spawn(1, {20.5f, 0, 0});  // same faction: no fight
  Step();
  EXPECT_EQ(Life(lone).CurrentLife, 5);
  EXPECT_EQ(Life(z).CurrentLife, 5);
}

TEST_F(TickTest, ZombiesAreHurtByGiantsAlone) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 10, .damage = 3});
  bridge.SetKind(0, UnitType::GIANT, Kind{.life = 10, .damage = 3});
  bridge.SetKind(1, UnitType::ZOMBIE, Kind{.life = 10, .damage = 4});
  const int ally = Spawn(0, {0, 0, 0});
  const int zombie = Spawn(1, {0.5f, 0, 0}, UnitType::ZOMBIE);
  Step();
  EXPECT_EQ(Life(zombie).CurrentLife, 10);
  EXPECT_EQ(U(zombie).DamageToUnits, 4);  // keeps its budget
  EXPECT_EQ(Life(ally).CurrentLife, 6);
  EXPECT_EQ(U(ally).DamageToUnits, 0);

  const int giant = Spawn(0, {0, 0, 50}, UnitType::GIANT);
  const int zombie2 = Spawn(1, {0, 0, 50.5f}, UnitType::ZOMBIE);
  EXPECT_TRUE(GameController::CanBeDamaged(U(zombie2), U(giant)));
  EXPECT_FALSE(GameController::CanBeDamaged(U(zombie2), U(ally)));
  EXPECT_TRUE(GameController::CanBeDamaged(U(ally), U(zombie2)));
}

TEST_F(TickTest, ABaseHearsOfTheBlowThatDestroysItBeforeItsDeath) {
  std::vector<std::string> journal;
  FakeOpponent base;
  base.journal = &journal;
  base.life = 300;
  base.rect = std::make_unique<FakeRect>(-1, 9, 1, 11);
  const int baseId = gc.RegisterOpponent(0, 1, base);
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 4, .structureDamage = 300});
  const int ally = Spawn(0, {0, 0, 10});
  FakeUnitBridge& body = Body(ally);
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"damage 300", "die"}));
  EXPECT_FALSE(gc.IsOpponentRegistered(baseId));
  EXPECT_EQ(body.dies, 1);  // destroyed by running into it
  ASSERT_FALSE(body.attacks.empty());
  EXPECT_EQ(body.attacks[0], (std::pair<std::int32_t, DamageSource>{4, DamageSource::Structure}));
}

TEST_F(TickTest, TheDefenceLineReactsOncePerTick) {
  FakePlayerLine line;
  line.rect = std::make_unique<FakeRect>(-5, -1, 5, 1, false, true);
  gc.RegisterPlayerLine(0, line);
  for (int i = 0; i < 3; ++i) Spawn(1, {float(i), 0, 0});
  const int ally = Spawn(0, {0, 0, 0});  // the line ignores allies
  Step();
  EXPECT_EQ(line.crossings, 1);
  EXPECT_EQ(line.deathEffects.size(), 3u);
  EXPECT_EQ(gc.GetUnitCount(1), 0);
  EXPECT_NE(gc.GetUnit(ally), nullptr);
  Step();
  EXPECT_EQ(line.crossings, 1);
}

TEST_F(TickTest, AKilledUnitCrossingTheLineRaisesNothing) {
  FakePlayerLine line;
  line.rect = std::make_unique<FakeRect>(-5, -1, 5, 1, false, true);
  gc.RegisterPlayerLine(0, line);
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 100, .damage = 10, .attackRadius = 2.0f});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 5, .damage = 1});
  Spawn(0, {0, 0, -1.5f});                // kills the enemy in the fights of this tick
  const int enemy = Spawn(1, {0, 0, 0});  // standing on the line
  Step();
  EXPECT_EQ(gc.GetUnit(enemy), nullptr);
  EXPECT_EQ(line.crossings, 0);
  EXPECT_TRUE(line.deathEffects.empty());
}

TEST_F(TickTest, TargetingTakesTheNearestAndTheEarlierOnTies) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.detection = 5.0f});
  FakeObstacle t1, t2, t3;
  t1.position = {5, 0, 0};   // exactly at the detection radius
  t2.position = {-5, 0, 0};  // same distance, registered later
  t3.position = {0, 0, 6};   // out of range
  for (FakeObstacle* o : {&t1, &t2, &t3})
    o->circle = std::make_unique<FakeCircle>(Vector2{99, 99}, 0.1f);
  const int id1 = gc.RegisterObstacle(0, t1, true, 0, true, true);
  gc.RegisterObstacle(0, t2, true, 0, true, true);
  gc.RegisterObstacle(0, t3, true, 0, true, true);
  const int a = Spawn(0, {0, 0, 0});
  const int enemy = Spawn(1, {40, 0, 40});
  Step();
  EXPECT_EQ(U(a).Movement->TargetEntityId, id1);
  EXPECT_EQ(U(a).Movement->Direction, (Vector3{1, 0, 0}));
  EXPECT_EQ(U(enemy).Movement->TargetEntityId, -1);  // enemies do not target
  // A nearer target does not take over a unit that has one.
  Place(a, {0, 0, 5.5f});
  Step();
  EXPECT_EQ(U(a).Movement->TargetEntityId, id1);
  // A moved target is followed at the next tick.
  gc.UpdateTargetPosition(id1, {5, 0, 5.5f});
  Step();
  EXPECT_EQ(U(a).Movement->TargetPosition, (Vector3{5, 0, 5.5f}));
  EXPECT_EQ(U(a).Movement->Direction, (Vector3{1, 0, 0}));
}

TEST_F(TickTest, ScaledUnitsFollowTheirLife) {
  bridge.SetKind(0, UnitType::NORMAL,
                 Kind{.life = 10,
                      .attackRadius = 2.0f,
                      .colliderScale = 0.5f,
                      .useScaler = true,
                      .initialScale = 2.0f,
                      .minScale = 1.0f});
  const int id = Spawn(0, {0, 0, 0});
  const float trigger = U(id).TriggerCollisionRadius;
  Life(id).CurrentLife = 5;
  Step();
  ASSERT_NE(gc.GetScaler(id), nullptr);
  EXPECT_FLOAT_EQ(gc.GetScaler(id)->Scale, 1.5f);
  EXPECT_FLOAT_EQ(U(id).AttackRadius, 3.0f);
  EXPECT_FLOAT_EQ(U(id).TriggerCollisionRadius, trigger);
  EXPECT_FLOAT_EQ(Body(id).scale, 1.5f);
  Life(id).CurrentLife = 20;  // above max clamps to full size
  Step();
  EXPECT_FLOAT_EQ(gc.GetScaler(id)->Scale, 2.0f);
}

// A unit's callback clears a whole crowd in the middle of a pass (as a crowd does when it is
// cleared): the pass goes on over what is left without touching the units that are gone, and
// the registries stay consistent.
TEST_F(TickTest, ACallbackThatClearsACrowdInsideAPassIsSafe) {
  struct Case {
    const char* pass;
    int teams[2];       // the two sides that meet
    int callerTeam;     // whose callback runs
    int clearedTeam;    // the crowd it clears
    bool fromModifier;  // OnModifierApplied instead of OnAttacked
  };
  const Case cases[] = {
      {"ally pass, enemies cleared", {0, 1}, 0, 1, false},
      {"ally pass, allies cleared", {0, 1}, 1, 0, false},
      {"ally pass, own crowd cleared", {0, 1}, 0, 0, false},
      {"factions, other faction cleared", {1, 2}, 1, 2, false},
      {"factions, own faction cleared", {1, 2}, 2, 2, false},
      {"modifiers, own crowd cleared", {0, 1}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass);
    gc.Reset();
    for (int team : c.teams) {
      bridge.SetKind(team, UnitType::NORMAL, Kind{.life = 100, .damage = 1, .attackRadius = 5});
    }
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) {
      for (int team : c.teams) ids.push_back(Spawn(team, {0.1f * float(i), 0, 0}));
    }
    for (int id : ids) {
      if (U(id).TeamId != c.callerTeam) continue;
      auto clear = [this, team = c.clearedTeam] { gc.DespawnAllUnits(team); };
      if (c.fromModifier) {
        Body(id).onModifierApplied = clear;
        gc.ApplyModifierToUnit(U(id), std::make_unique<StrengthModifier>(2.0f, 1.0f, 1));
      } else {
        Body(id).onAttacked = clear;
      }
    }
    Step();
    Step();
    EXPECT_EQ(gc.GetUnitCount(c.clearedTeam), 0);
    const int other = c.teams[0] == c.clearedTeam ? c.teams[1] : c.teams[0];
    EXPECT_EQ(gc.Units().Count(), gc.GetUnitCount(other));
    for (int i = 0; i < gc.Units().Count(); ++i) EXPECT_TRUE(gc.Units()[i]->IsSpawned);
  }
}

// The rotating window at the counts where it wraps: with n allies the window starts at 0,
// grows by 50 a tick and goes back to 0 once it reaches or passes n. Per tick: the first
// and one-past-last ally that attacked, and the window start left for the next tick.
TEST(AllyWindowTest, WrapsWhenTheStartReachesTheAllyCount) {
  struct Window {
    int first, end, next;
  };
  struct Case {
    int allies;
    Window ticks[3];
  };
  const Case cases[] = {
      {49, {{0, 49, 0}, {0, 49, 0}, {0, 49, 0}}},
      {50, {{0, 50, 0}, {0, 50, 0}, {0, 50, 0}}},
      {51, {{0, 50, 50}, {50, 51, 0}, {0, 50, 50}}},
      {99, {{0, 50, 50}, {50, 99, 0}, {0, 50, 50}}},
      {100, {{0, 50, 50}, {50, 100, 0}, {0, 50, 50}}},
      {101, {{0, 50, 50}, {50, 100, 100}, {100, 101, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allies);
    // A fresh simulation each: the window start survives a Reset.
    engine::Time time;
    MovementController movement(time);
    GameController gc(movement, time);
    FakeEngineBridge bridge;
    gc.AssignBridge(&bridge);
    bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 1000, .damage = 0});
    bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 1000, .damage = 1, .attackRadius = 100});
    std::vector<int> allies;
    for (int i = 0; i < c.allies; ++i) {
      allies.push_back(gc.SpawnUnit(UnitType::NORMAL, 0, {0, 0, 0}, {0, 0, 1}));
    }
    gc.SpawnUnit(UnitType::NORMAL, 1, {0, 0, 0}, {0, 0, -1});
    for (const Window& w : c.ticks) {
      time.BeginFrame(0.02f);
      gc.Tick();
      // Every ally in the window meets the enemy (only the first blow costs its budget).
      int first = -1, end = -1;
      for (int i = 0; i < c.allies; ++i) {
        FakeUnitBridge& body = bridge.Body(gc, allies[static_cast<std::size_t>(i)]);
        if (body.attacks.empty()) continue;
        if (first < 0) first = i;
        EXPECT_TRUE(end < 0 || end == i) << "the window has a gap before " << i;
        end = i + 1;
        body.attacks.clear();
      }
      EXPECT_EQ(first, w.first);
      EXPECT_EQ(end, w.end);
      EXPECT_EQ(gc.AllyAttackFirstIndex(), w.next);
    }
  }
}

// An ally's life is looked at once, before its fights: brought to 0 by the first enemy it
// still meets the next with what is left of its budget. One despawned by a callback stops.
TEST_F(TickTest, AnAllyDyingMidFightGoesOnUnlessItIsGone) {
  bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 3, .damage = 10, .attackRadius = 2.0f});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 20, .damage = 5, .attackRadius = 2.0f});
  const int ally = Spawn(0, {0, 0, 0});
  const int e1 = Spawn(1, {1, 0, 0});
  bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 20, .damage = 1, .attackRadius = 2.0f});
  const int e2 = Spawn(1, {-1, 0, 0});
  FakeUnitBridge& body = Body(ally);
  gc.ComputeUnitsUnitsAttacks();
  // First fight: the ally takes 5 (3 -> -2) and spends 5 of its 10; e1 takes 10.
  // Second fight, the ally already dead: e2 takes the 5 left, the ally takes 1 and keeps 4.
  EXPECT_EQ(Life(e1).CurrentLife, 10);
  EXPECT_EQ(Life(e2).CurrentLife, 15);
  EXPECT_EQ(Life(ally).CurrentLife, -3);
  EXPECT_EQ(U(ally).DamageToUnits, 4);
  EXPECT_EQ(body.attacks.size(), 2u);
  gc.ComputeEntityDeath();
  EXPECT_EQ(body.dies, 1);

  // The same again, but the first blow makes the ally's body despawn it.
  const int ally2 = Spawn(0, {0, 0, 50});
  const int f1 = Spawn(1, {1, 0, 50});
  const int f2 = Spawn(1, {-1, 0, 50});
  Body(ally2).onAttacked = [this, ally2] { gc.DespawnUnit(ally2); };
  const int f2Life = Life(f2).CurrentLife;
  gc.ComputeUnitsUnitsAttacks();
  EXPECT_EQ(gc.GetUnit(ally2), nullptr);
  EXPECT_LT(Life(f1).CurrentLife, 20);
  EXPECT_EQ(Life(f2).CurrentLife, f2Life);  // never met
}

// The factions' running radius counts far units too: a long-reach unit of faction 2 at the
// head of the lookup lets every later faction-1 unit meet faction-2 units up to 6 away,
// with the grid on or off. Fillers far apart lift the count over the grid's threshold.
TEST(FactionFightTest, AFarLongReachUnitWidensEveryLaterFight) {
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "grid" : "plain");
    engine::Time time;
    MovementController movement(time);
    GameController gc(movement, time);
    FakeEngineBridge bridge;
    gc.AssignBridge(&bridge);
    gc.SetSpatialIndexEnabled(grid);
    auto spawn = [&](int team, Vector3 p) {
      const int id = gc.SpawnUnit(UnitType::NORMAL, team, p, {0, 0, 1});
      gc.GetUnit(id)->Position = p;
      return id;
    };
    bridge.SetKind(2, UnitType::NORMAL, Kind{.life = 10, .damage = 1, .attackRadius = 6.0f});
    spawn(2, {100, 0, 0});  // meets nobody itself
    bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 10, .damage = 2, .attackRadius = 0.5f});
    bridge.SetKind(2, UnitType::NORMAL, Kind{.life = 10, .damage = 3, .attackRadius = 0.5f});
    const int x = spawn(1, {0, 0, 0});
    const int y = spawn(2, {4, 0, 0});
    for (int i = 0; i < GameController::kFactionGridMinUnits; ++i) {
      spawn(1 + i % 2, {20.0f * static_cast<float>(i), 0, i % 2 == 0 ? 50.0f : -50.0f});
    }
    gc.ComputeUnitsUnitsAttacks();
    // x (radius 0.5, raised to 6) meets y 4 away once; y's own pass sees only faction-1
    // radii of 0.5 and meets nobody.
    EXPECT_EQ(gc.GetAttackable(x)->CurrentLife, 7);
    EXPECT_EQ(gc.GetAttackable(y)->CurrentLife, 8);
    int hurt = 0;
    for (int i = 0; i < gc.EnemyUnits().Count(); ++i) {
      hurt += gc.EnemyUnits()[i]->Attackable->CurrentLife < 10 ? 1 : 0;
    }
    EXPECT_EQ(hurt, 2);
  }
}

// A long-reach unit that dies stops widening the fights after it, however it died: in its
// own turn, hit by the unit it met, or by a callback of another blow in the middle of a
// unit's turn. Numbers with the grid on and off: X2 / X (radius 0.5) never reaches Y 4 away.
TEST(FactionFightTest, ADeadLongReachUnitNoLongerWidensLaterFights) {
  struct Unit {
    const char* name;
    int team;
    Kind kind;
    Vector3 position;
  };
  const Kind longReach{.life = 1, .damage = 0, .attackRadius = 6.0f};
  const Kind hitter{.life = 10, .damage = 5, .attackRadius = 0.5f};
  const Kind plain{.life = 10, .damage = 1, .attackRadius = 0.5f};
  struct Case {
    const char* how;
    std::vector<Unit> units;  // in lookup order
    bool callbackKillsG;      // Y1's first blow kills G on the side
    std::map<std::string, std::int32_t> lives;
  };
  const std::vector<Case> cases = {
      {"in its own turn",
       {{"G", 2, longReach, {100, 0, 0}},
        {"X1", 1, hitter, {100.3f, 0, 0}},
        {"X2", 1, plain, {0, 0, 0}},
        {"Y", 2, plain, {4, 0, 0}}},
       false,
       {{"G", -4}, {"X1", 10}, {"X2", 10}, {"Y", 10}}},
      {"hit by the unit it met",
       {{"X1", 1, hitter, {100.3f, 0, 0}},
        {"G", 2, longReach, {100, 0, 0}},
        {"X2", 1, plain, {0, 0, 0}},
        {"Y", 2, plain, {4, 0, 0}}},
       false,
       {{"G", -4}, {"X1", 10}, {"X2", 10}, {"Y", 10}}},
      {"by a callback",
       {{"X", 1, plain, {0, 0, 0}},
        {"Y1", 2, plain, {0.3f, 0, 0}},
        {"G", 2, longReach, {100, 0, 0}},
        {"Y", 2, plain, {4, 0, 0}}},
       true,
       {{"G", -99}, {"X", 8}, {"Y1", 8}, {"Y", 10}}},
  };
  for (const Case& c : cases) {
    for (const bool grid : {true, false}) {
      SCOPED_TRACE(std::string(c.how) + (grid ? ", grid" : ", plain"));
      engine::Time time;
      MovementController movement(time);
      GameController gc(movement, time);
      FakeEngineBridge bridge;
      gc.AssignBridge(&bridge);
      gc.SetSpatialIndexEnabled(grid);
      std::map<std::string, int> ids;
      auto spawn = [&](int team, const Kind& kind, Vector3 p) {
        bridge.SetKind(team, UnitType::NORMAL, kind);
        const int id = gc.SpawnUnit(UnitType::NORMAL, team, p, {0, 0, 1});
        gc.GetUnit(id)->Position = p;
        return id;
      };
      for (const Unit& u : c.units) ids[u.name] = spawn(u.team, u.kind, u.position);
      for (int i = 0; i < GameController::kFactionGridMinUnits; ++i) {
        spawn(1 + i % 2, plain, {20.0f * static_cast<float>(i), 0, i % 2 == 0 ? 50.0f : -50.0f});
      }
      if (c.callbackKillsG) {
        bridge.Body(gc, ids["Y1"]).onAttacked = [&gc, g = ids["G"]] {
          auto a = gc.GetAttackable(g);
          if (a->CurrentLife > 0) gc.InflictDamage(*a, 100, DamageSource::Mob, DamageType::Normal);
        };
      }
      gc.ComputeUnitsUnitsAttacks();
      for (const auto& [name, life] : c.lives) {
        EXPECT_EQ(gc.GetAttackable(ids[name])->CurrentLife, life) << name;
      }
    }
  }
}

}  // namespace
}  // namespace battle::test_support
