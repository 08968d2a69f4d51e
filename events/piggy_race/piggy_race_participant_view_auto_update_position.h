#pragma once
// A marker that follows the player's progress as bricks are spent.

#include <functional>

#include "engine/audio/audio_middleware.h"
#include "engine/scene/object.h"
#include "events/piggy_race/piggy_race_data.h"
#include "events/piggy_race/piggy_race_participant_view.h"
#include "events/piggy_race/piggy_race_sounds.h"

namespace engine {
class ParticleSystem;
class Time;
}  // namespace engine

namespace events {

class PiggyRaceParticipantViewAutoUpdatePosition : public PiggyRaceParticipantView {
 public:
  // Where the followed participant stands now (the race's record changes under the screens).
  std::function<PiggyRaceParticipantProgress()> m_ProgressSource;
  engine::audio::SoundEvent m_PiggyRaceLevelUpEvent{"PiggyRace_LevelUp"};
  PiggyRaceSounds m_Sounds;
  const engine::Time* m_Time = nullptr;
  // The trail the marker leaves while it moves (none: it moves without one).
  engine::Handle<engine::ParticleSystem> m_UiParticle;
  static constexpr float kTrailInterval = 0.05f;

  void Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant, float tierWidth, float margin) override;
  void StartUpdating(bool shouldUpdateRealTime, std::function<void()> animateTierCompletion);
  void Update() override;
  void Step(float deltaTime);

  bool IsUpdatingInRealTime() const { return m_UpdateInRealTime; }
  bool IsParticlePlaying() const { return m_ParticlePlaying; }
  float ShownProgress() const { return m_CurrentTierProgress; }

 private:
  PiggyRaceParticipantProgress m_Participant;
  bool m_UpdateInRealTime = false;
  std::function<void()> m_OnTierCompletion;
  float m_CurrentTierProgress = 0.0f;
  float m_ProgressVelocity = 0.0f;
  bool m_MovedOnce = false;
  bool m_ParticlePlaying = false;
  float m_UntilTrail = 0.0f;
};

}  // namespace events
