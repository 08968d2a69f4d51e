#include "engine/render/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

namespace {

// The plain panel of a selectable that brings no graphic.
constexpr Color kPanelColor{0.24f, 0.27f, 0.34f, 1.0f};
constexpr Color kPanelText{0.95f, 0.95f, 0.95f, 1.0f};

struct PaintState {
  float alpha = 1.0f;
  std::optional<Rect> clip;
};

Color Shade(Color c, float alpha, float light = 1.0f) {
  return {c.r * light, c.g * light, c.b * light, c.a * alpha};
}

Rect FilledRect(const ui::Image& image, Rect r) {
  if (image.GetType() != ui::Image::Type::Filled) return r;
  const float f = image.FillAmount();
  switch (image.GetFillMethod()) {
    case ui::Image::FillMethod::Horizontal:
      return {r.x, r.y, r.width * f, r.height};
    case ui::Image::FillMethod::Vertical:
      return {r.x, r.y, r.width, r.height * f};
    default:
      // A radial fill has no rectangle; an empty one shows nothing.
      return f > 0.0f ? r : Rect{r.x, r.y, 0.0f, 0.0f};
  }
}

// How bright a selectable's graphics draw: darker while held, dim while not interactable.
float SelectableLight(const GameObject& go) {
  const ui::Selectable* s = go.GetComponent<ui::Selectable>();
  if (!s || !s->IsActiveAndEnabled()) return 1.0f;
  if (!s->IsInteractable()) return 0.6f;
  return s->IsPressed() ? 0.8f : 1.0f;
}

void PaintObject(const GameObject& go, bool isCanvasRoot, PaintState state, DrawList& out) {
  if (!go.ActiveInHierarchy()) return;
  if (!isCanvasRoot) {
    if (const ui::Canvas* c = go.GetComponent<ui::Canvas>(); c && c->OverrideSorting()) return;
  }
  if (const ui::CanvasGroup* g = go.GetComponent<ui::CanvasGroup>(); g && g->IsActiveAndEnabled()) {
    state.alpha = g->IgnoreParentGroups() ? g->Alpha() : state.alpha * g->Alpha();
  }
  const ui::RectTransform* rt = go.GetComponent<ui::RectTransform>();
  const Rect rect = rt ? rt->WorldRect() : Rect{};
  const Vector2 scale = rt ? rt->WorldScale() : Vector2{1.0f, 1.0f};

  const ui::RectMask2D* mask = nullptr;
  for (const ui::RectMask2D* m : go.GetComponents<ui::RectMask2D>()) {
    if (m->IsActiveAndEnabled()) mask = m;
  }
  const auto* hidingMask = dynamic_cast<const ui::Mask*>(mask);
  const bool drawOwnGraphic = !hidingMask || hidingMask->ShowMaskGraphic();

  if (state.alpha > 0.0f && drawOwnGraphic) {
    const float light = SelectableLight(go);
    bool drewGraphic = false;
    for (const ui::Graphic* graphic : go.GetComponents<ui::Graphic>()) {
      if (!graphic->IsActiveAndEnabled()) continue;
      drewGraphic = true;
      if (const auto* image = dynamic_cast<const ui::Image*>(graphic)) {
        out.AddRect(FilledRect(*image, rect), Shade(image->GetColor(), state.alpha, light),
                    state.clip);
      } else if (const auto* text = dynamic_cast<const ui::Text*>(graphic)) {
        const int pixels =
            static_cast<int>(std::lround(static_cast<float>(text->FontSize()) * scale.y));
        out.AddText(text->VisibleText(), pixels, rect, text->GetAlignment(),
                    Shade(text->GetColor(), state.alpha), state.clip);
      }
    }
    const ui::Selectable* selectable = go.GetComponent<ui::Selectable>();
    if (!drewGraphic && selectable && selectable->IsActiveAndEnabled()) {
      out.AddRect(rect, Shade(kPanelColor, state.alpha, light), state.clip);
      if (const auto* field = dynamic_cast<const ui::InputField*>(selectable)) {
        const int pixels = static_cast<int>(std::lround(28.0f * scale.y));
        out.AddText(field->GetText(), pixels, rect, ui::TextAnchor::MiddleLeft,
                    Shade(kPanelText, state.alpha), state.clip);
      }
    }
  }

  if (mask) state.clip = state.clip ? Intersect(*state.clip, rect) : rect;
  for (std::size_t i = 0; i < go.ChildCount(); ++i) {
    PaintObject(*go.GetChild(i), false, state, out);
  }
}

}  // namespace

void PaintUI(const ui::UISystem& ui, DrawList& out) {
  for (const ui::Canvas* canvas : ui.CanvasesInDrawOrder()) {
    const GameObject& root = canvas->GetGameObject();
    // A nested canvas with its own sorting still takes the groups and masks above it.
    PaintState state;
    if (const GameObject* parent = root.Parent()) {
      state.alpha = ui::ResolveGroups(*parent).alpha;
      for (const GameObject* g = parent; g; g = g->Parent()) {
        for (const ui::RectMask2D* m : g->GetComponents<ui::RectMask2D>()) {
          if (!m->IsActiveAndEnabled()) continue;
          if (const auto* r = g->GetComponent<ui::RectTransform>()) {
            state.clip = state.clip ? Intersect(*state.clip, r->WorldRect()) : r->WorldRect();
          }
        }
      }
    }
    PaintObject(root, true, state, out);
  }
}

}  // namespace engine::render
