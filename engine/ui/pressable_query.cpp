#include "engine/ui/pressable_query.h"

#include <algorithm>
#include <array>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

// Below this a graphic does not show.
constexpr float kVisibleAlpha = 0.01f;

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool IsElement(const GameObject& go) {
  return HasHandler<IPointerClickHandler>(go) || HasHandler<IPointerDownHandler>(go);
}

// The element a press at `hit` goes to: its click handler, or its press handler for an
// element that takes presses only (a hold button).
bool TakesPressAt(const GameObject& element, GameObject* hit) {
  if (GetEventHandler<IPointerClickHandler>(hit) == &element) return true;
  return !HasHandler<IPointerClickHandler>(element) &&
         GetEventHandler<IPointerDownHandler>(hit) == &element;
}

}  // namespace

// The visible text of the first active text at or below `go` into `out`; false (with `out`
// unspecified) when there is none. An object whose first text shows nothing once its tags are
// stripped gives no label, and the search goes on with its next sibling.
bool PressableQuery::FirstLabel(const GameObject& go, std::string& out) {
  if (!go.ActiveInHierarchy()) return false;
  go.GetComponents(m_Texts);
  for (const Text* t : m_Texts) {
    if (t->IsActiveAndEnabled() && !t->GetText().empty()) {
      t->VisibleText(out);
      return !out.empty();
    }
  }
  for (std::size_t i = 0; i < go.ChildCount(); ++i) {
    if (FirstLabel(*go.GetChild(i), out)) return true;
  }
  return false;
}

void PressableQuery::Refresh(const UISystem& ui) {
  m_Screen = ui.ScreenSize();
  m_Targets.clear();
  m_Elements.clear();
  m_Count = 0;
  ui.RefreshCanvases();
  ui.CanvasesInDrawOrder(m_Canvases);
  for (Canvas* canvas : m_Canvases) {
    Collect(canvas->GetGameObject(), true, {0.0f, 0.0f, m_Screen.x, m_Screen.y});
  }
  for (auto it = m_Elements.rbegin(); it != m_Elements.rend(); ++it) {
    if (m_Count == m_Pressables.size()) m_Pressables.emplace_back();
    if (Evaluate(*it, m_Pressables[m_Count])) ++m_Count;
  }
}

// Depth-first in drawing order over a canvas's active tree, stopping at nested canvases that
// sort on their own (they are walked in their own turn), as the UI's hit test does.
void PressableQuery::Collect(GameObject& go, bool isRoot, Rect clip) {
  if (!go.ActiveInHierarchy()) return;
  if (!isRoot) {
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->OverrideSorting()) return;
  }
  const RectTransform* rect = go.GetComponent<RectTransform>();
  const Rect own = rect ? rect->WorldRect() : Rect{};
  go.GetComponents(m_Graphics);
  const std::size_t graphics = m_Graphics.size();
  if (graphics > 0) {
    const GroupState groups = ResolveGroups(go);
    for (Graphic* g : m_Graphics) {
      const bool enabled = g->IsActiveAndEnabled();
      m_Targets.push_back({&go, own, clip, enabled && rect && g->RaycastTarget() && groups.blocksRaycasts,
                           enabled && g->Alpha() * groups.alpha > kVisibleAlpha});
    }
  }
  const std::size_t element = IsElement(go) ? m_Elements.size() : static_cast<std::size_t>(-1);
  if (element != static_cast<std::size_t>(-1)) {
    m_Elements.push_back({&go, clip, m_Targets.size() - graphics, 0});
  }
  // Below a mask, hits and what shows stay inside its rectangle.
  go.GetComponents(m_Masks);
  for (const RectMask2D* m : m_Masks) {
    if (m->IsActiveAndEnabled() && rect) clip = Intersect(clip, own);
  }
  for (std::size_t i = 0; i < go.ChildCount(); ++i) Collect(*go.GetChild(i), false, clip);
  if (element != static_cast<std::size_t>(-1)) m_Elements[element].end = m_Targets.size();
}

GameObject* PressableQuery::HitAt(Vector2 p) const {
  for (auto it = m_Targets.rbegin(); it != m_Targets.rend(); ++it) {
    if (it->hit && it->rect.Contains(p) && it->clip.Contains(p)) return it->object;
  }
  return nullptr;
}

bool PressableQuery::Evaluate(const Element& e, Pressable& out) {
  GameObject& element = *e.object;
  const RectTransform* rect = element.GetComponent<RectTransform>();
  if (!rect) return false;
  // What shows of it: inside the screen and every mask above it.
  const Rect shown = Intersect(rect->WorldRect(), e.clip);
  if (shown.width <= 0.0f || shown.height <= 0.0f) return false;
  // Drawn: some graphic of it or below it shows.
  const bool drawn = std::any_of(m_Targets.begin() + static_cast<std::ptrdiff_t>(e.begin),
                                 m_Targets.begin() + static_cast<std::ptrdiff_t>(e.end),
                                 [](const Target& t) { return t.shows; });
  if (!drawn) return false;
  // The centre first, then a grid over what shows.
  std::array<Vector2, 10> points{shown.Center()};
  std::size_t n = 1;
  for (float fy : {0.5f, 0.2f, 0.8f}) {
    for (float fx : {0.5f, 0.2f, 0.8f}) {
      points[n++] = {shown.x + shown.width * fx, shown.y + shown.height * fy};
    }
  }
  for (const Vector2 p : points) {
    if (!TakesPressAt(element, HitAt(p))) continue;
    out.object = &element;
    out.name = element.Name();
    if (!FirstLabel(element, out.label)) out.label.clear();
    out.rect = shown;
    out.point = p;
    out.interactable = ResolveGroups(element).interactable;
    element.GetComponents(m_Selectables);
    for (const Selectable* s : m_Selectables) {
      out.interactable = out.interactable && s->IsInteractable();
    }
    return true;
  }
  return false;
}

std::optional<Pressable> PressableQuery::Find(std::string_view nameOrLabel) const {
  for (const Pressable& p : All()) {
    if (p.name == nameOrLabel || p.label == nameOrLabel) return p;
  }
  return std::nullopt;
}

std::optional<Pressable> PressableQuery::Of(const GameObject& element) const {
  for (const Pressable& p : All()) {
    if (p.object == &element) return p;
  }
  return std::nullopt;
}

}  // namespace engine::ui
