#pragma once
// Smooth changes of the game's time scale, for the slow motion of the level states.

#include <functional>

namespace level {

class ITimeScaleManager {
 public:
  virtual ~ITimeScaleManager() = default;
  // Moves the time scale to `timeScale` over `duration` seconds of unscaled time, from wherever
  // it stands now; a request replaces the one running (whose onComplete then never runs).
  // A duration of 0 applies the value at once. onComplete runs when the value is reached.
  virtual void AnimateToTimeScale(float timeScale, float duration,
                                  std::function<void()> onComplete = {}) = 0;
};

}  // namespace level
