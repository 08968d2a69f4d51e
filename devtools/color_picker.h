#pragma once
// The cheats menu's colour picker: one current colour in hue, saturation, value and alpha,
// and the widgets that follow it (sliders with numeric fields, the hexadecimal field, the
// preview, the first colour shown, the hue wheel) plus a library of saved swatches kept in the
// preference store under "Swatch0", "Swatch1", ... The widgets are models: a panel binds their
// values and texts to its controls.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene/object.h"
#include "engine/ui/color.h"

namespace engine::ui {
class RectTransform;
}
namespace engine::prefs {
class IPlayerPrefs;
}

namespace devtools {

struct HSVA {
  float h = 0.0f;
  float s = 1.0f;
  float v = 1.0f;
  float a = 1.0f;

  HSVA() = default;
  HSVA(float h_, float s_, float v_, float a_) : h(h_), s(s_), v(v_), a(a_) {}
  explicit HSVA(engine::Color colour) { FromColor(colour); }
  // The fields the saved text has overwrite the defaults; text that does not parse keeps them.
  static HSVA FromJson(const std::string& text);

  std::string ToJSon() const;
  // Opaque: the alpha is carried, never shown.
  engine::Color HSVAToColor() const;
  void FromColor(engine::Color colour);
  std::string ToString() const;
};

engine::Color HsvToRgb(float h, float s, float v);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "grey", ...).
std::optional<engine::Color> ParseHtmlColor(const std::string& text);
// "RRGGBBAA" of the colour's channels.
std::string ToHexRgba(engine::Color colour);

class ColorPicker {
 public:
  using Colour = std::shared_ptr<const HSVA>;

  // The one way in for a new colour: the object already current changes nothing; otherwise it
  // becomes current, the widgets hear of it, then the panel's callback.
  void ChangeColor(Colour colour);
  const Colour& Current() const { return m_Hsva; }
  // The panel that opened the picker; a later panel replaces it.
  void SetOnCustomColorChange(std::function<void(const HSVA&)> callback) {
    m_OnCustomColorChange = std::move(callback);
  }

  engine::Event<void(const HSVA&)> OnChangedColor;

 private:
  Colour m_Hsva = std::make_shared<const HSVA>();
  std::function<void(const HSVA&)> m_OnCustomColorChange;
};

// A widget that follows the picker while it is enabled.
class ColorWhitness {
 public:
  explicit ColorWhitness(ColorPicker& picker) : m_Picker(picker) {}
  virtual ~ColorWhitness();
  ColorWhitness(const ColorWhitness&) = delete;
  ColorWhitness& operator=(const ColorWhitness&) = delete;

  void OnEnable();
  void OnDisable();
  virtual void UpdateHSVA(const HSVA& colour) { m_Hsva = colour; }
  const HSVA& Hsva() const { return m_Hsva; }

 protected:
  ColorPicker& m_Picker;
  HSVA m_Hsva;
  engine::EventToken m_Token = 0;
};

enum class SliderType { H, S, V, A };

class ColorSlider final : public ColorWhitness {
 public:
  ColorSlider(ColorPicker& picker, SliderType type) : ColorWhitness(picker), m_Type(type) {}

  void UpdateHSVA(const HSVA& colour) override;
  // The slider was moved to value (0 to 1).
  void ChangeSliderValue(float value);
  // The field's text was edited: clamped to 0..360 (hue) or 0..100 and written back; text that
  // is not a number changes nothing.
  void ChangeInputFieldValue(const std::string& text);

  float SliderValue() const { return m_SliderValue; }
  const std::string& FieldText() const { return m_FieldText; }
  // The gradient's right end: the fully saturated colour of the hue (not for the hue slider).
  engine::Color RightColor() const { return m_RightColor; }

 private:
  float Component(const HSVA& c) const;
  void SetComponent(HSVA& c, float value) const;
  float Scale() const { return m_Type == SliderType::H ? 360.0f : 100.0f; }

