/*
 * Moves the game's time scale to a target, at once or through a tween, and changes the physics
 * step with it. Both routes go through Apply, which multiplies the step kept from construction, so
 * repeated changes never compound. One tween handle is shared, so a new request ends the one under
 * way.
 */
#include "level/transit/time_scale_manager.h"

#include <cmath>
#include <utility>

#include "engine/anim/tween_manager.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace level {

namespace {

float ReadStep(const engine::Time& time) {
  const float step = time.FixedDeltaTime();
  if (step > 0.0f && std::isfinite(step)) return step;
  engine::log::Error("TimeScaleManager: the physics step read at creation is {}, {} is used",
                     step, TimeScaleManager::kFallbackFixedDeltaTime);
  return TimeScaleManager::kFallbackFixedDeltaTime;
}

}  // namespace

TimeScaleManager::TimeScaleManager(engine::Time& time, engine::anim::TweenManager& tweens)
    : m_Time(time), m_Tweens(tweens), m_OriginalFixedDeltaTime(ReadStep(time)) {}

TimeScaleManager::~TimeScaleManager() {
  // The tween's setter captures this, so it must not outlive the manager.
  m_TimeScaleAnimation.Kill(false);
}

void TimeScaleManager::Apply(float timeScale) {
  m_Time.SetTimeScale(timeScale);
  // With an original step of 0.02, a scale of 0.025 gives 0.0005.
  m_Time.SetFixedDeltaTime(m_OriginalFixedDeltaTime * timeScale);
}

void TimeScaleManager::AnimateToTimeScale(float timeScale, float duration,
                                          std::function<void()> onComplete) {
  // The running tween stops where it stands; its completion is not reported.
  m_TimeScaleAnimation.Kill(false);
  m_TimeScaleAnimation.Reset();
  if (!std::isfinite(timeScale)) {
    engine::log::Error("TimeScaleManager: a time scale of {} is refused, it stays {}",
                       timeScale, m_Time.TimeScale());
    if (onComplete) onComplete();
    return;
  }
  if (timeScale < 0.0f) timeScale = 0.0f;
  // The negated test also catches a NaN duration.
  if (!(duration > 0.0f) || std::isinf(duration)) {
    Apply(timeScale);
    if (onComplete) onComplete();
    return;
  }
  engine::anim::Tweener<float>& tween = m_Tweens.VirtualFloat(
      m_Time.TimeScale(), timeScale, duration, [this](float value) { Apply(value); });
  // On scaled time the tween would slow itself down, and from scale 0 it could never climb back.
  tween.SetUpdate(/*unscaled=*/true);
  if (onComplete) tween.OnComplete(std::move(onComplete));
  m_TimeScaleAnimation = tween;
}

}  // namespace level
