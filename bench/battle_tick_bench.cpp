// Cost of one simulation tick in a battle: two blocks of units walk into each other across
// a field of triggers and fight; the dead are replaced at the back of their block, and a
// unit that walked through the whole enemy block is sent back behind its own, so the crowd
// keeps its size and the front keeps moving. Positions advance by velocity after each tick,
// as the physics would move them (without collisions). Only Tick() is timed.
//
// BM_Tick/allies/enemies/triggers: allies against enemies.
// BM_TickLane/lane: 1,500 allies against 300 enemies over the field of 10 triggers, with
//   (lane = 1) or without (lane = 0) 20 gates across the allies' way and 5 portals that carry
//   each unit they take a few units ahead after 0.2 s, as the level's lane elements do.
// BM_MultiFaction/n/plain: two enemy factions of n units each (the factions' fight pass);
//   plain = 1 turns the grids off, to compare with the loop over every pair.
// Counters, averaged per tick (the simulation's own counts of each tick):
//   fights          pairs of units that fought
//   touches         trigger touches found (gates, pads, pushable faces, the base)
//   deaths          units removed by the tick's death step
//   allocs_per_tick heap allocations inside Tick()

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "battle/core/game_controller.h"
#include "battle/core/unit_data.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "tests/support/alloc_counter.h"

namespace {

using namespace battle;
using test_support::AllocationCounter;

// Sums of the simulation's counts over the measured ticks.
struct Tally {
  long long fights = 0;
  long long touches = 0;
  long long deaths = 0;
};

struct BenchBody : IUnitBridge {
  LifeToken life;
  std::shared_ptr<UnitOpti> unit;
  std::shared_ptr<MovementOpti> movement;
  std::shared_ptr<AttackableOpti> attackable;
  void SetWorldPosition(const Vector3&) override {}
  void SetLayer(int) override {}
  void SetColliderRadius(float) override {}
  void SetComponents(std::shared_ptr<UnitOpti> u, std::shared_ptr<MovementOpti> m,
                     std::shared_ptr<AttackableOpti> a, const UnitData&) override {
    unit = std::move(u);
    movement = std::move(m);
    attackable = std::move(a);
  }
  void SetScale(float) override {}
  void Die() override {
    unit.reset();
    movement.reset();
    attackable.reset();
  }
};

// Crowd units: as much life as damage, so that two that meet mostly both fall.
std::unique_ptr<UnitData> Kind(float radius, float collider, std::int32_t damage) {
  UnitDefinition def;
  def.m_AttackRadiusMultiplier = radius;
  def.m_ColliderScale = collider;
  def.m_DetectionRadius = 12.0f;
  def.m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"", 3.0f, 10.0f, 0.5f}, {});
  UnitParameters p;
  p.Health = damage;
  p.DamageToUnits = damage;
  p.DamageToStructures = 1;
  p.PushPower = 100;
  return std::make_unique<UnitData>(def, p, UnitType::NORMAL);
}

struct BenchBridge : IGameControllerBridge {
  // Bodies live as long as the battle (a despawned unit's body is simply left behind).
  std::vector<std::unique_ptr<BenchBody>> bodies;
  std::unique_ptr<UnitData> ally = Kind(0.9f, 0.45f, 3);
  std::unique_ptr<UnitData> enemy = Kind(0.8f, 0.4f, 2);
  BridgeHandle<IUnitBridge> SpawnUnit(UnitType) override {
    bodies.push_back(std::make_unique<BenchBody>());
    return BridgeHandle<IUnitBridge>(bodies.back().get(), bodies.back()->life);
  }
  const UnitData* GetUnitData(int teamId, UnitType) const override {
    return teamId == 0 ? ally.get() : enemy.get();
  }
  Vector3 EnemyUnitDirection() const override { return {0, 0, -1}; }
};

