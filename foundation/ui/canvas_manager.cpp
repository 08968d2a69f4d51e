/*
 * Start gives each button that is set a click handler holding handles, looked up again at every
 * click, so one that outlives the manager does nothing.
 */
#include "foundation/ui/canvas_manager.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace foundation {

void CanvasManager::Start() {
  Wire(LoginButton.Get(), LoginPanel);
  Wire(AdsButton.Get(), AdsPanel);
  Wire(PayButton.Get(), PayPanel);
  Wire(OtherMethodsButton.Get(), OtherMethodsPanel);
}

void CanvasManager::Wire(engine::ui::Button* button, engine::Handle<engine::GameObject> panel) {
  if (!button) return;
  engine::Handle<CanvasManager> self(this);
  button->onClick.Add([self, panel] {
    CanvasManager* manager = self.Get();
    if (!manager) return;
    // Hiding comes first because the button's own panel may be in the list too and would end up
    // hidden.
    manager->ResetPanel();
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
  });
}

void CanvasManager::ResetPanel() {
  for (const auto& h : GamePanel) {
    if (engine::GameObject* p = h.Get()) p->SetActive(false);
  }
}

}  // namespace foundation
