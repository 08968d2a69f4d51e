/*
 * Holds the current colour and keeps the widgets in step with it. A widget turns its input into a
 * new HSVA object and hands it to ColorPicker::ChangeColor, which notifies the enabled widgets and
 * then the panel's callback; the widgets update their own values in UpdateHSVA. Inputs that match
 * the current colour are mostly dropped early, which stops a control that reports its own update
 * from starting another round. The swatch library feeds the same picker and mirrors its list in
 * the preference store.
 */
#include "devtools/color_picker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/rect_transform.h"

namespace devtools {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Splits the hue circle into six sectors, with f the position inside one. For h 0.5 and s and v 1,
// scaled is 3, so sector 3 with f 0 gives p 0 and q 1: the result is (0, 1, 1), cyan.
engine::Color HsvToRgb(float h, float s, float v) {
  h = h - std::floor(h);  // 1 is the same hue as 0
  const float scaled = h * 6.0f;
  // A tiny negative hue can round up to exactly 1 after the wrap, making scaled 6; the remainder
  // brings that back to sector 0.
  const int sector = static_cast<int>(scaled) % 6;
  const float f = scaled - std::floor(scaled);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

void HSVA::FromColor(engine::Color c) {
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float delta = max - min;
  v = max;
  // Black has no maximum to divide by, so its saturation is 0.
  s = max > 0 ? delta / max : 0;
  // Greys have no hue. They get 0, so a colour that passes through grey as RGB loses the hue it
  // had.
  if (delta <= 0) {
    h = 0;
  } else if (max == c.r) {
    // Adding 6 before the remainder keeps the hue positive when blue exceeds green: (1, 0, 0.5)
    // gives -0.5, then 5.5, and a hue of about 0.917, or 330 degrees.
    h = std::fmod((c.g - c.b) / delta + 6.0f, 6.0f) / 6.0f;
  } else if (max == c.g) {
    h = ((c.b - c.r) / delta + 2.0f) / 6.0f;
  } else {
    h = ((c.r - c.g) / delta + 4.0f) / 6.0f;
  }
  a = c.a;
}

engine::Color HSVA::HSVAToColor() const {
  engine::Color c = HsvToRgb(h, s, v);
  c.a = 1.0f;
  return c;
}

std::string HSVA::ToJSon() const {
  return nlohmann::json{{"h", h}, {"s", s}, {"v", v}, {"a", a}}.dump();
}

HSVA HSVA::FromJson(const std::string& text) {
  HSVA out;
  // Parsing without exceptions turns bad text into a discarded value, which the object test below
  // rejects.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return out;
  for (auto [name, field] : {std::pair{"h", &out.h}, {"s", &out.s}, {"v", &out.v}, {"a", &out.a}}) {
    if (auto it = j.find(name); it != j.end() && it->is_number()) *field = it->get<float>();
  }
  return out;
}

std::string HSVA::ToString() const { return fmt::format("({},{},{},{})", h, s, v, a); }

std::optional<engine::Color> ParseHtmlColor(const std::string& text) {
  static const std::map<std::string, engine::Color> kNames = {
      {"red", {1, 0, 0}},        {"cyan", {0, 1, 1}},        {"blue", {0, 0, 1}},
      {"darkblue", {0, 0, 0.627f}}, {"lightblue", {0.678f, 0.847f, 0.902f}},
      {"purple", {0.502f, 0, 0.502f}}, {"yellow", {1, 1, 0}}, {"lime", {0, 1, 0}},
      {"fuchsia", {1, 0, 1}},    {"magenta", {1, 0, 1}},     {"white", {1, 1, 1}},
      {"silver", {0.753f, 0.753f, 0.753f}}, {"grey", {0.502f, 0.502f, 0.502f}},
      {"gray", {0.502f, 0.502f, 0.502f}}, {"black", {0, 0, 0}}, {"orange", {1, 0.647f, 0}},
      {"brown", {0.647f, 0.165f, 0.165f}}, {"maroon", {0.502f, 0, 0}}, {"green", {0, 0.502f, 0}},
      {"olive", {0.502f, 0.502f, 0}}, {"navy", {0, 0, 0.502f}}, {"teal", {0, 0.502f, 0.502f}},
      {"aqua", {0, 1, 1}}};
  if (text.empty()) return std::nullopt;
  if (text[0] != '#') {
    std::string lower = text;
    // The conversion to unsigned char matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (auto it = kNames.find(lower); it != kNames.end()) return it->second;
    return std::nullopt;
  }
  const std::string digits = text.substr(1);
  // Every digit is checked before any channel is computed, so the -1 of HexDigit never enters the
  // arithmetic below.
  for (char c : digits) {
    if (HexDigit(c) < 0) return std::nullopt;
  }
  auto channel = [&](std::size_t i, std::size_t width) {
    // A single digit stands for itself doubled: 8 times 17 is 136, the same as "88", and F gives
    // 255.
    return width == 1 ? static_cast<float>(HexDigit(digits[i]) * 17) / 255.0f
                      : static_cast<float>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])) / 255.0f;
  };
  switch (digits.size()) {
    case 3: return engine::Color{channel(0, 1), channel(1, 1), channel(2, 1), 1};
    case 4: return engine::Color{channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1)};
    case 6: return engine::Color{channel(0, 2), channel(2, 2), channel(4, 2), 1};
    case 8: return engine::Color{channel(0, 2), channel(2, 2), channel(4, 2), channel(6, 2)};
    default: return std::nullopt;
  }
}