struct Line : IGeoLineTrigger {
  LineColliderData data;
  const LineColliderData& Data() const override { return data; }
  bool CanInteractWithAlly() const override { return true; }
  bool CanInteractWithEnemy() const override { return true; }
};
struct Rect : IGeoRectangleTrigger {
  RectangleColliderData data;
  const RectangleColliderData& Data() const override { return data; }
  bool CanInteractWithAlly() const override { return true; }
  bool CanInteractWithEnemy() const override { return true; }
};
struct Circle : IGeoCircleTrigger {
  CircleColliderData data;
  const CircleColliderData& Data() const override { return data; }
  bool CanInteractWithAlly() const override { return true; }
  bool CanInteractWithEnemy() const override { return true; }
};
struct Gate : IGateBridge {
  std::unique_ptr<Line> line;
  const IGeoLineTrigger* LineTrigger() const override { return line.get(); }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return nullptr; }
  void OnUnitTouch(const UnitDuplicateParameters&) override {}
  void CancelSpawning(int) override {}
};
// A gate as the simulation sees it: every request a crossing unit makes is counted.
struct CountingGate : IGateBridge {
  std::unique_ptr<Line> line;
  long long requests = 0;
  const IGeoLineTrigger* LineTrigger() const override { return line.get(); }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return nullptr; }
  void OnUnitTouch(const UnitDuplicateParameters&) override { ++requests; }
  void CancelSpawning(int) override {}
};
// A portal: units are kept by entity id and carried to the exit once their delay is over; the
// list is compacted once a step, as the level's portal does.
struct BenchPortal : IUnitTouchListener {
  std::unique_ptr<Circle> circle;
  GameController* gc = nullptr;
  Vector3 exit;
  struct Warp {
    int id;
    int tick;
  };
  std::vector<Warp> warping;
  long long hops = 0;
  void OnUnitTouch(UnitOpti& u) override { warping.push_back({u.EntityId, now}); }
  const IGeoTriggerBridge* Trigger() const override { return circle.get(); }
  void Step(int tick) {
    now = tick;
    for (Warp& w : warping) {
      if (tick - w.tick < 12) continue;
      if (auto u = gc->GetUnit(w.id)) {
        u->Position = exit;
        u->Movement->Position = exit;
        ++hops;
      }
      w.id = 0;
    }
    std::erase_if(warping, [](const Warp& w) { return w.id == 0; });
  }
  int now = 0;
};
struct Pad : IUnitTouchListener {
  std::unique_ptr<IGeoTriggerBridge> trigger;
  void OnUnitTouch(UnitOpti&) override {}
  const IGeoTriggerBridge* Trigger() const override { return trigger.get(); }
};
struct Pushable : IPushableBridge {
  std::unique_ptr<Rect> ally, enemy;
  const IGeoRectangleTrigger* AllyTrigger() const override { return ally.get(); }
  const IGeoRectangleTrigger* EnemyTrigger() const override { return enemy.get(); }
  void SetUnitsPower(std::int32_t, std::int32_t) override {}
};
struct Base : IOpponentBridge {
  std::unique_ptr<Rect> rect;
  Vector3 Position() const override { return {0, 0, 200}; }
  std::int32_t GetMaxLife() const override { return 100; }
  std::int32_t CurrentLife() const override { return 1000000; }
  bool CanBeDamaged() const override { return true; }
  bool IsDeathProtected() const override { return true; }
  const IGeoLineTrigger* LineTrigger() const override { return nullptr; }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return rect.get(); }
  void TakeDamageFromGameController(std::int32_t) override {}
  void Die() override {}
};

constexpr int kWidth = 40;  // units per row of a block, one apart
constexpr float kDt = 1.0f / 60.0f;

// One battle: the front team's block stands below z = 0 and walks up (+z), the back team's
// block above and walks down.
struct Battle {
  struct Side {
    int team = 0;
    int size = 0;
    float dir = 1.0f;   // walking direction along z
    float rear = 0.0f;  // where its replacements enter
    int nextColumn = 0;
  };

  Tally tally;
  engine::Time time;
  MovementController movement{time};
  GameController gc{movement, time};
  BenchBridge bridge;
  std::vector<std::unique_ptr<Gate>> gates;
  std::vector<std::unique_ptr<Pad>> pads;
  std::vector<std::unique_ptr<Pushable>> pushables;
  Base base;
  Side sides[2];
  std::vector<std::unique_ptr<CountingGate>> laneGates;
  std::vector<std::unique_ptr<BenchPortal>> portals;
  // Run after every tick, untimed (the lane elements' frame work).
  std::function<void(int)> afterTick;

