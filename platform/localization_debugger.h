#pragma once
// The translation sheet's keyboard debugger, for developer builds: L cycles the language
// through the sheet's codes (the first press selects the first code) and leaves the
// longest-string mode; O turns the longest-string mode on, to check layouts against the widest
// text of every key.

#include "engine/di/container.h"

namespace engine::ui {
class UISystem;
}

namespace platform {

class Localization;

class LocalizationDebugger final : public engine::di::ITickable {
 public:
  LocalizationDebugger(Localization& localization, const engine::ui::UISystem& ui)
      : m_Localization(localization), m_UI(ui) {}
  void Tick() override;
  int ForcedIndex() const { return m_ForcedIndex; }

 private:
  Localization& m_Localization;
  const engine::ui::UISystem& m_UI;
  int m_ForcedIndex = -1;
};

}  // namespace platform
