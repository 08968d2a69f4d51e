#pragma once
// The crowd physics world: dynamic circles moved by the velocity their owner sets, pushed
// apart where they touch, and kept out of static and kinematic boxes, segments and circles.
//
// A step, in order:
//   1. kinematic bodies move by their velocity (and angular velocity);
//   2. every dynamic circle moves by velocity * dt, swept against the walls around it in
//      sub-steps shorter than its radius, so that a fast body never passes through a thin wall;
//   3. touching circles are found on a uniform grid and pushed apart by a few relaxation
//      sweeps in a fixed order, each ending with the walls pushing circles out;
//   4. pressure is carried away from walls that circles are moving into, contacts processed
//      outward from the wall (closer body immovable), so that a deep pile-up stays loose.
// Circles in the same spot separate in a direction derived from their two ids, so every run
// separates them the same way. Nothing depends on addresses, hashing of pointers or threads.
//
// Moving walls are placed before circles are swept; a kinematic wall should move less than a
// circle's radius per step (doors, arms, sliding blocks do), or it may pass over a circle.
// Dead and pooled objects are kinematic circles: they are moved only by teleports and their
// own velocity, and touch nothing.
//
// The world never changes a body's velocity except by its linear damping: what the owner set
// is what it reads back. Positions are the world's output.
//
// Memory: bodies live in a flat slot array addressed by BodyId; the step reuses its buffers,
// so once the body count has been reached no step allocates. The step visits the circles in
// slot order, so which slot a body gets shapes how a crowd settles: an owner that destroys a
// body and means to make the same body again later can hold its slot meanwhile.
//
// Invalid or stale ids: getters return defaults, setters do nothing, both log an error.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/physics_types.h"

