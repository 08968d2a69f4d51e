#pragma once
// The contract of a screen transition: a component beside the screen that animates its opening
// and closing and reports the end once through the callback.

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
};

}  // namespace foundation
