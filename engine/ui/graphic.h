#pragma once
// Drawn UI elements. A Graphic with raycastTarget set is what pointer hits land on; the
// event then goes to the nearest handler on it or above it.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/ui/color.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

// What a graphic shows is read when it is drawn; only what a layout measures (a text, a
// sprite's size, the graphic coming or going) marks its canvas for a sync.
class Graphic : public UIBehaviour {
 public:
  void OnEnable() override { SetLayoutDirty(); }
  void OnDisable() override { SetLayoutDirty(); }
  Color GetColor() const { return m_Color; }
  void SetColor(Color c) { m_Color = c; }
  float Alpha() const { return m_Color.a; }
  void SetAlpha(float a) { m_Color.a = a; }
  bool RaycastTarget() const { return m_RaycastTarget; }
  void SetRaycastTarget(bool v) { m_RaycastTarget = v; }

  // The size the element would like in a layout (its content's natural size).
  virtual Vector2 PreferredSize() const { return {0.0f, 0.0f}; }

 protected:
  Color m_Color = Color::White();
  bool m_RaycastTarget = true;
};

class Image : public Graphic {
 public:
  void Load(const nlohmann::json& data) override;
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  const char* TypeName() const override { return "Image"; }
  std::string Describe() const override;

  // Sprites are named by id (resource name); empty = none.
  const std::string& Sprite() const { return m_Sprite; }
  void SetSprite(std::string id) { m_Sprite = std::move(id); }
  Type GetType() const { return m_Type; }
  void SetType(Type t) { m_Type = t; }
  FillMethod GetFillMethod() const { return m_FillMethod; }
  void SetFillMethod(FillMethod m) { m_FillMethod = m; }
  // 0..1 (clamped).
  float FillAmount() const { return m_FillAmount; }
  void SetFillAmount(float f) { m_FillAmount = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
  bool PreserveAspect() const { return m_PreserveAspect; }
  void SetPreserveAspect(bool v) { m_PreserveAspect = v; }
  // The sprite's size in reference pixels (designer data; 0 when unknown).
  Vector2 NativeSize() const { return m_NativeSize; }
  void SetNativeSize(Vector2 size) {
    if (size == m_NativeSize) return;
    m_NativeSize = size;
    SetLayoutDirty();
  }
  // Sizes the rectangle to the native size.
  void ApplyNativeSize();
  Vector2 PreferredSize() const override { return m_NativeSize; }

 private:
  std::string m_Sprite;
  Type m_Type = Type::Simple;
  FillMethod m_FillMethod = FillMethod::Radial360;
  float m_FillAmount = 1.0f;
  bool m_PreserveAspect = false;
  Vector2 m_NativeSize{0.0f, 0.0f};
};

// A text label. The text is kept exactly as given, rich-text tags included ("<b>3</b>");
// with rich text on, layout measures it without the tags.
class Text : public Graphic {
 public:
  void Load(const nlohmann::json& data) override;
  using Alignment = TextAnchor;

  const char* TypeName() const override { return "Text"; }
  std::string Describe() const override;

  const std::string& GetText() const { return m_Text; }
  void SetText(std::string text) {
    if (text == m_Text) return;
    m_Text = std::move(text);
    SetLayoutDirty();
  }
  int FontSize() const { return m_FontSize; }
  void SetFontSize(int size) {
    size = size > 0 ? size : 1;
    if (size == m_FontSize) return;
    m_FontSize = size;
    SetLayoutDirty();
  }
  bool RichText() const { return m_RichText; }
  void SetRichText(bool v) {
    if (v == m_RichText) return;
    m_RichText = v;
    SetLayoutDirty();
  }
  Alignment GetAlignment() const { return m_Alignment; }
  void SetAlignment(Alignment a) { m_Alignment = a; }
  const std::string& Font() const { return m_Font; }
  void SetFont(std::string font) {
    if (font == m_Font) return;
    m_Font = std::move(font);
    SetLayoutDirty();
  }

  // The text without its rich-text tags (as shown).
  std::string VisibleText() const;
  // The same, written into `out` (its storage is reused: a caller that reads texts often).
  void VisibleText(std::string& out) const;
  // As the root canvas's text measurer measures the visible text; without one (or when it
  // cannot measure) a fixed-metric estimate: each character 0.5 em wide, each line 1.2 em high.
  Vector2 PreferredSize() const override;
  Vector2 EstimatedSize() const;

 private:
  std::string m_Text;
  int m_FontSize = 14;
  bool m_RichText = true;
  Alignment m_Alignment = Alignment::UpperLeft;
  std::string m_Font;
};

// Graphics below a mask are only hit inside the mask's rectangle.
class RectMask2D : public UIBehaviour {
 public:
  const char* TypeName() const override { return "RectMask2D"; }
};

// A mask drawn by a graphic on the same object; clips hits like RectMask2D.
class Mask final : public RectMask2D {
 public:
  const char* TypeName() const override { return "Mask"; }
  bool ShowMaskGraphic() const { return m_ShowMaskGraphic; }
  void SetShowMaskGraphic(bool v) { m_ShowMaskGraphic = v; }

 private:
  bool m_ShowMaskGraphic = true;
};

// Removes <tag> and </tag> markup (b, i, size=, color=, material=, quad ...).
std::string StripRichTextTags(const std::string& text);
void StripRichTextTags(const std::string& text, std::string& out);

}  // namespace engine::ui
