// A step must not allocate once the world has seen its body count: the battle steps the
// world every fixed frame with up to a few thousand bodies. Counted with a replaced global
// operator new that counts only while a test asks it to (defined here for this executable).

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_world.h"
#define VELMORA_REPLACE_OPERATOR_NEW
#include "tests/support/alloc_counter.h"

namespace {

using engine::physics::BodyDef;
using engine::physics::BodyId;
using engine::physics::BodyType;
using engine::physics::PhysicsWorld;

TEST(PhysicsWorldAllocations, StepsAfterWarmUpDoNotAllocate) {
  PhysicsWorld w;
  w.CreateBody(BodyDef::Box({-6.25f, 0.0f}, {0.25f, 40.0f}));
  w.CreateBody(BodyDef::Box({6.25f, 0.0f}, {0.25f, 40.0f}));
  w.CreateBody(BodyDef::Box({0.0f, 10.25f}, {6.0f, 0.25f}));
  BodyDef mover = BodyDef::Box({0.0f, 5.0f}, {2.0f, 0.1f}, 0.0f, BodyType::Kinematic);
  mover.angularVelocity = 1.0f;
  w.CreateBody(mover);
  std::vector<BodyId> ids;
  for (int i = 0; i < 300; ++i) {
    BodyDef d = BodyDef::Circle({(i % 15 - 7) * 0.7f, -(i / 15) * 0.7f}, 0.3f);
    d.radius = i % 50 == 0 ? 0.9f : 0.3f;  // a few giants take the large-circle path
    d.velocity = {0.0f, 4.0f};
    ids.push_back(w.CreateBody(d));
  }
  // Every 25 steps 50 circles are put on one point, as a gate does with its copies.
  auto run = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      if (i % 25 == 10) {
        for (int k = 0; k < 50; ++k) w.SetPosition(ids[k], {0.0f, 0.0f});
      }
      w.Step(0.02f);
    }
  };
  run(100);  // warm-up: the crowd reaches the wall, bursts land

  test_support::AllocationCounter::Start();
  run(50);
  test_support::AllocationCounter::Stop();
  EXPECT_EQ(test_support::AllocationCounter::Count(), 0);
}

// A crowd that grows while it is stepped (a level's units come one by one) allocates nothing
// once the world was given room for it.
TEST(PhysicsWorldAllocations, AGrowingCrowdInTheRoomReservedForItDoesNotAllocate) {
  PhysicsWorld w;
  w.CreateBody(BodyDef::Box({-6.25f, 0.0f}, {0.25f, 40.0f}));
  w.CreateBody(BodyDef::Box({6.25f, 0.0f}, {0.25f, 40.0f}));
  w.CreateBody(BodyDef::Box({0.0f, 10.25f}, {6.0f, 0.25f}));
  w.Step(0.02f);  // the walls are there before the crowd, as in a level
  w.Reserve(320);
  test_support::AllocationCounter::Start();
  for (int i = 0; i < 300; ++i) {
    BodyDef d = BodyDef::Circle({(i % 15 - 7) * 0.7f, -2.0f}, i % 50 == 0 ? 0.9f : 0.3f);
    d.velocity = {0.0f, 4.0f};
    w.CreateBody(d);
    w.Step(0.02f);
  }
  test_support::AllocationCounter::Stop();
  EXPECT_EQ(test_support::AllocationCounter::Count(), 0);
  EXPECT_EQ(w.BodyCount(), 303);
}

}  // namespace
