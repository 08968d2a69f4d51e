#pragma once
// A marker (avatar) placed along a tier bar. A participant's progress is its tier index plus
// the fraction of that tier done; on the bar of tier t a marker sits at progress - t, 0 the
// bar's left end and 1 its right end. Markers keep a pointer to their participant: whoever
// builds a bar keeps the participants alive as long.

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "events/piggy_race/piggy_race_data.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace events {

class PiggyRaceParticipantView : public engine::Component {
 public:
  engine::Handle<engine::ui::RectTransform> m_RectTransform;
  engine::Handle<engine::ui::Image> m_ParticipantAvatar;
  engine::Handle<engine::GameObject> m_PlayerMarkup;
  float OnTierCompletedProgressOffset = 0.0f;

  virtual void Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant, float tierWidth, float margin);
  virtual void SetInitialPosition(const PiggyRaceParticipant& participant);
  // Anchored x = m + (tier width - 2m) × progress, m being the margin plus half the marker.
  void UpdatePosition(float progress);

  std::int32_t TierIndex() const { return m_TierIndex; }
  float AnchoredX() const;

 protected:
  std::int32_t m_TierIndex = 0;
  float m_TierWidth = 0.0f;
  float m_Margin = 0.0f;
};

}  // namespace events
