#pragma once
// The contract of a screen transition: a component beside the screen that animates its opening
// and closing and reports the end once through the callback. Finish ends the animation that
// runs now at once (its end shown, its callback run), for a screen asked to open again while
// it is still closing.

#include <functional>

#include "engine/scene/component.h"

namespace engine {
class Transform;
}

namespace foundation {

class UITransition : public engine::Component {
 public:
  using Callback = std::function<void()>;
  // Animates `target` (the screen's transform) into view, then runs the callback once.
  virtual void AnimateOpen(engine::Transform& target, Callback onTransitionCompleteCallback) = 0;
  // Animates it out of view, then runs the callback once.
  virtual void AnimateClose(engine::Transform& target, Callback onTransitionCompleteCallback) = 0;
  // Nothing when nothing runs. A transition that cannot end early keeps running (the screen
  // then stays in its state until it reports).
  virtual void Finish() {}
};

}  // namespace foundation
