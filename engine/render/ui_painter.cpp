/*
 * Walks the UI tree and appends draw commands to a DrawList. PaintUI looks up the style's sprites
 * once, then starts PaintObject at each canvas with the alpha and clip inherited from above it.
 * PaintObject draws an object's graphics and particles, turns what it has just drawn, and recurses
 * into the children with its own PaintState. StyledImage chooses between icon, gradient and sliced
 * sprite; without a complete style images become plain rectangles. Screen y runs upward here, so a
 * smaller y is lower down.
 */
#include "engine/render/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite_atlas.h"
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

// What an object inherits. It is passed by value, so changes made for one branch never reach its
// siblings; an empty clip means no clipping.
struct PaintState {
  float alpha = 1.0f;
  std::optional<Rect> clip;
  // The rotations of the objects above, with this one's: what turns its unturned picture.
  Turn2D turn;
};

// The style's sprites, found once per painting.
struct Look {
  const UiStyle* style = nullptr;
  const AtlasRegion* panel = nullptr;
  const AtlasRegion* button = nullptr;
  const AtlasRegion* shadow = nullptr;
  const AtlasRegion* glow = nullptr;
  Vector2 screen;
  // The glow is not required: without it only particles that lack a sprite of their own are
  // skipped.
  bool Styled() const { return panel && button && shadow; }
};

// Images at least this share of the screen are backdrops: a gradient, no corners.
constexpr float kBackdropShare = 0.6f;
// Texts from this size up get a shadow.
constexpr int kShadowedText = 26;

// Draws one image or button in the style. The cases are tried in order: an icon replaces
// everything else, then a backdrop, then the sliced sprite. It relies on look.Styled(), since it
// dereferences the style and its regions.
void StyledImage(const Look& look, const std::string& sprite, Rect rect, Color color, bool button,
                 float scale, const PaintState& state, DrawList& out) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  if (look.style->icon && !sprite.empty()) {
    if (std::optional<UiIcon> icon = look.style->icon(sprite)) {
      // The glyph takes 80% of the shorter side: 32 pixels in a 50x40 rectangle.
      const int pixels = static_cast<int>(std::min(rect.width, rect.height) * 0.8f);
      // The image's colour stands for a picture the icon replaces: only its brightness (held,
      // disabled) and alpha carry over.
      const float light = std::clamp(std::max({color.r, color.g, color.b}), 0.6f, 1.0f);
      // The brightest channel counts, held to at least 0.6, so even a black image leaves its icon
      // visible.
      const Color c{icon->color.r * light, icon->color.g * light, icon->color.b * light,
                    icon->color.a * color.a};
      // The dark copy goes first, shifted right and down, so that the icon covers it.
      out.AddIcon(icon->glyph, pixels, {rect.x + 2.0f * scale, rect.y - 3.0f * scale, rect.width, rect.height},
                  {0.0f, 0.0f, 0.0f, 0.45f * c.a}, state.clip);
      out.AddIcon(icon->glyph, pixels, rect, c, state.clip);
      return;
    }
  }
  // On a 1080x1920 screen this starts at 1,244,160 square pixels. The corners are listed from the
  // lower left, so the darker colour comes first and the light falls from above.
  if (rect.width * rect.height >= look.screen.x * look.screen.y * kBackdropShare) {
    const Color top = Lighter(color, 0.12f);
    const Color bottom = Darker(color, 0.25f);
    out.AddQuad({Vector2{rect.x, rect.y}, Vector2{rect.x + rect.width, rect.y},
                 Vector2{rect.x + rect.width, rect.y + rect.height}, Vector2{rect.x, rect.y + rect.height}},
                {bottom, bottom, top, top});
    return;
  }
  // The border follows the shorter side within limits: a 200x80 image at scale 1 gets 24, while
  // larger ones stop at 26.
  const float border = std::clamp(std::min(rect.width, rect.height) * 0.3f, 3.0f, 26.0f * scale);
  // Mostly transparent buttons cast no shadow. At scale 1 the shadow reaches 4.2 pixels past each
  // side and 11.2 below, while its top stays level with the button. The white tint leaves the
  // sprite's own black as it is and passes on only the alpha.
  if (button && color.a > 0.5f) {
    const float drop = 7.0f * scale;
    const Rect shade{rect.x - drop * 0.6f, rect.y - drop * 1.6f, rect.width + drop * 1.2f, rect.height + drop * 1.6f};
    out.AddSliced(*look.shadow, shade, border * 1.3f, {1.0f, 1.0f, 1.0f, color.a}, state.clip);
  }
  out.AddSliced(button ? *look.button : *look.panel, rect, border, color, state.clip);
}

