#pragma once
// Scales a target by a curve over its duration (after a delay), then hides it or loops; the
// curve scales the unit vector.

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace level {

class AppearDisappearTween : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void PlayAnimation(float duration);
  bool IsPlaying() const { return m_IsPlaying; }

  engine::Transform* m_Target = nullptr;
  float m_Delay = 0.0f;
  float m_Duration = 0.5f;
  engine::anim::AnimationCurve m_ScaleCurve = engine::anim::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  bool m_PlayOnEnable = false;
  bool m_DisableOnEnd = false;
  bool m_Loop = false;

 private:
  engine::Routine Animate(float duration);
  engine::Vector3 m_InitialScale = engine::Vector3::One();
  bool m_IsPlaying = false;
};

}  // namespace level
