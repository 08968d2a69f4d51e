#pragma once
// The one pointer of the device, in screen pixels: where it is now, whether it is held, and
// the moments it goes down and comes up. Whatever drives the pointer (a window's mouse, a
// scripted player in a headless run, a test) calls Press, MoveTo and Release; readers poll
// Position and IsDown each frame and subscribe to the two edges.
//
//   engine::PointerSource pointer;
//   pointer.OnPointerDown.Add([](engine::Vector2 at) { /* touch began at `at` */ });
//   pointer.Press({540, 1500});
//   pointer.MoveTo({600, 1500});     // readers see the new position on their next poll
//   pointer.Release({600, 1500});
//
// A Press while already down only moves the pointer (no second down edge); a Release while
// up raises nothing. Coordinates that are not finite are ignored, so a broken driver cannot
// put a NaN into the level's input.

#include <cmath>

#include "engine/event.h"
#include "engine/math/vector.h"

namespace engine {

class PointerSource {
 public:
  Vector2 Position() const { return m_Position; }
  bool IsDown() const { return m_IsDown; }

  void Press(Vector2 at) {
    if (!IsFinite(at)) return;
    m_Position = at;
    if (m_IsDown) return;
    m_IsDown = true;
    OnPointerDown.Invoke(at);
  }
  void MoveTo(Vector2 at) {
    if (IsFinite(at)) m_Position = at;
  }
  void Release(Vector2 at) {
    if (IsFinite(at)) m_Position = at;
    if (!m_IsDown) return;
    m_IsDown = false;
    OnPointerUp.Invoke(m_Position);
  }
  void Release() { Release(m_Position); }

  Event<void(Vector2)> OnPointerDown;
  Event<void(Vector2)> OnPointerUp;

 private:
  static bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

  Vector2 m_Position;
  bool m_IsDown = false;
};

}  // namespace engine
