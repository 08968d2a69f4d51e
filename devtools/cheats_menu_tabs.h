#pragma once
// The cheats menu's frame: the tab controller (one panel shown at a time, its button red, the
// others yellow), a panel that shows or hides a set of objects together, and the label a
// slider shows.
//
//   TabManager tabs({"Camera", "Levels", "Misc"});
//   tabs.Start();        // "Camera" open and red; the others hidden and yellow
//   tabs.ShowTab(1);     // "Levels" open; "Camera" hidden and yellow again

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/color.h"

namespace devtools {

class TabManager {
 public:
  static constexpr engine::Color kSelectedColor{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr engine::Color kUnselectedColor{1.0f, 0.92f, 0.016f, 1.0f};

  struct Tab {
    std::string m_Name;
    bool m_ContentActive = true;
    engine::Color m_ButtonColor = kUnselectedColor;
  };

  // The child tabs, in hierarchy order.
  explicit TabManager(std::vector<std::string> tabNames);

  // Hides every tab's content but the first's, then opens the first as its click would.
  void Start();
  // Hides the current tab and gives its button the unselected colour, then shows this one. An
  // index that names no tab is logged and changes nothing.
  void ShowTab(int index);
  // The tab's click.
  void OnTabClick(const std::string& name);

  int CurrentTab() const { return m_CurrentOpenTab; }
  const std::vector<Tab>& Tabs() const { return m_Tabs; }
  std::vector<std::string> Names() const;

 private:
  std::vector<Tab> m_Tabs;
  int m_CurrentOpenTab = -1;
};

// Shows or hides its objects together; Start puts them in the initial state.
class TogglePanel {
 public:
  TogglePanel(std::vector<std::function<void(bool)>> objectsToToggle, bool initialToggle)
      : m_ObjectsToToggle(std::move(objectsToToggle)), m_InitialToggle(initialToggle) {}
  void Start();
  void Toggle();
  bool IsToggled() const { return m_IsToggled; }

 private:
  void Apply();
  std::vector<std::function<void(bool)>> m_ObjectsToToggle;
  bool m_InitialToggle;
  bool m_IsToggled = false;
};

// What a slider's label shows: the value with one decimal ("3" shows as "3.0").
std::string SliderText(float value);

}  // namespace devtools
