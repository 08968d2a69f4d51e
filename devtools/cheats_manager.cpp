/*
 * Keeps key shortcuts and console option containers for developer tools and runs shortcut actions
 * from Tick. Adding or removing a shortcut only queues the change; Tick merges the queues into the
 * active list, then reads the keyboard. Containers go to the console at once and are also kept
 * here, so that Dispose can withdraw them. Init finds a keyboard if none was set; without one,
 * Tick still merges but fires nothing.
 */
#include "devtools/cheats_manager.h"

#include <algorithm>
#include <optional>

#include "engine/debug/debug_console.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/ui_system.h"
#include "foundation/settings/performance_adapter.h"

namespace devtools {
namespace {

// Letters and digits map by their offset, so 'c' becomes KeyCode::A + 2; this needs those key
// codes to be consecutive. Capital letters have no mapping, so shortcuts must name lower-case
// ones.
std::optional<engine::ui::KeyCode> UiKeyOf(int keyCode) {
  using engine::ui::KeyCode;
  if (keyCode >= 'a' && keyCode <= 'z') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (keyCode - 'a'));
  }
  if (keyCode >= '0' && keyCode <= '9') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (keyCode - '0'));
  }
  switch (keyCode) {
    case kKeypadPlus:
      return KeyCode::KeypadPlus;
    case kKeypadMinus:
      return KeyCode::KeypadMinus;
    case kKeypadPeriod:
      return KeyCode::KeypadPeriod;
    default:
      return std::nullopt;
  }
}

