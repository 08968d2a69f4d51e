#pragma once
// A component that acts on a press of its object's button or event trigger.

#include "engine/scene/component.h"

namespace foundation {

// Calls OnPressed on a click of its object's button, else on a press of its event trigger.
class ButtonListener : public engine::Component {
 public:
  void Awake() override;

 protected:
  virtual void OnPressed() = 0;
};

}  // namespace foundation
