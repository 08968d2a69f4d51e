// Reward bursts in play (a pickup's bricks flying to the counter) allocate nothing once the
// spawner has sent one: a burst's per-particle callback is held once, not copied for each of
// its particles, and every particle still lands its callback exactly once. Counted with a
// replaced global operator new that counts only while a test asks it to (defined here for
// this executable).

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/particle_spawner_fixture.h"
#define VELMORA_REPLACE_OPERATOR_NEW
#include "tests/support/alloc_counter.h"

namespace {

using test_support::AllocationCounter;

class RewardBurstReuseTest : public test_support::ParticleSpawnerFixture {};

TEST_F(RewardBurstReuseTest, BurstsInFlightAllocateNothingAndEachParticleLandsOnce) {
  int landed[3] = {};
  int* first = &landed[0];
  int* second = &landed[1];
  int* third = &landed[2];
  // Callbacks as big as a game's (more than a function keeps inline): one copy would allocate.
  auto counting = [](int* a, int* b, int* counter) {
    return foundation::TargetedParticleSpawner::Callback([a, b, counter] {
      ++*counter;
      (void)a;
      (void)b;
    });
  };
  spawner->EmitParticleAtPosition({100.0f, 200.0f, 0.0f}, 5, counting(second, third, first), nullptr);
  Frames(12);  // 0.6 s: every particle of the first burst has landed
  ASSERT_EQ(landed[0], 5);

  foundation::TargetedParticleSpawner::Callback a = counting(first, third, second);
  foundation::TargetedParticleSpawner::Callback b = counting(first, second, third);
  AllocationCounter::Start();
  spawner->EmitParticleAtPosition({100.0f, 200.0f, 0.0f}, 5, std::move(a), nullptr);
  Frames(3);
  spawner->EmitParticleAtPosition({300.0f, 400.0f, 0.0f}, 3, std::move(b), nullptr);
  Frames(12);
  AllocationCounter::Stop();
  EXPECT_EQ(AllocationCounter::Count(), 0);
  EXPECT_EQ(landed[0], 5);
  EXPECT_EQ(landed[1], 5);
  EXPECT_EQ(landed[2], 3);
  EXPECT_EQ(spawner->PendingCallbacks(), 0u);

  // A burst cleared in flight lands every particle at once, and only once.
  spawner->EmitParticleAtPosition({100.0f, 200.0f, 0.0f}, 4, counting(first, second, third), nullptr);
  Frames(2);
  spawner->Clear();
  EXPECT_EQ(landed[2], 7);
  Frames(12);
  EXPECT_EQ(landed[2], 7);
}

}  // namespace