bool Contains(const std::vector<int>& keys, int key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// A key without a mapping reads as not pressed, so a shortcut that contains one does not fire from
// this keyboard.
bool UiKeyboard::GetKeyDown(int keyCode) const {
  const auto key = UiKeyOf(keyCode);
  return key && m_Ui.GetKeyDown(*key);
}

bool UiKeyboard::GetKey(int keyCode) const {
  const auto key = UiKeyOf(keyCode);
  return key && m_Ui.GetKey(*key);
}

CheatsManager::CheatsManager(engine::debug::DebugConsole& console, bool developerBuild,
                             std::function<void(engine::di::Container&)> makeMenu)
    : m_Console(console), m_DeveloperBuild(developerBuild), m_MakeMenu(std::move(makeMenu)) {}

void CheatsManager::Init(engine::di::Container& instantiator) {
  if (!m_DeveloperBuild || m_Initialised) return;
  // Set before the menu is made, so a repeated or nested Init cannot build a second menu or
  // register the time keys twice.
  m_Initialised = true;
  if (!m_Keyboard) {
    if (auto* ui = instantiator.TryResolve<engine::ui::UISystem>()) {
      m_Keyboard = std::make_shared<UiKeyboard>(*ui);
    }
  }
  if (m_MakeMenu) m_MakeMenu(instantiator);
  if (auto* time = instantiator.TryResolve<engine::Time>()) TimeShorcuts::AddShortcuts(*this, *time);
}

void CheatsManager::AddSrDebugOption(std::shared_ptr<engine::debug::OptionContainer> options) {
  if (!options) return;
  // The list takes its copy first, because the next line moves the pointer away.
  m_Containers.push_back(options);
  m_Console.AddOptionContainer(std::move(options));
}

void CheatsManager::RemoveSrDebugOption(const engine::debug::OptionContainer* options) {
  std::erase_if(m_Containers, [options](const auto& c) { return c.get() == options; });
  m_Console.RemoveOptionContainer(options);
}

ICheatsManager::ShortcutId CheatsManager::AddShortcut(int keyCode, Action action) {
  return AddShortcut(std::vector<int>{keyCode}, std::move(action));
}

ICheatsManager::ShortcutId CheatsManager::AddShortcut(std::vector<int> keyCodes, Action action) {
  if (keyCodes.empty()) {
    engine::log::Error("Cheats: a shortcut needs at least one key");
    return 0;
  }
  // Ids start at 1, which leaves 0 to mark a refused shortcut. The id is usable at once, even for
  // a removal queued before the shortcut becomes active.
  m_ShorcutsToAdd.push_back({++m_LastId, std::move(keyCodes), std::move(action)});
  return m_LastId;
}

// The id alone identifies the shortcut; the key code is ignored, and an unknown id matches
// nothing.
void CheatsManager::RemoveShortcut(int, ShortcutId id) { m_ShorcutsToRemove.push_back(id); }

// Runs matching shortcuts without reading the keyboard. Key order does not matter here: {'w', 'q'}
// also matches a shortcut on {'q', 'w'}. Shortcuts still queued since the last tick are not found.
void CheatsManager::DoShortcut(const std::vector<int>& keyCodes) {
  // A copy: an action may queue changes, never alter the list being walked.
  const std::vector<ShortCut> active = m_ShortcutsList;
  for (const ShortCut& s : active) {
    if (s.m_ShortcutKeys.size() != keyCodes.size()) continue;
    const bool all = std::all_of(s.m_ShortcutKeys.begin(), s.m_ShortcutKeys.end(),
                                 [&](int k) { return Contains(keyCodes, k); });
    if (all && s.m_Action) s.m_Action();
  }
}

void CheatsManager::Tick() {
  if (!m_DeveloperBuild) return;
  ModifyShortcutsList();
  ProcessShortcut();
}

void CheatsManager::ModifyShortcutsList() {
  // Additions first, so a shortcut added and removed before one tick ends up absent.
  for (ShortCut& s : m_ShorcutsToAdd) m_ShortcutsList.push_back(std::move(s));
  m_ShorcutsToAdd.clear();
  for (ShortcutId id : m_ShorcutsToRemove) {
    std::erase_if(m_ShortcutsList, [id](const ShortCut& s) { return s.m_Id == id; });
  }
  m_ShorcutsToRemove.clear();
}

void CheatsManager::ProcessShortcut() {
  if (!m_Keyboard) return;
  const IKeyboard& keys = *m_Keyboard;
  // Actions only queue changes, so the list stays as it is while it is walked.
  for (const ShortCut& s : m_ShortcutsList) {
    // For {'q', 'w'}, pressing W and then Q runs nothing. Other held keys are not looked at, so a
    // shortcut on W alone would fire together with this one.
    if (!keys.GetKeyDown(s.m_ShortcutKeys.back())) continue;
    const bool held = std::all_of(s.m_ShortcutKeys.begin(), s.m_ShortcutKeys.end(),
                                  [&](int k) { return keys.GetKey(k); });
    if (held && s.m_Action) s.m_Action();
  }
}

void CheatsManager::Dispose() {
  m_ShortcutsList.clear();
  // Calls the console directly, since RemoveSrDebugOption would erase from the list during this
  // walk.
  for (const auto& c : m_Containers) m_Console.RemoveOptionContainer(c.get());
  m_Containers.clear();
}

namespace TimeShorcuts {

// The actions keep a reference to time, which must outlive them. The ids are not kept, so these
// shortcuts stay until the manager is disposed.
void AddShortcuts(ICheatsManager& cheats, engine::Time& time) {
  cheats.AddShortcut(kKeypadPlus, [&time] { time.SetTimeScale(time.TimeScale() + 0.1f); });
  cheats.AddShortcut(kKeypadMinus,
                     [&time] { time.SetTimeScale(std::max(0.0f, time.TimeScale() - 0.1f)); });
  cheats.AddShortcut(kKeypadPeriod, [&time] { time.SetTimeScale(1.0f); });
}

}  // namespace TimeShorcuts

// The shortcut and the option callbacks capture this object, so it must outlive their
// registration.
void QualityCheats::Init(ICheatsManager& cheats) {
  m_Quality = NameOf(m_Engine.qualityLevel);
  cheats.AddShortcut(std::vector<int>{'q', 'w'}, [this] { ApplyNextQuality(); });
  auto options = std::make_shared<engine::debug::OptionContainer>("Quality");
  options->String("Quality", [this] { return m_Quality; })
      .Button("ApplyNextQuality", [this] { ApplyNextQuality(); });
  cheats.AddSrDebugOption(std::move(options));
}

void QualityCheats::ApplyNextQuality() {
  // At least 1, so the remainder below never divides by zero. With four levels, level 3 gives (3 +
  // 1) % 4 = 0.
  const int count = std::max(1, m_Engine.qualityLevelCount);
  m_PerformanceAdapter.ApplySettings((m_Engine.qualityLevel + 1) % count);
  m_Quality = NameOf(m_Engine.qualityLevel);
}

std::string QualityCheats::NameOf(int level) {
  static const char* const kNames[] = {"Low", "Medium", "High", "Ultra"};
  // Levels outside the four names show their number, so 4 reads "Level 4".
  if (level >= 0 && level < 4) return kNames[level];
  return "Level " + std::to_string(level);
}

}  // namespace devtools
