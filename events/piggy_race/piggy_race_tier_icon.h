#pragma once
// The icon of a tier bar: its tier's number, and a bounce when the tier is completed.

#include <cstdint>
#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Time;
}
namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace events {

class PiggyRaceTierIcon : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_TierLabel;
  const engine::Time* m_Time = nullptr;

  void Awake() override;
  void Init(std::int32_t tierIndex);
  // Grows to growScale over growDuration, then back over shrinkDuration, after `delay`; a bounce
  // still playing is dropped first.
  void AnimateTierCompletion(float growScale, float growDuration, const engine::anim::AnimationCurve& growCurve,
                             float shrinkDuration, const engine::anim::AnimationCurve& shrinkCurve, float delay);
  void Update() override;
  void Step(float deltaTime);
  bool IsBouncing() const { return m_Bouncing; }
  std::string Label() const;

 private:
  engine::Vector3 m_OriginalScale{1, 1, 1};
  bool m_Bouncing = false;
  float m_Elapsed = 0.0f;
  float m_GrowScale = 1.0f, m_GrowDuration = 0.0f, m_ShrinkDuration = 0.0f, m_Delay = 0.0f;
  engine::anim::AnimationCurve m_GrowCurve, m_ShrinkCurve;
};

}  // namespace events
