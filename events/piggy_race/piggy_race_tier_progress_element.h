/*
 * Holds the parts of a tier bar that do not depend on the kind of marker, so a derived class can
 * fix the marker type T and add its own looks. Init receives the tier's number, prizes,
 * participants and a callback; InitParticipant is the hook that binds one marker to one
 * participant, and AnimateTierCompletion bounces the icon and reports the prizes through the
 * callback. Icons and markers are kept as handles, not owned pointers.
 */
#pragma once
// One tier bar with its icon and its markers of type T.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "events/piggy_race/piggy_race_data.h"
#include "events/piggy_race/piggy_race_tier_icon.h"

namespace engine::ui {
class RectTransform;
}  // namespace engine::ui

namespace events {

// One tier bar. Markers are made by `m_MakeMarker(parent, isPlayer)` (the bar's templates).
template <class T>
class PiggyRaceTierProgressElement : public engine::Component {
 public:
  using TierCompleted = std::function<void(std::int32_t coins, std::int32_t stars)>;

  float m_ParticipantsMargin = 30.0f;
  engine::Handle<engine::ui::RectTransform> m_ProgressRectTransform;
  std::vector<engine::Handle<PiggyRaceTierIcon>> m_PiggyRaceTierIcons;
  engine::Handle<engine::GameObject> m_ParticipantsRoot;
  std::function<T*(engine::GameObject& parent, bool isPlayer)> m_MakeMarker;
  // With these defaults the icon grows to 1.2 in 0.05 and returns in 0.15, so a bounce lasts 0.05
  // + 0.15 = 0.2, with no delay before it.
  float m_GrowScale = 1.2f;
  float m_GrowDuration = 0.05f;
  engine::anim::AnimationCurve m_GrowCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  float m_ShrinkDuration = 0.15f;
  engine::anim::AnimationCurve m_ShrinkCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  float m_Delay = 0.0f;

  void Init(std::int32_t tierIndex, std::int32_t maxTierIndex, std::int32_t tierPrize, std::int32_t starsPrize,
            const std::vector<const PiggyRaceParticipant*>& participants, TierCompleted onTierCompleted);

  virtual void InitParticipant(T& view, std::int32_t tierIndex, const PiggyRaceParticipant& participant,
                               float tierWidth) {
    view.Init(tierIndex, participant, tierWidth, m_ParticipantsMargin);
  }
  virtual void AnimateTierCompletion() {
    if (PiggyRaceTierIcon* icon = m_CurrentTierIcon.Get()) {
      icon->AnimateTierCompletion(m_GrowScale, m_GrowDuration, m_GrowCurve, m_ShrinkDuration, m_ShrinkCurve, m_Delay);
    }
    // Reported even when the bar has no current icon, so the prizes do not depend on the bounce;
    // an empty callback is skipped. An override that leaves out the base call has to report them
    // itself.
    if (m_OnTierCompleted) m_OnTierCompleted(m_TierPrize, m_StarsPrize);
  }

  const std::vector<engine::Handle<T>>& ParticipantViews() const { return m_ParticipantViews; }
  PiggyRaceTierIcon* CurrentTierIcon() const { return m_CurrentTierIcon.Get(); }
  std::int32_t TierIndex() const { return m_TierIndex; }
  std::int32_t TierPrize() const { return m_TierPrize; }
  std::int32_t StarsPrize() const { return m_StarsPrize; }

 protected:
  std::vector<engine::Handle<T>> m_ParticipantViews;
  engine::Handle<PiggyRaceTierIcon> m_CurrentTierIcon;
  std::int32_t m_TierIndex = 0;
  std::int32_t m_TierPrize = 0;
  std::int32_t m_StarsPrize = 0;
  TierCompleted m_OnTierCompleted;
};

}  // namespace events

#include "events/piggy_race/piggy_race_views_impl.h"
