/*
 * Routes a reward's particles to the receivers registered for its kind. The emitter keeps one list
 * of receivers per kind and hands an emission to each of them in turn; a ParticlesRewardReceiver
 * passes it on to its spawner with the caller's callbacks wrapped in its own events. Receivers are
 * held as bare pointers, so each has to unregister before it is destroyed.
 */
#include "home/rewards_emitter.h"

#include <algorithm>

#include "engine/di/container.h"
#include "foundation/ui/targeted_particle_spawner.h"

namespace home {

void RewardsEmitter::AddListener(game::ERewardConfigType rewardType, game::IRewardReceiver& receiver) {
  m_Receivers[rewardType].push_back(&receiver);
}

void RewardsEmitter::RemoveListener(game::ERewardConfigType rewardType, game::IRewardReceiver& receiver) {
  auto it = m_Receivers.find(rewardType);
  if (it == m_Receivers.end()) return;
  auto& list = it->second;
  auto found = std::find(list.begin(), list.end(), &receiver);
  // Erases the first match and keeps the order of the rest. An emptied list stays in the map, so
  // the kind's entry remains valid during an emission.
  if (found != list.end()) list.erase(found);
}

std::size_t RewardsEmitter::ReceiverCount(game::ERewardConfigType type) const {
  auto it = m_Receivers.find(type);
  return it == m_Receivers.end() ? 0 : it->second.size();
}

void RewardsEmitter::EmitParticles(const game::IRewardConfig& configReward, engine::Vector3 position,
                                   Callback onSingleParticleEnd, Callback onAllParticlesEnd) {
  EmitParticles(configReward.RewardType(), configReward.Amount(), position,
                std::move(onSingleParticleEnd), std::move(onAllParticlesEnd));
}

void RewardsEmitter::EmitParticles(game::ERewardConfigType type, int amount, engine::Vector3 position,
                                   Callback onSingleParticleEnd, Callback onAllParticlesEnd) {
  auto it = m_Receivers.find(type);
  if (it == m_Receivers.end()) return;
  // A receiver's handling may register or unregister receivers: walk a copy, and ask the live
  // list before each call.
  const std::vector<game::IRewardReceiver*> snapshot = it->second;
  for (game::IRewardReceiver* receiver : snapshot) {
    const auto& live = m_Receivers[type];
    // Compares addresses only, so a receiver that was removed, and perhaps destroyed, during this
    // emission is never dereferenced.
    if (std::find(live.begin(), live.end(), receiver) == live.end()) continue;
    // The callbacks are passed as they are, not moved, because the next receiver needs them too.
    // Two receivers and an amount of 10 mean 10 for each.
    receiver->ReceiveParticles(position, amount, onSingleParticleEnd, onAllParticlesEnd);
  }
}

void ParticlesRewardReceiver::Inject(engine::di::Container& container) {
  if (!m_RewardsEmitter) m_RewardsEmitter = container.TryResolve<game::IRewardsEmitter>();
}

// m_Registered prevents a second entry, which would deliver each emission twice. m_Type must not
// change while registered, since OnDisable looks up the list by its current value.
void ParticlesRewardReceiver::OnEnable() {
  if (!m_RewardsEmitter || m_Registered) return;
  m_RewardsEmitter->AddListener(m_Type, *this);
  m_Registered = true;
}

void ParticlesRewardReceiver::OnDisable() {
  if (!m_RewardsEmitter || !m_Registered) return;
  m_RewardsEmitter->RemoveListener(m_Type, *this);
  m_Registered = false;
}

// Takes the pointer out of the emitter if it is still there; after an ordinary disable,
// m_Registered makes this do nothing.
void ParticlesRewardReceiver::OnDestroy() {
  OnDisable();
}

void ParticlesRewardReceiver::ReceiveParticles(engine::Vector3 origin, int amount,
                                               Callback onIndividualParticleDone,
                                               Callback onAllParticlesDone) {
  foundation::TargetedParticleSpawner* spawner = m_Emitter.Get();
  // Without a spawner the emission is dropped and neither callback is called.
  if (!spawner) return;
  // Particles may land after this component is gone, so the callbacks hold a handle instead of
  // `this`. The caller's callback runs either way. The handle is read after it, because that
  // callback may itself destroy the receiver.
  engine::Handle<ParticlesRewardReceiver> self(this);
  spawner->EmitParticleAtPosition(
      origin, amount,
      [self, onIndividualParticleDone] {
        if (onIndividualParticleDone) onIndividualParticleDone();
        if (ParticlesRewardReceiver* r = self.Get()) r->OnIndividualParticleDone.Invoke();
      },
      [self, onAllParticlesDone] {
        if (onAllParticlesDone) onAllParticlesDone();
        if (ParticlesRewardReceiver* r = self.Get()) r->OnAllParticleDone.Invoke();
      });
}

}  // namespace home
