// Reward particles: the hub that hands them to the counters of a kind, and the pacing of the
// coin counter's earning animation, stepped by a fixed clock.

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "home/coins_display.h"
#include "home/rewards_emitter.h"
#include "home/spend_currency_display.h"
#include "tests/support/particle_spawner_fixture.h"

namespace home {
namespace {

// Follows rewards from RewardsEmitter, which passes an emission to the listeners of its kind,
// through ParticlesRewardReceiver and its spawner, to the coin displays. The hub is tested with
// this recording stub, which notes the amount and then calls both callbacks at once, so those
// tests need no frames. CoinEarningSequence is stepped directly with a chosen time step to check
// how coins are divided and paced. The last tests run SpendCurrencyDisplay on a real spawner and
// compare the counter with the particles landed.
struct RecordingReceiver : game::IRewardReceiver {
  void ReceiveParticles(engine::Vector3, int amount, Callback single, Callback all) override {
    amounts.push_back(amount);
    // Runs in the middle of the hub's walk over its listeners, which lets a test change the
    // listener list during an emission.
    if (onReceive) onReceive();
    if (single) single();
    if (all) all();
  }
  std::vector<int> amounts;
  std::function<void()> onReceive;
};

// Checks a kind that never had a listener, then one whose only listener was removed. In both cases
// even the final callback stays silent, so a caller must not wait for it when nobody listens.
TEST(RewardsEmitterTest, AKindWithoutReceiversCallsNothing) {
  RewardsEmitter emitter;
  RecordingReceiver stars;
  emitter.AddListener(game::ERewardConfigType::Stars, stars);
  int callbacks = 0;
  emitter.EmitParticles(game::ERewardConfigType::Coins, 10, {}, [&] { ++callbacks; },
                        [&] { ++callbacks; });
  emitter.AddListener(game::ERewardConfigType::Coins, stars);
  emitter.RemoveListener(game::ERewardConfigType::Coins, stars);
  emitter.EmitParticles(game::ERewardConfigType::Coins, 10, {}, [&] { ++callbacks; },
                        [&] { ++callbacks; });
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(stars.amounts.empty());
}

// The amount is not shared out: each registration gets the full 25. The callbacks are passed on as
// they are, so three deliveries, one to a and two to b, call each of them three times. A caller
// cannot take the final callback as firing once per emission.
TEST(RewardsEmitterTest, EveryReceiverGetsTheWholeAmountAndTheSameCallbacks) {
  RewardsEmitter emitter;
  RecordingReceiver a, b;
  emitter.AddListener(game::ERewardConfigType::Coins, a);
  emitter.AddListener(game::ERewardConfigType::Coins, b);
  emitter.AddListener(game::ERewardConfigType::Coins, b);  // twice: receives twice
  int single = 0, all = 0;
  emitter.EmitParticles(game::CoinsRewardConfig(25), {}, [&] { ++single; }, [&] { ++all; });
  EXPECT_EQ(a.amounts, std::vector<int>{25});
  EXPECT_EQ(b.amounts, (std::vector<int>{25, 25}));
  EXPECT_EQ(single, 3);
  EXPECT_EQ(all, 3);
}

// The first receiver changes the list while the hub walks it. The removed one must not be called
// although its turn had not come, the third must not be lost through the shift, and the added one
// must wait.
TEST(RewardsEmitterTest, AReceiverRemovedDuringAnEmissionIsSkippedAndTheWalkGoesOn) {
  RewardsEmitter emitter;
  RecordingReceiver first, second, third, late;
  first.onReceive = [&] {
    emitter.RemoveListener(game::ERewardConfigType::Stars, second);
    emitter.AddListener(game::ERewardConfigType::Stars, late);
  };
  emitter.AddListener(game::ERewardConfigType::Stars, first);
  emitter.AddListener(game::ERewardConfigType::Stars, second);
  emitter.AddListener(game::ERewardConfigType::Stars, third);
  emitter.EmitParticles(game::ERewardConfigType::Stars, 4, {}, nullptr, nullptr);
  EXPECT_EQ(first.amounts.size(), 1u);
  EXPECT_TRUE(second.amounts.empty());
  EXPECT_EQ(third.amounts.size(), 1u);
  EXPECT_TRUE(late.amounts.empty());  // joins at the next emission
}

class ParticlesRewardReceiverTest : public test_support::ParticleSpawnerFixture {};

TEST_F(ParticlesRewardReceiverTest, ReceivesWhileEnabledOnlyAndOnceAfterReenabling) {
  static RewardsEmitter emitter;  // outlives the scene built by the fixture
  engine::GameObject& go = loop.Scenes().CreateGameObject("Counter");
  // Kept inactive until the type, spawner and hub are set, because the receiver registers with the
  // hub when it is enabled.
  go.SetActive(false);
  auto& receiver = go.AddComponent<ParticlesRewardReceiver>();
  receiver.m_Type = game::ERewardConfigType::Shields;
  receiver.m_Emitter = engine::Handle<foundation::TargetedParticleSpawner>(spawner);
  receiver.m_RewardsEmitter = &emitter;
  int landed = 0, designerLanded = 0, all = 0;
  receiver.OnIndividualParticleDone.Add([&] { ++designerLanded; });
  // The disabling in between must unregister the receiver. If it did not, the count would be 2 and
  // each reward would be shown twice.
  go.SetActive(true);
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_EQ(emitter.ReceiverCount(game::ERewardConfigType::Shields), 1u);
  // Three shields fly as three particles. Each landing calls the caller's callback and also raises
  // the receiver's own event, while the final callback comes once, after the last landing.
  emitter.EmitParticles(game::ERewardConfigType::Shields, 3, {}, [&] { ++landed; }, [&] { ++all; });
  Frames(20);
  EXPECT_EQ(landed, 3);
  EXPECT_EQ(designerLanded, 3);
  EXPECT_EQ(all, 1);
  go.SetActive(false);
  EXPECT_EQ(emitter.ReceiverCount(game::ERewardConfigType::Shields), 0u);
  loop.Scenes().Destroy(&go);
}

// Frames of a fixed length until the sequence reports its end.
struct Emitted {
  std::vector<int> particles;
  // Counts the steps that did not end the sequence; the step that reports the end is left out.
  int frames = 0;
};
Emitted RunEarning(int amount, float duration, int rate, float dt) {
  CoinEarningSequence sequence(amount, duration, rate);
  Emitted out;
  while (!sequence.Step(dt, [&](int coins) { out.particles.push_back(coins); })) {
    // Stops a sequence that never reports its end, so that a fault fails the checks instead of
    // hanging the run.
    if (++out.frames > 100000) break;
  }
  return out;
}

// Two seconds at 108 a second leave room for 216 particles, and the coins per particle are the
// amount divided by 216, rounded up. So 1000 coins give 5 each in 200 particles, and 217 give 2
// each in 109, the last carrying the single coin left. That is why sizes are checked as an upper
// bound while the sum must be exact.
TEST(CoinEarningTest, ParticlesCarryTheCoinsAtThePartsPace) {
  struct Case {
    int amount;
    std::size_t particles;
    int coinsPerParticle;
  };
  for (const Case& c : {Case{10, 10, 1}, Case{1000, 200, 5}, Case{1, 1, 1}, Case{217, 109, 2}}) {
    const Emitted e = RunEarning(c.amount, 2.0f, 108, 1.0f / 60.0f);
    ASSERT_EQ(e.particles.size(), c.particles) << c.amount;
    int sum = 0;
    for (int p : e.particles) {
      EXPECT_LE(p, c.coinsPerParticle);
      sum += p;
    }
    EXPECT_EQ(sum, c.amount);
    EXPECT_EQ(e.particles.front(), c.coinsPerParticle);
  }
}

TEST(CoinEarningTest, EmissionFollowsTheClockAndEndsOnTheFirstEmptyFrame) {
  // 108 a second at 60 frames: 1.8 particles a frame, so the 200 particles of 1000 coins leave
  // in ceil(200 / 1.8) = 112 frames; the 112th finds nothing left.
  const Emitted e = RunEarning(1000, 2.0f, 108, 1.0f / 60.0f);
  // One less than the 112 steps, since the ending step is not counted.
  EXPECT_EQ(e.frames, 111);
  // With nothing to send, the very first step reports the end. A negative amount must likewise
  // send no particle.
  EXPECT_EQ(RunEarning(0, 2.0f, 108, 1.0f / 60.0f).frames, 0);
  EXPECT_EQ(RunEarning(-5, 2.0f, 108, 1.0f / 60.0f).particles.size(), 0u);
  // No pace at all: everything leaves at once, as one particle.
  const Emitted flat = RunEarning(40, 0.0f, 0, 1.0f / 60.0f);
  EXPECT_EQ(flat.particles, std::vector<int>{40});
}

class SpendCurrencyDisplayTest : public test_support::ParticleSpawnerFixture {
 protected:
  // Both components share one object, and the display is given the fixture's spawner, so particles
  // land as Frames runs.
  SpendCurrencyDisplayTest() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Coins");
    coins = &go.AddComponent<CoinsDisplay>();
    coins->m_Formatting.clear();
    display = &go.AddComponent<SpendCurrencyDisplay>();
    display->m_CoinsDisplay = engine::Handle<CoinsDisplay>(coins);
    display->m_ParticleSpawner = engine::Handle<foundation::TargetedParticleSpawner>(spawner);
  }
  CoinsDisplay* coins = nullptr;
  SpendCurrencyDisplay* display = nullptr;
};

TEST_F(SpendCurrencyDisplayTest, EarnedCoinsReachTheCounterAsTheyLand) {
  coins->SetAmount(5);
  int landed = 0, done = 0;
  // At 5 coins a particle, 1000 coins make 200 landings. The counter starts at 5 and must end at
  // 1005, which shows that the landings add to the amount and lose nothing to rounding.
  display->EmitEarning({}, 1000, 2.0f, 108, [&] { ++landed; }, [&] { ++done; });
  Frames(60);  // 3 s of 50 ms frames: everything sent and landed
  EXPECT_EQ(landed, 200);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(coins->Amount, 1005);
  EXPECT_EQ(display->RunningEmissions(), 0);
}

TEST_F(SpendCurrencyDisplayTest, SpendingMoreThanShownIsClampedAndLogged) {
  coins->SetAmount(30);
  int reached = 0;
  engine::log::Capture log;
  // Fifty particles of 5 coins would cost 250, but only 30 are shown, so the spending is cut to 30
  // coins. The counter reads 0 before any frame has run: coins leave it at the start, not as the
  // particles arrive.
  display->EmitSpending({}, {}, 50, 5, true, false, [&] { ++reached; });
  EXPECT_TRUE(log.Contains("Trying to spend more coins that the existing ones"));
  EXPECT_EQ(coins->Amount, 0);
  Frames(20);
  EXPECT_EQ(reached, 6);  // 30 coins / factor 5
  coins->SetAmount(100);
  // Committing sets coins aside without lowering the counter: 100 are still shown and 80 remain
  // free.
  display->CommitCoins(20);
  EXPECT_EQ(display->RemainingCoins(), 80);
  // With the last flag set, the 15 coins are taken from the committed ones, leaving 5 committed,
  // and the counter drops from 100 to 85. The null callback shows that a caller may leave it out.
  display->EmitSpending({}, {}, 3, 5, true, true, nullptr);  // 15 of the committed 20
  EXPECT_EQ(display->CommittedCoins(), 5);
  EXPECT_EQ(coins->Amount, 85);
}

}  // namespace
}  // namespace home
