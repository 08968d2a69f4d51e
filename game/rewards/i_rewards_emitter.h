#pragma once
// Reward particles: code that grants a reward emits particles of its kind from a screen position;
// every counter widget registered for that kind animates them towards itself.

#include <functional>

#include "engine/math/vector.h"
#include "game/rewards/i_reward_config.h"

namespace game {

class IRewardReceiver {
 public:
  using Callback = std::function<void()>;
  virtual ~IRewardReceiver() = default;
  // origin in screen pixels; either callback may be empty.
  virtual void ReceiveParticles(engine::Vector3 origin, int amount,
                                Callback onIndividualParticleDone,
                                Callback onAllParticlesDone) = 0;
};

class IRewardsEmitter {
 public:
  using Callback = std::function<void()>;
  virtual ~IRewardsEmitter() = default;
  virtual void AddListener(ERewardConfigType rewardType, IRewardReceiver& receiver) = 0;
  virtual void RemoveListener(ERewardConfigType rewardType, IRewardReceiver& receiver) = 0;
  virtual void EmitParticles(const IRewardConfig& configReward, engine::Vector3 position,
                             Callback onSingleParticleEnd, Callback onAllParticlesEnd) = 0;
  virtual void EmitParticles(ERewardConfigType type, int amount, engine::Vector3 position,
                             Callback onSingleParticleEnd, Callback onAllParticlesEnd) = 0;
};

}  // namespace game
