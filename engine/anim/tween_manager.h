#pragma once
// Owns every running tween and steps them from the frame loop: Update once a frame (normal
// tweens, on scaled or unscaled frame time) and FixedUpdate once per fixed step (tweens set to
// UpdateType::Fixed, on the fixed delta). One instance per engine; no globals.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/event.h"
#include "engine/time/time.h"

namespace engine {
class FrameLoop;
}

namespace engine::anim {

// Half-wave shape of a punch: `vibrato` half waves, each smaller than the one before;
// waves against the punch direction are scaled by `elasticity` (0..1). 0 at both ends.
float PunchWave(float t, int vibrato, float elasticity);

class TweenManager {
 public:
  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  ~TweenManager();

  // A tween of a value read by `getter` when it starts and written by `setter` each step.
  template <class T>
  Tweener<T>& To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter, T end,
                 float duration) {
    return Add(std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration));
  }

  // A value that exists only in the callback (a virtual float tween).
  Tweener<float>& VirtualFloat(float from, float to, float duration,
                               std::function<void(float)> onUpdate);

  // Runs `callback` after `delay` seconds; unscaled unless told otherwise.
  Tween& DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

  // Moves the value by `punch` and back, shaking `vibrato` half waves; it ends where it started.
  template <class T>
  OffsetTweener<T>& Punch(typename OffsetTweener<T>::Getter getter,
                          typename OffsetTweener<T>::Setter setter, T punch, float duration,
                          int vibrato = 10, float elasticity = 1.0f) {
    auto offset = [punch, vibrato, elasticity](float t) {
      return punch * PunchWave(t, vibrato, elasticity);
    };
    return Add(
        std::make_shared<OffsetTweener<T>>(std::move(getter), std::move(setter), offset, duration));
  }

  // Shakes the value at random within `strength` (per component through `scale`), `vibrato`
  // shakes a second, fading out; it ends where it started. `scale(strength, r1, r2, r3)` gives
  // one random offset from three uniform numbers in [-1, 1]. Random numbers come from this
  // manager's seeded generator, so a run is reproducible.
  template <class T>
  OffsetTweener<T>& Shake(typename OffsetTweener<T>::Getter getter,
                          typename OffsetTweener<T>::Setter setter, T strength, float duration,
                          int vibrato, std::function<T(const T&, float, float, float)> scale) {
    const int shakes = std::max(1, static_cast<int>(std::ceil(duration * vibrato)));
    auto offsets = std::make_shared<std::vector<T>>();
    for (int i = 0; i < shakes; ++i) {
      offsets->push_back(scale(strength, Random11(), Random11(), Random11()));
    }
    auto offset = [offsets, shakes](float t) {
      if (t >= 1.0f) return T{};
      float s = t * static_cast<float>(shakes);
      int i = static_cast<int>(s);
      if (i >= shakes) i = shakes - 1;
      float f = s - static_cast<float>(i);
      T from = i == 0 ? T{} : (*offsets)[i - 1];
      T to = (*offsets)[i];
      float fade = 1.0f - t;
      return (from + (to - from) * f) * fade;
    };
    return Add(
        std::make_shared<OffsetTweener<T>>(std::move(getter), std::move(setter), offset, duration));
  }

  Sequence& CreateSequence();

  // Kills every tween whose target is `target` (not those inside sequences); returns how many.
  int Kill(TweenTarget target, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(TweenTarget target) const;
  // Tweens the manager still steps on their own (sequences count once).
  std::size_t ActiveCount() const;

  // Steps itself from the loop: Update at each tick, FixedUpdate after each fixed step.
  // The manager must not outlive an attached loop (destroy it first, or Detach).
  void Attach(FrameLoop& loop);
  void Detach();

  // Frame-loop entry points.
  void Update(const Time& time);
  void FixedUpdate(const Time& time);
  // The same with explicit deltas (tools, tests).
  void Step(UpdateType type, float scaledDt, float unscaledDt);

  void SetRandomSeed(std::uint32_t seed) { m_Random.seed(seed); }
  float Random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(m_Random); }

 private:
  template <class T>
  T& Add(std::shared_ptr<T> tween) {
    T& ref = *tween;
    m_Tweens.push_back(std::move(tween));
    return ref;
  }
  void Compact();

  std::vector<std::shared_ptr<Tween>> m_Tweens;
  std::mt19937 m_Random{12345u};
  int m_Depth = 0;
  FrameLoop* m_Loop = nullptr;
  EventToken m_TickToken = 0;
  EventToken m_FixedToken = 0;
};

}  // namespace engine::anim
