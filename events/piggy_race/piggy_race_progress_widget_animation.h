/*
 * Declares a component that keeps its own list of participants, tier records that point at
 * participants, and handles to the bars that show them. Step takes the frame's length as an
 * argument, so the motion can be advanced by a chosen amount of time. The sync tokens, the slide's
 * state and the participants all belong to the component, so they last from one frame to the next.
 */
#pragma once
// The compact track of the player's tier, moving live (the home widget's).

#include <cstdint>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_construction_sequence_tier_progress_element.h"
#include "events/piggy_race/piggy_race_data.h"
#include "events/piggy_race/piggy_race_sounds.h"

namespace engine {
class Time;
}

namespace events {

class PiggyRaceProgressWidgetAnimation : public engine::Component {
 public:
  bool m_ShouldUpdateRealTime = true;
  engine::Handle<engine::GameObject> m_TiersRoot;
  float m_TierProgressAnimationDuration = 0.2f;
  engine::anim::AnimationCurve m_TierProgressAnimationCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Handle<engine::GameObject> m_OfflineIndicator;
  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  bool m_ManagerIsReal = false;
  const engine::Time* m_Time = nullptr;
  PiggyRaceSounds m_Sounds;
  float m_TierHeight = 120.0f;
  float m_TierWidth = 600.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Step(float deltaTime);

  // Returns the live list, not a copy: a reference kept by the caller sees later changes, and each
  // handle needs its Get() checked before use.
  const std::vector<engine::Handle<PiggyRaceConstructionSequenceTierProgressElement>>& TierElements() const {
    return m_TierElements;
  }
  bool IsOfflineShown() const;

 private:
  struct Tier {
    std::int32_t TierIndex;
    std::vector<const PiggyRaceParticipant*> Participants;
  };
  void SetUp(std::int32_t lowestTier);
  void OnTierCompleted();
  PiggyRaceConstructionSequenceTierProgressElement& MakeBar(std::size_t d);
  PiggyRaceParticipantProgress PlayerProgress() const;

  std::vector<engine::Handle<PiggyRaceConstructionSequenceTierProgressElement>> m_TierElements;
  std::vector<Tier> m_Tiers;
  // Growing or refilling this vector moves its elements, which invalidates any Tier::Participants
  // entry, m_PlayerParticipant or marker that points into it.
  std::vector<PiggyRaceParticipant> m_Participants;
  PiggyRaceParticipant* m_PlayerParticipant = nullptr;
  engine::EventToken m_SyncFailToken = 0;
  engine::EventToken m_SyncCompleteToken = 0;
  bool m_Subscribed = false;
  // The slide of the tiers' root after a completed tier.
  float m_SlideFrom = 0.0f, m_SlideTo = 0.0f, m_SlideElapsed = -1.0f;
};

}  // namespace events
