#pragma once
// The game's time scale, tweened on unscaled time. The physics step follows it: it is always
// the step read when the manager was made times the scale, so slow motion slows the physics
// without making its steps coarser, and at scale 0 no step runs at all.
//
//   level::TimeScaleManager timeScale(loop.GetTime(), tweens);
//   timeScale.AnimateToTimeScale(0.025f, 0.2f, [] { /* aiming in slow motion */ });
//   timeScale.AnimateToTimeScale(1.0f, 0.2f);   // from wherever the first one stands

#include <functional>

#include "engine/anim/tween.h"
#include "level/transit/i_time_scale_manager.h"

namespace engine {
class Time;
}
namespace engine::anim {
class TweenManager;
}

namespace level {

class TimeScaleManager final : public ITimeScaleManager {
 public:
  // The step the engine starts with, used when the one read at creation is unusable.
  static constexpr float kFallbackFixedDeltaTime = 0.02f;

  // Reads the physics step now. A step of 0 or less (the manager made during a freeze) is
  // logged and the fallback is used, so the physics can run again afterwards.
  TimeScaleManager(engine::Time& time, engine::anim::TweenManager& tweens);
  // A running tween is killed where it stands.
  ~TimeScaleManager() override;
  TimeScaleManager(const TimeScaleManager&) = delete;
  TimeScaleManager& operator=(const TimeScaleManager&) = delete;

  // A scale that is not finite is refused (logged) and the scale left where it stands; a
  // negative one is taken as 0, a duration below 0 or not finite as 0. onComplete still runs,
  // so a caller waiting on it goes on.
  void AnimateToTimeScale(float timeScale, float duration,
                          std::function<void()> onComplete = {}) override;

  float OriginalFixedDeltaTime() const { return m_OriginalFixedDeltaTime; }
  bool IsAnimating() const { return m_TimeScaleAnimation.IsActive(); }

 private:
  void Apply(float timeScale);

  engine::Time& m_Time;
  engine::anim::TweenManager& m_Tweens;
  float m_OriginalFixedDeltaTime;
  engine::anim::TweenHandle m_TimeScaleAnimation;
};

}  // namespace level
