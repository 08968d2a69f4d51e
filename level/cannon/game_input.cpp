/*
 * Turns raw pointer callbacks into one tracked drag and raises the level's down, stay and up
 * events from it. A press accepted while enabled starts the drag, Update repeats it every frame,
 * and a pointer release, Disable or deactivation ends it. Since presses are dropped while
 * disabled, a finger already down when Enable is called does nothing until it is pressed again.
 */
#include "level/cannon/game_input.h"

#include "engine/di/container.h"
#include "engine/input/pointer_source.h"

namespace level {

GameInput::~GameInput() {
  Detach();
}

void GameInput::Inject(engine::di::Container& container) {
  if (auto* pointer = container.TryResolve<engine::PointerSource>()) SetPointerSource(pointer);
}

void GameInput::SetPointerSource(engine::PointerSource* pointer) {
  Detach();
  m_Pointer = pointer;
  if (!m_Pointer) return;
  m_DownToken = m_Pointer->OnPointerDown.Add([this](engine::Vector2 at) { OnPointerDown(at); });
  m_UpToken = m_Pointer->OnPointerUp.Add([this](engine::Vector2 at) { OnPointerUp(at); });
}

void GameInput::Detach() {
  if (!m_Pointer) return;
  m_Pointer->OnPointerDown.Remove(m_DownToken);
  m_Pointer->OnPointerUp.Remove(m_UpToken);
  m_Pointer = nullptr;
}

void GameInput::OnPointerDown(engine::Vector2 at) {
  if (IsDisabled) return;
  m_IsDragging = true;
  m_LastPosition = {at.x, at.y, 0.0f};
  OnInputDown.Invoke(m_LastPosition);
}

void GameInput::OnPointerUp(engine::Vector2 at) {
  if (IsDisabled || !m_IsDragging) return;
  m_IsDragging = false;
  OnInputUp.Invoke({at.x, at.y, 0.0f});
}

void GameInput::Update() {
  if (IsDisabled || !m_IsDragging) return;
  if (m_Pointer) {
    const engine::Vector2 p = m_Pointer->Position();
    m_LastPosition = {p.x, p.y, 0.0f};
  }
  OnInputStay.Invoke(m_LastPosition);
}

void GameInput::Disable() {
  // Set before Release so that handlers of the final OnInputUp already see the input as disabled.
  // OnPointerUp returns early in this state, so Release raises the event itself.
  IsDisabled = true;
  Release();
}

void GameInput::Release() {
  if (!m_IsDragging) return;
  // Cleared before the event, so a handler that calls Disable again cannot raise a second up.
  m_IsDragging = false;
  if (m_InvokeUpOnDisable) OnInputUp.Invoke(m_LastPosition);
}

void GameInput::OnDisable() {
  Release();
}

void GameInput::OnDestroy() {
  Detach();
}

}  // namespace level
