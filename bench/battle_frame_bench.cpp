// One full headless battle frame: 60 Hz frames over 50 Hz physics (a frame runs zero or one
// physics step), the engine bridge copying positions in, one simulation tick, velocities out
// and the sprite choice of every unit.
//
// BM_Frame/allies/enemies: allies walk up a 12-wide lane between two walls, pressing into each
// other; the enemies walk ahead of them at the same speed, so both crowds stay whole and every
// frame does the same work. Counters, over the measured frames (after a warm-up):
//   median_ms, p99_ms   frame time
//   allocs_per_frame    heap allocations per frame (operator new, counted only while measuring)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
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

namespace {
// Counting switch of the replaced operator new below: on only while a benchmark measures.
bool g_CountAllocations = false;
long long g_Allocations = 0;
}  // namespace

// The replacements pair malloc with free; the compiler cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (g_CountAllocations) ++g_Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (g_CountAllocations) ++g_Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace battle;

constexpr float kFrameDt = 1.0f / 60.0f;
constexpr float kFixedDt = 1.0f / 50.0f;
constexpr float kRadius = 0.3f;
constexpr float kHalfLane = 6.0f;
constexpr int kWarmupFrames = 120;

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
  engine::EventToken step = 0;

  Battle(int allies, int enemies) {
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
    MobParameters p(visual, 1, 100, 10, 10, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1);
    bridge->ApplyMobParameters({p, p});
    bridge->Init();
    bridge->SetEnemyUnitDirection({0.0f, 0.0f, 1.0f});

    auto& allyCrowd = loop->Scenes().CreateGameObject("Allies").AddComponent<CrowdController>(
        *bridge, controller, 0, 0.2f);
    auto& enemyCrowd = loop->Scenes().CreateGameObject("Enemies").AddComponent<CrowdController>(
        *bridge, controller, 1, 0.2f);
    allyCrowd.OnGamePhaseChanged(level::GamePhase::GAME);
    enemyCrowd.OnGamePhaseChanged(level::GamePhase::GAME);
    const int perRow = 18;
    for (int i = 0; i < allies; ++i) {
      const float x = -kHalfLane + 0.5f + 0.62f * static_cast<float>(i % perRow);
      const float z = 0.62f * static_cast<float>(i / perRow);
      allyCrowd.AddUnit({x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, UnitType::NORMAL);
    }
    for (int i = 0; i < enemies; ++i) {
      const float x = -kHalfLane + 0.5f + 0.62f * static_cast<float>(i % perRow);
      const float z = 150.0f + 0.62f * static_cast<float>(i / perRow);
      enemyCrowd.AddUnit({x, 0.0f, z}, {0.0f, 0.0f, -1.0f}, UnitType::NORMAL);
    }
  }
  ~Battle() {
    loop->OnFixedStep.Remove(step);
    loop.reset();  // scene objects go before the simulation and the world they use
  }
};

void BM_Frame(benchmark::State& state) {
  engine::log::SetConsoleEnabled(false);
  const int allies = static_cast<int>(state.range(0));
  const int enemies = static_cast<int>(state.range(1));
  Battle battle(allies, enemies);
  for (int i = 0; i < kWarmupFrames; ++i) battle.loop->Frame(kFrameDt);

  std::vector<double> frameMs;
  frameMs.reserve(1 << 16);
  g_Allocations = 0;
  long long frames = 0;
  for (auto _ : state) {
    g_CountAllocations = true;
    const auto start = std::chrono::steady_clock::now();
    battle.loop->Frame(kFrameDt);
    const auto end = std::chrono::steady_clock::now();
    g_CountAllocations = false;
    if (frameMs.size() < frameMs.capacity()) {
      frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    ++frames;
  }
  g_CountAllocations = false;

  std::sort(frameMs.begin(), frameMs.end());
  auto percentile = [&frameMs](double q) {
    if (frameMs.empty()) return 0.0;
    const std::size_t i = std::min(
        frameMs.size() - 1, static_cast<std::size_t>(q * static_cast<double>(frameMs.size())));
    return frameMs[i];
  };
  state.counters["median_ms"] = percentile(0.5);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(g_Allocations) / static_cast<double>(frames) : 0.0;
  state.counters["units"] = static_cast<double>(battle.controller.Units().Count());
  state.counters["mob_bodies"] = static_cast<double>(battle.bridge->Mobs().size());
}

BENCHMARK(BM_Frame)->Args({1500, 300})->Unit(benchmark::kMillisecond);

}  // namespace
