#pragma once
// The desktop window: opens on the display, owns its renderer, and turns what the person does
// into the engine's input. The mouse goes to the UI (press, move, release; y turned up) and,
// when a pointer source is given, to the device pointer the level's input reads; keys go to
// the UI (Escape is the device's back key); a change of the window's size becomes the UI's
// screen size, so the canvas scaler and the safe area follow it. Mouse and keys take the
// device input's road (engine/ui/device_input.h), the one a scripted player's finger takes too.
//
//   std::unique_ptr<Window> window = Window::Open("velmora", {0, 0});   // null: stay headless
//   while (window->PumpEvents(ui, &pointer)) { ...; window->GetRenderer().Draw(list, font); }
//
// Opening fails with one logged error line (no display, no video driver, no renderer); the
// caller then goes on without a window.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/vector.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
class PointerSource;
}

namespace engine::render {

class Renderer;

// A phone's portrait window (9:16) as large as fits 90% of the usable display area, in whole
// pixels; at least 90×160.
Vector2 FitPortraitWindow(Rect usableDisplay);

// The UI key of an SDL keycode (SDL_Keycode); nullopt for keys the UI has none for.
std::optional<ui::KeyCode> KeyFromSdl(int sdlKeycode);

class Window {
 public:
  // `size` in pixels; {0, 0} fits a portrait window to the display.
  static std::unique_ptr<Window> Open(const char* title, Vector2 size);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles the events since the last call. False once the window was asked to close.
  bool PumpEvents(ui::UISystem& ui, PointerSource* pointer);
  Renderer& GetRenderer() { return *m_Renderer; }
  // The drawable size in pixels.
  Vector2 Size() const;
  void SetTitle(const std::string& title);
  // The SDL_Window*.
  void* NativeHandle() const { return m_Window; }
  // Sees every event (an SDL_Event*) before the game; true keeps it from the game (an overlay
  // that has the mouse or the keyboard).
  void SetEventFilter(std::function<bool(const void* sdlEvent)> filter) { m_Filter = std::move(filter); }
  // Called when the system says memory runs low (SDL_APP_LOWMEMORY).
  void SetLowMemoryHandler(std::function<void()> handler) { m_OnLowMemory = std::move(handler); }

 private:
  Window() = default;
  void* m_Window = nullptr;
  std::unique_ptr<Renderer> m_Renderer;
  bool m_MouseHeld = false;
  std::function<bool(const void*)> m_Filter;
  std::function<void()> m_OnLowMemory;
};

}  // namespace engine::render
