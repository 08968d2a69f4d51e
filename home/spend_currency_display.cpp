/*
 * Keeps the coin display in step with coins flying to and from it. Spending lowers the shown
 * amount at once and then sends particles out, while earning raises it particle by particle as
 * each one lands. CoinEarningSequence splits an earned amount over time; EmitEarning runs its
 * first step and Update the rest, until the sequence reports that it is done. Committed coins are
 * set aside by CommitCoins and count as unavailable until a spending consumes them or Init clears
 * them. Landing callbacks hold a handle, since particles can outlast this component.
 */
#include "home/spend_currency_display.h"

#include <algorithm>
#include <cmath>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "game/economy/economy_math.h"
#include "home/coins_display.h"

namespace home {

// With amount 100, duration 2 and rate 20 there is room for 40 particles. 100 / 40 = 2.5 rounds up
// to 3 coins each, so 33 particles carry 3 and a last one carries 1, spaced 0.05 seconds apart.
// Rounding up keeps the sequence within its duration; rounding down would overrun it.
CoinEarningSequence::CoinEarningSequence(int amount, float duration, int rate)
    : m_Remaining(amount),
      m_CoinsPerParticle(1),
      m_Cooldown(rate > 0 ? 1.0f / static_cast<float>(rate) : 0.0f) {
  const float particles = duration * static_cast<float>(rate);
  // Without a positive pace the whole amount leaves as one particle.
  const float perParticle = particles > 0.0f ? std::ceil(static_cast<float>(amount) / particles)
                                             : static_cast<float>(amount);
  // 2147483520 is the largest float below 2^31, so the cast to int can't overflow. The lower bound
  // of 1 guarantees progress: with 0 coins per particle the loop in Step would never drain the
  // amount.
  m_CoinsPerParticle = std::max(1, static_cast<int>(std::min(perParticle, 2147483520.0f)));
}

// True comes only from a call that starts with nothing left, so the end is reported one step after
// the last emission. An amount of zero or less is finished at once.
bool CoinEarningSequence::Step(float dt, const std::function<void(int)>& emit) {
  if (m_Remaining <= 0) return true;
  m_Timer -= dt;
  // A long frame catches up by emitting several times. With the timer at 0, a cooldown of 0.05 and
  // dt 0.12, it runs -0.12, -0.07, -0.02, 0.03: three particles in one step. The leftover time
  // carries into the next step, which keeps the average pace.
  while (m_Remaining > 0 && m_Timer < 0.0f) {
    const int coins = std::min(m_Remaining, m_CoinsPerParticle);
    m_Remaining -= coins;
    m_Timer += m_Cooldown;
    if (emit) emit(coins);
    // A zero cooldown would never lift the timer: everything leaves this frame.
    if (m_Cooldown <= 0.0f && m_Timer < 0.0f) m_Timer = -1.0f;
  }
  return false;
}

void SpendCurrencyDisplay::Inject(engine::di::Container& container) {
  ParticlesRewardReceiver::Inject(container);
  if (!m_Audio) m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
}

// What can still be spent: with 500 in the display and 120 committed this gives 380. A missing
// display counts as 0 coins.
int SpendCurrencyDisplay::RemainingCoins() const {
  const CoinsDisplay* display = m_CoinsDisplay.Get();
  return (display ? display->Amount : 0) - m_CommittedCoins;
}

engine::Vector3 SpendCurrencyDisplay::CoinIconPosition() const {
  const CoinsDisplay* display = m_CoinsDisplay.Get();
  return display ? display->IconPosition() : engine::Vector3{};
}

void SpendCurrencyDisplay::Init() {
  m_CommittedCoins = 0;
  if (CoinsDisplay* display = m_CoinsDisplay.Get()) display->Refresh();
}

// Sets the price aside without changing the displayed amount. Listeners hear of the lower
// remainder now, so the later spending of these coins doesn't report it again.
void SpendCurrencyDisplay::CommitCoins(int currentPrice) {
  m_CommittedCoins += currentPrice;
  if (OnCurrencyChanged) OnCurrencyChanged(RemainingCoins());
}

void SpendCurrencyDisplay::Post(const engine::audio::SoundEvent& sound) {
  if (m_Audio && sound.IsValid()) m_Audio->PostEvent(sound.name, Name());
}

void SpendCurrencyDisplay::EmitSpending(engine::Vector3 startPosition,
                                        engine::Vector3 targetPosition, int amount, int coinFactor,
                                        bool shouldUpdateCurrencyDisplay,
                                        bool shouldConsumeCommittedCoins,
                                        Callback onCoinReachTarget) {
  // For amount 5 and coinFactor 10 this is 50 coins, sent as 5 particles. If only 37 are
  // available, the display drops by 37 but 37 / 10 leaves 3 particles.
  int coins = game::SaturatingProduct(amount, coinFactor);
  if (shouldUpdateCurrencyDisplay) {
    // Coins already committed are excluded from RemainingCoins(), so a spending that consumes them
    // has to be measured against the commitment instead.
    const int available = shouldConsumeCommittedCoins ? m_CommittedCoins : RemainingCoins();
    if (available < coins) {
      engine::log::Error("Trying to spend more coins that the existing ones ({})", Name());
      coins = available;
    }
    if (CoinsDisplay* display = m_CoinsDisplay.Get()) display->IncrementDisplayedAmount(-coins);
    if (shouldConsumeCommittedCoins) {
      m_CommittedCoins -= coins;
    } else if (OnCurrencyChanged) {
      OnCurrencyChanged(RemainingCoins());
    }
  }
  Post(m_CoinSpawnSoundEvent);
  // The zero test prevents a division by zero.
  const int particles = coinFactor == 0 ? 0 : coins / coinFactor;
  foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get();
  // With no spawner or no whole particle, onCoinReachTarget is not called, though the display has
  // already been updated.
  if (!spawner || particles <= 0) return;
  engine::Handle<SpendCurrencyDisplay> self(this);
  spawner->EmitParticleAtPositionToTarget(
      startPosition, targetPosition, particles,
      [self, onCoinReachTarget] {
        if (SpendCurrencyDisplay* d = self.Get()) d->Post(d->m_CoinCountSoundEvent);
        if (onCoinReachTarget) onCoinReachTarget();
      },
      nullptr);
}

void SpendCurrencyDisplay::EmitEarning(engine::Vector3 startPosition, int amount,
                                       float animationDuration, int particlesPerSecond,
                                       Callback onIndividualParticleDone,
                                       Callback onAllParticlesDone) {
  // Shown before the first step, because without a spawner a particle lands inside that step and
  // may hide the display again.
  if (m_AutoVisibility) SetCoinsDisplayVisibility(true);
  m_RunningEmissions = 0;
  Earning earning{CoinEarningSequence(amount, animationDuration, particlesPerSecond),
                  startPosition, std::move(onIndividualParticleDone),
                  std::move(onAllParticlesDone)};
  // The first pass runs at once, as a routine runs up to its first wait.
  if (!StepEarning(earning, GetTime().DeltaTime())) m_Earnings.push_back(std::move(earning));
}

void SpendCurrencyDisplay::ReceiveParticles(engine::Vector3 origin, int amount,
                                            Callback onIndividualParticleDone,
                                            Callback onAllParticlesDone) {
  EmitEarning(origin, amount, m_AnimationDuration, m_ParticlesPerSecond,
              std::move(onIndividualParticleDone), std::move(onAllParticlesDone));
}

bool SpendCurrencyDisplay::StepEarning(Earning& earning, float dt) {
  const bool finished = earning.sequence.Step(dt, [&](int coins) {
    EmitEarnedParticle(earning.start, coins, earning.onIndividualParticleDone);
  });
  // Runs when the sequence has nothing left to emit, which can be before the last particles land.
  if (finished && earning.onAllParticlesDone) earning.onAllParticlesDone();
  return finished;
}

void SpendCurrencyDisplay::Update() {
  if (m_Earnings.empty()) return;
  const float dt = GetTime().DeltaTime();
  // By index over the earnings present when the frame began: a callback may start another.
  const std::size_t count = m_Earnings.size();
  std::vector<bool> finished(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    // Moved out because a callback may append to m_Earnings, and a reallocation would leave a
    // reference into it dangling. It goes back to the same index, so the finished flags still
    // match.
    Earning earning = std::move(m_Earnings[i]);
    finished[i] = StepEarning(earning, dt);
    m_Earnings[i] = std::move(earning);
  }
  std::vector<Earning> kept;
  for (std::size_t i = 0; i < m_Earnings.size(); ++i) {
    // Entries from count onward were added by callbacks during this loop. They had their first
    // step in EmitEarning, so they are kept without being stepped again this frame.
    if (i >= count || !finished[i]) kept.push_back(std::move(m_Earnings[i]));
  }
  m_Earnings = std::move(kept);
}

void SpendCurrencyDisplay::EmitEarnedParticle(engine::Vector3 start, int coins,
                                              const Callback& onParticleDone) {
  // Counted before the particle starts, so that a landing in this same call brings the count back
  // down correctly.
  ++m_RunningEmissions;
  Post(m_CoinSpawnSoundEvent);
  foundation::TargetedParticleSpawner* spawner = m_ParticleSpawner.Get();
  engine::Handle<SpendCurrencyDisplay> self(this);
  // Each particle carries its own coin share, and the display grows by that share on arrival. The
  // caller's callback runs even if this component is gone by then.
  auto landed = [self, coins, onParticleDone] {
    if (SpendCurrencyDisplay* d = self.Get()) {
      --d->m_RunningEmissions;
      d->Post(d->m_CoinCountSoundEvent);
      if (CoinsDisplay* display = d->m_CoinsDisplay.Get()) display->IncrementDisplayedAmount(coins);
      // With automatic visibility, the landing that brings the count to zero hides the display.
      if (d->m_AutoVisibility) d->SetCoinsDisplayVisibility(d->m_RunningEmissions != 0);
    }
    if (onParticleDone) onParticleDone();
  };
  // Without a spawner the particle lands at once, so the earned coins still reach the display and
  // the callback still runs.
  if (!spawner) {
    landed();
    return;
  }
  spawner->EmitParticleAtPositionToTarget(start, CoinIconPosition(), 1, landed, nullptr);
}

void SpendCurrencyDisplay::SetCoinsDisplayVisibility(bool visible) {
  if (CoinsDisplay* display = m_CoinsDisplay.Get()) display->GetGameObject().SetActive(visible);
}

}  // namespace home
