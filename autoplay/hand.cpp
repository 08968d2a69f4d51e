/*
 * Turns taps, holds and keys into device input or overlay events, marking the kept look stale
 * before each is sent so that the next query reads the screens again. Taps by name or element look
 * up their target and end in TapAt, which sends press and release together. A hold runs Down,
 * Move, Up, and the side that took its press also gets its release.
 */
#include "autoplay/hand.h"

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace autoplay {

Hand::Hand(engine::ui::UISystem& ui, engine::PointerSource* pointer) : m_Input(ui, pointer) {}

const engine::ui::PressableQuery& Hand::Look() const {
  if (m_Stale) {
    m_Seen.Refresh(m_Input.Ui());
    m_Stale = false;
  }
  return m_Seen;
}

bool Hand::TapAt(const std::optional<engine::ui::Pressable>& target) {
  // While the screens take no input (a transition) a tap would do nothing: it waits.
  if (!target || !target->interactable || !m_Input.Ui().IsRaycasterEnabled()) return false;
  // One finger: a hold still going ends at its last position first, so the count then grows by
  // three, not two.
  if (m_Down) Up();
  const engine::Vector2 at = target->point;
  m_Stale = true;
  m_Input.PointerDown(at);
  m_Input.PointerUp(at);
  m_At = at;
  m_Actions += 2;
  return true;
}

bool Hand::Tap(std::string_view nameOrLabel) { return TapAt(Look().Find(nameOrLabel)); }

bool Hand::Tap(const engine::GameObject* element) {
  return element && TapAt(Look().Of(*element));
}

bool Hand::Tap(const engine::Component* part) {
  return part && Tap(&part->GetGameObject());
}

// Skips the lookup: a 1080 by 1920 screen is pressed at (540, 960). A refused tap goes unreported.
void Hand::TapScreen() {
  const engine::Vector2 screen = ScreenSize();
  engine::ui::Pressable middle;
  middle.point = {screen.x * 0.5f, screen.y * 0.5f};
  TapAt(middle);
}

bool Hand::CanTap(const engine::GameObject* element) const {
  if (!element) return false;
  const std::optional<engine::ui::Pressable> p = Look().Of(*element);
  return p && p->interactable && m_Input.Ui().IsRaycasterEnabled();
}

bool Hand::CanTap(const engine::Component* part) const {
  return part && CanTap(&part->GetGameObject());
}

bool Hand::CanTap(std::string_view nameOrLabel) const {
  const std::optional<engine::ui::Pressable> p = Look().Find(nameOrLabel);
  return p && p->interactable && m_Input.Ui().IsRaycasterEnabled();
}

void Hand::Down(engine::Vector2 at) {
  // A second press while held becomes a move, so the hold keeps its first owner.
  if (m_Down) {
    Move(at);
    return;
  }
  m_Down = true;
  m_At = at;
  m_Stale = true;
  m_OnOverlay = m_Overlay && m_Overlay->TakesPress(at);
  if (m_OnOverlay) {
    m_Overlay->Down(at);
  } else {
    m_Input.PointerDown(at);
  }
  ++m_Actions;
}

void Hand::Move(engine::Vector2 at) {
  m_At = at;
  m_Stale = true;
  // The overlay gets no moves, but m_At still follows, so its release lands at the last point.
  if (!m_OnOverlay) m_Input.PointerMove(at);
  ++m_Actions;
}

void Hand::Up() {
  if (!m_Down) return;
  m_Down = false;
  m_Stale = true;
  if (m_OnOverlay) {
    m_Overlay->Up(m_At);
  } else {
    m_Input.PointerUp(m_At);
  }
  m_OnOverlay = false;
  ++m_Actions;
}

bool Hand::TapOverlay(std::string_view command) {
  // With the finger held, Down would only move it and Up would end that other hold.
  if (!m_Overlay || m_Down) return false;
  for (const Overlay::Control& control : m_Overlay->Controls()) {
    if (control.command != command) continue;
    Down(control.center);
    Up();
    return true;
  }
  return false;
}

void Hand::PressOverlayKey() {
  if (!m_Overlay) return;
  m_Stale = true;
  m_Overlay->PressToggleKey();
  ++m_Actions;
}

void Hand::PressKey(engine::ui::KeyCode key) {
  m_Stale = true;
  m_Input.KeyDown(key);
  m_Input.KeyUp(key);
  ++m_Actions;
}

}  // namespace autoplay