  Battle(int upTeam, int upCount, int downTeam, int downCount) {
    engine::log::SetConsoleEnabled(false);
    gc.AssignBridge(&bridge);
    sides[0] = {upTeam, upCount, 1.0f, -0.5f - static_cast<float>(Rows(upCount)), 0};
    sides[1] = {downTeam, downCount, -1.0f, 0.5f + static_cast<float>(Rows(downCount)), 0};
  }
  static int Rows(int count) { return (count + kWidth - 1) / kWidth; }

  void Place(int id, Vector3 p) {
    auto u = gc.GetUnit(id);
    u->Position = p;
    u->Movement->Position = p;
  }
  void Spawn(const Side& side, Vector3 p) {
    const int id = gc.SpawnUnit(UnitType::NORMAL, side.team, p, {0, 0, side.dir});
    Place(id, p);
    // Every enemy takes the bridge's one enemy direction; a second faction faces the first.
    gc.GetUnit(id)->Movement->DefaultDirection = {0, 0, side.dir};
  }
  void Blocks() {
    for (const Side& side : sides) {
      for (int i = 0; i < side.size; ++i) {
        const float row = 0.5f + static_cast<float>(i / kWidth);
        Spawn(side, {-20.0f + static_cast<float>(i % kWidth), 0.0f, -side.dir * row});
      }
    }
  }
  // Triggers spread over the field: a quarter of them cross the blocks.
  void Triggers(int count) {
    base.rect = std::make_unique<Rect>();
    base.rect->data = RectangleColliderData({5, 202}, {5, 198}, {-5, 198}, {-5, 202});
    gc.RegisterOpponent(0, 1, base);
    for (int i = 1; i < count; ++i) {
      const float z = -60.0f + 120.0f * static_cast<float>(i) / static_cast<float>(count);
      const float x = -30.0f + static_cast<float>((i * 7) % 60);
      switch (i % 4) {
        case 0: {
          auto& g = gates.emplace_back(std::make_unique<Gate>());
          g->line = std::make_unique<Line>();
          g->line->data.Refresh({x - 3, z}, {x + 3, z});
          gc.RegisterGate(0, *g);
          break;
        }
        case 1: {
          auto& p = pads.emplace_back(std::make_unique<Pad>());
          auto c = std::make_unique<Circle>();
          c->data.Refresh({x, z}, 1.5f);
          p->trigger = std::move(c);
          gc.RegisterUnitTouchListener(0, *p);
          break;
        }
        case 2: {
          auto& p = pads.emplace_back(std::make_unique<Pad>());
          auto r = std::make_unique<Rect>();
          r->data.Refresh(Vector3{x, 0, z}, Vector3{0.6f, 0, 0.8f}, Vector3{0.8f, 0, -0.6f},
                          Vector2{4, 2});
          p->trigger = std::move(r);
          gc.RegisterUnitTouchListener(0, *p);
          break;
        }
        default: {
          auto& p = pushables.emplace_back(std::make_unique<Pushable>());
          p->ally = std::make_unique<Rect>();
          p->enemy = std::make_unique<Rect>();
          p->ally->data =
              RectangleColliderData({x + 2, z}, {x + 2, z - 1}, {x - 2, z - 1}, {x - 2, z});
          p->enemy->data =
              RectangleColliderData({x + 2, z + 1}, {x + 2, z}, {x - 2, z}, {x - 2, z + 1});
          int a = 0, e = 0;
          gc.RegisterPushable(0, a, e, *p);
          break;
        }
      }
    }
  }

  // 20 gates in rows across the allies' way and 5 portals between them.
  void LaneElements() {
    for (int i = 0; i < 20; ++i) {
      const float x = -18.0f + static_cast<float>(i % 5) * 9.0f;
      const float z = 4.0f + static_cast<float>(i / 5) * 8.0f;
      auto& g = laneGates.emplace_back(std::make_unique<CountingGate>());
      g->line = std::make_unique<Line>();
      g->line->data.Refresh({x - 2, z}, {x + 2, z});
      gc.RegisterGate(0, *g);
    }
    for (int i = 0; i < 5; ++i) {
      auto& p = portals.emplace_back(std::make_unique<BenchPortal>());
      p->gc = &gc;
      p->circle = std::make_unique<Circle>();
      const float x = -16.0f + static_cast<float>(i) * 8.0f;
      p->circle->data.Refresh({x, 8.0f}, 1.0f);
      p->exit = {x + 3.0f, 0.0f, 14.0f};
      gc.RegisterUnitTouchListener(0, *p);
    }
    afterTick = [this](int tick) {
      for (auto& p : portals) p->Step(tick);
    };
  }

