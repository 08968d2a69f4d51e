#pragma once
// A tab of a tab bar: its button and the objects it shows and hides.

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Button;
}

namespace foundation {

class UITab : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> m_TabButton;
  std::vector<engine::Handle<engine::GameObject>> m_ActiveObjectsWhenEnabled;
  std::vector<engine::Handle<engine::GameObject>> m_ActiveObjectsWhenDisabled;

  engine::ui::Button* TabButton() const { return m_TabButton.Get(); }
  void SetTabAvailability(bool isEnabled);
};

}  // namespace foundation
