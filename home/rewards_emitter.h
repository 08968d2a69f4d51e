#pragma once
// The hub of reward particles and the standard receiver, a counter widget that registers for
// one reward kind while it is enabled and flies the particles it receives to itself.

#include <map>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/rewards/i_rewards_emitter.h"

namespace foundation {
class TargetedParticleSpawner;
}

namespace home {

class RewardsEmitter final : public game::IRewardsEmitter {
 public:
  // The same receiver added twice receives twice.
  void AddListener(game::ERewardConfigType rewardType, game::IRewardReceiver& receiver) override;
  // Removes one occurrence.
  void RemoveListener(game::ERewardConfigType rewardType, game::IRewardReceiver& receiver) override;
  void EmitParticles(const game::IRewardConfig& configReward, engine::Vector3 position,
                     Callback onSingleParticleEnd, Callback onAllParticlesEnd) override;
  // Every receiver of the kind gets the whole amount and the same callbacks, in the order they
  // registered; with no receiver nothing happens and no callback is ever called. A receiver
  // removed by an earlier one's handling is skipped; one added meanwhile waits for the next
  // emission.
  void EmitParticles(game::ERewardConfigType type, int amount, engine::Vector3 position,
                     Callback onSingleParticleEnd, Callback onAllParticlesEnd) override;

  std::size_t ReceiverCount(game::ERewardConfigType type) const;

 private:
  std::map<game::ERewardConfigType, std::vector<game::IRewardReceiver*>> m_Receivers;
};

class ParticlesRewardReceiver : public engine::Component, public game::IRewardReceiver {
 public:
  game::ERewardConfigType m_Type = game::ERewardConfigType::None;
  engine::Handle<foundation::TargetedParticleSpawner> m_Emitter;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;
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
