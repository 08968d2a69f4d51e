// One physics step of a crowd in a lane: our crowd world against Box2D 2.4 on the same scene.
//
// The lane is 12 wide between two side walls; circles have radius 0.3 and walk +z at 4 units/s
// with the velocity set before every step, as the battle's tick sets it. Scenes:
//   flow    the crowd walks down an open lane;
//   pileup  the crowd presses into an end wall (measured after it has piled up);
//   burst   the walking crowd, and every 10 steps 50 of its circles are put on one point
//           just ahead of it.
// Counters: step_ms (time per step) and overlap (largest overlap left after the step, in world
// units, measured the same way for both worlds; overlap_r is the same as a fraction of the radius).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/physics/physics_world.h"

#if defined(VELMORA_HAVE_BOX2D)
#include <box2d/box2d.h>
#endif

namespace {

namespace ph = engine::physics;

constexpr float kRadius = 0.3f;
constexpr float kSpeed = 4.0f;
constexpr float kDt = 0.02f;
constexpr float kHalfLane = 6.0f;
constexpr float kWallHalf = 0.25f;      // half thickness of the side walls
constexpr float kLaneLength = 4000.0f;  // the open lane runs from z = -200 to here
constexpr int kBurstSize = 50;
constexpr int kBurstEvery = 10;
constexpr int kFlowWarmupSteps = 20;

enum class Scene { Flow, Pileup, Burst };

const char* SceneName(Scene s) {
  switch (s) {
    case Scene::Flow:
      return "flow";
    case Scene::Pileup:
      return "pileup";
    case Scene::Burst:
      return "burst";
  }
  return "?";
}

struct Box {
  float cx, cz, hx, hz;  // axis aligned
};

struct Layout {
  std::vector<Box> walls;
  std::vector<ph::Vec2> spawns;
};

// The same scene for both worlds: side walls, an end wall at z = 0 for the pile-up, and the
// circles on a loose grid behind the start line.
Layout MakeLayout(Scene scene, int count) {
  Layout l;
  const float length = kLaneLength + 200.0f;
  const float midZ = (kLaneLength - 200.0f) * 0.5f;
  l.walls.push_back({-kHalfLane - kWallHalf, midZ, kWallHalf, length * 0.5f});
  l.walls.push_back({kHalfLane + kWallHalf, midZ, kWallHalf, length * 0.5f});
  if (scene == Scene::Pileup) l.walls.push_back({0.0f, kWallHalf, kHalfLane, kWallHalf});
  const int columns = 19;
  const float spacing = 0.62f;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const int col = i % columns;
    const float x = (col - (columns - 1) * 0.5f) * spacing + (row % 2 ? 0.05f : -0.05f);
    l.spawns.push_back({x, -0.5f - row * spacing});
  }
  return l;
}

float BoxPenetration(const Box& b, ph::Vec2 p, float r) {
  const float dx = std::abs(p.x - b.cx) - b.hx;
  const float dz = std::abs(p.z - b.cz) - b.hz;
  if (dx <= 0.0f && dz <= 0.0f) return r - std::max(dx, dz);  // centre inside
  const float ox = std::max(dx, 0.0f);
  const float oz = std::max(dz, 0.0f);
  return r - std::sqrt(ox * ox + oz * oz);
}

// Largest overlap between circles (sorted sweep along z) and of circles with walls.
float LargestOverlap(std::vector<ph::Vec2> pos, const std::vector<Box>& walls) {
  float worst = 0.0f;
  for (const ph::Vec2& p : pos) {
    for (const Box& b : walls) worst = std::max(worst, BoxPenetration(b, p, kRadius));
  }
  std::sort(pos.begin(), pos.end(), [](ph::Vec2 a, ph::Vec2 b) { return a.z < b.z; });
  const float reach = 2.0f * kRadius;
  for (std::size_t i = 0; i < pos.size(); ++i) {
    for (std::size_t j = i + 1; j < pos.size() && pos[j].z - pos[i].z < reach; ++j) {
      const ph::Vec2 d = pos[j] - pos[i];
      const float dist = std::sqrt(ph::Dot(d, d));
      worst = std::max(worst, reach - dist);
    }
  }
  return worst;
}

// The circles that a burst puts on one point, as a gate does with its copies: a rotating
// window over the crowd, placed on the lane's middle just ahead of the crowd's front.
template <class SetPos>
void PlaceBurst(int burstIndex, int count, const std::vector<ph::Vec2>& current, SetPos&& setPos) {
  float front = current.front().z;
  for (const ph::Vec2& p : current) front = std::max(front, p.z);
  const ph::Vec2 centre{0.0f, front + 1.0f};
  const int first = (burstIndex * kBurstSize) % count;
  for (int k = 0; k < kBurstSize && k < count; ++k) setPos((first + k) % count, centre);
}

