#pragma once
// The arithmetic of the season screen's reward track: which look each step's indicator takes,
// how full each step's bar is, when the last tier's celebration shows, and how fast the track
// scrolls over newly reached tiers. The unlock plays each step at its curve speed; when the
// planned times add up to more than the allowed duration, each step is shortened by its share
// of the excess times its curve value, and never to a time of 0 or less.
//
//   std::vector<float> speeds = UnlockStepSpeeds(3, curve, 100.0f, 5.0f);
//   // constant curve: 2.5 s planned per step, 7.5 s in all, each shortened to 1.67 s

#include <cstdint>
#include <functional>
#include <vector>

namespace season {

enum class StepIndicator { Off, Current, On };

// Scroll distance of a regular step, and of the last one toward the star machine.
inline constexpr float kStepDisplacement = 250.0f;
inline constexpr float kStarMachineDisplacement = 200.0f;
// The shortest time a step may take: no tween is ever given 0 or a negative length.
inline constexpr float kMinStepSeconds = 0.02f;

// Step of tier t against the target tier T: on below it, current at it, off above it.
StepIndicator IndicatorFor(std::int32_t stepTier, std::int32_t targetTier);

// The bar joining step t to the next: full below the target tier, empty above it, and at it the
// points gathered over the next tier's need (empty when that need is 0 or less).
float FillProportion(std::int32_t stepTier, std::int32_t targetTier, std::int32_t currentPoints,
                     std::int32_t pointsForNextTier);

bool ShowsCelebration(std::int32_t currentReachedTier, std::int32_t maxRewardTier);

// The speeds of n unlocked steps: speed(i) = curve(i / n) × baseSpeed, shortened as above when
// the n step times exceed maxDuration.
std::vector<float> UnlockStepSpeeds(int n, const std::function<float(float)>& curve,
                                    float baseSpeed, float maxDuration,
                                    float displacement = kStepDisplacement);

}  // namespace season
