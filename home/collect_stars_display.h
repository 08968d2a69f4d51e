#pragma once
// The star counter: it receives star particles, flies them to the player's profile widget and
// counts them up one by one, a star leaving every 1/60 s. Batches arriving while a count runs
// join it; the widget hides 1.5 s after the last star unless it is always shown.

#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/routine/routine.h"
#include "home/rewards_emitter.h"

namespace engine::haptics {
class Haptics;
}
namespace engine::ui {
class Text;
}

namespace game {
class IStarsManager;
}  // namespace game

namespace home {
struct OnStarCollectedEvent {
  engine::Vector3 ScreenPosition;
  int Amount = 0;
};

class CollectStarsDisplay : public ParticlesRewardReceiver {
 public:
  static constexpr float EmissionCooldown = 1.0f / 60.0f;
  static constexpr float HideDelay = 1.5f;
  static constexpr const char* kStarHaptic = "MediumImpact";

  bool m_PlayerProfileAlwaysVisible = false;
  engine::Handle<foundation::TargetedParticleSpawner> m_ParticleSpawner;
  // The player's profile widget and the label that shows its star count.
  engine::Handle<engine::GameObject> m_PlayerProfileWidget;
  engine::Handle<engine::ui::Text> m_StarsText;
  engine::audio::SoundEvent m_StartSpawningStarsEvent;
  engine::audio::SoundEvent m_OnStarSpawnedEvent;
  engine::audio::SoundEvent m_OnStarArrivedToCounterEvent;
  game::IStarsManager* m_StarsManager = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  engine::haptics::Haptics* m_Haptics = nullptr;

  void Inject(engine::di::Container& container) override;

  void ReceiveParticles(engine::Vector3 origin, int amount, Callback onIndividualParticleDone,
                        Callback onAllParticlesDone) override;
  void SetPlayerProfileWidgetVisibility(bool visible);

  int CurrentStars() const { return m_CurrentStars; }
  bool IsCounting() const { return !m_RemainingStarsCollected.empty(); }

 private:
  engine::Routine CollectStarsSequence(Callback onIndividualParticleDone,
                                       Callback onAllParticlesDone);
  // One frame of a batch's emission.
  void EmitStars(const OnStarCollectedEvent& batch, int& emitted, float& timer,
                 const Callback& onIndividualParticleDone);
  void IncrementDisplayedStars();
  void ShowStars(int stars);
  void Post(const engine::audio::SoundEvent& sound);

  int m_CurrentStars = 0;
  std::vector<OnStarCollectedEvent> m_RemainingStarsCollected;
};

}  // namespace home
