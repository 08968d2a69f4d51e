#pragma once
// Easing curves of the tweens: each maps normalised time t in [0, 1] to a progress value,
// 0 at t = 0 and 1 at t = 1 (back and elastic curves overshoot in between; a flash with
// an even count ends where it started).

#include <stdexcept>
#include <string_view>

namespace engine::anim {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// Overshoot of the back curves and amplitude of the elastic ones, unless a tween sets its own.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Evaluates the curve at t (clamped to [0, 1]). `overshoot` is the back overshoot, the elastic
// amplitude or the number of flashes (rounded down, at least 1); `period` is the elastic period
// (0 = the curve's default) and is not used by the other curves.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);

// The ease's name as written in designer data ("OutBack"); the parse gives false for an unknown
// name and leaves `out` as it was.
std::string_view EaseName(Ease ease);
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine::anim
