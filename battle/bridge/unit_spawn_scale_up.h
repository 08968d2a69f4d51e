#pragma once
// Scales a unit up from a start size each time its body is taken from the pool.

#include "engine/anim/ease.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace battle {

class UnitSpawnScaleUp : public engine::Component {
 public:
  float m_StartScale = 0.0f;
  float m_EndScale = 1.0f;
  float m_Time = 0.2f;   // seconds, scaled time
  float m_Delay = 0.0f;  // seconds, scaled time
  engine::anim::Ease m_Ease = engine::anim::Ease::OutBack;
  // What is scaled: this object's transform when not set.
  engine::Transform* m_ScaleTarget = nullptr;

  void OnEnable() override;
  // A running scale-up is stopped where it stands.
  void OnDisable() override;
  bool IsScaling() const { return m_ScaleTween.IsRunning(); }

 private:
  engine::Routine ScaleUp();
  engine::RoutineHandle m_ScaleTween;
};

}  // namespace battle
