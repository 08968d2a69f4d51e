// A whole battle run twice gives the same result, and the touch grid gives the same result
// as the plain loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "battle_test_support.h"

namespace battle::test_support {
namespace {

// Two facing crowds, reinforcements, bases, gates, walls, a guide, a pushable and the
// defence line. Positions move with the velocities as the engine's physics would (without
// collisions); gate copies are made after the tick, as a gate does.
class Scenario {
 public:
  // Two scenarios built with different spatialIndex values differ in nothing else, so a difference
  // in their hashes comes from the way touches are found.
  explicit Scenario(bool spatialIndex) : movement(time), gc(movement, time) {
    gc.AssignBridge(&bridge);
    gc.SetSpatialIndexEnabled(spatialIndex);
    // The curve takes the elapsed share of the boost: halfway through, 1 - 0.5 * 0.5 leaves 0.75
    // of the strength, and at the end nothing is left.
    movement.SetBoostDepleteCurve([](float t) { return 1.0f - t * t; });
    bridge.SetKind(0, UnitType::NORMAL,
                   Kind{.life = 6,
                        .damage = 3,
                        .structureDamage = 40,
                        .pushPower = 100,
                        .attackRadius = 0.9f,
                        .colliderScale = 0.45f,
                        .detection = 25.0f,
                        .speed = 3.0f});
    bridge.SetKind(0, UnitType::GIANT,
                   Kind{.life = 30,
                        .damage = 8,
                        .structureDamage = 200,
                        .pushPower = 500,
                        .attackRadius = 1.0f,
                        .colliderScale = 0.8f,
                        .speed = 2.0f,
                        .useScaler = true,
                        .initialScale = 2.0f,
                        .minScale = 1.0f});
    bridge.SetKind(1, UnitType::NORMAL,
                   Kind{.life = 5,
                        .damage = 2,
                        .structureDamage = 10,
                        .pushPower = 100,
                        .attackRadius = 0.8f,
                        .colliderScale = 0.4f,
                        .speed = 2.5f});
    bridge.SetKind(
        1, UnitType::GIANT,
        Kind{.life = 40, .damage = 6, .attackRadius = 1.2f, .colliderScale = 0.9f, .speed = 1.5f});

    for (int i = 0; i < 2; ++i) {
      // Each fake lives on the heap, so the reference given to gc stays good when the vector grows
      // and moves its pointers.
      auto& base = bases.emplace_back(std::make_unique<FakeOpponent>());
      base->position = {i == 0 ? -6.0f : 6.0f, 0, 42};
      base->life = 3000;
      base->rect = std::make_unique<FakeRect>(base->position.x - 3, 40, base->position.x + 3, 44);
      gc.RegisterOpponent(0, 1, *base);
    }
    for (int i = 0; i < 3; ++i) {
      auto& gate = gates.emplace_back(std::make_unique<FakeGate>());
      // The three lines run from x = -10 to -4, -3 to 3 and 4 to 10, leaving gaps one unit wide
      // where a unit can pass between gates.
      gate->line = std::make_unique<FakeLine>(Vector2{-10.0f + 7 * i, 15},
                                              Vector2{-4.0f + 7 * i, 15}, true, false);
      gc.RegisterGate(0, *gate);
    }
    for (int i = 0; i < 4; ++i) {
      auto& wall = walls.emplace_back(std::make_unique<FakeObstacle>());
      wall->position = {-12.0f + 8 * i, 0, 24};
      wall->circle = std::make_unique<FakeCircle>(Vector2{wall->position.x, 24}, 1.2f);
      // The walls vary the arguments on purpose: the first gets true and 300, the third false and
      // 300, the second and fourth false and 0.
      gc.RegisterObstacle(0, *wall, i == 0, i % 2 == 0 ? 300 : 0, true, true);
    }
    guide.rect = std::make_unique<FakeRect>(-15, 30, 15, 31, false, true);
    guide.direction = {0.3f, 0, -1};
    gc.RegisterUnitGuide(0, -1, guide);
    pushable.allyFace = std::make_unique<FakeRect>(-4, 34, 4, 35);
    pushable.enemyFace = std::make_unique<FakeRect>(-4, 35, 4, 36);
    int allyFace = 0, enemyFace = 0;
    gc.RegisterPushable(0, allyFace, enemyFace, pushable);
    line.rect = std::make_unique<FakeRect>(-20, -3, 20, -2, false, true);
    gc.RegisterPlayerLine(0, line);
  }

