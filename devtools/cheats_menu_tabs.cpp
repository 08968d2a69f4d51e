/*
 * Keeps track of which tab of the menu is open and pushes one on/off state to a group of objects.
 * Both types need Start before use: until then the contents of all tabs count as active. A click
 * by name is resolved to an index and goes through ShowTab, the one place that changes the open
 * tab after Start.
 */
#include "devtools/cheats_menu_tabs.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log/log.h"

namespace devtools {

TabManager::TabManager(std::vector<std::string> tabNames) {
  m_Tabs.reserve(tabNames.size());
  for (std::string& name : tabNames) m_Tabs.push_back({std::move(name)});
}

void TabManager::Start() {
  if (m_Tabs.empty()) return;
  // The first tab is left out because ShowTab(0) below closes and reopens it, ending active and
  // red.
  for (std::size_t i = 1; i < m_Tabs.size(); ++i) m_Tabs[i].m_ContentActive = false;
  m_CurrentOpenTab = 0;
  ShowTab(0);
}

void TabManager::ShowTab(int index) {
  if (index < 0 || index >= static_cast<int>(m_Tabs.size())) {
    engine::log::Error("Cheats menu: there is no tab {} (the menu has {})", index, m_Tabs.size());
    return;
  }
  // Before Start the index is -1 and nothing is closed. Closing comes before opening, so choosing
  // the tab already open leaves it open.
  if (m_CurrentOpenTab >= 0) {
    Tab& current = m_Tabs[static_cast<std::size_t>(m_CurrentOpenTab)];
    current.m_ContentActive = false;
    current.m_ButtonColor = kUnselectedColor;
  }
  Tab& next = m_Tabs[static_cast<std::size_t>(index)];
  next.m_ContentActive = true;
  next.m_ButtonColor = kSelectedColor;
  m_CurrentOpenTab = index;
}

void TabManager::OnTabClick(const std::string& name) {
  const auto it = std::find_if(m_Tabs.begin(), m_Tabs.end(),
                               [&](const Tab& t) { return t.m_Name == name; });
  if (it == m_Tabs.end()) {
    engine::log::Error("Cheats menu: there is no tab '{}'", name);
    return;
  }
  ShowTab(static_cast<int>(it - m_Tabs.begin()));
}

std::vector<std::string> TabManager::Names() const {
  std::vector<std::string> names;
  for (const Tab& t : m_Tabs) names.push_back(t.m_Name);
  return names;
}

void TogglePanel::Start() {
  m_IsToggled = m_InitialToggle;
  Apply();
}

void TogglePanel::Toggle() {
  m_IsToggled = !m_IsToggled;
  Apply();
}

// Sends the whole state, not a change, so an object that was out of step falls into line.
void TogglePanel::Apply() {
  for (const auto& setActive : m_ObjectsToToggle) {
    if (setActive) setActive(m_IsToggled);
  }
}

std::string SliderText(float value) { return fmt::format("{:.1f}", value); }

}  // namespace devtools