  SliderType m_Type;
  float m_SliderValue = 0.0f;
  std::string m_FieldText;
  engine::Color m_RightColor;
};

class HexDisplayer final : public ColorWhitness {
 public:
  using ColorWhitness::ColorWhitness;
  void UpdateHSVA(const HSVA& colour) override;
  void Selected() { m_IsSelected = true; }
  void Deselected() { m_IsSelected = false; }
  void ChangeInputFieldValue(const std::string& text);
  const std::string& Text() const { return m_Text; }

 private:
  std::string m_Text;
  bool m_IsSelected = false;
};

// The first colour the picker showed; its button goes back to it.
class LastColor final : public ColorWhitness {
 public:
  using ColorWhitness::ColorWhitness;
  void UpdateHSVA(const HSVA& colour) override;
  void OnClick();

 private:
  bool m_AlreadySetup = false;
};

// The hue wheel: the handle turns with the hue; a click reads the wheel picture under it. The
// rotator, when given, is the handle's rectangle: it is turned to the handle's angle, so a
// window draws the handle where it points.
class Wheel final : public ColorWhitness {
 public:
  // pixelAt: the wheel picture's colour at a texture pixel.
  Wheel(ColorPicker& picker, float centreX, float centreY, float width, float height,
        int textureWidth, int textureHeight, std::function<engine::Color(int, int)> pixelAt);

  void UpdateHSVA(const HSVA& colour) override;
  // A click at a screen point; outside the painted wheel (alpha below 1) it is ignored.
  void OnClickChange(float x, float y);
  void OnDrag(float x, float y);
  float HandleAngle() const { return m_Angle; }
  void SetRotator(engine::ui::RectTransform* rotator);

 private:
  void SetHandleAngle(float degrees);
  engine::Color ColorUnder(float x, float y) const;
  void Apply(engine::Color picked);
  void ChangeHandlePosition(float x, float y);

  float m_X, m_Y, m_Width, m_Height;
  int m_TextureWidth, m_TextureHeight;
  std::function<engine::Color(int, int)> m_PixelAt;
  engine::Handle<engine::ui::RectTransform> m_Rotator;
  float m_Angle = 0.0f;
};

// The saved swatches. A press held past a second switches between normal and delete mode.
class SwatchLibrary {
 public:
  static constexpr int kMaxIndex = 1000;
  static constexpr double kLongPressSeconds = 1.0;

  SwatchLibrary(ColorPicker& picker, engine::prefs::IPlayerPrefs& prefs);

  // Loads "Swatch0", "Swatch1", ... up to the first missing key.
  void Start();
  void AddButton() { AddSwatch(*m_Picker.Current()); }
  void AddSwatch(const HSVA& colour);
  // Keys made contiguous again from 0, in list order (on every mode switch and at quit).
  void SaveSwatches();
  void SwitchMode();

  // A press on swatch i at time t, its release at time t2.
  void OnPointerDown(std::size_t i, double t);
  void OnPointerUp(std::size_t i, double t);
  // In delete mode a press that hits no swatch goes back to normal mode.
  void OnPressOutsideSwatches();

  bool DeleteMode() const { return m_DeleteMode; }
  std::size_t Count() const { return m_Swatches.size(); }
  const HSVA& At(std::size_t i) const { return m_Swatches[i].hsva; }

 private:
  struct Swatch {
    HSVA hsva;
    int index = -1;  // -1: not stored yet
    bool mouseDown = false;
    double startTime = 0;
  };
  void SetIndex(Swatch& swatch, int index);
  static std::string Key(int index) { return "Swatch" + std::to_string(index); }

  ColorPicker& m_Picker;
  engine::prefs::IPlayerPrefs& m_Prefs;
  std::vector<Swatch> m_Swatches;
  bool m_DeleteMode = false;
};

}  // namespace devtools