  void SpawnWave(int tick) {
    for (int i = 0; i < 6; ++i) {
      const float x = -10.0f + 4.0f * static_cast<float>(i);
      // The integer division shifts the giant's place from wave to wave: at tick 270 it gives 4,
      // so i = 5 is the giant; at tick 90 it gives 1 and no i below 6 fits.
      const UnitType type = (tick / 60 + i) % 9 == 0 ? UnitType::GIANT : UnitType::NORMAL;
      Place(gc.SpawnUnit(type, 0, {x, 0, 0}, {0, 0, 1}), {x, 0, 0});
      if (i % 2 == 0) {
        const UnitType et = (tick / 60 + i) % 7 == 0 ? UnitType::GIANT : UnitType::NORMAL;
        Place(gc.SpawnUnit(et, 1, {x + 0.5f, 0, 48}, {0, 0, -1}), {x + 0.5f, 0, 48});
      }
    }
    // A second enemy faction coming in from the side now and then.
    if (tick % 300 == 0) {
      // Waves come at multiples of 90, so this condition on 300 holds at multiples of 900 only:
      // ticks 0, 900, 1800 and 2700.
      for (int i = 0; i < 4; ++i) {
        const Vector3 p{18.0f, 0, 40.0f + 2.0f * static_cast<float>(i)};
        Place(gc.SpawnUnit(UnitType::NORMAL, 2, p, {-1, 0, 0}), p);
      }
    }
    // The boosted units are picked by their index in the list, not by id. If two runs kept their
    // allies in a different order, other units would be boosted and the battles would drift apart.
    for (int i = 0; i < gc.AllyUnits().Count(); i += 5) {
      movement.ShootBoost(gc.AllyUnits()[i]->EntityId, {0, 0, 1});
    }
  }

  // An id of 0 means there is no unit to place. The unit and its movement data each hold a
  // position, and both are written so that they agree before the next tick.
  void Place(int id, Vector3 p) {
    if (id == 0) return;
    auto u = gc.GetUnit(id);
    u->Position = p;
    u->Movement->Position = p;
  }

  // The order within a tick is fixed: reinforcements, clock, game rules, gate copies, then
  // movement. The tick member carries on between calls, so eight calls of Run(150) play the same
  // battle as one Run(1200).
  void Run(int ticks) {
    const float dt = 1.0f / 60.0f;
    for (int n = 0; n < ticks; ++n, ++tick) {
      // The last wave comes at tick 2970, which leaves a run of 3600 ticks about ten seconds of
      // game time to fight on without new waves.
      if (tick % 90 == 0 && tick < 3000) SpawnWave(tick);
      time.BeginFrame(dt);
      gc.Tick();
      for (FakeGate* g : {gates[0].get(), gates[1].get(), gates[2].get()}) {
        for (const UnitDuplicateParameters& p : g->touches) {
          UnitDuplicateParameters copy = p;
          // The copy is shifted by 0.3 on both axes so that it doesn't stand exactly on the unit
          // it was made from.
          copy.Position = p.Position + Vector3{0.3f, 0, 0.3f};
          Place(gc.SpawnUnit(copy), copy.Position);
        }
        // Without this, the touches already handled would spawn their copies again on every later
        // tick.
        g->touches.clear();
      }
      for (int i = 0; i < gc.Units().Count(); ++i) {
        UnitOpti& u = *gc.Units()[i];
        // Stands in for the physics step: a unit walking at speed 3 moves 3 / 60 = 0.05 per tick.
        const Vector3 p = u.Position + u.Movement->Velocity() * dt;
        u.Position = p;
        u.Movement->Position = p;
      }
    }
  }

  // Folds the state into one number. Units go in by list order, so the same units in another order
  // give another hash.
  std::uint64_t Hash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(data);
      // Each byte is xored in and the result multiplied modulo 2^64, so the order of the bytes
      // counts. Floats are compared by their bits, with no tolerance: the smallest rounding
      // difference shows.
      for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int i = 0; i < gc.Units().Count(); ++i) {
      const UnitOpti& u = *gc.Units()[i];
      mix(&u.EntityId, sizeof u.EntityId);
      mix(&u.Attackable->CurrentLife, sizeof(std::int32_t));
      mix(&u.Position, sizeof u.Position);
      mix(&u.DamageToUnits, sizeof u.DamageToUnits);
      // A unit may have no collision memory, in which case it adds nothing, just as an empty one
      // would. Otherwise the order of the remembered ids counts too.
      if (const auto* memory = gc.GetCollisionMemory(u.EntityId)) {
        mix(memory->data(), memory->size() * sizeof(int));
      }
    }
    for (const auto& base : bases) {
      for (std::int32_t d : base->damages) mix(&d, sizeof d);
    }
    mix(&pushable.ally, sizeof pushable.ally);
    mix(&line.crossings, sizeof line.crossings);
    // Catches a spawn too many or too few even when the units concerned are gone by the end. It is
    // held in a variable because mix needs an address.
    const int last = gc.LastEntityId();
    mix(&last, sizeof last);
    return h;
  }