namespace engine::physics {

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const WorldDef& def = {});
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // A dynamic body must be a circle: a dynamic box or segment is created kinematic (logged).
  // Radii and half extents below 0 are taken as 0; a mass of 0 or less is taken as 1.
  BodyId CreateBody(const BodyDef& def);
  void DestroyBody(BodyId id);
  // Destroys the body but holds its slot: no CreateBody takes it until it is given back by
  // CreateBodyInHeldSlot or ReleaseHeldSlot. Returns the slot (kNoSlot for an invalid id).
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
  std::uint32_t DestroyBodyHoldingSlot(BodyId id);
  // A new body in a held slot; a slot that is not held (logged) falls back to CreateBody.
  BodyId CreateBodyInHeldSlot(const BodyDef& def, std::uint32_t slot);
  // The held slot goes back to the slots any new body may take.
  void ReleaseHeldSlot(std::uint32_t slot);
  bool IsValid(BodyId id) const;
  // Live bodies, enabled or not.
  int BodyCount() const { return m_LiveCount; }

  // Room for this many bodies in the slot array and the step's buffers, so that a crowd
  // growing to that size allocates nothing inside its steps (changes nothing else).
  void Reserve(std::size_t bodies);

  // Advances by dt seconds. dt of 0, negative or not finite does nothing.
  void Step(float dt);

  Vec2 GetPosition(BodyId id) const;
  float GetAngle(BodyId id) const;
  // Teleports: the body is there at once, nothing is swept on the way.
  void SetPosition(BodyId id, Vec2 position);
  void SetTransform(BodyId id, Vec2 position, float angle);

  Vec2 GetVelocity(BodyId id) const;
  void SetVelocity(BodyId id, Vec2 velocity);
  float GetAngularVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, float radiansPerSecond);
  float GetLinearDamping(BodyId id) const;
  void SetLinearDamping(BodyId id, float perSecond);

  BodyType GetType(BodyId id) const;
  // Dynamic <-> kinematic (<-> static). Only circles can become dynamic.
  void SetType(BodyId id, BodyType type);

  // A disabled body neither moves nor touches anything; it keeps its state.
  bool IsEnabled(BodyId id) const;
  void SetEnabled(BodyId id, bool enabled);

  ShapeType GetShape(BodyId id) const;
  float GetRadius(BodyId id) const;
  void SetRadius(BodyId id, float radius);
  Vec2 GetHalfExtents(BodyId id) const;
  void SetHalfExtents(BodyId id, Vec2 halfExtents);

  Filter GetFilter(BodyId id) const;
  void SetFilter(BodyId id, Filter filter);
  float GetMass(BodyId id) const;
  void SetMass(BodyId id, float mass);
  bool IsSensor(BodyId id) const;

  std::uint64_t GetUserData(BodyId id) const;
  void SetUserData(BodyId id, std::uint64_t userData);

  // The deepest overlap left after the last step among the contacts that step solved
  // (dynamic circles against each other and against walls). Reset by every step that runs.
  OverlapInfo LargestOverlap() const { return m_LargestOverlap; }

  // Enabled, non-sensor circles (dynamic or kinematic) that overlap the sensor body now and
  // whose filters match it, in id order. Appends to out. A linear scan: meant for a few sensors.
  void QuerySensor(BodyId sensor, std::vector<BodyId>& out) const;

  const WorldDef& Def() const { return m_Def; }

 private:
  struct Body {
    Vec2 position{};
    float angle = 0.0f;
    Vec2 velocity{};
    float angularVelocity = 0.0f;
    float radius = 0.0f;
    Vec2 halfExtents{};
    float linearDamping = 0.0f;
    float mass = 1.0f;
    Filter filter{};
    std::uint64_t userData = 0;
    std::uint32_t generation = 0;
    BodyType type = BodyType::Static;
    ShapeType shape = ShapeType::Circle;
    bool enabled = true;
    bool sensor = false;
    bool alive = false;
    bool held = false;  // dead, its slot kept for the body its owner will make again
  };

  // A wall as the solver sees it: a box in its own frame (a segment has halfExtents.z 0)
  // or a circle (radius in halfExtents.x).
  struct Wall {
    Vec2 center{};
    Vec2 axisX{1.0f, 0.0f};  // local x in world; local z is (-axisX.z, axisX.x)
    Vec2 half{};
    Vec2 aabbMin{};
    Vec2 aabbMax{};
    Filter filter{};
    std::uint32_t body = 0;  // slot index
    bool circle = false;
  };

  // A circle against a wall, with the face the circle is held on (chosen where it was
  // before it moved, so that crossing a thin wall is pushed back, not through).
  struct WallContact {
    std::uint32_t circle = 0;  // index into the step's dynamic arrays
    std::uint32_t wall = 0;    // index into m_Walls
    std::uint8_t axis = 0;     // 0 local x, 1 local z
    std::int8_t sign = 1;
  };

  struct Pair {
    std::uint32_t a = 0;  // indices into the step's dynamic arrays
    std::uint32_t b = 0;
    float shareA = 0.5f;  // a's share of a push, from the two masses
  };

  const Body* Find(BodyId id, const char* what) const;
  Body* Find(BodyId id, const char* what);
  BodyId IdOf(std::uint32_t slot) const { return BodyId{slot, m_Bodies[slot].generation}; }

  void GatherBodies(float dt);
  void BuildGrid();
  void InsertWallsIntoGrid();
  void FindWallContacts();
  void SweepMoves();
  void FindPairs();
  int CellX(float x) const;
  int CellZ(float z) const;
  std::size_t CellIndex(int x, int z) const;
  void ContainEscapees();
  void Relax();
  void CarryPressure();
  void MeasureOverlap();
  void ScatterBodies();

  bool SolveWalls(int direction);
  bool SolvePair(const Pair& p, float shareA);
  void PushBack(std::uint32_t front, std::uint32_t back);
  bool ResolveWall(std::uint32_t i, const WallContact& c, Vec2& p) const;
  float WallPenetration(std::uint32_t i, const WallContact& c, Vec2 p, Vec2* normal) const;
  static WallContact MakeWallContact(const Wall& w, std::uint32_t circle, std::uint32_t wallIndex,
                                     Vec2 p);
  Vec2 TieDirection(std::uint32_t slotA, std::uint32_t slotB) const;

  WorldDef m_Def;
  std::vector<Body> m_Bodies;
  // Fills the slot with a new body from the definition; returns its id.
  BodyId InitBody(std::uint32_t slot, const BodyDef& def);

  std::vector<std::uint32_t> m_FreeSlots;
  int m_LiveCount = 0;
  OverlapInfo m_LargestOverlap{};

  // Per step, dynamic circles in slot order (structure of arrays for the hot loops).
  std::vector<std::uint32_t> m_DynSlot;
  std::vector<Vec2> m_Start;
  std::vector<Vec2> m_Pos;
  std::vector<Vec2> m_Move;
  std::vector<Vec2> m_Dir;  // unit velocity direction, 0 when standing
  std::vector<float> m_Radius;
  std::vector<float> m_InvMass;
  std::vector<Filter> m_DynFilter;
  std::vector<Vec2> m_AabbMin;  // swept, with margin
  std::vector<Vec2> m_AabbMax;

  std::vector<Wall> m_Walls;

  // Uniform grid over the step's dynamic bodies, major axis along the longer extent.
  float m_CellSize = 1.0f;
  float m_InvCellSize = 1.0f;
  Vec2 m_GridMin{};
  int m_CellsX = 1;
  int m_CellsZ = 1;
  bool m_MajorIsX = false;
  float m_SmallRadius = 0.0f;  // circles above this are searched for one by one
  float m_WallReach = 0.0f;
  std::vector<std::uint32_t> m_CellStart;  // CSR over common circles, one cell each
  std::vector<std::uint32_t> m_CellEntries;
  std::vector<std::uint32_t> m_BodyCell;
  std::vector<std::uint32_t> m_Large;
  std::vector<std::uint32_t> m_WallCellStart;  // CSR over walls
  std::vector<std::uint32_t> m_WallCellEntries;

  std::vector<WallContact> m_WallContacts;  // grouped by circle, circles in order
  std::vector<std::uint32_t> m_WallContactStart;
  std::vector<Pair> m_Pairs;

  // Pressure propagation.
  std::vector<std::uint32_t> m_Level;
  std::vector<std::uint32_t> m_AdjStart;
  std::vector<std::uint32_t> m_Adj;
  std::vector<std::uint32_t> m_Queue;
  std::vector<std::uint32_t> m_LevelStart;
  std::vector<Pair> m_LevelPairs;
};

}  // namespace engine::physics
