// Load() of the UI, animator and particle components, and their registration by type name.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_components.h"

namespace engine::ui {

namespace {

using nlohmann::json;

// Shared report of the readers below. It only logs: keeping the default is up to the caller, which
// must leave its target untouched.
void WrongType(const Component& c, const char* type, const char* key) {
  log::Error("{} on '{}': field '{}' has the wrong type; default kept", type, c.Name(), key);
}

// Copies one field into out. A missing key is no error and changes nothing. get throws on a type
// it can't convert, before the assignment, so out keeps its value. Numbers do convert among
// themselves: 40.7 read into an int gives 40 with no report.
template <class T>
void Read(const json& j, const char* key, T& out, const Component& c, const char* type) {
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    WrongType(c, type, key);
  }
}

// Takes exactly two numbers, as in [0.5, 1]. The result tells whether out was written; callers
// that pass a member can ignore it, since a missing or bad field leaves the member as it was.
bool ReadVector2(const json& j, const char* key, Vector2& out, const Component& c,
                 const char* type) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    WrongType(c, type, key);
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

bool ReadColor(const json& j, const char* key, Color& out, const Component& c, const char* type) {
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (!it->is_array() || it->size() < 3 || it->size() > 4) {
    WrongType(c, type, key);
    return false;
  }
  // Alpha starts at 1, so [1, 0.5, 0] loads as {1, 0.5, 0, 1}. The parts gather here first,
  // because a bad third number must not leave out half changed.
  float v[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) {
      WrongType(c, type, key);
      return false;
    }
    v[i] = (*it)[i].get<float>();
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// An enumeration written by name; an unknown name is a logged error.
template <class E, std::size_t N>
void ReadEnum(const json& j, const char* key, E& out, const char* const (&names)[N],
              const Component& c, const char* type) {
  // The position in names becomes the enum value, so each table must list its names in the enum's
  // order, counting from 0. The match is exact: "Expand" in the scaler's kMatch gives 1, while
  // "expand" falls through to the error, as a number does.
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    for (std::size_t i = 0; i < N; ++i) {
      if (s == names[i]) {
        out = static_cast<E>(i);
        return;
      }
    }
  }
  WrongType(c, type, key);
}

// Three rows from top to bottom with three columns each, so the index is row * 3 + column:
// MiddleCenter is 1 * 3 + 1 = 4. Text alignment and the layout groups' childAlignment both read
// through this table.
const char* const kAnchors[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                "LowerLeft",  "LowerCenter",  "LowerRight"};

// Reads the fields that Image and Text share. The colour setter runs only after a good read; the
// raycast setter runs regardless, with the present value when the field is missing or bad.
void LoadGraphic(Graphic& g, const json& j, const char* type) {
  Color c = g.GetColor();
  if (ReadColor(j, "color", c, g, type)) g.SetColor(c);
  bool raycast = g.RaycastTarget();
  Read(j, "raycastTarget", raycast, g, type);
  g.SetRaycastTarget(raycast);
}

}  // namespace

// The results are ignored because a failed or missing read leaves its member alone, so a template
// needs to name only what differs from the defaults.
void RectTransform::Load(const json& j) {
  ReadVector2(j, "anchorMin", m_AnchorMin, *this, "RectTransform");
  ReadVector2(j, "anchorMax", m_AnchorMax, *this, "RectTransform");
  ReadVector2(j, "pivot", m_Pivot, *this, "RectTransform");
  ReadVector2(j, "sizeDelta", m_SizeDelta, *this, "RectTransform");
  ReadVector2(j, "anchoredPosition", m_AnchoredPosition, *this, "RectTransform");
}

