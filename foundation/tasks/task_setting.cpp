#include "foundation/tasks/task_setting.h"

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
      value = lo + (hi - lo) * static_cast<float>(random.NextDouble());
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
  const double truncated = std::trunc(static_cast<double>(value));
  const int n = truncated > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                : truncated < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                              : static_cast<int>(truncated);
  return m_AmountRounder * (n / m_AmountRounder);
}

}  // namespace foundation