std::string ToHexRgba(engine::Color c) {
  // Clamping keeps each channel to two digits, and rounding goes to the nearest step: 0.5 becomes
  // 127.5, then 128, written "80".
  auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

void ColorPicker::ChangeColor(Colour colour) {
  // Compares the objects, not their values: an equal colour in a new object is still announced.
  if (!colour || colour == m_Hsva) return;
  m_Hsva = std::move(colour);
  // A copy, because a listener may call ChangeColor again and replace the current object while
  // this round is still running.
  const HSVA current = *m_Hsva;
  OnChangedColor.Invoke(current);
  if (m_OnCustomColorChange) m_OnCustomColorChange(current);
}

// Unsubscribes, so the picker never calls a destroyed widget; the picker must therefore outlive
// its widgets.
ColorWhitness::~ColorWhitness() { OnDisable(); }

void ColorWhitness::OnEnable() {
  // A token of 0 means not subscribed, so enabling twice subscribes once. The current colour is
  // not replayed; the widget waits for the next change.
  if (m_Token == 0) m_Token = m_Picker.OnChangedColor.Add([this](const HSVA& c) { UpdateHSVA(c); });
}

void ColorWhitness::OnDisable() {
  m_Picker.OnChangedColor.Remove(m_Token);
  m_Token = 0;
}

float ColorSlider::Component(const HSVA& c) const {
  switch (m_Type) {
    case SliderType::H: return c.h;
    case SliderType::S: return c.s;
    case SliderType::V: return c.v;
    default: return c.a;
  }
}

void ColorSlider::SetComponent(HSVA& c, float value) const {
  switch (m_Type) {
    case SliderType::H: c.h = value; break;
    case SliderType::S: c.s = value; break;
    case SliderType::V: c.v = value; break;
    default: c.a = value; break;
  }
}

void ColorSlider::UpdateHSVA(const HSVA& colour) {
  m_Hsva = colour;
  const float component = Component(colour);
  if (m_SliderValue != component) m_SliderValue = component;
  // Truncated, not rounded: a hue of 0.999 is 359.64 and shows as "359".
  m_FieldText = std::to_string(std::max(0, static_cast<int>(component * Scale())));
  if (m_Type != SliderType::H) m_RightColor = HsvToRgb(colour.h, 1.0f, 1.0f);
}

void ColorSlider::ChangeSliderValue(float value) {
  // The current colour is const and shared, so the edit is made on a copy and sent as a new
  // object.
  HSVA copy = *m_Picker.Current();
  if (value == Component(copy)) return;
  SetComponent(copy, value);
  m_Picker.ChangeColor(std::make_shared<const HSVA>(copy));
}

void ColorSlider::ChangeInputFieldValue(const std::string& text) {
  float number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must use up the whole text, so "50%" is refused while "12.5" is accepted.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    engine::log::Warning("Colour picker: '{}' is not a number", text);
    return;
  }
  const float clamped = std::clamp(number, 0.0f, Scale());
  // Written here because the picker may not be called at all: with saturation already at 100,
  // typing "250" clamps to 100, matches the current value and returns below.
  if (clamped != number) m_FieldText = fmt::format("{}", clamped);
  HSVA copy = *m_Picker.Current();
  const float value = clamped / Scale();
  if (value == Component(copy)) return;
  SetComponent(copy, value);
  m_Picker.ChangeColor(std::make_shared<const HSVA>(copy));
}

