/*
 * Advances a crowd of circles by one time step, then pushes them out of walls and out of each
 * other by correcting positions; contacts leave velocities as they were. Bodies sit in reusable
 * slots behind generation-checked handles, while a step works on dense arrays of circles and walls
 * copied from them and writes only the circles' positions back at the end. The stages must run in
 * order: the grid is sized from the planned moves, wall contacts are looked up in the grid, pairs
 * are taken from the swept positions, and the pressure pass reads both lists. Those working arrays
 * are members so that their storage is reused, and each step refills them.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/log.h"

namespace engine::physics {
namespace {

// Stands for no cell, no level and no index. Being the largest value, it loses to any real level
// in std::min, which CarryPressure relies on.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Compared with squared distances, so centres within about 1e-6 of each other count as coincident
// and get a made-up direction instead of a division by almost nothing.
constexpr float kEpsilonSq = 1e-12f;
// A circle moves at most this fraction of its radius per sweep sub-step.
constexpr float kSweepFraction = 0.9f;
// Bounds the cost of a very fast circle. Past 64 * 0.9 = 57.6 radii in one step, the sub-steps
// become longer than kSweepFraction allows.
constexpr int kMaxSweepSubSteps = 64;
// Overlaps below this fraction of the radii count as settled.
constexpr float kSettledFraction = 1e-5f;
// A circle presses into what lies ahead when its direction and the contact normal make a
// cosine above this.
constexpr float kPressCosine = 0.1f;
// Pressing straight into the circle ahead: within 60 degrees of the direction.
constexpr float kStraightBackCosine = 0.5f;

bool Finite(float v) {
  return std::isfinite(v);
}
bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.z);
}

// Axis 0 is x and axis 1 is z, so wall code can hold a face as an index `a` and reach the other
// axis as 1 - a.
float Get(Vec2 v, int axis) {
  return axis == 0 ? v.x : v.z;
}
void Set(Vec2& v, int axis, float value) {
  if (axis == 0) {
    v.x = value;
  } else {
    v.z = value;
  }
}

// Every stage is reversible (a shift-xor or a multiplication by an odd number), so different
// inputs give different results.
std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// Boxes that only share an edge count as overlapping, which keeps borderline candidates for the
// exact test later.
bool AabbOverlap(Vec2 minA, Vec2 maxA, Vec2 minB, Vec2 maxB) {
  return minA.x <= maxB.x && minB.x <= maxA.x && minA.z <= maxB.z && minB.z <= maxA.z;
}

// Counting sort into buckets, the layout of every grid and graph of a step. forEach(emit)
// calls emit(bucket, value) for every entry in the order the entries keep inside their
// bucket; it runs twice (count, then place) and must emit the same entries both times.
// Afterwards bucket b holds entries[start[b] .. start[b + 1]). Reuses the buffers.
template <class T, class ForEach>
void BucketSort(std::size_t buckets, std::vector<std::uint32_t>& start, std::vector<T>& entries,
                ForEach&& forEach) {
  // Counts are stored one place up so that the running sum turns them into starts: counts 2, 0, 3
  // become 0, 2, 2, 5. The extra last entry is the total and closes the last bucket.
  start.assign(buckets + 1, 0);
  forEach([&](std::size_t b, const T&) { ++start[b + 1]; });
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  entries.resize(start[buckets]);
  // Here start[b] serves as the write cursor of bucket b. In the example the array ends up as 2,
  // 2, 5, 5.
  forEach([&](std::size_t b, const T& value) { entries[start[b]++] = value; });
  // Placing moved every start onto the next bucket's: shift them back.
  for (std::size_t b = buckets; b > 0; --b) start[b] = start[b - 1];
  // The shift cannot fill the first entry; with it the example reads 0, 2, 2, 5 again.
  start[0] = 0;
}

}  // namespace

// Brings bad settings to 0 once, so the step need not check them: 0 means no sweeps, no margin, or
// a cell size picked from the radii.
PhysicsWorld::PhysicsWorld(const WorldDef& def) : m_Def(def) {
  if (m_Def.iterations < 0) m_Def.iterations = 0;
  if (m_Def.propagationIterations < 0) m_Def.propagationIterations = 0;
  if (!Finite(m_Def.contactMargin) || m_Def.contactMargin < 0.0f) m_Def.contactMargin = 0.0f;
  if (!Finite(m_Def.cellSize) || m_Def.cellSize < 0.0f) m_Def.cellSize = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Bodies

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  std::uint32_t slot;
  if (!m_FreeSlots.empty()) {
    // The slot freed last is reused first, which keeps the array from growing while bodies come
    // and go.
    slot = m_FreeSlots.back();
    m_FreeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m_Bodies.size());
    // Growing may move the whole array, so a Body pointer must not be kept across a creation.
    // InitBody is given the slot number for that reason.
    m_Bodies.emplace_back();
  }
  return InitBody(slot, def);
}

// A slot that is not held still yields a usable body, only in an ordinary slot, so the caller
// should read the index from the returned id.
BodyId PhysicsWorld::CreateBodyInHeldSlot(const BodyDef& def, std::uint32_t slot) {
  if (slot >= m_Bodies.size() || !m_Bodies[slot].held) {
    log::Error("PhysicsWorld::CreateBodyInHeldSlot: slot {} is not held", slot);
    return CreateBody(def);
  }
  return InitBody(slot, def);
}

BodyId PhysicsWorld::InitBody(std::uint32_t slot, const BodyDef& def) {
  Body& b = m_Bodies[slot];
  // Read before the record is reset, because old handles go stale only if the count carries on.
  // After 0xFFFFFFFF it wraps to 1, not 0, since 0 marks the null id.
  const std::uint32_t generation = b.generation + 1 == 0 ? 1 : b.generation + 1;
  b = Body{};
  b.generation = generation;
  b.alive = true;
  b.shape = def.shape;
  b.type = def.type;
  // The solver knows moving bodies only by centre and radius, so another shape cannot be pushed.
  // As kinematic it still follows its velocity.
  if (b.type == BodyType::Dynamic && b.shape != ShapeType::Circle) {
    log::Error("PhysicsWorld: a dynamic body must be a circle; created kinematic");
    b.type = BodyType::Kinematic;
  }
  // One NaN or infinite value could spread to neighbours through the pushes and upset the grid
  // bounds, so each bad field falls back to a default of its own.
  b.position = Finite(def.position) ? def.position : Vec2{};
  b.angle = Finite(def.angle) ? def.angle : 0.0f;
  b.velocity = Finite(def.velocity) ? def.velocity : Vec2{};
  b.angularVelocity = Finite(def.angularVelocity) ? def.angularVelocity : 0.0f;
  b.radius = Finite(def.radius) ? std::max(0.0f, def.radius) : 0.0f;
  b.halfExtents = {Finite(def.halfExtents.x) ? std::max(0.0f, def.halfExtents.x) : 0.0f,
                   Finite(def.halfExtents.z) ? std::max(0.0f, def.halfExtents.z) : 0.0f};
  if (b.shape == ShapeType::Segment) b.halfExtents.z = 0.0f;
  b.linearDamping = Finite(def.linearDamping) ? std::max(0.0f, def.linearDamping) : 0.0f;
  // GatherBodies divides by the mass, so it must be above 0.
  b.mass = (Finite(def.mass) && def.mass > 0.0f) ? def.mass : 1.0f;
  b.filter = def.filter;
  b.sensor = def.isSensor;
  b.enabled = def.enabled;
  b.userData = def.userData;
  ++m_LiveCount;
  return BodyId{slot, generation};
}

// Clearing `alive` makes the handle stale at once. The generation stays until InitBody raises it,
// and from then on that is what keeps the old handle stale.
void PhysicsWorld::DestroyBody(BodyId id) {
  Body* b = Find(id, "DestroyBody");
  if (!b) return;
  b->alive = false;
  b->enabled = false;
  m_FreeSlots.push_back(id.index);
  --m_LiveCount;
}

// Works like DestroyBody, except that the slot stays off the free list. CreateBody cannot hand it
// out until ReleaseHeldSlot gives it back, and CreateBodyInHeldSlot can fill it directly.
std::uint32_t PhysicsWorld::DestroyBodyHoldingSlot(BodyId id) {
  Body* b = Find(id, "DestroyBodyHoldingSlot");
  if (!b) return kNoSlot;
  b->alive = false;
  b->enabled = false;
  b->held = true;
  --m_LiveCount;
  return id.index;
}

void PhysicsWorld::ReleaseHeldSlot(std::uint32_t slot) {
  // The flag also stops a second release; a slot listed twice as free would be given to two
  // bodies.
  if (slot >= m_Bodies.size() || !m_Bodies[slot].held) {
    log::Error("PhysicsWorld::ReleaseHeldSlot: slot {} is not held", slot);
    return;
  }
  m_Bodies[slot].held = false;
  m_FreeSlots.push_back(slot);
}

// Sets capacities only. Too low a number costs later reallocations but changes no result.
void PhysicsWorld::Reserve(std::size_t bodies) {
  m_Bodies.reserve(bodies);
  for (auto* v : {&m_DynSlot, &m_LevelStart, &m_Queue, &m_Large, &m_CellEntries, &m_BodyCell,
                  &m_WallContactStart, &m_Level, &m_AdjStart}) {
    // Start arrays hold one entry more than they have buckets, and there can be as many buckets as
    // bodies; the spare room covers that.
    v->reserve(bodies + 2);
  }
  for (auto* v : {&m_Start, &m_Pos, &m_Move, &m_Dir, &m_AabbMin, &m_AabbMax}) {
    v->reserve(bodies);
  }
  m_Radius.reserve(bodies);
  m_InvMass.reserve(bodies);
  m_DynFilter.reserve(bodies);
  // Touching pairs: a circle in a packed crowd touches about six others.
  m_Pairs.reserve(4 * bodies);
  m_LevelPairs.reserve(4 * bodies);
  // Twice the room of the pairs, because CarryPressure enters a touching pair once from each end.
  m_Adj.reserve(8 * bodies);
  m_WallContacts.reserve(2 * bodies);
  // The grid's cells, as BuildGrid sizes them for that many bodies.
  const std::size_t cells = std::max<std::size_t>(4096, 4 * bodies) + 1;
  for (auto* v : {&m_CellStart, &m_WallCellStart, &m_WallCellEntries}) v->reserve(cells);
}

// The index is checked before it is used. `alive` is needed beside the generation, since a
// destroyed slot keeps its generation until it is filled again.
bool PhysicsWorld::IsValid(BodyId id) const {
  return !id.IsNull() && id.index < m_Bodies.size() && m_Bodies[id.index].alive &&
         m_Bodies[id.index].generation == id.generation;
}

// `what` is the public method's name, used for the log. The returned pointer holds only until the
// body array grows.
const PhysicsWorld::Body* PhysicsWorld::Find(BodyId id, const char* what) const {
  if (IsValid(id)) return &m_Bodies[id.index];
  log::Error("PhysicsWorld::{}: invalid or stale body id ({}, {})", what, id.index, id.generation);
  return nullptr;
}

PhysicsWorld::Body* PhysicsWorld::Find(BodyId id, const char* what) {
  return const_cast<Body*>(static_cast<const PhysicsWorld*>(this)->Find(id, what));
}

// The getters answer a stale id with a default value after logging, so a caller that must tell the
// two apart should ask IsValid first.
Vec2 PhysicsWorld::GetPosition(BodyId id) const {
  const Body* b = Find(id, "GetPosition");
  return b ? b->position : Vec2{};
}

float PhysicsWorld::GetAngle(BodyId id) const {
  const Body* b = Find(id, "GetAngle");
  return b ? b->angle : 0.0f;
}

// A jump, not a move: the next step starts from the new place, so walls crossed on the way are not
// noticed.
void PhysicsWorld::SetPosition(BodyId id, Vec2 position) {
  Body* b = Find(id, "SetPosition");
  if (!b) return;
  if (!Finite(position)) {
    log::Error("PhysicsWorld::SetPosition: position is not finite; ignored");
    return;
  }
  b->position = position;
}

void PhysicsWorld::SetTransform(BodyId id, Vec2 position, float angle) {
  Body* b = Find(id, "SetTransform");
  if (!b) return;
  // Either bad part rejects the whole pose, so a position is not applied without its angle.
  if (!Finite(position) || !Finite(angle)) {
    log::Error("PhysicsWorld::SetTransform: pose is not finite; ignored");
    return;
  }
  b->position = position;
  b->angle = angle;
}

Vec2 PhysicsWorld::GetVelocity(BodyId id) const {
  const Body* b = Find(id, "GetVelocity");
  return b ? b->velocity : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
  Body* b = Find(id, "SetVelocity");
  if (!b) return;
  if (!Finite(velocity)) {
    log::Error("PhysicsWorld::SetVelocity: velocity is not finite; ignored");
    return;
  }
  b->velocity = velocity;
}

float PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const Body* b = Find(id, "GetAngularVelocity");
  return b ? b->angularVelocity : 0.0f;
}

// Step turns only kinematic bodies by this value; on the other types it is stored without effect.
void PhysicsWorld::SetAngularVelocity(BodyId id, float radiansPerSecond) {
  Body* b = Find(id, "SetAngularVelocity");
  if (!b) return;
  if (!Finite(radiansPerSecond)) {
    log::Error("PhysicsWorld::SetAngularVelocity: value is not finite; ignored");
    return;
  }
  b->angularVelocity = radiansPerSecond;
}

float PhysicsWorld::GetLinearDamping(BodyId id) const {
  const Body* b = Find(id, "GetLinearDamping");
  return b ? b->linearDamping : 0.0f;
}

void PhysicsWorld::SetLinearDamping(BodyId id, float perSecond) {
  Body* b = Find(id, "SetLinearDamping");
  if (!b) return;
  // Unlike the velocity setters, a value that is not finite is not ignored here but replaces the
  // old damping with 0.
  b->linearDamping = Finite(perSecond) ? std::max(0.0f, perSecond) : 0.0f;
}

BodyType PhysicsWorld::GetType(BodyId id) const {
  const Body* b = Find(id, "GetType");
  return b ? b->type : BodyType::Static;
}

// The type also decides how a circle collides: dynamic ones are pushed, static ones act as round
// walls, and kinematic ones are left out of contacts.
void PhysicsWorld::SetType(BodyId id, BodyType type) {
  Body* b = Find(id, "SetType");
  if (!b) return;
  if (type == BodyType::Dynamic && b->shape != ShapeType::Circle) {
    log::Error("PhysicsWorld::SetType: only circles can be dynamic; ignored");
    return;
  }
  b->type = type;
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
  const Body* b = Find(id, "IsEnabled");
  return b && b->enabled;
}

// A disabled body keeps its slot and its handle. Step and QuerySensor skip it, so a kinematic one
// also stops moving.
void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  Body* b = Find(id, "SetEnabled");
  if (b) b->enabled = enabled;
}

ShapeType PhysicsWorld::GetShape(BodyId id) const {
  const Body* b = Find(id, "GetShape");
  return b ? b->shape : ShapeType::Circle;
}

float PhysicsWorld::GetRadius(BodyId id) const {
  const Body* b = Find(id, "GetRadius");
  return b ? b->radius : 0.0f;
}

void PhysicsWorld::SetRadius(BodyId id, float radius) {
  Body* b = Find(id, "SetRadius");
  if (!b) return;
  if (!Finite(radius)) {
    log::Error("PhysicsWorld::SetRadius: radius is not finite; ignored");
    return;
  }
  // A grown circle is not moved here; overlaps this causes are worked on by the next step.
  b->radius = std::max(0.0f, radius);
}

Vec2 PhysicsWorld::GetHalfExtents(BodyId id) const {
  const Body* b = Find(id, "GetHalfExtents");
  return b ? b->halfExtents : Vec2{};
}

void PhysicsWorld::SetHalfExtents(BodyId id, Vec2 halfExtents) {
  Body* b = Find(id, "SetHalfExtents");
  if (!b) return;
  if (!Finite(halfExtents)) {
    log::Error("PhysicsWorld::SetHalfExtents: extents are not finite; ignored");
    return;
  }
  b->halfExtents = {std::max(0.0f, halfExtents.x), std::max(0.0f, halfExtents.z)};
  // Keeps the rule set at creation that a segment has no thickness, whatever the caller passes.
  if (b->shape == ShapeType::Segment) b->halfExtents.z = 0.0f;
}

Filter PhysicsWorld::GetFilter(BodyId id) const {
  const Body* b = Find(id, "GetFilter");
  return b ? b->filter : Filter{};
}

void PhysicsWorld::SetFilter(BodyId id, Filter filter) {
  Body* b = Find(id, "SetFilter");
  // Takes effect at the next step, which copies the filters afresh.
  if (b) b->filter = filter;
}

float PhysicsWorld::GetMass(BodyId id) const {
  const Body* b = Find(id, "GetMass");
  // A live body's mass is above 0, so 0 can only mean a bad id.
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  Body* b = Find(id, "SetMass");
  if (!b) return;
  b->mass = (Finite(mass) && mass > 0.0f) ? mass : 1.0f;
}

bool PhysicsWorld::IsSensor(BodyId id) const {
  const Body* b = Find(id, "IsSensor");
  return b && b->sensor;
}

std::uint64_t PhysicsWorld::GetUserData(BodyId id) const {
  const Body* b = Find(id, "GetUserData");
  return b ? b->userData : 0;
}

void PhysicsWorld::SetUserData(BodyId id, std::uint64_t userData) {
  Body* b = Find(id, "SetUserData");
  if (b) b->userData = userData;
}

// ---------------------------------------------------------------------------------------------
// Sensor query

void PhysicsWorld::QuerySensor(BodyId sensor, std::vector<BodyId>& out) const {
  const Body* s = Find(sensor, "QuerySensor");
  // Hits are appended and `out` is not cleared, so a caller can gather several sensors into one
  // list and must empty it when reusing it.
  if (!s || !s->enabled) return;
  const Vec2 ax{std::cos(s->angle), std::sin(s->angle)};
  // The local x axis turned a quarter: (0.6, 0.8) gives (-0.8, 0.6). Dot products with both axes
  // bring a point into the sensor's own frame.
  const Vec2 az{-ax.z, ax.x};
  for (std::uint32_t slot = 0; slot < m_Bodies.size(); ++slot) {
    const Body& b = m_Bodies[slot];
    // Scans the bodies themselves, not the arrays of the last step, so positions set since then
    // count. The cost grows with the number of slots.
    if (!b.alive || !b.enabled || b.sensor || slot == sensor.index) continue;
    // Circles of every type can be reported, including the kinematic ones that collide with
    // nothing; boxes and segments are not.
    if (b.shape != ShapeType::Circle || !ShouldCollide(s->filter, b.filter)) continue;
    const Vec2 d = b.position - s->position;
    bool touches;
    if (s->shape == ShapeType::Circle) {
      const float rs = s->radius + b.radius;
      // Strictly less, so circles that just touch are not reported: radii 1 and 2 at distance 3
      // compare 9 < 9.
      touches = Dot(d, d) < rs * rs;
    } else {
      const Vec2 q{Dot(d, ax), Dot(d, az)};
      // The point of the box nearest to the circle's centre. For a centre inside the box it is the
      // centre itself, leaving a difference of 0.
      const Vec2 cp{std::clamp(q.x, -s->halfExtents.x, s->halfExtents.x),
                    std::clamp(q.z, -s->halfExtents.z, s->halfExtents.z)};
      const Vec2 diff = q - cp;
      touches = Dot(diff, diff) < b.radius * b.radius;
    }
    if (touches) out.push_back(IdOf(slot));
  }
}

// ---------------------------------------------------------------------------------------------
// Step

void PhysicsWorld::Step(float dt) {
  // Written as a negation so that NaN is turned away too. The overlap of the previous step is then
  // kept.
  if (!(dt > 0.0f) || !Finite(dt)) return;
  m_LargestOverlap = OverlapInfo{};
  GatherBodies(dt);
  // Kinematic bodies have already moved by now. The remaining stages need at least one circle, as
  // BuildGrid divides by their number.
  if (m_DynSlot.empty()) return;
  BuildGrid();
  InsertWallsIntoGrid();
  FindWallContacts();
  SweepMoves();
  // Must follow the sweep, because pairs are looked for where the circles arrive, not where they
  // started.
  FindPairs();
  Relax();
  CarryPressure();
  // Runs after the last push between circles. It may press a returned circle into others, and
  // measuring afterwards lets the reported overlap include that for the known pairs.
  ContainEscapees();
  MeasureOverlap();
  ScatterBodies();
}

void PhysicsWorld::GatherBodies(float dt) {
  m_DynSlot.clear();
  m_Start.clear();
  m_Move.clear();
  m_Dir.clear();
  m_Radius.clear();
  m_InvMass.clear();
  m_DynFilter.clear();
  m_Walls.clear();

  for (std::uint32_t slot = 0; slot < m_Bodies.size(); ++slot) {
    Body& b = m_Bodies[slot];
    if (!b.alive || !b.enabled) continue;
    if (b.type == BodyType::Kinematic) {
      // Moved before the walls are recorded, so circles meet a moving wall where it stands at the
      // end of the step.
      b.position += b.velocity * dt;
      b.angle += b.angularVelocity * dt;
    }
    // Comes after the kinematic move, so a sensor can travel with its velocity. A dynamic sensor
    // is skipped here and stays where it is.
    if (b.sensor) continue;
    if (b.type == BodyType::Dynamic) {
      // The factor lies between 0 and 1 for any step length, so damping slows but cannot reverse a
      // body: dt 0.5 with damping 2 gives 1 / (1 + 1) = 0.5.
      if (b.linearDamping > 0.0f) b.velocity = b.velocity * (1.0f / (1.0f + dt * b.linearDamping));
      m_DynSlot.push_back(slot);
      m_Start.push_back(b.position);
      m_Move.push_back(b.velocity * dt);
      const float speed = Length(b.velocity);
      // A circle at rest gets a zero direction, which CarryPressure takes to mean that it presses
      // into nothing.
      m_Dir.push_back(speed > 0.0f ? b.velocity * (1.0f / speed) : Vec2{});
      m_Radius.push_back(b.radius);
      m_InvMass.push_back(1.0f / b.mass);
      m_DynFilter.push_back(b.filter);
      continue;
    }
    if (b.type == BodyType::Kinematic && b.shape == ShapeType::Circle) continue;  // a ghost
    Wall w;
    w.center = b.position;
    w.filter = b.filter;
    w.body = slot;
    if (b.shape == ShapeType::Circle) {
      w.circle = true;
      // A round wall keeps its radius in half.x, where the wall tests read it.
      w.half = {b.radius, b.radius};
      w.aabbMin = b.position - w.half;
      w.aabbMax = b.position + w.half;
    } else {
      w.axisX = {std::cos(b.angle), std::sin(b.angle)};
      w.half = b.halfExtents;
      // Half the width of the upright box around the turned one. Half extents 2 by 1 at a quarter
      // turn give ex = 0 * 2 + 1 * 1 = 1 and ez = 2.
      const float ex = std::abs(w.axisX.x) * w.half.x + std::abs(w.axisX.z) * w.half.z;
      const float ez = std::abs(w.axisX.z) * w.half.x + std::abs(w.axisX.x) * w.half.z;
      w.aabbMin = b.position - Vec2{ex, ez};
      w.aabbMax = b.position + Vec2{ex, ez};
    }
    m_Walls.push_back(w);
  }
  m_Pos = m_Start;
}

void PhysicsWorld::BuildGrid() {
  const std::size_t n = m_DynSlot.size();
  const float margin = m_Def.contactMargin;
  m_AabbMin.resize(n);
  m_AabbMax.resize(n);
  Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  double radiusSum = 0.0;
  float maxRadius = 0.0f;
  float maxMove = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = m_Start[i];
    const Vec2 b = m_Start[i] + m_Move[i];
    // Wide enough for the walls a circle may meet while neighbours push it this step.
    const float e = 2.0f * m_Radius[i] + margin;
    m_AabbMin[i] = {std::min(a.x, b.x) - e, std::min(a.z, b.z) - e};
    m_AabbMax[i] = {std::max(a.x, b.x) + e, std::max(a.z, b.z) + e};
    lo = {std::min(lo.x, m_AabbMin[i].x), std::min(lo.z, m_AabbMin[i].z)};
    hi = {std::max(hi.x, m_AabbMax[i].x), std::max(hi.z, m_AabbMax[i].z)};
    radiusSum += m_Radius[i];
    maxRadius = std::max(maxRadius, m_Radius[i]);
    maxMove = std::max(maxMove, std::max(std::abs(m_Move[i].x), std::abs(m_Move[i].z)));
  }
  // Cells fit the common circles; the few much larger ones are searched for separately.
  const float meanRadius = static_cast<float>(radiusSum / static_cast<double>(n));
  float cellRadius = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    // Radii far above the mean are left out so that one giant does not swell every cell. Nine
    // circles of 0.5 and one of 3 have mean 0.75 and limit 1.125, so cells are sized for 0.5.
    if (m_Radius[i] <= 1.5f * meanRadius) cellRadius = std::max(cellRadius, m_Radius[i]);
  }
  float cell = m_Def.cellSize > 0.0f ? m_Def.cellSize : 2.0f * cellRadius + margin;
  // With all radii and the margin at 0 the cell would be 0 wide and could not be divided by.
  cell = std::max(cell, 1e-3f);
  const double width = static_cast<double>(hi.x) - lo.x;
  const double height = static_cast<double>(hi.z) - lo.z;
  const double maxCells = std::max<double>(4096.0, 4.0 * static_cast<double>(n));
  double cx = std::floor(width / cell) + 1.0;
  double cz = std::floor(height / cell) + 1.0;
  if (cx * cz > maxCells) {
    // The cell count falls with the square of the cell size, so the root of the excess is the
    // right factor: 16384 cells against 4096 allowed doubles the size. Rounding can leave a few
    // too many, and the loop trims those in 5% steps.
    cell = static_cast<float>(cell * std::sqrt(cx * cz / maxCells));
    do {
      cell *= 1.05f;
      cx = std::floor(width / cell) + 1.0;
      cz = std::floor(height / cell) + 1.0;
    } while (cx * cz > maxCells);
  }
  // Buffers sized by what the body count allows, so that a crowd changing shape between
  // steps does not make them grow.
  const std::size_t cellCapacity = static_cast<std::size_t>(maxCells) + 1;
  if (m_CellStart.capacity() < cellCapacity) m_CellStart.reserve(cellCapacity);
  if (m_WallCellStart.capacity() < cellCapacity) m_WallCellStart.reserve(cellCapacity);
  // Walls along a crowd cover a band of cells at its edge; room for one entry per cell.
  if (m_WallCellEntries.capacity() < cellCapacity) m_WallCellEntries.reserve(cellCapacity);
  if (m_LevelStart.capacity() < n + 2) m_LevelStart.reserve(n + 2);
  if (m_Queue.capacity() < n) m_Queue.reserve(n);
  if (m_Large.capacity() < n) m_Large.reserve(n);
  m_CellSize = cell;
  m_InvCellSize = 1.0f / cell;
  m_GridMin = lo;
  m_CellsX = static_cast<int>(std::clamp(cx, 1.0, maxCells));
  m_CellsZ = static_cast<int>(std::clamp(cz, 1.0, maxCells));
  // The longer side becomes the outer index, so cells next to each other across the short side are
  // also neighbours in memory.
  m_MajorIsX = width > height;
  // The cell size formula turned round: the largest radius for which two circles plus the margin
  // fit in a cell. It uses the final cell, so an enlarged grid treats more circles as common.
  m_SmallRadius = std::max(0.0f, 0.5f * (cell - margin));
  // Any wall a circle's candidate box reaches lies within this of the circle's start.
  m_WallReach = 2.0f * maxRadius + margin + maxMove;
}

// A position outside the grid lands in the border cell. Limiting happens before the conversion to
// int, which a huge value would overflow, and it keeps close points in the same or adjacent cells,
// as FindPairs needs.
int PhysicsWorld::CellX(float x) const {
  const float c = (x - m_GridMin.x) * m_InvCellSize;
  if (!(c > 0.0f)) return 0;
  return c >= static_cast<float>(m_CellsX - 1) ? m_CellsX - 1 : static_cast<int>(c);
}

int PhysicsWorld::CellZ(float z) const {
  const float c = (z - m_GridMin.z) * m_InvCellSize;
  if (!(c > 0.0f)) return 0;
  return c >= static_cast<float>(m_CellsZ - 1) ? m_CellsZ - 1 : static_cast<int>(c);
}

// FindPairs computes the same layout by hand from its outer and inner index, so the two must
// change together.
std::size_t PhysicsWorld::CellIndex(int x, int z) const {
  return m_MajorIsX ? static_cast<std::size_t>(x) * m_CellsZ + z
                    : static_cast<std::size_t>(z) * m_CellsX + x;
}

void PhysicsWorld::InsertWallsIntoGrid() {
  const std::size_t cells = static_cast<std::size_t>(m_CellsX) * m_CellsZ;
  // Each wall goes into every cell within reach of it, so that a circle finds all walls it
  // may meet this step in the one cell where it starts.
  const float reach = m_WallReach;
  const Vec2 gridMax{m_GridMin.x + m_CellsX * m_CellSize, m_GridMin.z + m_CellsZ * m_CellSize};
  const float halfCell = 0.5f * m_CellSize;
  auto forCells = [&](const Wall& w, auto&& fn) {
    const Vec2 lo = w.aabbMin - Vec2{reach, reach};
    const Vec2 hi = w.aabbMax + Vec2{reach, reach};
    // A wall out of reach of the whole grid is dropped here; without this the limiting in CellX
    // and CellZ would file it in border cells.
    if (!AabbOverlap(lo, hi, m_GridMin, gridMax)) return;
    const int x0 = CellX(lo.x);
    const int x1 = CellX(hi.x);
    const int z0 = CellZ(lo.z);
    const int z1 = CellZ(hi.z);
    // Rotated boxes are tested cell by cell (separating axes of the box, reach widened for
    // the rotation) so that a long diagonal wall does not fill its whole bounding box.
    const bool exact = !w.circle && (x1 - x0 + 1) * (z1 - z0 + 1) > 16;
    const Vec2 az{-w.axisX.z, w.axisX.x};
    // Half the length a square cell covers when projected onto the box's axis. The sum is the same
    // for both axes, so one value serves both tests.
    const float cellExtent = halfCell * (std::abs(w.axisX.x) + std::abs(w.axisX.z));
    // Slightly more than the square root of 2: a reach counted along world x and z can be that
    // much longer along a slanted axis.
    const float localReach = reach * 1.4143f;
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        if (exact) {
          const Vec2 cc{m_GridMin.x + (x + 0.5f) * m_CellSize,
                        m_GridMin.z + (z + 0.5f) * m_CellSize};
          const Vec2 d = cc - w.center;
          if (std::abs(Dot(d, w.axisX)) > w.half.x + localReach + cellExtent) continue;
          if (std::abs(Dot(d, az)) > w.half.z + localReach + cellExtent) continue;
        }
        fn(CellIndex(x, z));
      }
    }
  };
  BucketSort(cells, m_WallCellStart, m_WallCellEntries, [&](auto&& emit) {
    // Walls are entered in index order, so the walls of a cell, and with them the contacts of a
    // circle, come in a repeatable order.
    for (std::uint32_t wi = 0; wi < m_Walls.size(); ++wi) {
      forCells(m_Walls[wi], [&](std::size_t c) { emit(c, wi); });
    }
  });
}

void PhysicsWorld::FindWallContacts() {
  const std::size_t n = m_DynSlot.size();
  m_WallContacts.clear();
  m_WallContactStart.resize(n + 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Contacts of circle i fill the range from its start to the start of i + 1, and the entry
    // after the last circle closes the list. An empty range means no wall is near.
    m_WallContactStart[i] = static_cast<std::uint32_t>(m_WallContacts.size());
    if (m_Walls.empty()) continue;
    // Uses the start position, not the current one, because the reach of each wall was measured
    // from there.
    const std::size_t c = CellIndex(CellX(m_Start[i].x), CellZ(m_Start[i].z));
    for (std::uint32_t k = m_WallCellStart[c]; k < m_WallCellStart[c + 1]; ++k) {
      const std::uint32_t wi = m_WallCellEntries[k];
      const Wall& w = m_Walls[wi];
      if (!AabbOverlap(m_AabbMin[i], m_AabbMax[i], w.aabbMin, w.aabbMax)) continue;
      if (!ShouldCollide(m_DynFilter[i], w.filter)) continue;
      // Only the two indices are filled in; SweepMoves chooses the face before the contact is
      // first used.
      WallContact contact;
      contact.circle = i;
      contact.wall = wi;
      m_WallContacts.push_back(contact);
    }
  }
  m_WallContactStart[n] = static_cast<std::uint32_t>(m_WallContacts.size());
}

// Picks the face whose plane lies farthest outside towards p. Half extents (2, 0.5) and local
// point (1, -0.8) give separations -1 and 0.3, so axis 1 with sign -1. The choice belongs to the
// position passed in, which lets callers hold a circle to the side it came from.
PhysicsWorld::WallContact PhysicsWorld::MakeWallContact(const Wall& w, std::uint32_t circle,
                                                        std::uint32_t wallIndex, Vec2 p) {
  WallContact c;
  c.circle = circle;
  c.wall = wallIndex;
  // A round wall has no faces to choose from.
  if (w.circle) return c;
  const Vec2 d = p - w.center;
  const Vec2 az{-w.axisX.z, w.axisX.x};
  const Vec2 q{Dot(d, w.axisX), Dot(d, az)};
  const float sepX = std::abs(q.x) - w.half.x;
  const float sepZ = std::abs(q.z) - w.half.z;
  c.axis = sepX > sepZ ? 0 : 1;
  c.sign = Get(q, c.axis) >= 0.0f ? 1 : -1;
  return c;
}

// Returns a signed depth: positive for an overlap, negative for the gap that remains. The normal,
// if asked for, points from the wall towards the circle.
float PhysicsWorld::WallPenetration(std::uint32_t i, const WallContact& c, Vec2 p,
                                    Vec2* normal) const {
  const Wall& w = m_Walls[c.wall];
  const float r = m_Radius[i];
  if (w.circle) {
    const Vec2 d = p - w.center;
    const float d2 = Dot(d, d);
    const float dist = std::sqrt(d2);
    if (normal) {
      *normal = d2 > kEpsilonSq ? d * (1.0f / dist) : TieDirection(w.body, m_DynSlot[i]);
    }
    return r + w.half.x - dist;
  }
  const Vec2 az{-w.axisX.z, w.axisX.x};
  const Vec2 d = p - w.center;
  const Vec2 q{Dot(d, w.axisX), Dot(d, az)};
  const int a = c.axis;
  const int o = 1 - a;
  const float along = c.sign * Get(q, a);
  // Alongside the chosen face the depth is measured from that face. Beyond its ends the nearest
  // point of the outline counts, so circles round corners smoothly.
  if (std::abs(Get(q, o)) <= Get(w.half, o)) {
    if (normal) *normal = (a == 0 ? w.axisX : az) * static_cast<float>(c.sign);
    // Half extent 0.5, radius 0.4 and a centre 0.7 out give a depth of 0.2. Behind the wall
    // `along` turns negative and the depth keeps growing.
    return Get(w.half, a) + r - along;
  }
  const Vec2 cp{std::clamp(q.x, -w.half.x, w.half.x), std::clamp(q.z, -w.half.z, w.half.z)};
  const Vec2 diff = q - cp;
  const float dist = Length(diff);
  if (normal) {
    const Vec2 local = dist > 0.0f ? diff * (1.0f / dist) : Vec2{};
    *normal = w.axisX * local.x + az * local.z;
  }
  return r - dist;
}

// Moves p just clear of the wall and tells whether it had to. The cases mirror WallPenetration and
// should be changed with it.
bool PhysicsWorld::ResolveWall(std::uint32_t i, const WallContact& c, Vec2& p) const {
  const Wall& w = m_Walls[c.wall];
  const float r = m_Radius[i];
  if (w.circle) {
    const Vec2 d = p - w.center;
    const float rs = r + w.half.x;
    const float d2 = Dot(d, d);
    if (d2 >= rs * rs) return false;
    const Vec2 n =
        d2 > kEpsilonSq ? d * (1.0f / std::sqrt(d2)) : TieDirection(w.body, m_DynSlot[i]);
    p = w.center + n * rs;
    return true;
  }
  const Vec2 az{-w.axisX.z, w.axisX.x};
  const Vec2 d = p - w.center;
  Vec2 q{Dot(d, w.axisX), Dot(d, az)};
  const int a = c.axis;
  const int o = 1 - a;
  const float along = c.sign * Get(q, a);
  if (std::abs(Get(q, o)) <= Get(w.half, o)) {
    // In front of the face the circle came from (or already through the wall): back onto it.
    const float target = Get(w.half, a) + r;
    if (along >= target) return false;
    // Always out through the recorded face: with half extent 0.5 and radius 0.4, a centre shoved
    // through to -0.3 is set back to 0.9, not out of the far side.
    Set(q, a, c.sign * target);
  } else {
    const Vec2 cp{std::clamp(q.x, -w.half.x, w.half.x), std::clamp(q.z, -w.half.z, w.half.z)};
    const Vec2 diff = q - cp;
    const float d2 = Dot(diff, diff);
    // A centre practically on the corner gives no direction to push along, so it is left for a
    // later pass.
    if (d2 >= r * r || d2 <= kEpsilonSq) return false;
    q = cp + diff * (r / std::sqrt(d2));
  }
  p = w.center + w.axisX * q.x + az * q.z;
  return true;
}

void PhysicsWorld::SweepMoves() {
  const std::size_t n = m_DynSlot.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t begin = m_WallContactStart[i];
    const std::uint32_t end = m_WallContactStart[i + 1];
    Vec2 p = m_Start[i];
    // Without a wall nearby there is nothing to tunnel through, and the whole move is made at
    // once.
    if (begin == end) {
      m_Pos[i] = p + m_Move[i];
      continue;
    }
    const float length = Length(m_Move[i]);
    const float r = m_Radius[i];
    int steps = 1;
    if (r > 0.0f && length > kSweepFraction * r) {
      // A move of 3 with radius 0.5 gives 3 / 0.45 = 6.67, so 7 sub-steps. The limit is applied as
      // a float, before the conversion could overflow.
      steps = static_cast<int>(std::min<float>(std::ceil(length / (kSweepFraction * r)),
                                               static_cast<float>(kMaxSweepSubSteps)));
    }
    const Vec2 step = m_Move[i] * (1.0f / static_cast<float>(steps));
    // Two passes per sub-step settle a circle in a corner between two walls.
    const int passes = end - begin > 1 ? 2 : 1;
    for (int s = 0; s < steps; ++s) {
      for (std::uint32_t k = begin; k < end; ++k) {
        // The face is chosen before the circle moves. Chosen afterwards, a circle past the middle
        // of a thin wall would be pushed out on the far side.
        m_WallContacts[k] =
            MakeWallContact(m_Walls[m_WallContacts[k].wall], i, m_WallContacts[k].wall, p);
      }
      p += step;
      for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t k = begin; k < end; ++k) ResolveWall(i, m_WallContacts[k], p);
      }
    }
    m_Pos[i] = p;
    for (std::uint32_t k = begin; k < end; ++k) {
      // Fixes the sides for the rest of the step: Relax, CarryPressure and MeasureOverlap reuse
      // these contacts without choosing again.
      m_WallContacts[k] =
          MakeWallContact(m_Walls[m_WallContacts[k].wall], i, m_WallContacts[k].wall, p);
    }
  }
}

void PhysicsWorld::FindPairs() {
  const std::size_t n = m_DynSlot.size();
  const std::size_t cells = static_cast<std::size_t>(m_CellsX) * m_CellsZ;
  // Common circles go into the one cell holding their centre; a cell is at least as wide as
  // two of them plus the margin, so neighbours lie in the adjacent cells.
  m_Large.clear();
  m_BodyCell.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (m_Radius[i] > m_SmallRadius) {
      m_Large.push_back(i);
      // Kept out of the grid, where looking only at adjacent cells would miss neighbours of so
      // large a circle.
      m_BodyCell[i] = kNone;
    } else {
      m_BodyCell[i] = static_cast<std::uint32_t>(CellIndex(CellX(m_Pos[i].x), CellZ(m_Pos[i].z)));
    }
  }
  BucketSort(cells, m_CellStart, m_CellEntries, [&](auto&& emit) {
    for (std::uint32_t i = 0; i < n; ++i) {
      if (m_BodyCell[i] != kNone) emit(m_BodyCell[i], i);
    }
  });

  m_Pairs.clear();
  const Vec2* pos = m_Pos.data();
  const float* radius = m_Radius.data();
  const float margin = m_Def.contactMargin;
  auto addPairIfNear = [&](std::uint32_t a, std::uint32_t b) {
    const float reach = radius[a] + radius[b] + margin;
    const Vec2 d = pos[b] - pos[a];
    // Pairs are listed once per step, so the margin also takes in circles that do not touch yet
    // but may be pushed together by the sweeps.
    if (Dot(d, d) >= reach * reach) return;
    if (!ShouldCollide(m_DynFilter[a], m_DynFilter[b])) return;
    const float ia = m_InvMass[a];
    const float ib = m_InvMass[b];
    // The share of a push that `a` takes, larger for the lighter one: masses 1 and 3 give 1 / (1 +
    // 1/3) = 0.75 for a, and b takes the other quarter.
    m_Pairs.push_back(Pair{a, b, ia / (ia + ib)});
  };
  const int majorCount = m_MajorIsX ? m_CellsX : m_CellsZ;
  const int minorCount = m_MajorIsX ? m_CellsZ : m_CellsX;
  // Half of the 3x3 neighbourhood, so that each pair of cells is visited once.
  constexpr int kForward[4][2] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};  // (major, minor)
  for (int major = 0; major < majorCount; ++major) {
    for (int minor = 0; minor < minorCount; ++minor) {
      const std::size_t c = static_cast<std::size_t>(major) * minorCount + minor;
      const std::uint32_t begin = m_CellStart[c];
      const std::uint32_t end = m_CellStart[c + 1];
      if (begin == end) continue;
      for (std::uint32_t ka = begin; ka < end; ++ka) {
        const std::uint32_t a = m_CellEntries[ka];
        // Starts after `a` so that two circles in one cell are paired once and not with
        // themselves.
        for (std::uint32_t kb = ka + 1; kb < end; ++kb) addPairIfNear(a, m_CellEntries[kb]);
        for (const auto& f : kForward) {
          const int nm = major + f[0];
          const int nn = minor + f[1];
          // The outer index needs no check against 0, since no forward offset lowers it.
          if (nm >= majorCount || nn < 0 || nn >= minorCount) continue;
          const std::size_t nc = static_cast<std::size_t>(nm) * minorCount + nn;
          for (std::uint32_t kb = m_CellStart[nc]; kb < m_CellStart[nc + 1]; ++kb) {
            addPairIfNear(a, m_CellEntries[kb]);
          }
        }
      }
    }
  }

  // Large circles: against the common ones around them, then against each other.
  for (std::size_t k = 0; k < m_Large.size(); ++k) {
    const std::uint32_t a = m_Large[k];
    // The farthest a common circle's centre can be and still form a pair with this one.
    const float e = m_Radius[a] + m_SmallRadius + m_Def.contactMargin;
    const int x0 = CellX(m_Pos[a].x - e);
    const int x1 = CellX(m_Pos[a].x + e);
    const int z0 = CellZ(m_Pos[a].z - e);
    const int z1 = CellZ(m_Pos[a].z + e);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const std::size_t c = CellIndex(x, z);
        for (std::uint32_t kb = m_CellStart[c]; kb < m_CellStart[c + 1]; ++kb) {
          addPairIfNear(a, m_CellEntries[kb]);
        }
      }
    }
    for (std::size_t l = k + 1; l < m_Large.size(); ++l) addPairIfNear(a, m_Large[l]);
  }
}

// Gives coincident circles a direction that depends only on their slots, so runs repeat exactly
// and different pairs scatter. Swapping the arguments flips the sign, so both ends agree on who
// goes where.
Vec2 PhysicsWorld::TieDirection(std::uint32_t slotA, std::uint32_t slotB) const {
  const std::uint32_t lo = std::min(slotA, slotB);
  const std::uint32_t hi = std::max(slotA, slotB);
  const std::uint32_t h = Mix(lo * 0x9E3779B1u ^ Mix(hi + 0x632BE5ABu));
  const float x = static_cast<float>(static_cast<std::int16_t>(h & 0xFFFFu));
  const float z = static_cast<float>(static_cast<std::int16_t>(h >> 16));
  const float len = std::sqrt(x * x + z * z);
  // Both halves of the hash can be 0, which has no direction; +x stands in.
  Vec2 n = len > 0.0f ? Vec2{x / len, z / len} : Vec2{1.0f, 0.0f};
  return slotA == lo ? n : -n;
}

// Moves both centres apart until they just touch. With a distance of 0.8, radii adding up to 1 and
// a share of 0.75, a moves 0.15 and b moves 0.05.
bool PhysicsWorld::SolvePair(const Pair& p, float shareA) {
  Vec2& pa = m_Pos[p.a];
  Vec2& pb = m_Pos[p.b];
  const float rs = m_Radius[p.a] + m_Radius[p.b];
  const Vec2 d = pb - pa;
  const float d2 = Dot(d, d);
  if (d2 >= rs * rs) return false;
  Vec2 n;
  float dist;
  if (d2 > kEpsilonSq) {
    dist = std::sqrt(d2);
    n = d * (1.0f / dist);
  } else {
    dist = 0.0f;
    n = TieDirection(m_DynSlot[p.a], m_DynSlot[p.b]);
  }
  const float overlap = rs - dist;
  pa -= n * (overlap * shareA);
  pb += n * (overlap * (1.0f - shareA));
  // Tiny overlaps are corrected but not reported as movement, so rounding noise does not keep
  // Relax sweeping.
  return overlap > kSettledFraction * rs;
}

// Only the back circle moves. The front one is nearer the wall and counts as fixed, otherwise
// pressure would push it into the wall again.
void PhysicsWorld::PushBack(std::uint32_t front, std::uint32_t back) {
  Vec2& pb = m_Pos[back];
  const Vec2 pf = m_Pos[front];
  const float rs = m_Radius[front] + m_Radius[back];
  const Vec2 d = pb - pf;
  const float d2 = Dot(d, d);
  if (d2 >= rs * rs) return;
  const Vec2 dir = m_Dir[back];
  const float dist = std::sqrt(d2);
  // A circle pressing into the one ahead gives way straight back along its own direction, so
  // that a pile does not squeeze its neighbours sideways; a glancing contact pushes along the
  // normal as usual.
  const float ahead = -Dot(d, dir);  // > 0 when the front circle lies ahead
  if (ahead >= kStraightBackCosine * dist && dist > 0.0f) {
    const Vec2 u = -dir;
    const float du = Dot(d, u);
    // The larger root of |d + u * t| = rs, the slide along u that ends in contact. For d straight
    // behind at 0.8 and rs 1 it is -0.8 + 1 = 0.2. The circles overlap here, so the root is real
    // and t is positive.
    const float t = -du + std::sqrt(du * du - d2 + rs * rs);
    pb += u * t;
    return;
  }
  const Vec2 n =
      d2 > kEpsilonSq ? d * (1.0f / dist) : TieDirection(m_DynSlot[front], m_DynSlot[back]);
  pb += n * (rs - dist);
}

bool PhysicsWorld::SolveWalls(int direction) {
  const std::size_t count = m_WallContacts.size();
  bool moved = false;
  for (std::size_t k = 0; k < count; ++k) {
    // Walking the list backwards on alternate sweeps keeps the same wall from having the last word
    // each time.
    const WallContact& c = m_WallContacts[direction > 0 ? k : count - 1 - k];
    moved |= ResolveWall(c.circle, c, m_Pos[c.circle]);
  }
  return moved;
}

// Each correction works on positions already changed by the ones before it, so a push travels
// along the list within one sweep. Reversing the order every other sweep evens out that bias.
void PhysicsWorld::Relax() {
  const std::size_t count = m_Pairs.size();
  for (int it = 0; it < m_Def.iterations; ++it) {
    const bool forward = (it % 2) == 0;
    bool moved = false;
    for (std::size_t k = 0; k < count; ++k) {
      const Pair& p = m_Pairs[forward ? k : count - 1 - k];
      moved |= SolvePair(p, p.shareA);
    }
    // Walls come after the pairs, so a sweep ends by undoing pushes into them.
    moved |= SolveWalls(forward ? 1 : -1);
    if (!moved) break;  // settled: another sweep would change nothing
  }
}

void PhysicsWorld::CarryPressure() {
  // Pressure starts at walls and travels through pairs; without either there is nothing to carry.
  if (m_Def.propagationIterations <= 0 || m_WallContacts.empty() || m_Pairs.empty()) return;
  const std::size_t n = m_DynSlot.size();
  const float slop = m_Def.contactMargin;

  // Sources: circles touching a wall they are moving into.
  m_Level.assign(n, kNone);
  m_Queue.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    if (m_Dir[i] == Vec2{}) continue;
    for (std::uint32_t k = m_WallContactStart[i]; k < m_WallContactStart[i + 1]; ++k) {
      Vec2 normal;
      const float depth = WallPenetration(i, m_WallContacts[k], m_Pos[i], &normal);
      // The gap allowance counts a circle resting just off the wall as touching. The normal points
      // away from the wall, so a clearly negative product means moving into it; sliding along it
      // does not qualify.
      if (depth > -slop && Dot(m_Dir[i], normal) < -kPressCosine) {
        m_Level[i] = 0;
        m_Queue.push_back(i);
        break;
      }
    }
  }
  if (m_Queue.empty()) return;

  // Contact graph of the touching pairs.
  auto touching = [&](const Pair& p) {
    const float rs = m_Radius[p.a] + m_Radius[p.b] + slop;
    const Vec2 d = m_Pos[p.b] - m_Pos[p.a];
    return Dot(d, d) < rs * rs;
  };
  BucketSort(n, m_AdjStart, m_Adj, [&](auto&& emit) {
    for (const Pair& p : m_Pairs) {
      if (!touching(p)) continue;
      emit(p.a, p.b);
      emit(p.b, p.a);
    }
  });

  // Breadth first from the walls, only through circles moving into the one ahead of them.
  std::uint32_t maxLevel = 0;
  // The queue grows while it is walked, so it is read by index; an iterator would not survive a
  // reallocation.
  for (std::size_t head = 0; head < m_Queue.size(); ++head) {
    const std::uint32_t a = m_Queue[head];
    for (std::uint32_t k = m_AdjStart[a]; k < m_AdjStart[a + 1]; ++k) {
      const std::uint32_t b = m_Adj[k];
      // A circle keeps the first level it gets, which breadth-first order makes its shortest
      // distance from a pressed wall.
      if (m_Level[b] != kNone || m_Dir[b] == Vec2{}) continue;
      const Vec2 toA = m_Pos[a] - m_Pos[b];
      // The cosine test multiplied out to avoid a division; coincident centres give 0 <= 0 and are
      // skipped.
      if (Dot(m_Dir[b], toA) <= kPressCosine * Length(toA)) continue;
      m_Level[b] = m_Level[a] + 1;
      maxLevel = std::max(maxLevel, m_Level[b]);
      m_Queue.push_back(b);
    }
  }

  // Pairs ordered by the level of their nearer end; pairs of two free circles are left out.
  BucketSort(static_cast<std::size_t>(maxLevel) + 1, m_LevelStart, m_LevelPairs,
             [&](auto&& emit) {
               for (const Pair& p : m_Pairs) {
                 // A circle without a level holds the largest value, so a pair with one labelled
                 // end is filed under that end.
                 const std::uint32_t k = std::min(m_Level[p.a], m_Level[p.b]);
                 if (k != kNone) emit(k, p);
               }
             });

  for (int it = 0; it < m_Def.propagationIterations; ++it) {
    // Settles the circles at the wall first. Pairs then follow by level, so each layer is placed
    // against one already corrected in this pass.
    SolveWalls(1);
    for (const Pair& p : m_LevelPairs) {
      const std::uint32_t la = m_Level[p.a];
      const std::uint32_t lb = m_Level[p.b];
      if (la == lb) {
        // Neither circle is nearer the wall, so they share the push by mass as in Relax.
        SolvePair(p, p.shareA);
      } else if (la < lb) {
        // An unlabelled circle compares as farthest out, so it is the one that gives way.
        PushBack(p.a, p.b);
      } else {
        PushBack(p.b, p.a);
      }
    }
  }
  // The last pushes between circles may have driven some into walls again.
  SolveWalls(1);
}

void PhysicsWorld::ContainEscapees() {
  // A circle shoved by its neighbours beyond the box its walls were gathered for (a burst in
  // a packed crowd) is checked against every wall between where it started and where it is,
  // held on the side it started from.
  const std::size_t n = m_DynSlot.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    const Vec2 p = m_Pos[i];
    const float r = m_Radius[i];
    // The box already has a radius and the margin to spare around the planned path, so few circles
    // should get past this test to the full search over all walls.
    if (p.x - r >= m_AabbMin[i].x && p.x + r <= m_AabbMax[i].x && p.z - r >= m_AabbMin[i].z &&
        p.z + r <= m_AabbMax[i].z) {
      continue;
    }
    const Vec2 s = m_Start[i];
    const Vec2 lo{std::min(s.x, p.x) - r, std::min(s.z, p.z) - r};
    const Vec2 hi{std::max(s.x, p.x) + r, std::max(s.z, p.z) + r};
    Vec2 q = p;
    for (int pass = 0; pass < 2; ++pass) {
      for (std::uint32_t wi = 0; wi < m_Walls.size(); ++wi) {
        const Wall& w = m_Walls[wi];
        if (!AabbOverlap(lo, hi, w.aabbMin, w.aabbMax)) continue;
        if (!ShouldCollide(m_DynFilter[i], w.filter)) continue;
        // The face is chosen from the start position, so a circle knocked through a wall is
        // brought back, not pushed on. The second pass settles corners where one wall pushes into
        // another.
        ResolveWall(i, MakeWallContact(w, i, wi, s), q);
      }
    }
    m_Pos[i] = q;
  }
}

void PhysicsWorld::MeasureOverlap() {
  // Starting from 0 leaves out gaps, for which WallPenetration returns a negative depth. Of equal
  // depths the first found is kept.
  float best = 0.0f;
  std::uint32_t bestA = kNone;
  std::uint32_t bestB = kNone;
  bool bestIsWall = false;
  for (const Pair& p : m_Pairs) {
    const float rs = m_Radius[p.a] + m_Radius[p.b];
    const Vec2 d = m_Pos[p.b] - m_Pos[p.a];
    const float d2 = Dot(d, d);
    if (d2 >= rs * rs) continue;
    const float depth = rs - std::sqrt(d2);
    if (depth > best) {
      best = depth;
      bestA = p.a;
      bestB = p.b;
      bestIsWall = false;
    }
  }
  for (const WallContact& c : m_WallContacts) {
    const float depth = WallPenetration(c.circle, c, m_Pos[c.circle], nullptr);
    if (depth > best) {
      best = depth;
      bestA = c.circle;
      // An index into the walls here but into the circles for a pair; bestIsWall tells which when
      // the ids are made.
      bestB = c.wall;
      bestIsWall = true;
    }
  }
  // Nothing overlaps, so the empty record set at the start of the step stands.
  if (bestA == kNone) return;
  m_LargestOverlap.depth = best;
  m_LargestOverlap.a = IdOf(m_DynSlot[bestA]);
  m_LargestOverlap.b = bestIsWall ? IdOf(m_Walls[bestB].body) : IdOf(m_DynSlot[bestB]);
}

// Velocities are not written back from the pushes, so a blocked circle keeps its speed and presses
// on in the next step until the caller changes it.
void PhysicsWorld::ScatterBodies() {
  for (std::size_t i = 0; i < m_DynSlot.size(); ++i) m_Bodies[m_DynSlot[i]].position = m_Pos[i];
}

}  // namespace engine::physics
