#pragma once
// The one road a device's pointer and keys take into the game: a press, move or release reaches
// the UI's event dispatch (buttons, drags, hit tests) and the device pointer the level reads
// (drag to steer, hold to fire), in that order; keys reach the UI's key state. The window feeds
// its mouse and keyboard through it, and a scripted player its finger, so both are seen alike.
//
//   engine::ui::DeviceInput input(ui, &pointer);
//   input.PointerDown({540, 480});    // the UI dispatches the press, then the pointer goes down
//   input.PointerMove({600, 480});
//   input.PointerUp({600, 480});
//   input.KeyDown(engine::ui::KeyCode::Escape);
//   input.KeyUp(engine::ui::KeyCode::Escape);
//
// Positions are screen pixels, y up. Without a pointer source only the UI is fed.

#include "engine/math/vector.h"
#include "engine/ui/ui_system.h"

namespace engine {
class PointerSource;
}

namespace engine::ui {

class DeviceInput {
 public:
  DeviceInput(UISystem& ui, PointerSource* pointer) : m_Ui(ui), m_Pointer(pointer) {}

  void PointerDown(Vector2 at);
  void PointerMove(Vector2 at);
  void PointerUp(Vector2 at);
  // Lets go where the pointer is (a focus lost mid-press).
  void PointerCancel();
  void KeyDown(KeyCode key) { m_Ui.KeyDown(key); }
  void KeyUp(KeyCode key) { m_Ui.KeyUp(key); }
  void TypeText(const std::string& text) { m_Ui.TypeText(text); }

  UISystem& Ui() const { return m_Ui; }
  Vector2 ScreenSize() const { return m_Ui.ScreenSize(); }

 private:
  UISystem& m_Ui;
  PointerSource* m_Pointer;
};

}  // namespace engine::ui
