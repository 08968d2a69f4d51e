#pragma once
// Tab switcher of the channel SDK's test canvas: each of four buttons hides every panel of the
// list and shows its own one.

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Button;
}

namespace foundation {

class CanvasManager : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> GamePanel;
  engine::Handle<engine::ui::Button> LoginButton;
  engine::Handle<engine::GameObject> LoginPanel;
  engine::Handle<engine::ui::Button> AdsButton;
  engine::Handle<engine::GameObject> AdsPanel;
  engine::Handle<engine::ui::Button> PayButton;
  engine::Handle<engine::GameObject> PayPanel;
  engine::Handle<engine::ui::Button> OtherMethodsButton;
  engine::Handle<engine::GameObject> OtherMethodsPanel;

  void Start() override;
  // Deactivates every object of GamePanel.
  void ResetPanel();

 private:
  void Wire(engine::ui::Button* button, engine::Handle<engine::GameObject> panel);
};

}  // namespace foundation
