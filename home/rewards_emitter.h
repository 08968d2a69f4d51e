#pragma once
// The hub of reward particles and the standard receiver, a counter widget that registers for
// one reward kind while it is enabled and flies the particles it receives to itself.

#include <map>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "home/i_rewards_emitter.h"

namespace foundation {
class TargetedParticleSpawner;
}

namespace home {

class RewardsEmitter final : public IRewardsEmitter {
 public:
  // The same receiver added twice receives twice.
  void AddListener(ERewardConfigType rewardType, IRewardReceiver& receiver) override;
  // Removes one occurrence.
  void RemoveListener(ERewardConfigType rewardType, IRewardReceiver& receiver) override;
  void EmitParticles(const IRewardConfig& configReward, engine::Vector3 position,
                     Callback onSingleParticleEnd, Callback onAllParticlesEnd) override;
  // Every receiver of the kind gets the whole amount and the same callbacks, in the order they
  // registered; with no receiver nothing happens and no callback is ever called. A receiver
  // removed by an earlier one's handling is skipped; one added meanwhile waits for the next
  // emission.
  void EmitParticles(ERewardConfigType type, int amount, engine::Vector3 position,
                     Callback onSingleParticleEnd, Callback onAllParticlesEnd) override;

  std::size_t ReceiverCount(ERewardConfigType type) const;

 private:
  std::map<ERewardConfigType, std::vector<IRewardReceiver*>> m_Receivers;
};

class ParticlesRewardReceiver : public engine::Component, public IRewardReceiver {
 public:
  ERewardConfigType m_Type = ERewardConfigType::None;
  engine::Handle<foundation::TargetedParticleSpawner> m_Emitter;
  IRewardsEmitter* m_RewardsEmitter = nullptr;
  // Designer-wired: after each landed particle, and once all of a batch have landed.
  engine::Event<void()> OnIndividualParticleDone;
  engine::Event<void()> OnAllParticleDone;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void ReceiveParticles(engine::Vector3 origin, int amount, Callback onIndividualParticleDone,
                        Callback onAllParticlesDone) override;

 private:
  bool m_Registered = false;
};

}  // namespace home