void HexDisplayer::UpdateHSVA(const HSVA& colour) {
  m_Hsva = colour;
  // While the user is typing, the text is left alone; otherwise each valid colour would be
  // rewritten under the cursor.
  if (m_IsSelected) return;
  const std::string text = "#" + ToHexRgba(colour.HSVAToColor());
  if (text != m_Text) m_Text = text;
}

void HexDisplayer::ChangeInputFieldValue(const std::string& text) {
  m_Text = text;
  // Edits count only while the field is selected, so text set by the program does not come back as
  // a new colour.
  if (!m_IsSelected) return;
  const std::optional<engine::Color> colour = ParseHtmlColor(text);
  if (!colour || *colour == m_Picker.Current()->HSVAToColor()) return;
  m_Picker.ChangeColor(std::make_shared<const HSVA>(*colour));
}

void LastColor::UpdateHSVA(const HSVA& colour) {
  // Only the first notice is kept; later ones would overwrite the colour to go back to.
  if (m_AlreadySetup) return;
  m_AlreadySetup = true;
  m_Hsva = colour;
}

void LastColor::OnClick() {
  if (m_AlreadySetup) m_Picker.ChangeColor(std::make_shared<const HSVA>(m_Hsva));
}

Wheel::Wheel(ColorPicker& picker, float centreX, float centreY, float width, float height,
             int textureWidth, int textureHeight, std::function<engine::Color(int, int)> pixelAt)
    : ColorWhitness(picker),
      m_X(centreX),
      m_Y(centreY),
      m_Width(width),
      m_Height(height),
      m_TextureWidth(textureWidth),
      m_TextureHeight(textureHeight),
      m_PixelAt(std::move(pixelAt)) {}

void Wheel::UpdateHSVA(const HSVA& colour) {
  m_Hsva = colour;
  SetHandleAngle(colour.h * 360.0f);
}

void Wheel::SetRotator(engine::ui::RectTransform* rotator) {
  m_Rotator = engine::Handle<engine::ui::RectTransform>(rotator);
  // Turns the new rectangle at once to the angle already stored, so it need not wait for the next
  // colour.
  SetHandleAngle(m_Angle);
}

void Wheel::SetHandleAngle(float degrees) {
  m_Angle = degrees;
  if (engine::ui::RectTransform* rotator = m_Rotator.Get()) rotator->SetLocalAngle(degrees);
}

engine::Color Wheel::ColorUnder(float x, float y) const {
  const float ox = x - (m_X - m_Width / 2), oy = y - (m_Y - m_Height / 2);
  // Scales the offset from the rectangle's low corner to texture pixels: with centre 100, width
  // 200 and a texture 50 wide, x 120 gives pixel 30. Floor rather than truncation makes a point
  // just outside, such as x -1, pixel -1 and not 0.
  const int px = static_cast<int>(std::floor(ox * static_cast<float>(m_TextureWidth) / m_Width));
  const int py = static_cast<int>(std::floor(oy * static_cast<float>(m_TextureHeight) / m_Height));
  if (px < 0 || py < 0 || px >= m_TextureWidth || py >= m_TextureHeight || !m_PixelAt) {
    return engine::Color::Clear();
  }
  return m_PixelAt(px, py);
}

