// Reward flights to a counter: the particles take off where the amount was earned and land on
// the counter, which rolls up to the exact amount however the amount splits, and nothing is
// lost when the flight is cut short or the pool is full.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/ui/counter_flight.h"

namespace foundation {
namespace {

using engine::Vector3;

constexpr Vector3 kFrom{100.0f, 200.0f, 0.0f};
constexpr Vector3 kCounter{900.0f, 1800.0f, 0.0f};

float Distance(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

class CounterFlightTest : public ::testing::Test {
 protected:
  CounterFlightTest() {
    engine::log::SetConsoleEnabled(false);
    engine::GameObject& target = loop.Scenes().CreateGameObject("Counter");
    target.GetTransform().SetPosition(kCounter);
    holder = &loop.Scenes().CreateGameObject("Flights");
    flight = &holder->AddComponent<CounterFlight>();
    flight->m_Target = &target.GetTransform();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(1.0f / 60.0f);
  }
  // Flies `amount` and records every total the counter is shown.
  void Fly(int amount) {
    flight->Fly(kFrom, amount, [this](int landed) { shown.push_back(landed); }, [this] { ++done; });
  }

  engine::FrameLoop loop;
  engine::GameObject* holder = nullptr;
  CounterFlight* flight = nullptr;
  std::vector<int> shown;
  int done = 0;
};

// However the amount splits into particles, the counter only grows, rolls in several steps
// when there is more than one particle, and ends on the amount itself.
TEST_F(CounterFlightTest, TheCounterRollsUpToTheExactAmount) {
  struct Case {
    int amount;
    int steps;  // landings the counter shows
    int maxParticles = CounterFlight::kMaxParticlesPerFlight;
  };
  for (const Case c : {Case{1, 1}, Case{7, 7}, Case{16, 16}, Case{17, 16}, Case{1000, 16}, Case{0, 1},
                       // A flight capped to fewer particles, and caps out of range.
                       Case{1000, 5, 5}, Case{3, 3, 5}, Case{1000, 1, 0}, Case{1000, 16, 40}}) {
    SCOPED_TRACE(::testing::Message() << c.amount << " at most " << c.maxParticles);
    shown.clear();
    done = 0;
    flight->Fly(kFrom, c.amount, [this](int landed) { shown.push_back(landed); }, [this] { ++done; }, c.maxParticles);
    Frames(120);
    ASSERT_EQ(static_cast<int>(shown.size()), c.steps);
    EXPECT_EQ(shown.back(), c.amount);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(flight->IsFlying());
    EXPECT_EQ(flight->Particles()->ParticleCount(), 0);
  }
}

// A particle takes off where the amount was earned, drifts, and is on the counter when it lands.
TEST_F(CounterFlightTest, AParticleStartsAtTheSourceAndEndsOnTheCounter) {
  Fly(1);
  engine::ParticleSystem& particles = *flight->Particles();
  ASSERT_EQ(particles.ParticleCount(), 1);
  EXPECT_LT(Distance(particles.Particles()[0].position, kFrom), 1.0f);
  EXPECT_EQ(particles.sprite, "coin");
  Vector3 last = particles.Particles()[0].position;
  float farthestFromBoth = 0.0f;
  while (particles.ParticleCount() > 0 && shown.empty()) {
    last = particles.Particles()[0].position;
    farthestFromBoth = std::max(farthestFromBoth, std::min(Distance(last, kFrom), Distance(last, kCounter)));
    Frames(1);
  }
  const float way = Distance(kFrom, kCounter);
  EXPECT_LT(Distance(last, kCounter), way * 0.05f) << "the last drawn position is not on the counter";
  EXPECT_GT(farthestFromBoth, way * 0.1f) << "it never left the source";
  EXPECT_EQ(shown, std::vector<int>{1});
}

// Disabled (a screen closing) while particles fly and others wait to take off: the counter
// stands at the whole amount at once, and no particle is left in the pool.
TEST_F(CounterFlightTest, AFlightCutShortLandsEverythingAtOnce) {
  Fly(50);
  Frames(5);
  ASSERT_TRUE(flight->IsFlying());
  ASSERT_GT(flight->Particles()->ParticleCount(), 0);
  holder->SetActive(false);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 50);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(flight->IsFlying());
  EXPECT_EQ(flight->Particles()->ParticleCount(), 0);
  // Nothing lands twice later on.
  holder->SetActive(true);
  Frames(120);
  EXPECT_EQ(shown.back(), 50);
  EXPECT_EQ(done, 1);

  // Destroyed in flight: the same.
  shown.clear();
  Fly(30);
  Frames(3);
  engine::Destroy(holder);
  Frames(1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 30);
  EXPECT_EQ(done, 2);
}

// More flights at once than the pool holds: the shares that find no particle land without one,
// and each flight still ends on its amount.
TEST_F(CounterFlightTest, AFullPoolLosesNothing) {
  std::vector<int> totals(CounterFlight::kPoolSize / CounterFlight::kMaxParticlesPerFlight + 3, 0);
  int finished = 0;
  flight->m_TakeOffInterval = 0.0f;  // every particle of a flight at once
  for (int& total : totals) {
    flight->Fly(kFrom, 100, [&total](int landed) { total = landed; }, [&] { ++finished; });
  }
  EXPECT_LE(flight->Particles()->ParticleCount(), CounterFlight::kPoolSize);
  Frames(120);
  for (int total : totals) EXPECT_EQ(total, 100);
  EXPECT_EQ(finished, static_cast<int>(totals.size()));
}

}  // namespace
}  // namespace foundation