  int tick = 0;
  // Members are built in the order of declaration: movement takes time, and gc takes both, so
  // these must stay above gc.
  engine::Time time;
  MovementController movement;
  // Declared before gc so that it is destroyed after gc, which was given its address.
  FakeEngineBridge bridge;
  GameController gc;
  std::vector<std::unique_ptr<FakeOpponent>> bases;
  std::vector<std::unique_ptr<FakeGate>> gates;
  std::vector<std::unique_ptr<FakeObstacle>> walls;
  FakeGuide guide;
  FakePushable pushable;
  FakePlayerLine line;
};

// The second battle is built only after the first has run to its end, so state that outlived the
// first one, such as a static counter, would also show as a difference.
TEST(DeterminismTest, TheSameBattleTwiceGivesTheSameResult) {
  Scenario first(true);
  first.Run(3600);
  Scenario second(true);
  second.Run(3600);
  EXPECT_EQ(first.Hash(), second.Hash());
  // The scenario did exercise the rules it is meant to cover.
  EXPECT_GT(first.gc.LastEntityId(), 300);
  // It is enough that one of the two bases was damaged.
  EXPECT_FALSE(first.bases[0]->damages.empty() && first.bases[1]->damages.empty());
  EXPECT_GT(first.gc.MaxNumberOfConcurrentUnits(), 50);
  EXPECT_GT(first.pushable.calls, 0);
}

TEST(DeterminismTest, TheTouchGridGivesTheSameResultAsThePlainLoops) {
  Scenario grid(true);
  Scenario plain(false);
  // Comparing every 150 ticks and stopping at the first mismatch narrows a difference down to one
  // chunk, instead of only showing it at the end.
  for (int chunk = 0; chunk < 8; ++chunk) {
    grid.Run(150);
    plain.Run(150);
    ASSERT_EQ(grid.Hash(), plain.Hash()) << "after tick " << (chunk + 1) * 150;
  }
  // The waves ask for 134 spawns in these 1200 ticks (14 waves of 9, plus 4 at ticks 0 and 900),
  // so an id above 200 points to gate copies as well.
  EXPECT_GT(grid.gc.LastEntityId(), 200);
}

}  // namespace
}  // namespace battle::test_support

