/*
 * Hands each pointer event to the UI first, then to the pointer source if there is one.
 */
#include "engine/ui/device_input.h"

#include "engine/input/pointer_source.h"

namespace engine::ui {

void DeviceInput::PointerDown(Vector2 at) {
  m_Ui.PointerDown(at);
  if (m_Pointer) m_Pointer->Press(at);
}

void DeviceInput::PointerMove(Vector2 at) {
  m_Ui.PointerMove(at);
  if (m_Pointer) m_Pointer->MoveTo(at);
}

void DeviceInput::PointerUp(Vector2 at) {
  m_Ui.PointerUp(at);
  if (m_Pointer) m_Pointer->Release(at);
}

void DeviceInput::PointerCancel() {
  // The UI gets an ordinary release at its own last pointer position.
  m_Ui.PointerUp(m_Ui.PointerPosition());
  if (m_Pointer) m_Pointer->Release();
}

}  // namespace engine::ui