  // The tick alone, timed and with its allocations counted.
  double Tick() {
    time.BeginFrame(kDt);
    AllocationCounter::Resume();
    const auto start = std::chrono::steady_clock::now();
    gc.Tick();
    const auto end = std::chrono::steady_clock::now();
    AllocationCounter::Stop();
    tally.fights += gc.LastTickCounts().fights;
    tally.touches += gc.LastTickCounts().touches;
    tally.deaths += gc.LastTickCounts().deaths;
    return std::chrono::duration<double>(end - start).count();
  }

  // What the physics and the crowds would do between ticks: move everyone, send back who
  // walked through the other block, bring in replacements.
  void Advance() {
    for (int i = 0; i < gc.Units().Count(); ++i) {
      UnitOpti& u = *gc.Units()[i];
      const Vector3 p = u.Position + u.Movement->Velocity() * kDt;
      u.Position = p;
      u.Movement->Position = p;
    }
    for (int i = gc.Units().Count() - 1; i >= 0; --i) {
      UnitOpti& u = *gc.Units()[i];
      const Side& own = u.TeamId == sides[0].team ? sides[0] : sides[1];
      const Side& other = &own == &sides[0] ? sides[1] : sides[0];
      if ((u.Position.z - other.rear) * own.dir > 1.0f) gc.DespawnUnit(u.EntityId);
    }
    for (Side& side : sides) {
      for (int n = gc.GetUnitCount(side.team); n < side.size; ++n) {
        const float x = -20.0f + static_cast<float>(side.nextColumn);
        side.nextColumn = (side.nextColumn + 1) % kWidth;
        Spawn(side, {x, 0.0f, side.rear});
      }
    }
  }

  void Run(benchmark::State& state, int warmup) {
    int tickIndex = 0;
    for (int i = 0; i < warmup; ++i) {
      Tick();
      if (afterTick) afterTick(++tickIndex);
      Advance();
    }
    tally = Tally{};
    AllocationCounter::Start();
    AllocationCounter::Stop();
    long long ticks = 0;
    for (auto _ : state) {
      state.SetIterationTime(Tick());
      if (afterTick) afterTick(++tickIndex);
      Advance();
      ++ticks;
    }
    const double perTick = ticks > 0 ? 1.0 / static_cast<double>(ticks) : 0.0;
    state.counters["fights"] = static_cast<double>(tally.fights) * perTick;
    state.counters["touches"] = static_cast<double>(tally.touches) * perTick;
    state.counters["deaths"] = static_cast<double>(tally.deaths) * perTick;
    state.counters["allocs_per_tick"] = static_cast<double>(AllocationCounter::Count()) * perTick;
    state.counters["units"] = static_cast<double>(gc.Units().Count());
  }
};

void BM_Tick(benchmark::State& state) {
  Battle battle(0, static_cast<int>(state.range(0)), 1, static_cast<int>(state.range(1)));
  battle.Triggers(static_cast<int>(state.range(2)));
  battle.Blocks();
  battle.Run(state, 300);  // warm-up: the fronts have met, buffers and memories are filled
}
BENCHMARK(BM_Tick)
    ->ArgsProduct({{50, 200, 500, 1000, 1500}, {50, 300}, {10, 50}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_TickLane(benchmark::State& state) {
  Battle battle(0, 1500, 1, 300);
  battle.Triggers(10);
  if (state.range(0) != 0) battle.LaneElements();
  battle.Blocks();
  battle.Run(state, 300);
  long long requests = 0, hops = 0;
  for (const auto& g : battle.laneGates) requests += g->requests;
  for (const auto& p : battle.portals) hops += p->hops;
  state.counters["gate_requests"] = static_cast<double>(requests);
  state.counters["portal_hops"] = static_cast<double>(hops);
}
BENCHMARK(BM_TickLane)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MultiFaction(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Battle battle(1, n, 2, n);
  battle.gc.SetSpatialIndexEnabled(state.range(1) == 0);
  battle.Blocks();
  battle.Run(state, 120);
}
BENCHMARK(BM_MultiFaction)
    ->Args({100, 0})
    ->Args({250, 0})
    ->Args({500, 0})
    ->Args({750, 0})
    ->Args({750, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
