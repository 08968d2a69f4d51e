#pragma once
// The debug console's panel drawn over the game in a window (Dear ImGui on the window's SDL
// renderer): each option container is a section, its values editable fields (read-only ones
// plain text) and its buttons buttons. A container whose Choice value "Tab" names other
// containers is a menu: it gets a window of its own beside the panel, one button per tab, the
// open tab's container under them (and the containers its "Beside" value names), drawn while
// the panel is open. F1 opens and closes it all; while it is open and has the mouse or the
// keyboard, the game does not see them.

#include <memory>

namespace engine::debug {
class DebugConsole;
}

namespace engine::render {

class Window;

class DebugConsoleView {
 public:
  // Null when the window has no renderer the panel can draw with (reason logged).
  static std::unique_ptr<DebugConsoleView> Create(Window& window, debug::DebugConsole& console);
  ~DebugConsoleView();
  DebugConsoleView(const DebugConsoleView&) = delete;
  DebugConsoleView& operator=(const DebugConsoleView&) = delete;

  // Draws the panel when it is open, after the game's frame and before it is shown.
  void Draw();

 private:
  struct Impl;
  explicit DebugConsoleView(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine::render
