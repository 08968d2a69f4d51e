/*
 * Assembles the cheats menu from its tab panels, the shared colour picker and the visibility
 * toggle, and exposes them as console option containers. The constructor gives the panels their
 * hooks, starts the widgets, then creates the containers in a fixed order: menu, picker, one for
 * each tab. The Build methods find containers by position, so that order is part of the design.
 * Console getters read the live panels and setters call into them. The callbacks point at this
 * object and its members, so the menu must stay at one address while its options are registered.
 */
#include "devtools/cheats_menu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/debug/debug_console.h"

namespace devtools {
namespace {

// Must keep the order of TabNames: a value is both the tab's index in the manager and, plus 2, the
// position of its container in m_Options.
enum TabIndex { kCamera, kCharactersParam, kCharactersColor, kLevelColors, kEnvironment, kLevels,
                kMisc, kUi };

// The position in this list is the number passed to UseEnvironment, so "Desert" selects 2;
// reordering the names changes what each one selects.
const std::vector<std::string> kEnvironmentNames = {"Water", "City",  "Desert",
                                                    "Forest", "Space", "Volcano"};

std::string Hex(engine::Color c) { return "#" + ToHexRgba(c); }

// A float as the console shows it: its own shortest digits, not those of the double it widens to.
double AsShown(float value) { return std::stod(fmt::format("{}", value)); }

// A chunk's name as a console member: the command's separators become underscores.
std::string MemberName(std::string name) {
  // For example, "a.b=3" becomes "a_b_3". Names that differ only in these separators would end up
  // the same.
  std::replace_if(name.begin(), name.end(), [](char ch) { return ch == '.' || ch == '='; }, '_');
  return name;
}

}  // namespace

const std::vector<std::string>& CheatsMenu::TabNames() {
  static const std::vector<std::string> kNames = {
      "Camera", "CharactersParam", "CharactersColor", "LevelColors", "Environment", "Levels",
      "Misc",   "UI"};
  return kNames;
}

// Each member moves a different field out of hooks, so no field is read again after its move. The
// sliders, the hex field and the last-colour widget all work on the one m_Picker.
CheatsMenu::CheatsMenu(Hooks hooks, ICheatsManager& cheats)
    : m_PickerSliders{{m_Picker, SliderType::H},
                      {m_Picker, SliderType::S},
                      {m_Picker, SliderType::V},
                      {m_Picker, SliderType::A}},
      m_PickerHex(m_Picker),
      m_PickerLastColor(m_Picker),
      m_TabManager(TabNames()),
      m_MenuToggle({[this](bool on) { m_MenuShown = on; }}, true),
      m_Camera(std::move(hooks.camera)),
      m_Characters(std::move(hooks.characters)),
      m_CharacterColors(m_Picker, [&] {
        // The menu owns the picker's visibility, so a showPicker supplied by the caller is
        // replaced. Both colour panels set the same flag, which the console's "Beside" value
        // reads.
        auto h = std::move(hooks.characterColors);
        h.showPicker = [this](bool on) { m_PickerShown = on; };
        return h;
      }()),
      m_LevelColors(m_Picker, [&] {
        auto h = std::move(hooks.levelColors);
        h.showPicker = [this](bool on) { m_PickerShown = on; };
        return h;
      }()),
      m_Environment(std::move(hooks.environment)),
      m_Levels(std::move(hooks.chunkCategoryAll), std::move(hooks.playLevels)),
      m_Misc(std::move(hooks.misc)),
      m_Ui(std::move(hooks.ui)) {
  for (ColorSlider& slider : m_PickerSliders) slider.OnEnable();
  m_PickerHex.OnEnable();
  m_PickerLastColor.OnEnable();
  // The widgets show the picker's first colour before any panel opens it.
  for (ColorSlider& slider : m_PickerSliders) slider.UpdateHSVA(*m_Picker.Current());
  m_PickerHex.UpdateHSVA(*m_Picker.Current());
  m_PickerLastColor.UpdateHSVA(*m_Picker.Current());

  m_MenuToggle.Start();
  m_TabManager.Start();
  m_Characters.Start();
  m_CharacterColors.Start();
  m_LevelColors.Start();
  m_Levels.Start();

  // Eight tabs plus the menu and the picker make ten entries.
  m_Options.reserve(TabNames().size() + 2);
  m_Options.push_back(std::make_unique<ScopedDebugOption>(cheats, "CheatsMenu"));
  // Indexes entry 0, so the menu's container has to be pushed first; in the same way the picker's
  // must be entry 1 before BuildPickerOptions runs.
  BuildMenuOptions();
  m_Options.push_back(std::make_unique<ScopedDebugOption>(cheats, "ColorPicker"));
  BuildPickerOptions();
  for (const std::string& name : TabNames()) {
    m_Options.push_back(std::make_unique<ScopedDebugOption>(cheats, name));
  }
  // Runs after the loop because it looks up the containers of all the tabs.
  BuildPanelOptions();
}

// Compares the manager's tab before and after the switch instead of trusting index. Choosing the
// environment tab while it is already open therefore does not disable its panel.
void CheatsMenu::ShowTab(int index) {
  const bool wasEnvironment = m_TabManager.CurrentTab() == kEnvironment;
  m_TabManager.ShowTab(index);
  // Hiding the environment tab disables its panel, which forgets the remembered environment.
  if (wasEnvironment && m_TabManager.CurrentTab() != kEnvironment) m_Environment.OnDisable();
}

void CheatsMenu::BuildMenuOptions() {
  // The first dereference opens the owning pointer, the second reaches the container inside the
  // scoped option.
  engine::debug::OptionContainer& menu = **m_Options[0];
  menu.Choice("Tab", TabNames(), [this] { return m_TabManager.CurrentTab(); },
              [this](int i) { ShowTab(i); })
      .Bool("Shown", [this] { return m_MenuShown; },
            [this](bool on) {
              // Toggle can only flip the state, so it is called just when the wanted state
              // differs; writing true while the menu is shown does nothing. The flag itself
              // changes through the callback given to m_MenuToggle.
              if (on != m_MenuShown) m_MenuToggle.Toggle();
            })
      // The containers a window draws under the open tab: the picker, while a colour tab has
      // it open.
      .String("Beside", [this] {
        // The picker flag can stay set after a switch to another tab, so the open tab is checked
        // as well.
        const int tab = m_TabManager.CurrentTab();
        return m_PickerShown && (tab == kCharactersColor || tab == kLevelColors)
                   ? std::string("ColorPicker")
                   : std::string();
      })
      .Button("Toggle", [this] { m_MenuToggle.Toggle(); });
}

void CheatsMenu::BuildPickerOptions() {
  engine::debug::OptionContainer& picker = **m_Options[1];
  static const char* const kSliderNames[] = {"H", "S", "V", "A"};
  for (int i = 0; i < 4; ++i) {
    // Refers to the stored slider, not to a loop local, so the callbacks remain valid after the
    // loop as long as the sliders are not moved.
    ColorSlider& slider = m_PickerSliders[i];
    // Typed values are limited to the slider's range: 1.4 is applied as 1.
    picker.Float(kSliderNames[i], [&slider] { return AsShown(slider.SliderValue()); },
                 [&slider](double v) { slider.ChangeSliderValue(std::clamp(float(v), 0.0f, 1.0f)); });
  }
  picker
      .String("Hex", [this] { return m_PickerHex.Text(); },
              [this](const std::string& text) {
                // Replays a user's edit in order: focus, text, leaving the field. The final update
                // then refills the field from the picker, so it shows the colour actually held and
                // not merely what was typed.
                m_PickerHex.Selected();
                m_PickerHex.ChangeInputFieldValue(text);
                m_PickerHex.Deselected();
                m_PickerHex.UpdateHSVA(*m_Picker.Current());
              })
      .Button("LastColor", [this] { m_PickerLastColor.OnClick(); })
      .Button("Close", [this] { m_PickerShown = false; });
}

void CheatsMenu::BuildPanelOptions() {
  // Skips the menu and picker containers: kCamera (0) is entry 2 and kUi (7) is entry 9.
  auto panel = [this](int tab) -> engine::debug::OptionContainer& {
    return **m_Options[static_cast<std::size_t>(tab) + 2];
  };
  // Makes the console's getter and setter for one slider. Both refer to the slider itself, a
  // member of the panel, so they stay usable after this method returns.
  auto slider = [](MenuSlider& s) {
    return std::make_pair([&s] { return AsShown(s.m_Value); },
                          [&s](double v) { s.SetValue(static_cast<float>(v)); });
  };
  {
    engine::debug::OptionContainer& c = panel(kCamera);
    // The camera may come after the menu: the panel starts at the first use that finds it.
    CameraPanel& p = m_Camera;
    for (auto [name, s] : {std::pair{"FoV", &p.m_FoVSlider}, std::pair{"CamX", &p.m_CamXSlider},
                           std::pair{"CamY", &p.m_CamYSlider}, std::pair{"CamZ", &p.m_CamZSlider},
                           std::pair{"CamAngle", &p.m_CamAngleSlider}}) {
      // Copies: clang 14 cannot capture a structured binding in a lambda.
      const auto accessors = slider(*s);
      const auto get = accessors.first;
      const auto set = accessors.second;
      // Reading ignores a failed start and gives the slider's stored value. Writing throws
      // instead, so no value enters a panel that has no camera to act on.
      c.Float(name, [&p, get] { p.Start(); return get(); },
              [&p, set](double v) {
                if (!p.Start()) throw std::runtime_error("the scene has no gameplay camera");
                set(v);
              });
    }
    c.Button("ResetState", [&p] {
      p.Start();
      p.ResetState();
    });
  }
  {
    engine::debug::OptionContainer& c = panel(kCharactersParam);
    CharactersParamPanel& p = m_Characters;
    // The typed text goes to the panel as it is, so parsing and rejecting bad input are left to
    // the Update methods.
    c.String("ShootSpeed", [&p] { return p.ShootSpeedText(); },
             [&p](const std::string& t) { p.UpdateShootSpeed(t); })
        .String("GiantPower", [&p] { return p.GiantPowerText(); },
                [&p](const std::string& t) { p.UpdateGiantPower(t); })
        .String("Reward", [&p] { return p.RewardText(); },
                [&p](const std::string& t) { p.UpdateReward(t); });
    // The index is captured by value, which ties each entry to its own factor; by reference, the
    // callbacks would use a variable that has ended with the loop.
    for (int f = 0; f < CharactersParamPanel::FactorCount; ++f) {
      c.String(CharactersParamPanel::FactorName(f),
               [&p, f] { return fmt::format("{}", p.FactorValue(f)); },
               [&p, f](const std::string& t) { p.UpdateFactor(f, t); });
    }
    // These two values have no setter and are read-only in the console; the toggle buttons below
    // are the way to change them.
    c.Bool("PlayerVisible", [&p] { return p.IsPlayerVisible(); })
        .Bool("PlayerTracker", [&p] { return p.IsPlayerTrackerVisible(); })
        .Button("ResetShootSpeed", [&p] { p.ResetShootSpeed(); })
        .Button("ResetGiantPower", [&p] { p.ResetGiantPower(); })
        .Button("ResetReward", [&p] { p.ResetReward(); })
        .Button("TogglePlayerVisual", [&p] { p.TogglePlayerVisual(); })
        .Button("TogglePlayerTracker", [&p] { p.TogglePlayerTracker(); })
        .Button("ResetState", [&p] { p.ResetState(); });
  }
  {
    engine::debug::OptionContainer& c = panel(kCharactersColor);
    CharactersColorPanel& p = m_CharacterColors;
    // A panel may hold no scheme for a target, which shows as "none". The scheme is fetched again
    // at each read, so the text follows later changes.
    auto colour = [](const std::optional<ColorScheme>& s) {
      return s ? Hex(s->GetCurrentColor()) : std::string("none");
    };
    // The two giant colours have change and reset buttons but no value shown here.
    c.String("AllyColor", [&p, colour] { return colour(p.Ally()); })
        .String("EnemyColor", [&p, colour] { return colour(p.Enemy()); })
        .String("CannonColor", [&p, colour] { return colour(p.Cannon()); })
        .Button("ChangeAllyColor", [&p] { p.ChangeAllyColor(); })
        .Button("ChangeGiantColor", [&p] { p.ChangeGiantColor(); })
        .Button("ChangeEnemyColor", [&p] { p.ChangeEnemyColor(); })
        .Button("ChangeEnemyGiantColor", [&p] { p.ChangeEnemyGiantColor(); })
        .Button("ChangeCannonColor", [&p] { p.ChangeCannonColor(); })
        .Button("ResetAllyColor", [&p] { p.ResetAllyColor(); })
        .Button("ResetGiantColor", [&p] { p.ResetGiantColor(); })
        .Button("ResetEnemyColor", [&p] { p.ResetEnemyColor(); })
        .Button("ResetEnemyGiantColor", [&p] { p.ResetEnemyGiantColor(); })
        .Button("ResetCannonColor", [&p] { p.ResetCannonColor(); })
        .Button("ResetState", [&p] { p.ResetState(); })
        .Button("Play", [&p] { p.Play(); });
  }
  {
    engine::debug::OptionContainer& c = panel(kLevelColors);
    LevelColorsPanel& p = m_LevelColors;
    // Both flags are read-only here and change through ToggleEnviro and ToggleGround.
    c.Bool("EnvironmentEnabled", [&p] { return p.EnvironmentEnabled(); })
        .Bool("GroundEnabled", [&p] { return p.GroundEnabled(); })
        .String("SkyColor", [&p] { return Hex(p.NoBackGroundImage()); })
        .Button("ChangeGroundColor", [&p] { p.ChangeGroundColor(); })
        .Button("ChangeWaterColor", [&p] { p.ChangeWaterColor(); })
        .Button("ChangeSkyboxColor", [&p] { p.ChangeSkyboxColor(); })
        .Button("ResetGroundColor", [&p] { p.ResetGroundColor(); })
        .Button("ResetWaterColor", [&p] { p.ResetWaterColor(); })
        .Button("ResetSkyboxColor", [&p] { p.ResetSkyboxColor(); })
        .Button("ToggleEnviro", [&p] { p.ToggleEnviro(); })
        .Button("ToggleGround", [&p] { p.ToggleGround(); })
        .Button("ResetState", [&p] { p.ResetState(); });
  }
  {
    engine::debug::OptionContainer& c = panel(kEnvironment);
    EnvironmentPanel& p = m_Environment;
    // The chosen index is passed on unchanged, so the panel has to number environments as
    // kEnvironmentNames does.
    c.Choice("UseEnvironment", kEnvironmentNames,
             [&p] { return p.CurrentEnvironment(); },
             [&p](int type) { p.UseEnvironment(type); })
        .Button("ResetEnvironment", [&p] { p.ResetEnvironment(); });
  }
  {
    engine::debug::OptionContainer& c = panel(kLevels);
    LevelsPanel& p = m_Levels;
    // "1 A, 2 C": the selection in order, as the rows number it.
    c.String("Selection", [&p] {
      std::string text;
      const std::vector<std::string> chunks = p.SelectedChunks();
      for (std::size_t n = 0; n < chunks.size(); ++n) {
        // The separator is left out when n is 0, and the shown number is n + 1. With nothing
        // selected the text stays empty.
        text += fmt::format("{}{} {}", n ? ", " : "", n + 1, chunks[n]);
      }
      return text;
    });
    // One value a row: whether it is selected; changing it is the row's click.
    for (std::size_t i = 0; i < p.Rows().size(); ++i) {
      // A row carries a number only while it is selected, so an empty text means it is not.
      auto selected = [&p, i] { return !p.Rows()[i].IndexText().empty(); };
      c.Bool(MemberName(p.Rows()[i].LevelName()), selected, [&p, i, selected](bool on) {
        // A click is sent only when the state has to change. Writing true to a selected row
        // therefore leaves the selection and its numbering alone.
        if (on != selected()) p.SelectLevel(static_cast<int>(i));
      });
    }
    c.Button("ResetState", [&p] { p.ResetState(); })
        .Button("LoadDefaultLevels", [&p] { p.LoadDefaultLevels(); })
        .Button("LoadSelectedLevels", [&p] { p.LoadSelectedLevels(); });
  }
  {
    engine::debug::OptionContainer& c = panel(kMisc);
    MiscPanel& p = m_Misc;
    c.Button("AddMoney", [&p] { p.AddMoney(); })
        .Bool("EnemySpawnGiants", [&p] { return p.EnemySpawnGiants(); },
              [&p](bool on) { p.SetEnemySpawnGiants(on); })
        .Bool("UseSounds", [&p] { return p.UseSounds(); }, [&p](bool on) { p.SetUseSounds(on); });
  }
  {
    engine::debug::OptionContainer& c = panel(kUi);
    UIPanel& p = m_Ui;
    c.Button("ShowAll", [&p] { p.ShowAll(); })
        .Button("HideAll", [&p] { p.HideAll(); })
        .Bool("Fever", [&p] { return p.FeverShown(); }, [&p](bool on) { p.ToggleFever(on); })
        .Bool("MarketingButton", [&p] { return p.MarketingButtonShown(); },
              [&p](bool on) { p.ToggleMarketingButton(on); });
  }
}

}  // namespace devtools
