#pragma once
// Developer cheats: keyboard shortcuts and the debug console's option containers. Features
// register them unconditionally; the manager acts on them only in developer builds.

#include <functional>
#include <memory>
#include <vector>

namespace engine::di {
class Container;
}
namespace engine::debug {
class OptionContainer;
}

namespace devtools {

// Key codes as the shortcuts name them: a letter or digit is its lower-case character ('r'),
// the keypad keys these.
inline constexpr int kKeypadPlus = 0x40000057;
inline constexpr int kKeypadMinus = 0x40000056;
inline constexpr int kKeypadPeriod = 0x40000063;

class ICheatsManager {
 public:
  using Action = std::function<void()>;
  // Identifies one added shortcut so that it can be removed again (callbacks cannot be
  // compared, so removal goes by this id).
  using ShortcutId = int;

  virtual ~ICheatsManager() = default;
  // Developer builds only: creates the cheats menu and registers the time-scale shortcuts.
  virtual void Init(engine::di::Container& instantiator) = 0;
  // Hands an option container to the debug console at once; it is removed at disposal.
  virtual void AddSrDebugOption(std::shared_ptr<engine::debug::OptionContainer> options) = 0;
  // Takes options back before disposal (a game scene's cheats, when the scene goes).
  virtual void RemoveSrDebugOption(const engine::debug::OptionContainer* options) = 0;
  // Queues a one-key shortcut, active from the manager's next tick.
  virtual ShortcutId AddShortcut(int keyCode, Action action) = 0;
  // Queues the removal of a shortcut added with that id.
  virtual void RemoveShortcut(int keyCode, ShortcutId id) = 0;
  // A shortcut of several keys: the last one triggers it while the ones before are held.
  virtual ShortcutId AddShortcut(std::vector<int> keyCodes, Action action) = 0;
  // Runs at once, in the order they became active, every active shortcut whose keys are
  // exactly these, in any order; reads no keyboard.
  virtual void DoShortcut(const std::vector<int>& keyCodes) = 0;
};

// The cheats manager of a build without developer tools: nothing is registered or run.
class NullCheatsManager final : public ICheatsManager {
 public:
  void Init(engine::di::Container&) override {}
  void AddSrDebugOption(std::shared_ptr<engine::debug::OptionContainer>) override {}
  void RemoveSrDebugOption(const engine::debug::OptionContainer*) override {}
  ShortcutId AddShortcut(int, Action) override { return 0; }
  void RemoveShortcut(int, ShortcutId) override {}
  ShortcutId AddShortcut(std::vector<int>, Action) override { return 0; }
  void DoShortcut(const std::vector<int>&) override {}
};

}  // namespace devtools
