/*
 * Declares a component that pairs a scale curve and a duration with per-axis ignore flags; Play
 * takes an optional completion callback, and the animation itself is a private routine.
 */
#pragma once
// Scales its object along an animation curve.

#include <functional>

#include "engine/anim/animation_curve.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace foundation {

class ScaleAnimation : public engine::Component {
 public:
  float duration = 1.0f;
  engine::anim::AnimationCurve curve;
  bool playOnAwake = true;
  bool loop = false;
  bool ignoreX = false;
  bool ignoreY = false;
  bool ignoreZ = false;
  bool ignoreTimeScale = false;

  bool PlayOnAwake() const { return playOnAwake; }
  bool Loop() const { return loop; }
  void OnEnable() override;
  // The callback defaults to null, so callers may ignore the end.
  void Play(std::function<void()> onAnimationComplete = nullptr);

 private:
  engine::Routine Animate(std::function<void()> onAnimationComplete);
};

}  // namespace foundation
