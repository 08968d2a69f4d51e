/*
 * Opens an SDL window with its renderer and feeds SDL's events to the UI. Open returns null when
 * any step fails, so callers can go on without a display. PumpEvents drains the event queue once
 * per call, converts mouse positions to drawable pixels with y up, passes input to a DeviceInput
 * and finally reports a changed size to the UI. Whether the left button is held is remembered
 * between calls.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/device_input.h"

namespace engine::render {

// The largest 9:16 size within 90% of the usable area, limited by height first. 1920x1080 gives
// 546x972; 600x1400 would give a width of 708, more than 540, so the width decides and the result
// is 540x960. The minimum of 90x160 applies even if the area is smaller.
Vector2 FitPortraitWindow(Rect usable) {
  float h = std::floor(usable.height * 0.9f);
  float w = std::floor(h * 9.0f / 16.0f);
  if (w > usable.width * 0.9f) {
    w = std::floor(usable.width * 0.9f);
    h = std::floor(w * 16.0f / 9.0f);
  }
  if (w < 90.0f || h < 160.0f) return {90.0f, 160.0f};
  return {w, h};
}

// Letters, digits and F1 to F12 are mapped by their offset in the range, so KeyCode must list each
// of these groups without gaps and in the same order as SDL. Keys not named here give no value and
// are ignored by PumpEvents.
std::optional<ui::KeyCode> KeyFromSdl(int key) {
  using ui::KeyCode;
  if (key >= SDLK_a && key <= SDLK_z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  }
  switch (key) {
    case SDLK_ESCAPE:
    // The back key, as on Android, acts as Escape.
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS:
      return KeyCode::KeypadMinus;
    case SDLK_KP_PERIOD:
      return KeyCode::KeypadPeriod;
    default:
      return std::nullopt;
  }
}

std::unique_ptr<Window> Window::Open(const char* title, Vector2 size) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error("Window: no display ({}): running headless", SDL_GetError());
    return nullptr;
  }
  // A size that is not positive asks for one fitted to the first display. The preset rectangle is
  // what gets fitted if the query leaves it unwritten.
  if (size.x <= 0.0f || size.y <= 0.0f) {
    SDL_Rect usable{0, 0, 1080, 1920};
    SDL_GetDisplayUsableBounds(0, &usable);
    size = FitPortraitWindow(Rect(static_cast<float>(usable.x), static_cast<float>(usable.y),
                                  static_cast<float>(usable.w), static_cast<float>(usable.h)));
  }
  std::unique_ptr<Window> window(new Window());
  window->m_Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      static_cast<int>(size.x), static_cast<int>(size.y),
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // Returning early destroys the half-built Window; its destructor copes with a null SDL window
  // and a missing renderer.
  if (!window->m_Window) {
    log::Error("Window: cannot open a window ({}): running headless", SDL_GetError());
    return nullptr;
  }
  window->m_Renderer = Renderer::ForWindow(window->m_Window);
  if (!window->m_Renderer) return nullptr;
  return window;
}

Window::~Window() {
  // The renderer was made for this window and has to go first. Left to the member destructors, it
  // would outlive the SDL window.
  m_Renderer.reset();
  if (m_Window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
  // SDL's video stays up to the end of the process (a later window reuses it): quitting it
  // unloads the display libraries while they still hold buffers of their own.
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(static_cast<SDL_Window*>(m_Window), title.c_str());
}

Vector2 Window::Size() const {
  return m_Renderer ? m_Renderer->OutputSize() : Vector2{};
}

// Handles all waiting events and returns false once a quit was among them; the remaining events
// are still processed.
bool Window::PumpEvents(ui::UISystem& ui, PointerSource* pointer) {
  bool open = true;
  // Window coordinates to the drawable's pixels (they differ on high-density displays), y up.
  int ww = 1;
  int wh = 1;
  SDL_GetWindowSize(static_cast<SDL_Window*>(m_Window), &ww, &wh);
  const Vector2 drawable = Size();
  // A window 400 wide with a drawable of 800 gives a factor of 2. With a drawable height of 1600
  // and the same factor, window y 100 becomes 1600 - 200 = 1400.
  const float sx = ww > 0 ? drawable.x / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? drawable.y / static_cast<float>(wh) : 1.0f;
  auto toScreen = [&](int x, int y) {
    return Vector2{static_cast<float>(x) * sx, drawable.y - static_cast<float>(y) * sy};
  };
  ui::DeviceInput input(ui, pointer);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A filter returning true consumes the event. Quit never reaches it, so a filter cannot keep
    // the window open.
    if (m_Filter && e.type != SDL_QUIT && m_Filter(&e)) continue;
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_APP_LOWMEMORY:
        if (m_OnLowMemory) m_OnLowMemory();
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Presses and releases reach the UI strictly in pairs: a second press while held, or a
        // release with no press before it, is dropped.
        if (e.button.button != SDL_BUTTON_LEFT || m_MouseHeld) break;
        m_MouseHeld = true;
        input.PointerDown(toScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        input.PointerMove(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !m_MouseHeld) break;
        m_MouseHeld = false;
        input.PointerUp(toScreen(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN:
        // Auto-repeat is dropped so that one press gives one KeyDown; typed characters come
        // separately as text input.
        if (e.key.repeat) break;
        if (auto key = KeyFromSdl(e.key.keysym.sym)) input.KeyDown(*key);
        break;
      case SDL_KEYUP:
        if (auto key = KeyFromSdl(e.key.keysym.sym)) input.KeyUp(*key);
        break;
      case SDL_TEXTINPUT:
        input.TypeText(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_MouseHeld) {
          // A release outside the window never arrives: let go here.
          m_MouseHeld = false;
          input.PointerCancel();
        }
        break;
      default:
        break;
    }
  }
  // Read again after the loop, since an event may have resized the window. An empty size leaves
  // the UI's last one in place, and an unchanged size is not reported.
  const Vector2 size = Size();
  if (size.x > 0.0f && size.y > 0.0f && size != ui.ScreenSize()) ui.SetScreenSize(size);
  return open;
}

}  // namespace engine::render
