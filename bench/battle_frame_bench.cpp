// One full headless battle frame: 60 Hz frames over 50 Hz physics (a frame runs zero or one
// physics step), the engine bridge copying positions in, one simulation tick, velocities out
// and the sprite choice of every unit.
//
// Allies walk up a 12-wide lane between two walls, pressing into each other.
// BM_FrameMarch/allies/enemies: the enemies walk ahead of the allies at the same speed, so
//   the crowds never meet: the cost of moving, pressing and drawing alone.
// BM_Frame/allies/enemies: the enemies come down the lane and meet the allies: they fight
//   and fall one for one; after every frame the fallen are replaced at the back of their
//   crowd, so the sides keep their size.
// Counters, over the measured frames (after a warm-up); only the frames are timed:
//   median_ms, p99_ms   frame time
//   fights, touches, deaths   per frame, the simulation's own counts of its tick
//   allocs_per_frame    heap allocations per frame (operator new, counted only in frames)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/game_controller_bridge.h"
#include "battle/bridge/unit_visual_definition.h"
#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "tests/support/alloc_counter.h"

namespace {

using namespace battle;
using test_support::AllocationCounter;

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr float kFixedDt = 1.0f / 50.0f;
constexpr float kRadius = 0.3f;
constexpr float kHalfLane = 6.0f;
constexpr int kWarmupFrames = 120;
// A battle takes longer to reach its largest buffers (pairs, contacts, bodies in the pool).
constexpr int kCombatWarmupFrames = 900;
constexpr int kPerRow = 18;
constexpr float kSpacing = 0.62f;

SpriteAnimationClip RunClip() {
  SpriteAnimationClip clip;
  std::vector<Sprite>* sides[] = {&clip.m_Top,  &clip.m_TopRight, &clip.m_Right, &clip.m_DownRight,
                                  &clip.m_Down, &clip.m_DownLeft, &clip.m_Left,  &clip.m_TopLeft};
  for (std::vector<Sprite>* side : sides) {
    for (int i = 0; i < 8; ++i) side->push_back(Sprite{"run" + std::to_string(i)});
  }
  clip.OnLoaded();
  return clip;
}

MobDefinition Definition() {
  MobDefinition d;
  d.m_SpeedConfigs = UnitSpeedConfigurations(UnitSpeedConfig{"default", 4.0f, 10.0f, 0.5f}, {});
  d.m_ColliderScale = kRadius;
  return d;
}

struct Battle {
  engine::physics::PhysicsWorld world;
  std::unique_ptr<engine::FrameLoop> loop = std::make_unique<engine::FrameLoop>();
  MovementController movement{loop->GetTime()};
  GameController controller{movement, loop->GetTime()};
  SpriteClipLibrary clips;
  std::shared_ptr<UnitVisualDefinition> visual = std::make_shared<UnitVisualDefinition>();
  GameControllerBridge* bridge = nullptr;
  CrowdController* crowds[2] = {nullptr, nullptr};
  int sizes[2] = {0, 0};
  int nextColumn[2] = {0, 0};
  bool combat = false;
  engine::EventToken step = 0;

