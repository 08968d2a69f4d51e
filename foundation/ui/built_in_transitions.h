#pragma once
// The built-in screen transitions: a fade of the screen's canvas group, a scale from and to
// nothing, a slide from or to a screen edge, and one that plays animator states. The tweened
// ones run on unscaled time, so a time scale of 0 does not stop a screen from opening.

#include <string>

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/routine/routine.h"
#include "foundation/ui/ui_transition.h"

namespace engine::anim {
class TweenManager;
}
namespace engine::di {
class Container;
}

namespace foundation {

// Base of the tweened transitions: where their tweens run.
class TweenedTransition : public UITransition {
 public:
  void SetTweenManager(engine::anim::TweenManager* tweens) { m_Tweens = tweens; }
  engine::anim::TweenManager* TweenManager() const { return m_Tweens; }
  void Inject(engine::di::Container& container) override;
  // Completes the running tween: its end value set, its callback run.
  void Finish() override;

 protected:
  // The tween of the opening or closing that runs now.
  void SetRunning(engine::anim::TweenHandle tween) { m_Running = tween; }

  engine::anim::TweenManager* m_Tweens = nullptr;

 private:
  engine::anim::TweenHandle m_Running;
};

class SimpleFadeTransition : public TweenedTransition {
 public:
  float openDuration = 0.15f;
  engine::anim::Ease openEase = engine::anim::Ease::OutSine;
  float closeDuration = 0.15f;
  engine::anim::Ease closeEase = engine::anim::Ease::InSine;

  // Without a canvas group on the target nothing is animated and the callback runs at once.
  void AnimateOpen(engine::Transform& target, Callback onTransitionCompleteCallback) override;
  void AnimateClose(engine::Transform& target, Callback onTransitionCompleteCallback) override;

 private:
  void Fade(engine::Transform& target, float from, float to, float duration,
            engine::anim::Ease ease, Callback done);
};

class SimpleScaleTransition : public TweenedTransition {
 public:
  float openDuration = 0.25f;
  engine::anim::Ease openEase = engine::anim::Ease::OutBack;
  float closeDuration = 0.15f;
  engine::anim::Ease closeEase = engine::anim::Ease::InBack;

  void AnimateOpen(engine::Transform& target, Callback onTransitionCompleteCallback) override;
  void AnimateClose(engine::Transform& target, Callback onTransitionCompleteCallback) override;

 private:
  void Scale(engine::Transform& target, float from, float to, float duration,
             engine::anim::Ease ease, Callback done);
};

class ScreenSlideTransition : public TweenedTransition {
 public:
  enum class Direction { Left = 1, Right = 2, Top = 3, Bottom = 4 };

  Direction openDirection = Direction::Left;
  engine::anim::Ease openEase = engine::anim::Ease::Linear;
  float openDuration = 0.25f;
  Direction closeDirection = Direction::Left;
  engine::anim::Ease closeEase = engine::anim::Ease::Linear;
  float closeDuration = 0.25f;

  // Opening slides in from the edge to the resting place; closing slides out and then puts the
  // screen back at its resting place for the next opening. The target needs a RectTransform.
  void AnimateOpen(engine::Transform& target, Callback onTransitionCompleteCallback) override;
  void AnimateClose(engine::Transform& target, Callback onTransitionCompleteCallback) override;
};

// Plays the open or close state on the base layer of the target's animator and reports when
// that state has played to its end or was left (at once when the state does not exist).
class AnimatorTransition : public UITransition {
 public:
  std::string openAnimationStateName = "Show";
  std::string closeAnimationStateName = "Hide";

  void AnimateOpen(engine::Transform& target, Callback onTransitionCompleteCallback) override;
  void AnimateClose(engine::Transform& target, Callback onTransitionCompleteCallback) override;
  // Stops waiting for the state and reports at once.
  void Finish() override;

 private:
  void Play(engine::Transform& target, const std::string& state, Callback done);
  engine::Routine WaitForState(engine::Handle<engine::Component> animator, std::string state);
  void Report();
  engine::RoutineHandle m_Wait;
  Callback m_Done;
};

}  // namespace foundation
