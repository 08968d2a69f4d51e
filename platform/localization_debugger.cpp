/*
 * Turns two key presses into calls on the localization service, each of which translates the
 * registered labels again. With both keys in one tick, O is handled last and its mode stays on.
 */
#include "platform/localization_debugger.h"

#include "engine/ui/ui_system.h"
#include "platform/localization.h"

namespace platform {

void LocalizationDebugger::Tick() {
  const auto& codes = m_Localization.LanguageCodes();
  if (m_UI.GetKeyDown(engine::ui::KeyCode::L) && !codes.empty()) {
    // The index starts at -1, so the first press gives 0; with 3 codes, 2 wraps to 0. The check
    // for an empty list also prevents a modulo by zero.
    m_ForcedIndex = (m_ForcedIndex + 1) % static_cast<int>(codes.size());
    m_Localization.SetLongestStringMode(false);
    m_Localization.SetForcedLanguage(codes[static_cast<std::size_t>(m_ForcedIndex)]);
  }
  if (m_UI.GetKeyDown(engine::ui::KeyCode::O)) m_Localization.SetLongestStringMode(true);
}

}  // namespace platform