namespace battle::test_support {
namespace {

// Arbitrary shapes (rotated rectangles, skewed quadrilaterals, long lines, circles) and
// scattered units, one circle without bounds: the grid finds exactly the touches of the plain loops, in their order, with
// a cell for each place the shapes cover and, once one shape stands far away, with hashed cells.
TEST(TouchGridTest, FindsTheSameTouchesInTheSameOrder) {
  std::uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    // Unsigned overflow wraps, so the sequence is the same on every platform. The low 8 bits, the
    // least random ones of such a generator, are dropped; the other 24 fit a float exactly and
    // give a fraction below 1.
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  struct Quad : IGeoRectangleTrigger {
    RectangleColliderData data;
    const RectangleColliderData& Data() const override { return data; }
    bool CanInteractWithAlly() const override { return true; }
    bool CanInteractWithEnemy() const override { return true; }
  };
  std::vector<std::unique_ptr<IGeoTriggerBridge>> shapes;
  for (int i = 0; i < 40; ++i) {
    const Vector2 c{next(-40, 40), next(-40, 40)};
    switch (i % 4) {
      case 0:
        shapes.push_back(std::make_unique<FakeLine>(c, c + Vector2{next(-30, 30), next(-3, 3)}));
        break;
      case 1:
        shapes.push_back(std::make_unique<FakeCircle>(c, next(0.1f, 4)));
        break;
      case 2: {
        auto q = std::make_unique<Quad>();
        const float a = next(0, 6.28f);
        const Vector3 f{std::sin(a), 0, std::cos(a)};
        const Vector3 r{std::cos(a), 0, -std::sin(a)};
        // f and r are perpendicular for every angle. With a = 0 they are the z and x axes, and the
        // rectangle is not turned.
        q->data.Refresh(ToVector3xz(c), f, r, {next(0.5f, 8), next(0.5f, 8)});
        shapes.push_back(std::move(q));
        break;
      }
      default: {
        auto q = std::make_unique<Quad>();  // skewed, not a rectangle
        // Three corners are fixed around c and the fourth is drawn. Even at (-2, 2), where
        // opposite sides would be parallel, the corners are not right angles.
        q->data.Refresh(c + Vector2{3, 1}, c + Vector2{2, -2}, c + Vector2{-3, -1},
                        c + Vector2{next(-4, -1), next(1, 4)});
        shapes.push_back(std::move(q));
        break;
      }
    }
  }
  // A shape that reaches everywhere is listed in every cell.
  shapes.push_back(
      std::make_unique<FakeCircle>(Vector2{0, 0}, std::numeric_limits<float>::infinity()));
  // The order matters: the far circle stays in shapes once added, so the turn without it has to
  // come first.
  for (const bool spread : {false, true}) {
    SCOPED_TRACE(spread ? "hashed cells" : "a cell each");
    // Units stay within 50 of the origin on each axis, so this circle touches none of them and
    // only stretches the area the shapes cover.
    if (spread) shapes.push_back(std::make_unique<FakeCircle>(Vector2{90000, 0}, 2.0f));
    std::vector<std::vector<TriggerCollision>> results[2];
    for (int pass = 0; pass < 2; ++pass) {
      engine::Time time;
      MovementController movement(time);
      GameController gc(movement, time);
      FakeEngineBridge bridge;
      // Team 0 has the larger attack radius and team 1 the larger collider scale, so neither
      // team's values can stand for both.
      bridge.SetKind(0, UnitType::NORMAL, Kind{.attackRadius = 1.5f, .colliderScale = 0.6f});
      bridge.SetKind(1, UnitType::NORMAL, Kind{.attackRadius = 0.5f, .colliderScale = 1.1f});
      gc.AssignBridge(&bridge);
      gc.SetSpatialIndexEnabled(pass == 0);
      for (std::size_t i = 0; i < shapes.size(); ++i) {
        const int owner = static_cast<int>(1000 + i);
        // Both arguments vary independently, and all four pairings occur, for example at i = 0, 1,
        // 3 and 5.
        gc.CreateTrigger(owner, shapes[i].get(), i % 3 == 0, i % 5 == 0 ? 7 : 0);
      }
      // Restarting the sequence gives both passes the same 800 positions.
      seed = 777;
      for (int i = 0; i < 800; ++i) {
        const Vector3 p{next(-50, 50), 0, next(-50, 50)};
        const int id = gc.SpawnUnit(UnitType::NORMAL, i % 2, p, {0, 0, 1});
        gc.GetUnit(id)->Position = p;
      }
      gc.ComputeCollisionUnits();
      // The lists are copied out because gc ends with this pass.
      results[pass] = {gc.AttackableTouches(), gc.NonAttackableTouches(), gc.PushableTouches()};
    }
    std::size_t total = 0;
    for (int k = 0; k < 3; ++k) {
      // The sizes must match before the loop below may use one index for both lists.
      ASSERT_EQ(results[0][k].size(), results[1][k].size()) << k;
      total += results[0][k].size();
      for (std::size_t i = 0; i < results[0][k].size(); ++i) {
        EXPECT_EQ(results[0][k][i].UnitEntity, results[1][k][i].UnitEntity);
        EXPECT_EQ(results[0][k][i].OtherEntity, results[1][k][i].OtherEntity);
      }
    }
    EXPECT_GT(total, 100u);
  }
}

}  // namespace
}  // namespace battle::test_support

namespace battle::test_support {
namespace {

// Three enemy factions milling about a small field: radii from 0.3 to 3 that shrink with
// life, reinforcements, deaths, and callbacks that hurt or despawn other units in the
// middle of the pass. The factions' grid gives the same blows, in the same order, as the
// plain loop.
class FactionBattle {
 public:
  FactionBattle(bool grid, int factions) : factions(factions), movement(time), gc(movement, time) {
    gc.AssignBridge(&bridge);
    gc.SetSpatialIndexEnabled(grid);
    bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 12, .damage = 2, .attackRadius = 0.8f});
    // The widest range of radii: 1.0 * 3.0 = 3 at full scale, down to 1.0 * 0.3 = 0.3.
    bridge.SetKind(1, UnitType::GIANT,
                   Kind{.life = 40,
                        .damage = 5,
                        .attackRadius = 1.0f,
                        .useScaler = true,
                        .initialScale = 3.0f,
                        .minScale = 0.3f});
    bridge.SetKind(2, UnitType::NORMAL, Kind{.life = 9, .damage = 3, .attackRadius = 1.1f});
    bridge.SetKind(2, UnitType::GIANT,
                   Kind{.life = 30,
                        .damage = 4,
                        .attackRadius = 1.5f,
                        .useScaler = true,
                        .initialScale = 2.0f,
                        .minScale = 0.5f});
    bridge.SetKind(3, UnitType::NORMAL, Kind{.life = 10, .damage = 2, .attackRadius = 0.6f});
  }

