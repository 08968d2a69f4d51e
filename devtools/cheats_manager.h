#pragma once
// The developer build's cheats manager: keyboard shortcuts (queued, applied at the next tick,
// then run when their last key goes down while the others are held), the debug console's
// option containers, and at Init the cheats menu and the time-scale keys. In a build without
// developer tools Init and the tick do nothing, though registrations still queue.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/i_cheats_manager.h"
#include "engine/di/container.h"

namespace engine {
class Time;
}
namespace engine::debug {
class DebugConsole;
}
namespace engine::ui {
class UISystem;
}
namespace foundation {
class PerformanceAdapter;
struct EngineQualitySettings;
}  // namespace foundation

namespace devtools {

// What the shortcuts read of the keyboard, by their key codes.
class IKeyboard {
 public:
  virtual ~IKeyboard() = default;
  // The key went down in this frame.
  virtual bool GetKeyDown(int keyCode) const = 0;
  // The key is held now.
  virtual bool GetKey(int keyCode) const = 0;
};

// The UI system's keyboard (a window's key events).
class UiKeyboard final : public IKeyboard {
 public:
  explicit UiKeyboard(const engine::ui::UISystem& ui) : m_Ui(ui) {}
  bool GetKeyDown(int keyCode) const override;
  bool GetKey(int keyCode) const override;

 private:
  const engine::ui::UISystem& m_Ui;
};

struct ShortCut {
  ICheatsManager::ShortcutId m_Id = 0;
  // At least one key; the last is the trigger, the ones before must already be held.
  std::vector<int> m_ShortcutKeys;
  ICheatsManager::Action m_Action;
};

class CheatsManager final : public ICheatsManager,
                            public engine::di::ITickable,
                            public engine::di::IDisposable {
 public:
  // makeMenu: creates the cheats menu at Init (developer builds), with the container.
  CheatsManager(engine::debug::DebugConsole& console, bool developerBuild,
                std::function<void(engine::di::Container&)> makeMenu = {});

  void Tick() override;
  void Dispose() override;

  void Init(engine::di::Container& instantiator) override;
  void AddSrDebugOption(std::shared_ptr<engine::debug::OptionContainer> options) override;
  void RemoveSrDebugOption(const engine::debug::OptionContainer* options) override;
  ShortcutId AddShortcut(int keyCode, Action action) override;
  void RemoveShortcut(int keyCode, ShortcutId id) override;
  ShortcutId AddShortcut(std::vector<int> keyCodes, Action action) override;
  void DoShortcut(const std::vector<int>& keyCodes) override;

  // The keyboard the tick reads (Init takes the UI system's when none was given).
  void SetKeyboard(std::shared_ptr<IKeyboard> keyboard) { m_Keyboard = std::move(keyboard); }
  std::size_t ActiveShortcutCount() const { return m_ShortcutsList.size(); }

 private:
  void ModifyShortcutsList();
  void ProcessShortcut();

  engine::debug::DebugConsole& m_Console;
  bool m_DeveloperBuild;
  std::function<void(engine::di::Container&)> m_MakeMenu;
  std::shared_ptr<IKeyboard> m_Keyboard;
  std::vector<ShortCut> m_ShortcutsList;
  std::vector<ShortCut> m_ShorcutsToAdd;
  std::vector<ShortcutId> m_ShorcutsToRemove;
  std::vector<std::shared_ptr<engine::debug::OptionContainer>> m_Containers;
  ShortcutId m_LastId = 0;
  bool m_Initialised = false;
};

// The keypad's time-scale keys: plus adds 0.1 (no upper bound), minus takes 0.1 off (not
// below 0), period restores 1.
namespace TimeShorcuts {
void AddShortcuts(ICheatsManager& cheats, engine::Time& time);
}

// Hold Q and press W for the next quality level (the last wraps to the first); the console
// shows the level and the same button.
class QualityCheats {
 public:
  QualityCheats(foundation::PerformanceAdapter& adapter, foundation::EngineQualitySettings& quality)
      : m_PerformanceAdapter(adapter), m_Engine(quality) {}
  void Init(ICheatsManager& cheats);
  void ApplyNextQuality();
  const std::string& Quality() const { return m_Quality; }

 private:
  static std::string NameOf(int level);

  foundation::PerformanceAdapter& m_PerformanceAdapter;
  foundation::EngineQualitySettings& m_Engine;
  std::string m_Quality;
};

}  // namespace devtools
