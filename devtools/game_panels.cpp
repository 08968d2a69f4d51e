/*
 * Implements the cheats menu's panels, which keep the menu's state and pass changes to the game
 * through optional hooks. The camera panel records the camera before following its sliders, so
 * ResetState can put it back, and the environment panel likewise remembers what was in force
 * before its first change. Typed text goes through Trim and Parse, and text that does not parse
 * falls back to a default with a warning. Switches update their own flag even if the hook is
 * empty, so the menu still shows what was chosen.
 */
#include "devtools/game_panels.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/log/log.h"
#include "foundation/incremental/incremental_data.h"

namespace devtools {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text must return here: npos would make substr throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

template <class T>
std::optional<T> Parse(std::string_view text) {
  text = Trim(text);
  // std::from_chars rejects a leading plus, so one is dropped: " +12 " gives 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text has to be consumed: "12a" stops at the 'a' and is refused, as is a number too
  // large for T.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

void MenuSlider::SetValue(float value) {
  value = std::clamp(value, m_Min, m_Max);
  // An unchanged value stops here, after clamping: on the 1 to 179 slider, 200 becomes 179 and a
  // following 300 raises nothing.
  if (value == m_Value) return;
  m_Value = value;
  if (onChange) onChange(value);
}

CameraPanel::CameraPanel(Hooks hooks) : m_Hooks(std::move(hooks)) {}

bool CameraPanel::Start() {
  if (m_Started) return true;
  // Returning before m_Started is set lets a later call try again.
  if (m_Hooks.available && !m_Hooks.available()) return false;
  m_Started = true;
  m_InitialFov = m_Hooks.getFov ? m_Hooks.getFov() : m_InitialFov;
  m_InitialOffset = m_Hooks.getOffset ? m_Hooks.getOffset() : m_InitialOffset;
  m_InitialAngle = m_Hooks.getAngle ? m_Hooks.getAngle() : m_InitialAngle;
  m_FoVSlider.SetValue(m_InitialFov);
  m_CamXSlider.SetValue(m_InitialOffset.x);
  m_CamYSlider.SetValue(m_InitialOffset.y);
  m_CamZSlider.SetValue(m_InitialOffset.z);
  m_CamAngleSlider.SetValue(m_InitialAngle);
  // Subscribed last, so that putting the sliders on the camera does not move it.
  m_FoVSlider.onChange = [this](float v) {
    if (m_Hooks.setFov) m_Hooks.setFov(v);
  };
  m_CamXSlider.onChange = [this](float v) { SetOffsetComponent(0, v); };
  m_CamYSlider.onChange = [this](float v) { SetOffsetComponent(1, v); };
  m_CamZSlider.onChange = [this](float v) { SetOffsetComponent(2, v); };
  m_CamAngleSlider.onChange = [this](float v) {
    if (m_Hooks.setAngle) m_Hooks.setAngle(v);
  };
  return true;
}

void CameraPanel::SetOffsetComponent(int axis, float value) {
  if (!m_Hooks.getOffset || !m_Hooks.setOffset) return;
  // The offset is read afresh so that only one axis changes and the other two keep the camera's
  // present values, not the sliders'.
  engine::Vector3 offset = m_Hooks.getOffset();
  (axis == 0 ? offset.x : axis == 1 ? offset.y : offset.z) = value;
  m_Hooks.setOffset(offset);
}

void CameraPanel::ResetState() {
  // Before Start the initial values are only the defaults, not the camera's.
  if (!m_Started) return;
  m_FoVSlider.SetValue(m_InitialFov);
  m_CamXSlider.SetValue(m_InitialOffset.x);
  m_CamYSlider.SetValue(m_InitialOffset.y);
  m_CamZSlider.SetValue(m_InitialOffset.z);
  m_CamAngleSlider.SetValue(m_InitialAngle);
  // The slider reports only a change, and only within its range. Setting the angle directly
  // restores it even if the slider did not move, or if the recorded angle lies outside the range:
  // 120 leaves the slider at 90, yet the camera gets 120.
  if (m_Hooks.setAngle) m_Hooks.setAngle(m_InitialAngle);
}

void PlayerTracker::FixedUpdate() {
  // Until both functions are present the last position is kept.
  if (!m_Target || !m_WorldToScreen) return;
  m_Position = m_WorldToScreen(m_Target());
}

// The tracker copies from m_Hooks because the parameter has already been moved from; this relies
// on m_Hooks being declared before m_PlayerTracker.
CharactersParamPanel::CharactersParamPanel(Hooks hooks)
    : m_Hooks(std::move(hooks)), m_PlayerTracker(m_Hooks.worldToScreen) {}

void CharactersParamPanel::Start() {
  auto step = [](foundation::IncrementalData* data) {
    return std::to_string(data ? data->GetCurrentStep() : 0);
  };
  m_ShootSpeedIF = step(m_Hooks.shootSpeed);
  m_GiantPowerIF = step(m_Hooks.giantPower);
  m_RewardIF = step(m_Hooks.reward);
  m_PlayerTracker.m_Active = m_IsPlayerTrackerVisible;
  if (m_Hooks.playerPosition) m_PlayerTracker.Init(m_Hooks.playerPosition);
}

void CharactersParamPanel::Update(foundation::IncrementalData* data, std::string& field,
                                  const std::string& text) {
  // The field keeps the text as typed, even when it is refused: "abc" stays visible while the step
  // becomes 0.
  field = text;
  std::optional<int> step = Parse<int>(text);
  if (!step || *step < 0) {
    engine::log::Warning("Cheats menu: '{}' is not a step (a whole number from 0): the step is 0",
                         text);
    step = 0;
  }
  if (data) data->SetStep(*step);
}

void CharactersParamPanel::Reset(foundation::IncrementalData* data, std::string& field) {
  if (data) data->SetStep(0);
  field = "0";
}

void CharactersParamPanel::TogglePlayerVisual() {
  m_IsPlayerVisible = !m_IsPlayerVisible;
  if (m_Hooks.showPlayerVisual) m_Hooks.showPlayerVisual(m_IsPlayerVisible);
}

void CharactersParamPanel::TogglePlayerTracker() {
  m_IsPlayerTrackerVisible = !m_IsPlayerTrackerVisible;
  m_PlayerTracker.m_Active = m_IsPlayerTrackerVisible;
}

// Restores visibility, tracker and factors; the upgrade steps are left alone and have their own
// resets.
void CharactersParamPanel::ResetState() {
  m_IsPlayerVisible = true;
  if (m_Hooks.showPlayerVisual) m_Hooks.showPlayerVisual(true);
  m_IsPlayerTrackerVisible = false;
  m_PlayerTracker.m_Active = false;
  std::fill(std::begin(m_Factors), std::end(m_Factors), 1.0f);
}

const char* CharactersParamPanel::FactorName(int factor) {
  static const char* const kNames[] = {"UnitSize", "GiantSize", "UnitSpeed", "GateMultiplier",
                                       "FeverChargeSpeed"};
  return factor >= 0 && factor < FactorCount ? kNames[factor] : "?";
}

void CharactersParamPanel::UpdateFactor(int factor, const std::string& text) {
  // An index outside the enum must not reach the m_Factors array.
  if (factor < 0 || factor >= FactorCount) return;
  const std::optional<float> value = Parse<float>(text);
  if (!value) {
    engine::log::Warning("Cheats menu: '{}' is not a number: {} is 1", text, FactorName(factor));
  }
  m_Factors[factor] = value.value_or(1.0f);
}

void EnvironmentPanel::UseEnvironment(int type) {
  if (type < 0 || type >= kEnvironmentCount) {
    engine::log::Error("Cheats menu: there is no environment type {} (0 to {})", type,
                       kEnvironmentCount - 1);
    return;
  }
  // Read before the switch, and only while nothing is remembered (-1). Starting from 2, choosing 4
  // and then 5 still leaves 2 to return to.
  if (m_OriginalBg == -1 && m_Hooks.currentEnvironment) m_OriginalBg = m_Hooks.currentEnvironment();
  if (m_Hooks.setCurrentBg) m_Hooks.setCurrentBg(type);
}

void EnvironmentPanel::ResetEnvironment() {
  // The remembered type is kept after a reset, until OnDisable.
  if (m_OriginalBg != -1 && m_Hooks.setCurrentBg) m_Hooks.setCurrentBg(m_OriginalBg);
}

void MiscPanel::AddMoney() {
  if (m_Hooks.addCoins) m_Hooks.addCoins(kAddedCoins);
}

bool MiscPanel::EnemySpawnGiants() const {
  return m_Hooks.getEnemySpawnGiants ? m_Hooks.getEnemySpawnGiants() : m_EnemySpawnGiants;
}

void MiscPanel::SetEnemySpawnGiants(bool on) {
  // Stored as well as sent, so that the switch reads back correctly when there is no getter.
  m_EnemySpawnGiants = on;
  if (m_Hooks.setEnemySpawnGiants) m_Hooks.setEnemySpawnGiants(on);
}

bool MiscPanel::UseSounds() const { return m_Hooks.soundEnabled && m_Hooks.soundEnabled(); }

void MiscPanel::SetUseSounds(bool on) {
  if (m_Hooks.setSoundVolume) m_Hooks.setSoundVolume(on ? 1.0f : 0.0f);
}

void UIPanel::ShowAll() {
  m_InterfaceShown = true;
  if (m_Hooks.setInterfaceAlpha) m_Hooks.setInterfaceAlpha(1.0f);
}

void UIPanel::HideAll() {
  m_InterfaceShown = false;
  if (m_Hooks.setInterfaceAlpha) m_Hooks.setInterfaceAlpha(0.0f);
}

void UIPanel::ToggleFever(bool on) {
  m_FeverShown = on;
  if (m_Hooks.showFeverCanvas) m_Hooks.showFeverCanvas(on);
}

void UIPanel::ToggleMarketingButton(bool on) {
  m_MarketingButtonShown = on;
  if (m_Hooks.setMenuButtonAlpha) m_Hooks.setMenuButtonAlpha(on ? 1.0f : 0.0f);
}

}  // namespace devtools
