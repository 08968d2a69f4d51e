#pragma once
// Developer cheats and their keyboard shortcuts; inert outside debug builds.

#include <functional>

namespace engine::di {
class Container;
}

namespace devtools {

class ICheatsManager {
 public:
  using Action = std::function<void()>;
  // Identifies one added shortcut so that it can be removed again.
  using ShortcutId = int;

  virtual ~ICheatsManager() = default;
  // Debug builds only: instantiates the cheats menu and registers the shortcuts.
  virtual void Init(engine::di::Container& instantiator) = 0;
  // Queues a one-key shortcut (key code as the engine reports it, e.g. 114 for R) to be added
  // at the manager's next frame.
  virtual ShortcutId AddShortcut(int keyCode, Action action) = 0;
  virtual void RemoveShortcut(int keyCode, ShortcutId id) = 0;
};

// The cheats manager of a build without developer tools: nothing is registered or run.
class NullCheatsManager final : public ICheatsManager {
 public:
  void Init(engine::di::Container&) override {}
  ShortcutId AddShortcut(int, Action) override { return 0; }
  void RemoveShortcut(int, ShortcutId) override {}
};

}  // namespace devtools
