#include "foundation/tasks/task_setting.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/utils/random_source.h"

namespace foundation {

int RoundHalfToEven(double value) {
  const double r = value - std::remainder(value, 1.0);  // nearest, ties to even
  if (!(r >= static_cast<double>(std::numeric_limits<int>::min()))) {
    return std::numeric_limits<int>::min();
  }
  if (r > static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(r);
}

namespace {

// Truncated toward zero and held within int.
int TruncateToInt(double value) {
  const double truncated = std::trunc(value);
  return truncated > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
         : truncated < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                       : static_cast<int>(truncated);
}

}  // namespace

int TaskSetting::CalculateTargetAmount(float d, IRandomSource& random) const {
  const engine::anim::MinMaxCurve& v = m_TargetAmount;
  using Mode = engine::anim::MinMaxCurve::Mode;
  float value = 0.0f;
  switch (v.mode) {
    case Mode::Constant:
      return RoundHalfToEven(static_cast<double>(v.constantMax * d));
    case Mode::TwoConstants: {
      const float lo = v.constantMin * d;
      const float hi = v.constantMax * d;
      const double u = random.NextDouble();
      if (m_AmountRounder > 0 && lo <= hi) {
        // Each multiple of the rounder that the range's ends round to is equally likely, the
        // largest included: a draw in [0, 1) over the range itself would never give the
        // maximum once rounded down.
        const int first = TruncateToInt(static_cast<double>(lo)) / m_AmountRounder;
        const int last = TruncateToInt(static_cast<double>(hi)) / m_AmountRounder;
        const double steps = static_cast<double>(last) - static_cast<double>(first) + 1.0;
        const double k = std::min(std::floor(u * steps), steps - 1.0);
        return m_AmountRounder * static_cast<int>(static_cast<double>(first) + k);
      }
      value = lo + (hi - lo) * static_cast<float>(u);
      break;
    }
    case Mode::Curve: {
      const float t = static_cast<float>(random.NextDouble()) * d;
      static_cast<void>(random.NextDouble() * d);  // the lerp factor is drawn in both modes
      value = v.curveMax.Evaluate(t) * v.curveMultiplier;
      break;
    }
    case Mode::TwoCurves: {
      const float t = static_cast<float>(random.NextDouble()) * d;
      const float l = static_cast<float>(random.NextDouble()) * d;
      const float a = v.curveMin.Evaluate(t);
      const float b = v.curveMax.Evaluate(t);
      value = (a + (b - a) * l) * v.curveMultiplier;
      break;
    }
  }
  if (m_AmountRounder <= 0) return RoundHalfToEven(static_cast<double>(value));
  return m_AmountRounder * (TruncateToInt(static_cast<double>(value)) / m_AmountRounder);
}

}  // namespace foundation