  float Next(float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  }

  void Wave(int count) {
    for (int i = 0; i < count; ++i) {
      const int team = 1 + static_cast<int>(Next(0, static_cast<float>(factions)));
      // Team 3 has no giant kind. The check comes first, so its units skip this draw, which is
      // harmless as both battles skip the same ones.
      const UnitType type = team != 3 && Next(0, 1) < 0.15f ? UnitType::GIANT : UnitType::NORMAL;
      const Vector3 p{Next(-15, 15), 0, Next(-15, 15)};
      // Points towards the centre. The + 1 avoids a division by zero there and makes the vector
      // slightly shorter than 1: from (3, 0, 4) its length is 5 / 6.
      const Vector3 d = Vector3{-p.x, 0, -p.z} * (1.0f / (std::sqrt(p.x * p.x + p.z * p.z) + 1));
      const int id = gc.SpawnUnit(type, team, p, d);
      gc.GetUnit(id)->Position = p;
      gc.GetUnit(id)->Movement->Position = p;
      FakeUnitBridge& body = bridge.Body(gc, id);
      // The unit spawned just before this one, possibly in an earlier wave, is the target of the
      // side effects below. It may be long dead when they run.
      const int other = last;
      last = id;
      const int k = spawned++;
      body.onAttacked = [this, id, other, k, &body] {
        journal.push_back(id);
        journal.push_back(body.attacks.back().first);
        // Now and then a blow that lands elsewhere, or a unit that leaves.
        if (k % 17 == 5) {
          // Applies to the units with k = 5, 22, 39 and so on. The lookup is repeated at each blow
          // because the other unit may have gone since.
          if (auto a = gc.GetAttackable(other)) {
            gc.InflictDamage(*a, 1, DamageSource::Mob, DamageType::Normal);
          }
        } else if (k % 29 == 11 && gc.GetUnit(other)) {
          gc.DespawnUnit(other);
        }
      };
    }
  }

  void Run(int ticks) {
    const float dt = 1.0f / 60.0f;
    for (int n = 0; n < ticks; ++n, ++tick) {
      if (tick % 40 == 0) Wave(tick == 0 ? 240 : 30);
      time.BeginFrame(dt);
      gc.Tick();
      for (int i = 0; i < gc.Units().Count(); ++i) {
        UnitOpti& u = *gc.Units()[i];
        const Vector3 p = u.Position + u.Movement->Velocity() * dt;
        u.Position = p;
        u.Movement->Position = p;
      }
    }
  }

  int factions;
  std::uint32_t seed = 99;
  int tick = 0;
  int last = 0;
  int spawned = 0;
  std::vector<std::int32_t> journal;  // (unit, damage) of every blow, in order
  engine::Time time;
  MovementController movement;
  FakeEngineBridge bridge;
  GameController gc;
};

// Three factions share one grid; two have one each.
TEST(FactionGridTest, GivesTheSameBlowsInTheSameOrderAsThePlainLoop) {
  for (const int factions : {3, 2}) {
    SCOPED_TRACE(factions);
    FactionBattle grid(true, factions);
    FactionBattle plain(false, factions);
    int most = 0;
    for (int chunk = 0; chunk < 12; ++chunk) {
      grid.Run(50);
      plain.Run(50);
      ASSERT_EQ(grid.journal.size(), plain.journal.size()) << "after tick " << grid.tick;
      ASSERT_TRUE(grid.journal == plain.journal) << "after tick " << grid.tick;
      most = std::max(most, grid.gc.EnemyUnits().Count());
    }
    // The pass ran with the grid in use and did fight.
    EXPECT_GT(most, 2 * GameController::kFactionGridMinUnits);
    // Every blow adds two entries, so this asks for more than 2000 blows.
    EXPECT_GT(grid.journal.size(), 4000u);
  }
}

}  // namespace
}  // namespace battle::test_support
