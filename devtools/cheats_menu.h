#pragma once
// The cheats menu: the developer menu over the game, one tab per panel (camera, characters'
// parameters, characters' colours, level colours, environment, levels, switches, interface),
// with the colour picker the colour tabs open. Each panel is also an option container of the
// debug console, so a window draws it (the "CheatsMenu" container's Tab choice names the tab
// shown) and a headless run reaches its actions by command:
//
//   CheatsMenu.Tab=Levels        opens the levels tab
//   Levels.LD_Plain_02=true      selects that chunk's row (false deselects it)
//   Levels.LoadSelectedLevels    plays the selected chunks
//   Misc.AddMoney                10000 coins
//
// Only developer builds make it; it lives as long as the game scene.

#include <memory>
#include <string>
#include <vector>

#include "devtools/cheats_menu_tabs.h"
#include "devtools/color_panels.h"
#include "devtools/color_picker.h"
#include "devtools/game_panels.h"
#include "devtools/i_cheats_manager.h"
#include "devtools/levels_panel.h"
#include "devtools/scoped_debug_option.h"

namespace devtools {

class CheatsMenu {
 public:
  struct Hooks {
    CameraPanel::Hooks camera;
    CharactersParamPanel::Hooks characters;
    CharactersColorPanel::Hooks characterColors;
    LevelColorsPanel::Hooks levelColors;
    EnvironmentPanel::Hooks environment;
    std::vector<std::string> chunkCategoryAll;
    LevelsPanel::Play playLevels;
    MiscPanel::Hooks misc;
    UIPanel::Hooks ui;
  };

  // The tabs, in the menu's order; each is the name of its panel's option container.
  static const std::vector<std::string>& TabNames();

  CheatsMenu(Hooks hooks, ICheatsManager& cheats);
  CheatsMenu(const CheatsMenu&) = delete;
  CheatsMenu& operator=(const CheatsMenu&) = delete;

  TabManager& Tabs() { return m_TabManager; }
  CameraPanel& Camera() { return m_Camera; }
  CharactersParamPanel& Characters() { return m_Characters; }
  CharactersColorPanel& CharacterColors() { return m_CharacterColors; }
  LevelColorsPanel& LevelColors() { return m_LevelColors; }
  EnvironmentPanel& Environment() { return m_Environment; }
  LevelsPanel& Levels() { return m_Levels; }
  MiscPanel& Misc() { return m_Misc; }
  UIPanel& Ui() { return m_Ui; }
  ColorPicker& Picker() { return m_Picker; }
  bool PickerShown() const { return m_PickerShown; }

 private:
  void ShowTab(int index);
  void BuildMenuOptions();
  void BuildPickerOptions();
  void BuildPanelOptions();

  ColorPicker m_Picker;
  ColorSlider m_PickerSliders[4];
  HexDisplayer m_PickerHex;
  LastColor m_PickerLastColor;
  bool m_PickerShown = false;

  TabManager m_TabManager;
  TogglePanel m_MenuToggle;
  bool m_MenuShown = true;
  CameraPanel m_Camera;
  CharactersParamPanel m_Characters;
  CharactersColorPanel m_CharacterColors;
  LevelColorsPanel m_LevelColors;
  EnvironmentPanel m_Environment;
  LevelsPanel m_Levels;
  MiscPanel m_Misc;
  UIPanel m_Ui;

  // Last, so the console lets go of the options before the panels they call go.
  std::vector<std::unique_ptr<ScopedDebugOption>> m_Options;
};

}  // namespace devtools
