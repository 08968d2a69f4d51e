#pragma once
// A marker that slides once from the last shown progress to the current one (the status
// popup); its label shows the live position.

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/anim/animation_curve.h"
#include "engine/audio/audio_middleware.h"
#include "events/piggy_race/piggy_race_participant_view.h"
#include "events/piggy_race/piggy_race_sounds.h"

namespace engine {
class Time;
}
namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace events {

class PiggyRaceParticipantViewAnimated : public PiggyRaceParticipantView {
 public:
  engine::Handle<engine::ui::Text> m_PositionLabel;
  engine::anim::AnimationCurve m_MovementCurve = engine::anim::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::audio::SoundEvent m_PiggyRacePlayerIconMovementEvent{"PiggyRace_PlayerIconMove"};
  engine::audio::SoundEvent m_PiggyRacePlayerHitBarEvent{"PiggyRace_PlayerHitBar"};
  engine::audio::SoundEvent m_PiggyRacePlayerIconMoveHigherEvent{"PiggyRace_PlayerIconMoveHigher"};
  engine::audio::SoundEvent m_PiggyRaceOpponentCashSpawnEvent{"PiggyRace_OpponentCashSpawn"};
  engine::audio::SoundEvent m_PiggyRaceOpponentCashCountEvent{"PiggyRace_OpponentCashCount"};
  float m_MovementSoundDelay = 0.1f;
  PiggyRaceSounds m_Sounds;
  const engine::Time* m_Time = nullptr;

  void Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant, float tierWidth, float margin) override;
  void SetInitialPosition(const PiggyRaceParticipant& participant) override;
  void QuantizeParticipantProgressFactor(float slotsPerTierInverse);
  void Animate(float animationDuration, float animationDelay, std::function<void()> onTierCompleted);
  void Update() override;
  // Advances the slide by one frame of `deltaTime` seconds.
  void Step(float deltaTime);
  void SetPositionLabel(std::int32_t position);
  float CalculateGlobalAnimationProgress() const;
  static bool HasProgressed(const PiggyRaceParticipant& participant);

  const PiggyRaceParticipant* Participant() const { return m_Participant; }
  // Idle after Init until Animate; then true until the slide's time has passed.
  bool IsAnimating() const { return m_AnimationElapsed <= m_AnimationDuration; }
  float PreviousProgressFactor() const { return m_PreviousProgressFactor; }
  float CurrentProgressFactor() const { return m_CurrentProgressFactor; }
  bool ShouldGiveTierPrize() const { return m_ShouldGiveTierPrize; }

 private:
  void Place();
  const PiggyRaceParticipant* m_Participant = nullptr;
  bool m_ShouldGiveTierPrize = false;
  std::function<void()> m_OnTierCompleted;
  float m_AnimationFactor = 0.0f;
  float m_AnimationElapsed = 0.0f;
  // Negative: no slide asked for yet.
  float m_AnimationDuration = -1.0f;
  float m_DelayElapsed = 0.0f;
  float m_AnimationDelay = 0.0f;
  float m_PreviousProgressFactor = 0.0f;
  float m_CurrentProgressFactor = 0.0f;
  std::int32_t m_Position = std::numeric_limits<std::int32_t>::min();
  float m_MovementSoundDelayElapsed = 0.0f;
  bool m_HasProgress = false;
};

}  // namespace events
