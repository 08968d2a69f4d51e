#pragma once
// What screens ask of an animation curve beyond sampling it.

#include "engine/anim/animation_curve.h"

namespace foundation {

namespace AnimationCurveExtensions {
inline constexpr float DefaultTimeStep = 1.0f / 60.0f;
// The largest value sampled at 0, step, 2·step, … up to the last key's time, and at it.
float GetMax(const engine::anim::AnimationCurve& curve, float checkInterval = DefaultTimeStep);
}  // namespace AnimationCurveExtensions

}  // namespace foundation
