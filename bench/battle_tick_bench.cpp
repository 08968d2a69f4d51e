// Cost of one simulation tick: two facing blocks of units with triggers around them, and
// two enemy factions fighting each other (the one quadratic pass).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/core/game_controller.h"
#include "battle/core/unit_data.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace {

using namespace battle;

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
  void Die() override {}
};

std::unique_ptr<UnitData> Kind(float radius, float collider, std::int32_t damage) {
  UnitDefinition def;
  def.m_AttackRadiusMultiplier = radius;
  def.m_ColliderScale = collider;
  def.m_DetectionRadius = 12.0f;
  def.m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"", 3.0f, 10.0f, 0.5f}, {});
  UnitParameters p;
  p.Health = 1000000000;  // the blocks stay whole, so every tick costs the same
  p.DamageToUnits = damage;
  p.DamageToStructures = 1;
  p.PushPower = 100;
  return std::make_unique<UnitData>(def, p, UnitType::NORMAL);
}

struct BenchBridge : IGameControllerBridge {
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

// One battle: blocks 40 wide, allies below z = 0 facing enemies above.
struct Battle {
  engine::Time time;
  MovementController movement{time};
  GameController gc{movement, time};
  BenchBridge bridge;
  std::vector<std::unique_ptr<Gate>> gates;
  std::vector<std::unique_ptr<Pad>> pads;
  std::vector<std::unique_ptr<Pushable>> pushables;
  Base base;

  void Place(int id, Vector3 p) {
    auto u = gc.GetUnit(id);
    u->Position = p;
    u->Movement->Position = p;
  }
  void Block(int team, int count, float zStart, float zStep) {
    constexpr int kWidth = 40;
    for (int i = 0; i < count; ++i) {
      const Vector3 p{-20.0f + static_cast<float>(i % kWidth), 0.0f,
                      zStart + zStep * static_cast<float>(i / kWidth)};
      Place(gc.SpawnUnit(UnitType::NORMAL, team, p, {0, 0, 1}), p);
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
  void Tick() {
    time.BeginFrame(1.0f / 60.0f);
    gc.Tick();
  }
};

void BM_Tick(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  Battle battle;
  battle.gc.AssignBridge(&battle.bridge);
  battle.Triggers(static_cast<int>(state.range(2)));
  battle.Block(0, static_cast<int>(state.range(0)), -0.5f, -1.0f);
  battle.Block(1, static_cast<int>(state.range(1)), 0.5f, 1.0f);
  for (int i = 0; i < 60; ++i) battle.Tick();  // warm-up: buffers and touch memories filled
  for (auto _ : state) battle.Tick();
  state.counters["units"] = static_cast<double>(battle.gc.Units().Count());
}
BENCHMARK(BM_Tick)
    ->ArgsProduct({{50, 200, 500, 1000, 1500}, {50, 300}, {10, 50}})
    ->Unit(benchmark::kMicrosecond);

void BM_MultiFaction(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  Battle battle;
  battle.gc.AssignBridge(&battle.bridge);
  const int n = static_cast<int>(state.range(0));
  battle.Block(1, n, -0.5f, -1.0f);
  battle.Block(2, n, 0.5f, 1.0f);
  for (int i = 0; i < 10; ++i) battle.Tick();
  for (auto _ : state) battle.Tick();
  state.counters["units"] = static_cast<double>(battle.gc.Units().Count());
}
BENCHMARK(BM_MultiFaction)->Arg(100)->Arg(250)->Arg(500)->Arg(750)->Unit(benchmark::kMicrosecond);

}  // namespace