Color Shade(Color c, float alpha, float light = 1.0f) {
  return {c.r * light, c.g * light, c.b * light, c.a * alpha};
}

// The part of the rectangle a filled image covers, growing from the left or from the bottom: a
// fill of 0.25 on a width of 200 leaves 50.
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
  // Being not interactable outranks being pressed, and a disabled selectable has no effect on
  // brightness.
  const ui::Selectable* s = go.GetComponent<ui::Selectable>();
  if (!s || !s->IsActiveAndEnabled()) return 1.0f;
  if (!s->IsInteractable()) return 0.6f;
  return s->IsPressed() ? 0.8f : 1.0f;
}

// Paints one object and everything below it. The order matters: group alpha and rotation are
// settled before drawing, the object's own picture is drawn and turned next, and its mask narrows
// the clip only for the children.
void PaintObject(const GameObject& go, bool isCanvasRoot, PaintState state, const Look& look,
                 DrawList& out) {
  if (!go.ActiveInHierarchy()) return;
  if (!isCanvasRoot) {
    // PaintUI gives such a canvas its own turn as a root; going on here would draw it twice.
    if (const ui::Canvas* c = go.GetComponent<ui::Canvas>(); c && c->OverrideSorting()) return;
  }
  if (const ui::CanvasGroup* g = go.GetComponent<ui::CanvasGroup>(); g && g->IsActiveAndEnabled()) {
    // A group that ignores its parents replaces the inherited alpha: 0.5 under 0.5 stays 0.5
    // instead of becoming 0.25.
    state.alpha = g->IgnoreParentGroups() ? g->Alpha() : state.alpha * g->Alpha();
  }
  const ui::RectTransform* rt = go.GetComponent<ui::RectTransform>();
  const Rect rect = rt ? rt->WorldRect() : Rect{};
  const Vector2 scale = rt ? rt->WorldScale() : Vector2{1.0f, 1.0f};
  if (rt) {
    // The object's own rotation about its position is applied first, then the rotations of its
    // ancestors.
    if (const float angle = rt->LocalAngle(); angle != 0.0f) {
      state.turn = Turn2D::About(rt->WorldPosition(), angle).Then(state.turn);
    }
  }
  // Marks where this object's commands begin, so that the turn below affects these and not earlier
  // ones.
  const DrawList::Mark drawnFrom = out.Here();

  // With several enabled masks the last one counts. Without a mask the cast below gives null and
  // the object's graphic is drawn.
  const ui::RectMask2D* mask = nullptr;
  for (const ui::RectMask2D* m : go.GetComponents<ui::RectMask2D>()) {
    if (m->IsActiveAndEnabled()) mask = m;
  }
  const auto* hidingMask = dynamic_cast<const ui::Mask*>(mask);
  const bool drawOwnGraphic = !hidingMask || hidingMask->ShowMaskGraphic();

  // At zero alpha only the object's own drawing is skipped. The children are still visited, since
  // a group among them may ignore its parents.
  if (state.alpha > 0.0f && drawOwnGraphic) {
    const float light = SelectableLight(go);
    bool drewGraphic = false;
    for (const ui::Graphic* graphic : go.GetComponents<ui::Graphic>()) {
      if (!graphic->IsActiveAndEnabled()) continue;
      drewGraphic = true;
      if (const auto* image = dynamic_cast<const ui::Image*>(graphic)) {
        const Color color = Shade(image->GetColor(), state.alpha, light);
        if (look.Styled()) {
          // Any Selectable on the object, even a disabled one, gives the image the button look.
          StyledImage(look, image->Sprite(), FilledRect(*image, rect), color,
                      go.GetComponent<ui::Selectable>() != nullptr, scale.y, state, out);
        } else {
          out.AddRect(FilledRect(*image, rect), color, state.clip);
        }
      } else if (const auto* text = dynamic_cast<const ui::Text*>(graphic)) {
        // The threshold applies to the scaled size: font size 24 at scale 1.5 gives 36 pixels and
        // so a shadow, dropped by 2.16. Text takes the group alpha but not the selectable's
        // brightness.
        const int pixels =
            static_cast<int>(std::lround(static_cast<float>(text->FontSize()) * scale.y));
        const Color color = Shade(text->GetColor(), state.alpha);
        if (look.Styled() && pixels >= kShadowedText) {
          const float drop = std::max(1.0f, static_cast<float>(pixels) * 0.06f);
          out.AddText(text->VisibleText(), pixels, {rect.x + drop * 0.5f, rect.y - drop, rect.width, rect.height},
                      text->GetAlignment(), {0.0f, 0.0f, 0.0f, 0.4f * color.a}, state.clip);
        }
        out.AddText(text->VisibleText(), pixels, rect, text->GetAlignment(), color, state.clip);
      }
    }
    const ui::Selectable* selectable = go.GetComponent<ui::Selectable>();
    if (!drewGraphic && selectable && selectable->IsActiveAndEnabled()) {
      if (look.Styled()) {
        StyledImage(look, {}, rect, Shade(kPanelColor, state.alpha, light), true, scale.y, state, out);
      } else {
        out.AddRect(rect, Shade(kPanelColor, state.alpha, light), state.clip);
      }
      if (const auto* field = dynamic_cast<const ui::InputField*>(selectable)) {
        const int pixels = static_cast<int>(std::lround(28.0f * scale.y));
        out.AddText(field->GetText(), pixels, rect, ui::TextAnchor::MiddleLeft,
                    Shade(kPanelText, state.alpha), state.clip);
      }
    }
  }

  if (look.Styled() && state.alpha > 0.0f) {
    for (const ParticleSystem* particles : go.GetComponents<ParticleSystem>()) {
      if (!particles->IsActiveAndEnabled() || particles->ParticleCount() == 0) continue;
      // An empty or unknown sprite name falls back to the glow. Styled() holds here, so the style
      // and its atlas are set.
      const AtlasRegion* region = particles->sprite.empty() ? nullptr : look.style->atlas->Find(particles->sprite);
      if (!region) region = look.glow;
      if (!region) continue;
      const float size = particles->size * scale.y;
      for (const Particle& p : particles->Particles()) {
        // Fades over the last quarter of its life.
        Color c = particles->color;
        // Full strength up to a normalized age of 0.75, then a linear fade: at 0.9 the factor is
        // 0.4.
        c.a *= state.alpha * std::clamp((1.0f - p.NormalizedAge()) * 4.0f, 0.0f, 1.0f);
        out.AddSprite(*region, Rect{p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size}, c,
                      state.clip);
      }
    }
  }

  // The object's own picture is turned here; its children turn theirs in their own turn.
  out.TurnSince(drawnFrom, state.turn);

  // Set only after the object's own drawing, so a mask does not clip its own picture; nested masks
  // intersect.
  if (mask) state.clip = state.clip ? Intersect(*state.clip, rect) : rect;
  for (std::size_t i = 0; i < go.ChildCount(); ++i) {
    PaintObject(*go.GetChild(i), false, state, look, out);
  }
}

}  // namespace

// A missing style or atlas leaves the sprite pointers null, which selects the flat look
// throughout.
void PaintUI(const ui::UISystem& ui, DrawList& out, const UiStyle* style) {
  Look look;
  if (style && style->atlas) {
    look.style = style;
    look.panel = style->atlas->Find(kUiPanel);
    look.button = style->atlas->Find(kUiButton);
    look.shadow = style->atlas->Find(kUiShadow);
    look.glow = style->atlas->Find(kUiGlow);
  }
  look.screen = ui.ScreenSize();
  for (const ui::Canvas* canvas : ui.CanvasesInDrawOrder()) {
    const GameObject& root = canvas->GetGameObject();
    // A nested canvas with its own sorting still takes the groups and masks above it.
    PaintState state;
    // The walk starts at the canvas and never passes through its ancestors, so their group alpha
    // and enabled masks are gathered here.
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
    PaintObject(root, true, state, look, out);
  }
}

}  // namespace engine::render