class OurWorld {
 public:
  OurWorld(Scene scene, int count) : m_Layout(MakeLayout(scene, count)) {
    for (const Box& b : m_Layout.walls) {
      m_World.CreateBody(ph::BodyDef::Box({b.cx, b.cz}, {b.hx, b.hz}));
    }
    for (const ph::Vec2& s : m_Layout.spawns) {
      ph::BodyDef d = ph::BodyDef::Circle(s, kRadius);
      m_Units.push_back(m_World.CreateBody(d));
    }
  }
  void Step() {
    for (ph::BodyId id : m_Units) m_World.SetVelocity(id, {0.0f, kSpeed});
    m_World.Step(kDt);
  }
  std::vector<ph::Vec2> Positions() const {
    std::vector<ph::Vec2> out;
    for (ph::BodyId id : m_Units) out.push_back(m_World.GetPosition(id));
    return out;
  }
  void Burst(int burstIndex) {
    const std::vector<ph::Vec2> current = Positions();
    PlaceBurst(burstIndex, static_cast<int>(m_Units.size()), current,
               [&](int i, ph::Vec2 p) { m_World.SetPosition(m_Units[i], p); });
  }
  const std::vector<Box>& Walls() const { return m_Layout.walls; }

 private:
  Layout m_Layout;
  ph::PhysicsWorld m_World;
  std::vector<ph::BodyId> m_Units;
};

#if defined(VELMORA_HAVE_BOX2D)
class Box2DWorld {
 public:
  Box2DWorld(Scene scene, int count)
      : m_Layout(MakeLayout(scene, count)), m_World(std::make_unique<b2World>(b2Vec2(0, 0))) {
    for (const Box& b : m_Layout.walls) {
      b2BodyDef def;
      def.position.Set(b.cx, b.cz);
      b2Body* body = m_World->CreateBody(&def);
      b2PolygonShape shape;
      shape.SetAsBox(b.hx, b.hz);
      body->CreateFixture(&shape, 0.0f);
    }
    for (const ph::Vec2& s : m_Layout.spawns) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(s.x, s.z);
      def.fixedRotation = true;
      b2Body* body = m_World->CreateBody(&def);
      b2CircleShape shape;
      shape.m_radius = kRadius;
      b2FixtureDef fixture;
      fixture.shape = &shape;
      fixture.density = 1.0f;
      fixture.friction = 0.0f;
      body->CreateFixture(&fixture);
      m_Units.push_back(body);
    }
  }
  void Step() {
    for (b2Body* b : m_Units) b->SetLinearVelocity(b2Vec2(0.0f, kSpeed));
    m_World->Step(kDt, 8, 3);
  }
  std::vector<ph::Vec2> Positions() const {
    std::vector<ph::Vec2> out;
    for (b2Body* b : m_Units) out.push_back({b->GetPosition().x, b->GetPosition().y});
    return out;
  }
  void Burst(int burstIndex) {
    const std::vector<ph::Vec2> current = Positions();
    PlaceBurst(burstIndex, static_cast<int>(m_Units.size()), current, [&](int i, ph::Vec2 p) {
      m_Units[i]->SetTransform(b2Vec2(p.x, p.z), 0.0f);
      m_Units[i]->SetAwake(true);
    });
  }
  const std::vector<Box>& Walls() const { return m_Layout.walls; }

 private:
  Layout m_Layout;
  std::unique_ptr<b2World> m_World;
  std::vector<b2Body*> m_Units;
};
#endif

template <class World>
void RunScene(benchmark::State& state, Scene scene, int count) {
  engine::log::SetConsoleEnabled(false);
  World world(scene, count);
  // The pile-up is measured once the crowd has run into the wall and packed.
  const int warmup = scene == Scene::Pileup ? 100 + count / 10 : kFlowWarmupSteps;
  for (int i = 0; i < warmup; ++i) world.Step();
  int step = 0;
  int bursts = 0;
  double stepSeconds = 0.0;
  for (auto _ : state) {
    if (scene == Scene::Burst && step % kBurstEvery == 0) world.Burst(bursts++);
    const auto start = std::chrono::steady_clock::now();
    world.Step();
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++step;
  }
  const int timedSteps = step;
  // A burst is judged just before the next one lands, after it had its steps to separate.
  if (scene == Scene::Burst) {
    while (step % kBurstEvery != 0) {
      world.Step();
      ++step;
    }
  }
  const float overlap = LargestOverlap(world.Positions(), world.Walls());
  // A plain number of milliseconds (a rate counter would print it in seconds with an "s").
  state.counters["step_ms"] = timedSteps > 0 ? stepSeconds * 1e3 / timedSteps : 0.0;
  state.counters["overlap"] = overlap;
  state.counters["overlap_r"] = overlap / kRadius;
}

const bool kRegistered = [] {
  for (Scene scene : {Scene::Flow, Scene::Pileup, Scene::Burst}) {
    for (int count : {500, 1500, 3000}) {
      const std::string suffix = std::string(SceneName(scene)) + "/" + std::to_string(count);
      benchmark::RegisterBenchmark(("BM_PhysicsStep/" + suffix).c_str(), [scene, count](
                                                                             benchmark::State& s) {
        RunScene<OurWorld>(s, scene, count);
      })->Unit(benchmark::kMicrosecond);
#if defined(VELMORA_HAVE_BOX2D)
      benchmark::RegisterBenchmark(
          ("BM_PhysicsStepBox2D/" + suffix).c_str(),
          [scene, count](benchmark::State& s) { RunScene<Box2DWorld>(s, scene, count); })
          ->Unit(benchmark::kMicrosecond);
#endif
    }
  }
  return true;
}();

}  // namespace