  Battle(int allies, int enemies, bool meet) : sizes{allies, enemies}, combat(meet) {
    loop->GetTime().SetFixedDeltaTime(kFixedDt);
    step = loop->OnFixedStep.Add([this] { world.Step(loop->GetTime().FixedDeltaTime()); });
    // Side walls of the lane.
    for (float side : {-1.0f, 1.0f}) {
      world.CreateBody(
          engine::physics::BodyDef::Box({side * (kHalfLane + 0.25f), 0.0f}, {0.25f, 100000.0f}));
    }
    clips.Add("run", RunClip());
    AnimationClipById entry;
    entry.m_Animation = SpriteClipLink("run", &clips);
    visual->m_Animations.push_back(entry);

    engine::GameObject& go = loop->Scenes().CreateGameObject("GameControllerBridge");
    go.SetActive(false);
    bridge = &go.AddComponent<GameControllerBridge>(controller, world, nullptr);
    for (MobDefinition* d :
         {&bridge->m_AllyNormalUnitDefinition, &bridge->m_AllyGiantUnitDefinition,
          &bridge->m_AllyStrongerUnitDefinition, &bridge->m_EnemyNormalUnitDefinition,
          &bridge->m_EnemyGiantUnitDefinition, &bridge->m_ZombieUnitDefinition}) {
      *d = Definition();
    }
    bridge->m_MaxUnitLimit = 1500;
    go.SetActive(true);
    // In combat as much life as damage: two units that meet both fall.
    MobParameters p(visual, 1, combat ? 10 : 100, 10, 10, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1);
    bridge->ApplyMobParameters({p, p});
    bridge->Init();
    bridge->SetEnemyUnitDirection({0.0f, 0.0f, combat ? -1.0f : 1.0f});

    auto& allyCrowd = loop->Scenes().CreateGameObject("Allies").AddComponent<CrowdController>(
        *bridge, controller, 0, 0.2f);
    auto& enemyCrowd = loop->Scenes().CreateGameObject("Enemies").AddComponent<CrowdController>(
        *bridge, controller, 1, 0.2f);
    allyCrowd.OnGamePhaseChanged(game::GamePhase::GAME);
    enemyCrowd.OnGamePhaseChanged(game::GamePhase::GAME);
    crowds[0] = &allyCrowd;
    crowds[1] = &enemyCrowd;
    for (int i = 0; i < allies; ++i) {
      const float z = kSpacing * static_cast<float>(i / kPerRow);
      allyCrowd.AddUnit({Column(i), 0.0f, z}, {0.0f, 0.0f, 1.0f}, UnitType::NORMAL);
    }
    // Marching: far ahead. In combat: two units' reach ahead of the allies' front.
    const float enemyStart = combat ? kSpacing * static_cast<float>(allies / kPerRow) + 2.0f
                                    : 150.0f;
    for (int i = 0; i < enemies; ++i) {
      const float z = enemyStart + kSpacing * static_cast<float>(i / kPerRow);
      enemyCrowd.AddUnit({Column(i), 0.0f, z}, {0.0f, 0.0f, -1.0f}, UnitType::NORMAL);
    }
  }
  static float Column(int i) {
    return -kHalfLane + 0.5f + kSpacing * static_cast<float>(i % kPerRow);
  }
  // The fallen come back behind the last unit of their crowd.
  void Replace() {
    for (int side = 0; side < 2; ++side) {
      int missing = sizes[side] - crowds[side]->CurrentUnitCount();
      if (missing <= 0) continue;
      const ArrayFastLookup<UnitOpti>& units =
          side == 0 ? controller.AllyUnits() : controller.EnemyUnits();
      float rear = side == 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
      for (int i = 0; i < units.Count(); ++i) {
        rear = side == 0 ? std::min(rear, units[i]->Position.z) : std::max(rear, units[i]->Position.z);
      }
      if (units.Count() == 0) rear = 0.0f;
      const float dir = side == 0 ? 1.0f : -1.0f;
      for (int row = 1; missing > 0; ++row) {
        for (int k = 0; k < kPerRow && missing > 0; ++k, --missing) {
          const float z = rear - dir * kSpacing * static_cast<float>(row);
          crowds[side]->AddUnit({Column(nextColumn[side]++), 0.0f, z}, {0.0f, 0.0f, dir},
                                UnitType::NORMAL);
        }
      }
    }
  }
  ~Battle() {
    loop->OnFixedStep.Remove(step);
    loop.reset();  // scene objects go before the simulation and the world they use
  }
};

void RunFrames(benchmark::State& state, bool combat) {
  engine::log::SetConsoleEnabled(false);
  const int allies = static_cast<int>(state.range(0));
  const int enemies = static_cast<int>(state.range(1));
  Battle battle(allies, enemies, combat);
  for (int i = 0; i < (combat ? kCombatWarmupFrames : kWarmupFrames); ++i) {
    battle.loop->Frame(kFrameDt);
    if (combat) battle.Replace();
  }

  std::vector<double> frameMs;
  frameMs.reserve(1 << 16);
  long long frames = 0, fights = 0, touches = 0, deaths = 0;
  AllocationCounter::Start();
  AllocationCounter::Stop();
  for (auto _ : state) {
    AllocationCounter::Resume();
    const auto start = std::chrono::steady_clock::now();
    battle.loop->Frame(kFrameDt);
    const auto end = std::chrono::steady_clock::now();
    AllocationCounter::Stop();
    const std::chrono::duration<double> elapsed = end - start;
    state.SetIterationTime(elapsed.count());
    if (frameMs.size() < frameMs.capacity()) frameMs.push_back(elapsed.count() * 1000.0);
    const GameController::TickCounts& counts = battle.controller.LastTickCounts();
    fights += counts.fights;
    touches += counts.touches;
    deaths += counts.deaths;
    ++frames;
    if (combat) battle.Replace();
  }

  std::sort(frameMs.begin(), frameMs.end());
  auto percentile = [&frameMs](double q) {
    if (frameMs.empty()) return 0.0;
    const std::size_t i = std::min(
        frameMs.size() - 1, static_cast<std::size_t>(q * static_cast<double>(frameMs.size())));
    return frameMs[i];
  };
  const double perFrame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
  state.counters["median_ms"] = percentile(0.5);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["fights"] = static_cast<double>(fights) * perFrame;
  state.counters["touches"] = static_cast<double>(touches) * perFrame;
  state.counters["deaths"] = static_cast<double>(deaths) * perFrame;
  state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::Count()) * perFrame;
  state.counters["units"] = static_cast<double>(battle.controller.Units().Count());
  state.counters["mob_bodies"] = static_cast<double>(battle.bridge->Mobs().size());
}

void BM_FrameMarch(benchmark::State& state) {
  RunFrames(state, false);
}
void BM_Frame(benchmark::State& state) {
  RunFrames(state, true);
}

BENCHMARK(BM_FrameMarch)->Args({1500, 300})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Args({1500, 300})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
