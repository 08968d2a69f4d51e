/*
 * Drives a particle system through whole frames of the loop and counts its two events: one arrival
 * per particle, and one signal when the last particle in flight is gone. Frame times are chosen to
 * fall clearly before or after the one-second life.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace {

using engine::Vector3;

class ParticlesTest : public ::testing::Test {
 protected:
  engine::FrameLoop loop;
  // Built through loop, so it has to be declared after it.
  engine::ParticleSystem& ps =
      loop.Scenes().CreateGameObject("Particles").AddComponent<engine::ParticleSystem>();
};

TEST_F(ParticlesTest, BurstOfNGivesNArrivalsOnTheTargetAndOneAllDone) {
  std::vector<Vector3> arrivals;
  int done = 0;
  ps.OnParticleArrived.Add([&](const engine::Particle& p) { arrivals.push_back(p.position); });
  ps.OnAllParticlesDone.Add([&] { ++done; });
  ps.EmitToward({0, 0, 0}, {100, 200, 0}, 5, 1.0f);
  EXPECT_EQ(ps.ParticleCount(), 5);
  loop.Frame(0.5f);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_FLOAT_EQ(ps.Particles()[0].position.x, 50.0f);  // half way at half its life
  // The age is now 0.5 + 0.6 = 1.1, past the life of 1.0; arrivals must still land exactly on the
  // target.
  loop.Frame(0.6f);
  ASSERT_EQ(arrivals.size(), 5u);
  for (const Vector3& p : arrivals) EXPECT_EQ(p, (Vector3{100, 200, 0}));
  EXPECT_EQ(done, 1);
  loop.Frame(1.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticlesTest, OverlappingBurstsEndOnceAndScaledTimeStopsThem) {
  int arrived = 0;
  int done = 0;
  ps.OnParticleArrived.Add([&](const engine::Particle&) { ++arrived; });
  ps.OnAllParticlesDone.Add([&] { ++done; });
  ps.EmitToward({0, 0, 0}, {1, 0, 0}, 3, 1.0f);
  loop.Frame(0.5f);
  ps.EmitToward({0, 0, 0}, {1, 0, 0}, 2, 1.0f);
  // At scale 0, a five-second frame adds no age.
  loop.GetTime().SetTimeScale(0.0f);
  loop.Frame(5.0f);
  EXPECT_EQ(arrived, 0);
  loop.GetTime().SetTimeScale(1.0f);
  // The first burst reaches 1.1 and the second only 0.6.
  loop.Frame(0.6f);
  EXPECT_EQ(arrived, 3);
  EXPECT_EQ(done, 0);  // the second burst still flies
  loop.Frame(0.5f);
  EXPECT_EQ(arrived, 5);
  EXPECT_EQ(done, 1);

  // The cap drops what does not fit; Clear ends silently.
  ps.maxParticles = 4;
  ps.EmitToward({0, 0, 0}, {1, 0, 0}, 10);
  EXPECT_EQ(ps.ParticleCount(), 4);
  ps.Clear();
  loop.Frame(2.0f);
  EXPECT_EQ(arrived, 5);
  EXPECT_EQ(done, 1);
}

}  // namespace
