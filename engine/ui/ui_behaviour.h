#pragma once
// Base of the UI components: a Component that can describe itself in the UI text dump.

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {

class RectTransform;

class UIBehaviour : public Component {
 public:
  // Type name shown in the dump ("Button").
  virtual const char* TypeName() const = 0;
  // Key properties for the dump, e.g. `text="Play" interactable`; empty when none.
  virtual std::string Describe() const { return {}; }

 protected:
  // The object's rectangle, null when it has none (kept once found).
  RectTransform* OwnRect() const;
  // What a layout measures changed here: the root canvas above syncs at the end of the frame.
  void SetLayoutDirty() const;
  // A component the canvas's sync uses came or went.
  void SetStructureDirty() const;

 private:
  mutable Handle<RectTransform> m_OwnRect;
};

}  // namespace engine::ui
