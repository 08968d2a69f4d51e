#pragma once
// The coin widget of the armory and mission screens: coins fly out of the counter when the
// player spends them and into it when coins are earned. It moves the displayed number only,
// never the balance.

#include <functional>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "game/economy/i_spend_currency_display.h"
#include "home/rewards_emitter.h"

namespace home {

class CoinsDisplay;

// The pacing of an earning animation: `amount` coins leave at `rate` particles a second, each
// particle carrying ceil(amount / (duration × rate)) coins (the last one the rest).
class CoinEarningSequence {
 public:
  CoinEarningSequence(int amount, float duration, int rate);

  // One frame of dt seconds; emit(coins) for each particle that leaves. True once a frame finds
  // no coins left (at the first call for an amount of 0 or less).
  bool Step(float dt, const std::function<void(int)>& emit);
  int CoinsPerParticle() const { return m_CoinsPerParticle; }

 private:
  int m_Remaining;
  int m_CoinsPerParticle;
  float m_Cooldown;
  float m_Timer = 0.0f;
};

class SpendCurrencyDisplay : public ParticlesRewardReceiver, public game::ISpendCurrencyDisplay {
 public:
  engine::Handle<foundation::TargetedParticleSpawner> m_ParticleSpawner;
  engine::Handle<CoinsDisplay> m_CoinsDisplay;
  float m_AnimationDuration = 2.0f;
  int m_ParticlesPerSecond = 108;
  bool m_AutoVisibility = false;
  engine::audio::SoundEvent m_CoinSpawnSoundEvent;
  engine::audio::SoundEvent m_CoinCountSoundEvent;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  using Callback = game::IRewardReceiver::Callback;

  void Inject(engine::di::Container& container) override;
  void Update() override;

  int RemainingCoins() const override;
  engine::Vector3 CoinIconPosition() const override;
  int CommittedCoins() const { return m_CommittedCoins; }
  int RunningEmissions() const { return m_RunningEmissions; }

  void Init() override;
  void CommitCoins(int currentPrice) override;
  void EmitSpending(engine::Vector3 startPosition, engine::Vector3 targetPosition, int amount,
                    int coinFactor, bool shouldUpdateCurrencyDisplay,
                    bool shouldConsumeCommittedCoins, Callback onCoinReachTarget) override;
  void EmitEarning(engine::Vector3 startPosition, int amount, float animationDuration,
                   int particlesPerSecond, Callback onIndividualParticleDone,
                   Callback onAllParticlesDone) override;
  void ReceiveParticles(engine::Vector3 origin, int amount, Callback onIndividualParticleDone,
                        Callback onAllParticlesDone) override;
  void SetCoinsDisplayVisibility(bool visible) override;

 private:
  struct Earning {
    CoinEarningSequence sequence;
    engine::Vector3 start;
    Callback onIndividualParticleDone;
    Callback onAllParticlesDone;
  };
  // Steps one earning; true when it has finished (its done callback was called).
  bool StepEarning(Earning& earning, float dt);
  void EmitEarnedParticle(engine::Vector3 start, int coins, const Callback& onParticleDone);
  void Post(const engine::audio::SoundEvent& sound);

  int m_CommittedCoins = 0;
  int m_RunningEmissions = 0;
  std::vector<Earning> m_Earnings;
};

}  // namespace home
