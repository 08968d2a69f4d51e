/*
 * Connects one shared colour picker to colours of the running game. Start builds the schemes from
 * the hooks and leaves one empty when its hooks are missing; a Change method then shows the picker
 * and installs a callback, which carries each later pick to the game and the swatch. The schemes
 * live inside the panels while the callback only refers to them, so both destructors clear it
 * before they put colours back. The background has no scheme: the level panel handles it directly.
 */
#include "devtools/color_panels.h"

#include "devtools/color_picker.h"
#include "engine/log/log.h"

namespace devtools {
namespace {

// Both accessors are required: without read there is no colour to go back to, without write no
// change reaches the game. An empty result is what turns the buttons off, since their methods test
// the optional.
std::optional<ColorScheme> SchemeOf(const ColorScheme::Access& access, const char* what) {
  if (!access.read || !access.write) {
    engine::log::Warning("Cheats menu: {} has no colour this game can change; its buttons do nothing",
                         what);
    return std::nullopt;
  }
  return ColorScheme(access);
}

void Call(const std::function<void(bool)>& f, bool on) {
  if (f) f(on);
}

}  // namespace

// The colour is read at once, so a scheme must be built before anything edits that colour;
// otherwise a reset would return to the edited one.
ColorScheme::ColorScheme(Access access) : m_Access(std::move(access)) {
  m_InitialColor = m_Access.read ? m_Access.read() : engine::Color::White();
  m_CurrentColor = m_InitialColor;
  m_ColorImage = m_InitialColor;
}

void ColorScheme::ChangeColor(engine::Color colour) {
  m_CurrentColor = colour;
  if (m_Access.write) m_Access.write(colour);
  m_ColorImage = colour;
}

void OpenPickerOn(ColorPicker& picker, const std::function<void(bool)>& showPicker,
                  ColorScheme& scheme) {
  Call(showPicker, true);
  // The callback is replaced before the colour is set, because ChangeColor calls it straight away.
  // In the other order the colour of this scheme would be written into the scheme edited before.
  // The scheme is held by reference and must stay in place while the callback is installed.
  picker.SetOnCustomColorChange(
      [&scheme](const HSVA& picked) { scheme.ChangeColor(picked.HSVAToColor()); });
  // A new object each time, so the picker does not take it for the current one. The scheme
  // therefore gets its own colour back at once, converted through HSV and made opaque.
  picker.ChangeColor(std::make_shared<const HSVA>(scheme.GetCurrentColor()));
}

CharactersColorPanel::CharactersColorPanel(ColorPicker& picker, Hooks hooks)
    : m_ColorPicker(picker), m_Hooks(std::move(hooks)) {}

CharactersColorPanel::~CharactersColorPanel() {
  // The picker may outlive the panel: it must not call into a scheme that is gone.
  m_ColorPicker.SetOnCustomColorChange({});
  ResetState();
}

// The hooks are copied into the closures, so the scheme does not depend on this panel. They are
// called without a test, which is why Start checks them first, and get already runs while the
// scheme is being built.
std::optional<ColorScheme> CharactersColorPanel::TeamScheme(int team, Kind kind) const {
  ColorScheme::Access access;
  access.read = [get = m_Hooks.getTeamColor, team, kind] { return get(team, kind); };
  access.write = [set = m_Hooks.setTeamColor, team, kind](engine::Color c) { set(team, kind, c); };
  return ColorScheme(std::move(access));
}

void CharactersColorPanel::Start() {
  if (!m_Hooks.teamColorCount || !m_Hooks.getTeamColor || !m_Hooks.setTeamColor) {
    engine::log::Warning("Cheats menu: the units have no team colours this game can change; the "
                         "team colour buttons do nothing");
  } else if (const int teams = m_Hooks.teamColorCount(); teams < 2) {
    engine::log::Error(
        "Cheats menu: the unit colours need two team colours and there are {}; the team colour "
        "buttons do nothing",
        teams);
  } else {
    m_AllyColorScheme = TeamScheme(0, Kind::Unit);
    m_GiantColorScheme = TeamScheme(0, Kind::Giant);
    m_EnemyColorScheme = TeamScheme(1, Kind::Unit);
    m_EnemyGiantColorScheme = TeamScheme(1, Kind::Giant);
  }
  // Outside the branches above, so missing team colours do not disable the cannon.
  m_CannonColorScheme = SchemeOf(m_Hooks.cannon, "the cannon");
}

void CharactersColorPanel::Open(std::optional<ColorScheme>& scheme) {
  if (scheme) OpenPickerOn(m_ColorPicker, m_Hooks.showPicker, *scheme);
}

void CharactersColorPanel::ResetColor(std::optional<ColorScheme>& scheme) {
  if (scheme) scheme->ResetColor();
}

void CharactersColorPanel::ChangeCannonColor() {
  Open(m_CannonColorScheme);
  Call(m_Hooks.useCannonMaterial, true);
}

void CharactersColorPanel::ResetCannonColor() {
  ResetColor(m_CannonColorScheme);
  Call(m_Hooks.useCannonMaterial, false);
}

// Also called by the destructor, so the write hooks must still work when the panel goes. Empty
// schemes are skipped.
void CharactersColorPanel::ResetState() {
  ResetColor(m_AllyColorScheme);
  ResetColor(m_GiantColorScheme);
  ResetColor(m_EnemyColorScheme);
  ResetColor(m_EnemyGiantColorScheme);
  ResetColor(m_CannonColorScheme);
}

void CharactersColorPanel::Play() {
  if (m_Hooks.play) m_Hooks.play();
}

LevelColorsPanel::LevelColorsPanel(ColorPicker& picker, Hooks hooks)
    : m_ColorPicker(picker), m_Hooks(std::move(hooks)) {}

LevelColorsPanel::~LevelColorsPanel() {
  m_ColorPicker.SetOnCustomColorChange({});
  // Without a ground colour nothing was changed, and the zoning is left as the scene leaves it.
  if (m_GroundColorScheme) ResetGroundColor();
  ResetWaterColor();
}

// Takes the starting colours that the resets return to, and hides the picker until a button asks
// for it.
void LevelColorsPanel::Start() {
  m_GroundColorScheme = SchemeOf(m_Hooks.ground, "the ground");
  m_WaterColorScheme = SchemeOf(m_Hooks.water, "the water");
  m_InitialNoBgColor = m_Hooks.getBackgroundColor ? m_Hooks.getBackgroundColor() : engine::Color::Black();
  m_NoBgColor = m_InitialNoBgColor;
  m_NoBackGroundImage = m_InitialNoBgColor;
  Call(m_Hooks.showPicker, false);
}

// Opening the picker already writes the current colour, so the ground material is applied after
// that first write.
void LevelColorsPanel::ChangeGroundColor() {
  if (!m_GroundColorScheme) return;
  OpenPickerOn(m_ColorPicker, m_Hooks.showPicker, *m_GroundColorScheme);
  if (m_Hooks.applyGroundMaterial) m_Hooks.applyGroundMaterial();
}

void LevelColorsPanel::ChangeWaterColor() {
  if (m_WaterColorScheme) OpenPickerOn(m_ColorPicker, m_Hooks.showPicker, *m_WaterColorScheme);
}

void LevelColorsPanel::ChangeSkyboxColor() {
  Call(m_Hooks.showPicker, true);
  // The callback captures the panel itself rather than a scheme, so it too must be cleared before
  // the panel is destroyed.
  m_ColorPicker.SetOnCustomColorChange([this](const HSVA& picked) {
    const engine::Color colour = picked.HSVAToColor();
    if (m_Hooks.setBackgroundColor) m_Hooks.setBackgroundColor(colour);
    m_NoBackGroundImage = colour;
  });
  m_ColorPicker.ChangeColor(std::make_shared<const HSVA>(m_NoBgColor));
}

// The restore hook runs even without a scheme; the destructor tests for the scheme first for that
// reason.
void LevelColorsPanel::ResetGroundColor() {
  if (m_GroundColorScheme) m_GroundColorScheme->ResetColor();
  if (m_Hooks.restoreGround) m_Hooks.restoreGround();
}

void LevelColorsPanel::ResetWaterColor() {
  if (m_WaterColorScheme) m_WaterColorScheme->ResetColor();
}

void LevelColorsPanel::ResetSkyboxColor() {
  Call(m_Hooks.useSkybox, true);
  m_NoBgColor = m_InitialNoBgColor;
  m_NoBackGroundImage = m_NoBgColor;
}

void LevelColorsPanel::ResetState() {
  ResetSkyboxColor();
  ResetGroundColor();
  ResetWaterColor();
  m_EnvironmentEnabled = true;
  Call(m_Hooks.showEnvironments, true);
}

// One flag drives both hooks, so the skybox and the environments are switched on and off together.
void LevelColorsPanel::ToggleEnviro() {
  m_EnvironmentEnabled = !m_EnvironmentEnabled;
  Call(m_Hooks.useSkybox, m_EnvironmentEnabled);
  Call(m_Hooks.showEnvironments, m_EnvironmentEnabled);
}

void LevelColorsPanel::ToggleGround() {
  m_GroundEnabled = !m_GroundEnabled;
  Call(m_Hooks.showPlatforms, m_GroundEnabled);
}

}  // namespace devtools
