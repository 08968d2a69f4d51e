/*
 * Stateless arithmetic behind the season track: a step's look and fill come from comparing its
 * tier with a target tier, and an unlock's speeds are planned from the curve first, then raised if
 * the plan runs over its time limit.
 */
#include "season/season_reward_track.h"

#include <algorithm>

namespace season {

namespace {

// A curve value of 0 or less would plan an endless step.
constexpr float kMinCurveValue = 0.001f;

}  // namespace

StepIndicator IndicatorFor(std::int32_t stepTier, std::int32_t targetTier) {
  if (stepTier == targetTier) return StepIndicator::Current;
  return stepTier < targetTier ? StepIndicator::On : StepIndicator::Off;
}

float FillProportion(std::int32_t stepTier, std::int32_t targetTier, std::int32_t currentPoints,
                     std::int32_t pointsForNextTier) {
  if (stepTier < targetTier) return 1.0f;
  if (stepTier > targetTier) return 0.0f;
  // A next tier without a cost leaves the bar empty, which also keeps the division below from a
  // zero.
  if (pointsForNextTier <= 0) return 0.0f;
  return std::clamp(static_cast<float>(currentPoints) / static_cast<float>(pointsForNextTier), 0.0f,
                    1.0f);
}

bool ShowsCelebration(std::int32_t currentReachedTier, std::int32_t maxRewardTier) {
  return currentReachedTier == maxRewardTier;
}

std::vector<float> UnlockStepSpeeds(int n, const std::function<float(float)>& curve,
                                    float baseSpeed, float maxDuration, float displacement) {
  std::vector<float> speeds;
  if (n <= 0) return speeds;
  std::vector<float> c(static_cast<std::size_t>(n));
  float total = 0.0f;
  for (int i = 0; i < n; ++i) {
    // i / n stays below 1: four steps sample the curve at 0, 0.25, 0.5 and 0.75.
    const float value = curve ? curve(static_cast<float>(i) / static_cast<float>(n)) : 1.0f;
    c[static_cast<std::size_t>(i)] = std::max(value, kMinCurveValue);
    const float speed = std::max(c[static_cast<std::size_t>(i)] * baseSpeed, kMinCurveValue);
    speeds.push_back(speed);
    total += displacement / speed;
  }
  const float excess = total - maxDuration;
  if (excess > 0.0f) {
    for (int i = 0; i < n; ++i) {
      float& speed = speeds[static_cast<std::size_t>(i)];
      // With 2.5 s planned, 1 s of excess over two steps and a curve value of 1, the step gets 2.0
      // s.
      const float time = displacement / speed - excess / static_cast<float>(n) * c[static_cast<std::size_t>(i)];
      speed = displacement / std::max(time, kMinStepSeconds);
    }
  }
  return speeds;
}

}  // namespace season
