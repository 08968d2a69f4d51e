#pragma once
// Base of the UI components: a Component that can describe itself in the UI text dump.

#include <string>

#include "engine/scene/component.h"

namespace engine::ui {

class UIBehaviour : public Component {
 public:
  // Type name shown in the dump ("Button").
  virtual const char* TypeName() const = 0;
  // Key properties for the dump, e.g. `text="Play" interactable`; empty when none.
  virtual std::string Describe() const { return {}; }
};

}  // namespace engine::ui
