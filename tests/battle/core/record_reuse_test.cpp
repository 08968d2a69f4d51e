// The records of units that died are reused by the units that follow: a battle in full swing
// takes its records from pools once it has seen its busiest moment, and what a reused record
// or touch memory held before never shows in the unit that gets it. Counted with a replaced global
// operator new that counts only while a test asks it to (defined here for this executable).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "battle_test_support.h"
#define VELMORA_REPLACE_OPERATOR_NEW
#include "tests/support/alloc_counter.h"

namespace battle::test_support {
namespace {

using ::test_support::AllocationCounter;

// Bodies from a fixed set, as the engine's pool hands them out: a body is free again once
// the simulation has told it to die.
struct PooledBodies : FakeEngineBridge {
  std::array<FakeUnitBridge, 64> pool;

  BridgeHandle<IUnitBridge> SpawnUnit(UnitType) override {
    for (FakeUnitBridge& body : pool) {
      if (body.unit) continue;
      body.attacks.clear();
      return BridgeHandle<IUnitBridge>(&body, body.life);
    }
    return {};
  }
};

class RecordReuseTest : public ::testing::Test {
 protected:
  RecordReuseTest() : movement(time), gc(movement, time) {
    gc.AssignBridge(&bridge);
    bridge.SetKind(0, UnitType::NORMAL, Kind{.life = 4, .damage = 1, .attackRadius = 0.8f});
    bridge.SetKind(1, UnitType::NORMAL, Kind{.life = 4, .damage = 1, .attackRadius = 0.8f});
    gate.rect = std::make_unique<FakeRect>(-20, 4, 20, 5);
    gc.RegisterGate(0, gate);
    for (FakeUnitBridge& body : bridge.pool) body.attacks.reserve(16);
  }

  // Two lines of units walk into each other through the gate, fight, and whoever is left
  // is taken off the field.
  void Round() {
    for (int i = 0; i < 20; ++i) {
      const float x = -10.0f + static_cast<float>(i);
      Place(gc.SpawnUnit(UnitType::NORMAL, 0, {x, 0, 0}, {0, 0, 1}), {x, 0, 0});
      Place(gc.SpawnUnit(UnitType::NORMAL, 1, {x, 0, 10}, {0, 0, -1}), {x, 0, 10});
    }
    for (int tick = 0; tick < 120; ++tick) {
      time.BeginFrame(1.0f / 60.0f);
      gc.Tick();
      gate.touches.clear();
      for (int i = 0; i < gc.Units().Count(); ++i) {
        UnitOpti& u = *gc.Units()[i];
        Place(u.EntityId, u.Position + u.Movement->Velocity() * (1.0f / 60.0f));
      }
    }
    leftOver.clear();
    for (int i = 0; i < gc.Units().Count(); ++i) leftOver.push_back(gc.Units()[i]->EntityId);
    for (int id : leftOver) gc.DespawnUnit(id);
  }

  void Place(int id, Vector3 p) {
    if (id == 0) return;
    auto u = gc.GetUnit(id);
    u->Position = p;
    u->Movement->Position = p;
  }

  engine::Time time;
  MovementController movement;
  PooledBodies bridge;
  GameController gc;
  FakeGate gate;
  std::vector<int> leftOver = std::vector<int>(64);
};

TEST_F(RecordReuseTest, SpawningAndDyingAfterTheFirstRoundsAllocateNothing) {
  Round();
  gc.ClearMemoryCollisions();
  Round();
  gc.ClearMemoryCollisions();
  AllocationCounter::Start();
  Round();
  gc.ClearMemoryCollisions();
  Round();
  AllocationCounter::Stop();
  // Records, map nodes, the boosts' room and touch memories come from the pools.
  EXPECT_EQ(AllocationCounter::Count(), 0);
  EXPECT_GT(gc.LastEntityId(), 150);
}

TEST_F(RecordReuseTest, AReusedRecordStartsAsANewOne) {
  Round();
  gc.ClearMemoryCollisions();  // the memories become spares, with what they held cleared
  const int id = gc.SpawnUnit(UnitType::NORMAL, 0, {30, 0, 0}, {0, 0, 1});
  ASSERT_NE(id, 0);
  EXPECT_EQ(gc.GetCollisionMemory(id), nullptr);
  const UnitOpti& u = *gc.GetUnit(id);
  EXPECT_TRUE(u.Modifiers.empty());
  EXPECT_EQ(u.Attackable->CurrentLife, 4);
  EXPECT_EQ(u.Attackable->LinkedUnit, &u);
  EXPECT_TRUE(u.Movement->Boosts.empty());
  EXPECT_EQ(u.Movement->TargetEntityId, -1);
}

TEST_F(RecordReuseTest, ACopyMadeAfterItsOriginDiedRemembersWhatTheOriginTouched) {
  const int origin = gc.SpawnUnit(UnitType::NORMAL, 0, {0, 0, 4.5f}, {0, 0, 1});
  Place(origin, {0, 0, 4.5f});
  time.BeginFrame(1.0f / 60.0f);
  gc.Tick();
  ASSERT_EQ(gate.touches.size(), 1u);
  const UnitDuplicateParameters parameters = gate.touches[0];
  const std::vector<int> touched = *gc.GetCollisionMemory(origin);
  gc.DespawnUnit(origin);  // a gate's queue makes its copies later
  const int copy = gc.SpawnUnit(parameters);
  ASSERT_NE(copy, 0);
  ASSERT_NE(gc.GetCollisionMemory(copy), nullptr);
  EXPECT_EQ(*gc.GetCollisionMemory(copy), touched);
}

}  // namespace
}  // namespace battle::test_support