void Canvas::Load(const json& j) {
  static const char* const kModes[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
  ReadEnum(j, "renderMode", m_RenderMode, kModes, *this, "Canvas");
  Read(j, "sortingOrder", m_SortingOrder, *this, "Canvas");
  Read(j, "overrideSorting", m_OverrideSorting, *this, "Canvas");
  Read(j, "sortingLayerName", m_SortingLayerName, *this, "Canvas");
}

void CanvasScaler::Load(const json& j) {
  static const char* const kScale[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
  static const char* const kMatch[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
  ReadEnum(j, "uiScaleMode", m_ScaleMode, kScale, *this, "CanvasScaler");
  ReadEnum(j, "screenMatchMode", m_MatchMode, kMatch, *this, "CanvasScaler");
  ReadVector2(j, "referenceResolution", m_ReferenceResolution, *this, "CanvasScaler");
  Read(j, "matchWidthOrHeight", m_Match, *this, "CanvasScaler");
  Read(j, "referencePixelsPerUnit", m_ReferencePixelsPerUnit, *this, "CanvasScaler");
  Read(j, "scaleFactor", m_ConstantScale, *this, "CanvasScaler");
}

void CanvasGroup::Load(const json& j) {
  // Alpha goes through a local and its setter, so a loaded value is treated like one set from
  // code. The flags are stored directly.
  float alpha = m_Alpha;
  Read(j, "alpha", alpha, *this, "CanvasGroup");
  SetAlpha(alpha);
  Read(j, "interactable", m_Interactable, *this, "CanvasGroup");
  Read(j, "blocksRaycasts", m_BlocksRaycasts, *this, "CanvasGroup");
  Read(j, "ignoreParentGroups", m_IgnoreParentGroups, *this, "CanvasGroup");
}

void Image::Load(const json& j) {
  static const char* const kTypes[] = {"Simple", "Sliced", "Tiled", "Filled"};
  static const char* const kFill[] = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                      "Radial360"};
  LoadGraphic(*this, j, "Image");
  Read(j, "sprite", m_Sprite, *this, "Image");
  ReadEnum(j, "imageType", m_Type, kTypes, *this, "Image");
  ReadEnum(j, "fillMethod", m_FillMethod, kFill, *this, "Image");
  float fill = m_FillAmount;
  Read(j, "fillAmount", fill, *this, "Image");
  SetFillAmount(fill);
  Read(j, "preserveAspect", m_PreserveAspect, *this, "Image");
  ReadVector2(j, "nativeSize", m_NativeSize, *this, "Image");
}

void Text::Load(const json& j) {
  LoadGraphic(*this, j, "Text");
  Read(j, "text", m_Text, *this, "Text");
  int size = m_FontSize;
  Read(j, "fontSize", size, *this, "Text");
  SetFontSize(size);
  Read(j, "richText", m_RichText, *this, "Text");
  Read(j, "font", m_Font, *this, "Text");
  ReadEnum(j, "alignment", m_Alignment, kAnchors, *this, "Text");
}

// Also called by Toggle, Slider and InputField; the virtual TypeName() makes an error name the
// real component rather than this base.
void Selectable::Load(const json& j) {
  Read(j, "interactable", m_Interactable, *this, TypeName());
}

void Toggle::Load(const json& j) {
  Selectable::Load(j);
  Read(j, "isOn", m_IsOn, *this, "Toggle");
}

// The value comes last so that its setter runs with the loaded range, whole-number flag and
// direction in place. With maxValue 10 and value 7, m_Max is already 10 when the setter gets 7,
// whatever the order of the keys in the JSON.
void Slider::Load(const json& j) {
  Selectable::Load(j);
  Read(j, "minValue", m_Min, *this, "Slider");
  Read(j, "maxValue", m_Max, *this, "Slider");
  Read(j, "wholeNumbers", m_WholeNumbers, *this, "Slider");
  static const char* const kDir[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
  ReadEnum(j, "direction", m_Direction, kDir, *this, "Slider");
  float v = m_Value;
  Read(j, "value", v, *this, "Slider");
  SetValueWithoutNotify(v);
}

void InputField::Load(const json& j) {
  Selectable::Load(j);
  Read(j, "characterLimit", m_CharacterLimit, *this, "InputField");
  // A negative limit such as -5 becomes 0. This and the read above come before the text, so that
  // its setter runs with the final limit.
  if (m_CharacterLimit < 0) m_CharacterLimit = 0;
  std::string text = m_Text;
  Read(j, "text", text, *this, "InputField");
  SetTextWithoutNotify(std::move(text));
}

void LayoutElement::Load(const json& j) {
  Read(j, "ignoreLayout", m_IgnoreLayout, *this, "LayoutElement");
  Read(j, "minWidth", minWidth, *this, "LayoutElement");
  Read(j, "minHeight", minHeight, *this, "LayoutElement");
  Read(j, "preferredWidth", preferredWidth, *this, "LayoutElement");
  Read(j, "preferredHeight", preferredHeight, *this, "LayoutElement");
  Read(j, "flexibleWidth", flexibleWidth, *this, "LayoutElement");
  Read(j, "flexibleHeight", flexibleHeight, *this, "LayoutElement");
}

// Padding is all or nothing: four integers, or one error and the old value. [8, 8, 4, 4] is taken,
// but [8, 8, 4.5, 4] is not, although Read would have cut 4.5 to 4.
void LayoutGroup::Load(const json& j) {
  auto it = j.find("padding");
  if (it != j.end()) {
    if (it->is_array() && it->size() == 4 && (*it)[0].is_number_integer() &&
        (*it)[1].is_number_integer() && (*it)[2].is_number_integer() &&
        (*it)[3].is_number_integer()) {
      padding = {(*it)[0].get<int>(), (*it)[1].get<int>(), (*it)[2].get<int>(),
                 (*it)[3].get<int>()};
    } else {
      WrongType(*this, TypeName(), "padding");
    }
  }
  ReadEnum(j, "childAlignment", childAlignment, kAnchors, *this, TypeName());
}

// The base call reads padding and childAlignment. Here spacing is one number, whereas
// GridLayoutGroup takes a pair.
void HorizontalOrVerticalLayoutGroup::Load(const json& j) {
  LayoutGroup::Load(j);
  Read(j, "spacing", spacing, *this, TypeName());
  Read(j, "childControlWidth", childControlWidth, *this, TypeName());
  Read(j, "childControlHeight", childControlHeight, *this, TypeName());
  Read(j, "childForceExpandWidth", childForceExpandWidth, *this, TypeName());
  Read(j, "childForceExpandHeight", childForceExpandHeight, *this, TypeName());
  Read(j, "reverseArrangement", reverseArrangement, *this, TypeName());
}

void GridLayoutGroup::Load(const json& j) {
  LayoutGroup::Load(j);
  static const char* const kAxis[] = {"Horizontal", "Vertical"};
  static const char* const kConstraint[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
  ReadVector2(j, "cellSize", cellSize, *this, "GridLayoutGroup");
  ReadVector2(j, "spacing", spacing, *this, "GridLayoutGroup");
  ReadEnum(j, "startAxis", startAxis, kAxis, *this, "GridLayoutGroup");
  ReadEnum(j, "constraint", constraint, kConstraint, *this, "GridLayoutGroup");
  Read(j, "constraintCount", constraintCount, *this, "GridLayoutGroup");
}

void ContentSizeFitter::Load(const json& j) {
  static const char* const kFit[] = {"Unconstrained", "MinSize", "PreferredSize"};
  ReadEnum(j, "horizontalFit", horizontalFit, kFit, *this, "ContentSizeFitter");
  ReadEnum(j, "verticalFit", verticalFit, kFit, *this, "ContentSizeFitter");
}

// The content and viewport are only stored as paths here, for Awake to resolve: the children they
// name need not exist yet while the fields load.
void ScrollRect::Load(const json& j) {
  static const char* const kMovement[] = {"Unrestricted", "Elastic", "Clamped"};
  Read(j, "horizontal", horizontal, *this, "ScrollRect");
  Read(j, "vertical", vertical, *this, "ScrollRect");
  ReadEnum(j, "movementType", movementType, kMovement, *this, "ScrollRect");
  Read(j, "elasticity", elasticity, *this, "ScrollRect");
  Read(j, "inertia", inertia, *this, "ScrollRect");
  Read(j, "decelerationRate", decelerationRate, *this, "ScrollRect");
  Read(j, "content", m_ContentPath, *this, "ScrollRect");
  Read(j, "viewport", m_ViewportPath, *this, "ScrollRect");
}

void ScrollRect::Awake() {
  // Paths name children of this object; they exist once the template is built.
  auto find = [this](const std::string& path) -> RectTransform* {
    if (path.empty()) return nullptr;
    Transform* t = GetTransform().Find(path);
    // A missing child and a child without a RectTransform end the same way: an error that shows
    // the path, and null.
    RectTransform* r = t ? t->GetGameObject().GetComponent<RectTransform>() : nullptr;
    if (!r) log::Error("ScrollRect on '{}': no rectangle at '{}'", Name(), path);
    return r;
  };
  // A rectangle already set from code wins over the path, and an empty path is no error.
  if (!Content() && !m_ContentPath.empty()) m_Content = find(m_ContentPath);
  if (!Viewport() && !m_ViewportPath.empty()) m_Viewport = find(m_ViewportPath);
}

// The strings are what templates write as "type", so renaming one breaks the templates that use
// it. Bases such as LayoutGroup are not listed; their Load runs through the components that extend
// them.
void RegisterUIComponents(ComponentRegistry& r) {
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<CanvasScaler>("CanvasScaler");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<Image>("Image");
  r.Register<Text>("Text");
  r.Register<RectMask2D>("RectMask2D");
  r.Register<Mask>("Mask");
  r.Register<Button>("Button");
  r.Register<Toggle>("Toggle");
  r.Register<ToggleGroup>("ToggleGroup");
  r.Register<Slider>("Slider");
  r.Register<InputField>("InputField");
  r.Register<EventTrigger>("EventTrigger");
  r.Register<ScrollRect>("ScrollRect");
  r.Register<LayoutElement>("LayoutElement");
  r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.Register<GridLayoutGroup>("GridLayoutGroup");
  r.Register<ContentSizeFitter>("ContentSizeFitter");
  r.Register<anim::Animator>("Animator");
  r.Register<ParticleSystem>("ParticleSystem");
}

}  // namespace engine::ui

// Defined outside engine::ui because a member's definition must stand in a namespace that encloses
// its class. The readers sit in an unnamed namespace inside engine::ui, so the qualified names
// still reach them within this source.
void engine::anim::Animator::Load(const nlohmann::json& j) {
  static const char* const kModes[] = {"Normal", "UnscaledTime"};
  engine::ui::ReadEnum(j, "updateMode", m_UpdateMode, kModes, *this, "Animator");
  float speed = Speed();
  engine::ui::Read(j, "speed", speed, *this, "Animator");
  SetSpeed(speed);
  // The controller comes last, once mode and speed are set, and is handed over as raw JSON;
  // without the key nothing is loaded.
  if (auto it = j.find("controller"); it != j.end()) LoadController(*it);
}

void engine::ParticleSystem::Load(const nlohmann::json& j) {
  engine::ui::Read(j, "startLifetime", startLifetime, *this, "ParticleSystem");
  engine::ui::Read(j, "maxParticles", maxParticles, *this, "ParticleSystem");
  engine::ui::Read(j, "useUnscaledTime", useUnscaledTime, *this, "ParticleSystem");
  engine::ui::Read(j, "sprite", sprite, *this, "ParticleSystem");
  engine::ui::Read(j, "size", size, *this, "ParticleSystem");
  engine::ui::ReadColor(j, "color", color, *this, "ParticleSystem");
}