void Wheel::Apply(engine::Color picked) {
  // Only the hue is taken from the picture; saturation and value stay the selector's.
  const HSVA hue(picked);
  m_Hsva = HSVA(hue.h, m_Hsva.s, m_Hsva.v, 1.0f);
  m_Picker.ChangeColor(std::make_shared<const HSVA>(m_Hsva));
}

void Wheel::ChangeHandlePosition(float x, float y) {
  // The angle runs from -180 to 180, while UpdateHSVA sets 0 to 360; -90 and 270 point the same
  // way.
  SetHandleAngle(std::atan2(y - m_Y, x - m_X) * 180.0f / std::numbers::pi_v<float>);
}

void Wheel::OnDrag(float x, float y) {
  ChangeHandlePosition(x, y);
  Apply(ColorUnder(x, y));
  // Apply notifies the wheel too when it is enabled, turning the handle to the hue that was read.
  // This second call puts it back under the pointer.
  ChangeHandlePosition(x, y);
}

void Wheel::OnClickChange(float x, float y) {
  const engine::Color under = ColorUnder(x, y);
  if (under.a < 1.0f) return;
  Apply(under);
  ChangeHandlePosition(x, y);
}

SwatchLibrary::SwatchLibrary(ColorPicker& picker, engine::prefs::IPlayerPrefs& prefs)
    : m_Picker(picker), m_Prefs(prefs) {}

void SwatchLibrary::Start() {
  m_Swatches.clear();
  // Loading ends at the first gap, so a swatch stored beyond a missing key would not be found;
  // SaveSwatches closes such gaps.
  for (int i = 0; i <= kMaxIndex && m_Prefs.HasKey(Key(i)); ++i) {
    m_Swatches.push_back({HSVA::FromJson(m_Prefs.GetString(Key(i))), i});
  }
}

void SwatchLibrary::AddSwatch(const HSVA& colour) {
  m_Swatches.push_back({colour, -1});
  SetIndex(m_Swatches.back(), static_cast<int>(m_Swatches.size()) - 1);
}

void SwatchLibrary::SetIndex(Swatch& swatch, int index) {
  // The old key goes before the new one is written. When the index stays the same, the other order
  // would erase what was just saved.
  if (swatch.index >= 0) m_Prefs.DeleteKey(Key(swatch.index));
  swatch.index = index;
  m_Prefs.SetString(Key(index), swatch.hsva.ToJSon());
}

void SwatchLibrary::SaveSwatches() {
  // Going upwards, each swatch moves into a key already freed: after a deletion leaves 0, 2 and 3,
  // the second moves from 2 to 1, then the third from 3 to 2.
  for (std::size_t i = 0; i < m_Swatches.size(); ++i) SetIndex(m_Swatches[i], static_cast<int>(i));
}

void SwatchLibrary::SwitchMode() {
  // Saving on leaving delete mode closes the gaps its deletions made in the keys.
  SaveSwatches();
  m_DeleteMode = !m_DeleteMode;
}

void SwatchLibrary::OnPointerDown(std::size_t i, double t) {
  if (i >= m_Swatches.size()) return;
  m_Swatches[i].mouseDown = true;
  m_Swatches[i].startTime = t;
}

void SwatchLibrary::OnPointerUp(std::size_t i, double t) {
  // A release counts only after a press on the same swatch.
  if (i >= m_Swatches.size() || !m_Swatches[i].mouseDown) return;
  Swatch& swatch = m_Swatches[i];
  swatch.mouseDown = false;
  // Strictly longer: a press of exactly one second is still a click.
  if (t - swatch.startTime > kLongPressSeconds) {
    SwitchMode();  // a long press switches the mode; it neither applies nor deletes
    return;
  }
  if (m_DeleteMode) {
    // The key is deleted first, because after the erase this reference no longer means the removed
    // swatch.
    if (swatch.index >= 0) m_Prefs.DeleteKey(Key(swatch.index));
    m_Swatches.erase(m_Swatches.begin() + static_cast<std::ptrdiff_t>(i));
  } else {
    m_Picker.ChangeColor(std::make_shared<const HSVA>(swatch.hsva));
  }
}

void SwatchLibrary::OnPressOutsideSwatches() {
  if (m_DeleteMode) SwitchMode();
}

}  // namespace devtools
