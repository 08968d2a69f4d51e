/*
 * Turns a normalised time into eased progress, and converts between ease values and their names.
 * Evaluate clamps t first, so the curve formulas and helpers below it can count on 0..1. The
 * polynomial, sine, exponential, circular and back curves are computed in the switch, while
 * elastic, bounce and flash go through the helpers in the unnamed namespace. EaseName and
 * ParseEase search one shared table in opposite directions. Nothing here keeps state between
 * calls.
 */
#include "engine/anim/ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace engine::anim {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of equal steepness, each shifted so that it meets its neighbours at 1. For t =
// 0.5 the second branch applies: t becomes about -0.04545, its square times 7.5625 is 0.015625,
// and the result is 0.765625.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic curves after the usual formulation: amplitude below 1 is taken as 1.
float ElasticShift(float& amplitude, float period) {
  // The amplitude is a reference, so the caller goes on with the raised value. A quarter period is
  // what the general formula gives for amplitude 1, and asin would have no result for an argument
  // above 1.
  if (amplitude < 1.0f) {
    amplitude = 1.0f;
    return period / 4.0f;
  }
  // The shift makes amplitude * sin(phase) equal 1 where the curve meets its end point, so it
  // starts or lands without a jump. With amplitude 2, asin(0.5) gives a twelfth of the period.
  return period / kTwoPi * std::asin(1.0f / amplitude);
}

float OutElastic(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  // The decay never quite reaches zero, so the end is returned exactly; with amplitude 1 and
  // period 0.3 the formula would give about 1.0005.
  if (t >= 1.0f) return 1.0f;
  // Zero selects the default and must be replaced before the division by period below.
  if (period == 0.0f) period = 0.3f;
  float s = ElasticShift(amplitude, period);
  return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float InElastic(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (period == 0.0f) period = 0.3f;
  float s = ElasticShift(amplitude, period);
  // Moves t to -1..0, so the power grows from 2^-10 to 1 and the swing widens towards the end.
  t -= 1.0f;
  return -(amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
}

float InOutElastic(float t, float amplitude, float period) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (period == 0.0f) period = 0.3f * 1.5f;
  float s = ElasticShift(amplitude, period);
  // Maps t to -1..1: the negative half swings wider around 0, the positive half settles around 1,
  // and both give 0.5 in the middle.
  t = t * 2.0f - 1.0f;
  if (t < 0.0f) {
    return -0.5f * (amplitude * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / period));
  }
  return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1.0f;
}

// Flashes: the value runs 0 -> 1 -> 0 ... `count` times (count from the overshoot, at least 1),
// so an odd count ends at 1 and an even one at 0. `shape` eases each single run.
float FlashCurve(float t, float overshoot, int shape) {
  // The default overshoot of 1.70158 rounds down to 1, which is a single rise.
  int count = static_cast<int>(std::floor(overshoot));
  if (count < 1) count = 1;
  float s = t * static_cast<float>(count);
  int step = static_cast<int>(std::floor(s));
  // At t = 1 the floor gives count itself; staying in the last run makes f equal 1 there instead
  // of starting another run at 0.
  if (step >= count) step = count - 1;
  float f = s - static_cast<float>(step);
  switch (shape) {
    case 1:  // in
      f = f * f;
      break;
    case 2:  // out
      f = -f * (f - 2.0f);
      break;
    case 3:  // in-out
      f = f < 0.5f ? 2.0f * f * f : -1.0f + (4.0f - 2.0f * f) * f;
      break;
    default:
      break;
  }
  // Even runs rise and odd runs fall. With count 2, t = 0.75 and the "in" shape, step is 1, f goes
  // from 0.5 to 0.25 and the result is 0.75.
  return step % 2 == 0 ? f : 1.0f - f;
}

// A new Ease value needs an entry here and a larger array size, otherwise EaseName throws for it
// and ParseEase cannot find it.
constexpr std::array<std::pair<Ease, std::string_view>, 35> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
    {Ease::Flash, "Flash"},
    {Ease::InFlash, "InFlash"},
    {Ease::OutFlash, "OutFlash"},
    {Ease::InOutFlash, "InOutFlash"},
}};

}  // namespace

// The upper clamp also matters for the circular curves, whose square roots would get a negative
// argument past t = 1.
float Evaluate(Ease ease, float t, float overshoot, float period) {
  if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
  if (t > 1.0f) t = 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.0f);
    case Ease::InOutQuad:
      // Both halves give 0.5 at t = 0.5, so the switch between them is seamless.
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      // u runs from -1 to 0 over the second half; t = 0.75 gives u = -0.5 and a result of 0.9375.
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1.0f;
      // An even power loses the sign of u, so it is subtracted from 1, where the odd powers are
      // added.
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u * u * u + 1.0f;
    }
    case Ease::InExpo:
      // The power is still about 0.001 at t = 0, so zero is returned explicitly. The exact
      // comparison works because the clamp yields exactly 0.
      return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t == 0.0f || t == 1.0f) return t;
      if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
      return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
      float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
    }
    case Ease::InElastic:
      // Here overshoot is the amplitude; its default lies above 1, so ElasticShift takes the
      // arcsine path.
      return InElastic(t, overshoot, period);
    case Ease::OutElastic:
      return OutElastic(t, overshoot, period);
    case Ease::InOutElastic:
      return InOutElastic(t, overshoot, period);
    case Ease::InBack:
      // Negative while t is below overshoot / (overshoot + 1), which is the pull back before the
      // start. With the default overshoot, t = 0.5 gives about -0.088.
      return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is scaled by 0.5, which would also halve the overshoot; the larger s makes up
      // for it. The default 1.70158 becomes about 2.595 and the dip stays near 0.1.
      float s = overshoot * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
      u -= 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // A mirrored bounce squeezed into the lower half; t = 0.25 gives (1 - 0.765625) * 0.5, about
      // 0.117.
      if (t < 0.5f) return (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f;
      return OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
    case Ease::Flash:
      return FlashCurve(t, overshoot, 0);
    case Ease::InFlash:
      return FlashCurve(t, overshoot, 1);
    case Ease::OutFlash:
      return FlashCurve(t, overshoot, 2);
    case Ease::InOutFlash:
      return FlashCurve(t, overshoot, 3);
  }
  // Each case returns, so this is reached only by a value that is not an enumerator. Leaving out a
  // default label lets compilers warn about an unhandled one.
  throw std::out_of_range("engine::anim::Evaluate: unhandled Ease value");
}

std::string_view EaseName(Ease ease) {
  for (const auto& [e, name] : kNames) {
    if (e == ease) return name;
  }
  throw std::out_of_range("engine::anim::EaseName: unhandled Ease value");
}

// The comparison is exact, including upper and lower case.
bool ParseEase(std::string_view name, Ease& out) {
  for (const auto& [e, n] : kNames) {
    if (n == name) {
      out = e;
      return true;
    }
  }
  return false;
}

}  // namespace engine::anim
