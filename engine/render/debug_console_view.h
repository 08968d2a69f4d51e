#pragma once
// The debug console's panel drawn over the game in a window (Dear ImGui on the window's SDL
// renderer): each option container is a section, its values editable fields (read-only ones
// plain text) and its buttons buttons. A container whose Choice value "Tab" names other
// containers is a menu: it gets a window of its own beside the panel, one button per tab, the
// open tab's container under them (and the containers its read-only "Beside" value names, a
// comma-separated list), drawn while the panel is open and its optional Bool "Shown" is true. F1 opens and closes it all; while it is open and has the mouse or the
// keyboard, the game does not see them.

#include <memory>
#include <string>
#include <vector>

namespace engine::debug {
class DebugConsole;
class OptionContainer;
}  // namespace engine::debug

namespace engine::render {

// A control the panel drew in its last frame, where it drew it (window points, y down), named by
// the command a press on it runs ("Container.Button", "Container.Value" for a check box,
// "Menu.Tab=Name" for a tab's button).
struct DrawnConsoleControl {
  std::string command;
  float x = 0, y = 0, width = 0, height = 0;
};

// The menu convention's value names.
inline constexpr const char* kMenuTab = "Tab";
inline constexpr const char* kMenuShown = "Shown";
inline constexpr const char* kMenuBeside = "Beside";

struct DebugMenuLayout {
  const debug::OptionContainer* menu = nullptr;
  std::vector<std::string> tabs;
  std::string openTab;
  // Null when the open tab names no container (yet).
  const debug::OptionContainer* open = nullptr;
  std::vector<const debug::OptionContainer*> beside;
  bool shown = true;
};

struct DebugConsoleLayout {
  // The containers of the panel's own list, in the console's order: every one no menu draws.
  std::vector<const debug::OptionContainer*> panel;
  std::vector<DebugMenuLayout> menus;
};

// What the window draws now: pointers into the console's containers, valid until it changes.
DebugConsoleLayout LayOutConsole(const debug::DebugConsole& console);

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

  // What the last drawn frame showed: its controls, and whether a point lies on its windows.
  const std::vector<DrawnConsoleControl>& Drawn() const;
  bool Covers(float x, float y) const;
  // Frames drawn so far: a window draws fewer frames than the game runs.
  long DrawnFrames() const;
  // A finger that is not the window's mouse (a scripted player's), in window points: each press
  // and each release stands in for the mouse over one drawn frame, in order.
  void FingerDown(float x, float y);
  void FingerUp(float x, float y);
  // F1, as the window's key would press it.
  void PressToggleKey();

 private:
  struct Impl;
  explicit DebugConsoleView(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine::render
