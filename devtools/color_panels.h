#pragma once
// The cheats menu's colour panels. A ColorScheme is one editable colour of the game (a team's
// unit colour, a material's colour): it remembers the colour it found, paints its swatch, and
// can be put back. Opening the picker on a scheme makes later picks change that scheme only:
// the picker's last callback wins. The panels put their colours back when they are destroyed.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/color.h"

namespace devtools {

class ColorPicker;

class ColorScheme {
 public:
  // Where the colour lives: read once when the scheme is made, written on every change.
  struct Access {
    std::function<engine::Color()> read;
    std::function<void(engine::Color)> write;
  };

  explicit ColorScheme(Access access);

  void ChangeColor(engine::Color colour);
  void ResetColor() { ChangeColor(m_InitialColor); }
  engine::Color GetCurrentColor() const { return m_CurrentColor; }
  engine::Color InitialColor() const { return m_InitialColor; }
  engine::Color ColorImage() const { return m_ColorImage; }

 private:
  Access m_Access;
  engine::Color m_InitialColor;
  engine::Color m_CurrentColor;
  engine::Color m_ColorImage;
};

// Opens the picker on the scheme: shown, its callback now this scheme's, set to its colour.
void OpenPickerOn(ColorPicker& picker, const std::function<void(bool)>& showPicker,
                  ColorScheme& scheme);

class CharactersColorPanel {
 public:
  enum class Kind { Unit, Giant };
  struct Hooks {
    // The team colour table's size; the panel needs two teams (ally 0, enemy 1).
    std::function<int()> teamColorCount;
    std::function<engine::Color(int team, Kind kind)> getTeamColor;
    std::function<void(int team, Kind kind, engine::Color)> setTeamColor;
    ColorScheme::Access cannon;
    // The player's cannon takes the cannon material (true) or its own ones back (false).
    std::function<void(bool)> useCannonMaterial;
    std::function<void(bool)> showPicker;
    std::function<void()> play;
  };

  CharactersColorPanel(ColorPicker& picker, Hooks hooks);
  ~CharactersColorPanel();
  CharactersColorPanel(const CharactersColorPanel&) = delete;
  CharactersColorPanel& operator=(const CharactersColorPanel&) = delete;

  // Builds the five schemes. With fewer than two team colours the team schemes are left out
  // (logged) and their buttons do nothing; the cannon's still works.
  void Start();

  void ChangeAllyColor() { Open(m_AllyColorScheme); }
  void ChangeGiantColor() { Open(m_GiantColorScheme); }
  void ChangeEnemyColor() { Open(m_EnemyColorScheme); }
  void ChangeEnemyGiantColor() { Open(m_EnemyGiantColorScheme); }
  void ChangeCannonColor();
  void ResetAllyColor() { ResetColor(m_AllyColorScheme); }
  void ResetGiantColor() { ResetColor(m_GiantColorScheme); }
  void ResetEnemyColor() { ResetColor(m_EnemyColorScheme); }
  void ResetEnemyGiantColor() { ResetColor(m_EnemyGiantColorScheme); }
  void ResetCannonColor();
  void ResetState();
  void Play();

  const std::optional<ColorScheme>& Ally() const { return m_AllyColorScheme; }
  const std::optional<ColorScheme>& Enemy() const { return m_EnemyColorScheme; }
  const std::optional<ColorScheme>& Cannon() const { return m_CannonColorScheme; }

 private:
  void Open(std::optional<ColorScheme>& scheme);
  static void ResetColor(std::optional<ColorScheme>& scheme);
  std::optional<ColorScheme> TeamScheme(int team, Kind kind) const;

  ColorPicker& m_ColorPicker;
  Hooks m_Hooks;
  std::optional<ColorScheme> m_AllyColorScheme, m_GiantColorScheme, m_EnemyColorScheme,
      m_EnemyGiantColorScheme, m_CannonColorScheme;
};

class LevelColorsPanel {
 public:
  struct Hooks {
    ColorScheme::Access ground;
    ColorScheme::Access water;
    std::function<engine::Color()> getBackgroundColor;
    std::function<void(engine::Color)> setBackgroundColor;
    // The main camera clears with the skybox (true) or its plain background colour (false).
    std::function<void(bool)> useSkybox;
    std::function<void(bool)> showEnvironments;
    // The chunks' platforms of the level being played.
    std::function<void(bool)> showPlatforms;
    // The ground material becomes the current zoning's ground (reloading it), or the
    // remembered one comes back.
    std::function<void()> applyGroundMaterial;
    std::function<void()> restoreGround;
    std::function<void(bool)> showPicker;
  };

  LevelColorsPanel(ColorPicker& picker, Hooks hooks);
  ~LevelColorsPanel();
  LevelColorsPanel(const LevelColorsPanel&) = delete;
  LevelColorsPanel& operator=(const LevelColorsPanel&) = delete;

  void Start();
  void ChangeGroundColor();
  void ChangeWaterColor();
  // The picker sets the background; it always opens on the background found at start.
  void ChangeSkyboxColor();
  void ResetGroundColor();
  void ResetWaterColor();
  void ResetSkyboxColor();
  void ResetState();
  void ToggleEnviro();
  void ToggleGround();

  bool EnvironmentEnabled() const { return m_EnvironmentEnabled; }
  bool GroundEnabled() const { return m_GroundEnabled; }
  engine::Color NoBackGroundImage() const { return m_NoBackGroundImage; }

 private:
  ColorPicker& m_ColorPicker;
  Hooks m_Hooks;
  std::optional<ColorScheme> m_GroundColorScheme, m_WaterColorScheme;
  engine::Color m_InitialNoBgColor, m_NoBgColor, m_NoBackGroundImage;
  bool m_EnvironmentEnabled = true;
  bool m_GroundEnabled = true;
};

}  // namespace devtools
