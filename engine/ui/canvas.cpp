#include "engine/ui/canvas.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

void SyncTree(GameObject& object) {
  if (RectTransform* r = object.GetComponent<RectTransform>()) r->SyncTransform();
  for (std::size_t i = 0; i < object.ChildCount(); ++i) SyncTree(*object.GetChild(i));
}

}  // namespace

std::string Canvas::Describe() const {
  return fmt::format("order={}{} scale={:.3f}", m_SortingOrder,
                     m_OverrideSorting ? " override" : "", m_ScaleFactor);
}

bool Canvas::IsRootCanvas() const {
  const GameObject* parent = GetGameObject().Parent();
  return !parent || parent->GetComponentInParent<Canvas>() == nullptr;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (GameObject* g = GetGameObject().Parent(); g; g = g->Parent()) {
    if (Canvas* c = g->GetComponent<Canvas>()) root = c;
  }
  return root;
}

void Canvas::SetScreenSize(Vector2 size) {
  m_ScreenSize = {size.x > 0.0f ? size.x : 1.0f, size.y > 0.0f ? size.y : 1.0f};
}

void Canvas::Refresh() {
  if (!IsRootCanvas()) return;
  if (const CanvasScaler* scaler = GetGameObject().GetComponent<CanvasScaler>()) {
    if (scaler->Enabled()) SetScaleFactor(scaler->ComputeScaleFactor(m_ScreenSize));
  }
  SyncTree(GetGameObject());
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (m_ScaleMode == ScaleMode::ConstantPixelSize) return m_ConstantScale;
  const float rw = m_ReferenceResolution.x > 0.0f ? m_ReferenceResolution.x : 1.0f;
  const float rh = m_ReferenceResolution.y > 0.0f ? m_ReferenceResolution.y : 1.0f;
  const float sx = screen.x / rw;
  const float sy = screen.y / rh;
  switch (m_MatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blended in log space so that halving and doubling weigh the same.
      const float m = m_Match < 0.0f ? 0.0f : (m_Match > 1.0f ? 1.0f : m_Match);
      const float lx = std::log2(sx);
      const float ly = std::log2(sy);
      return std::pow(2.0f, lx + (ly - lx) * m);
    }
  }
  return 1.0f;
}

std::string CanvasGroup::Describe() const {
  return fmt::format("alpha={:.2f}{}{}{}", m_Alpha, m_Interactable ? "" : " not-interactable",
                     m_BlocksRaycasts ? "" : " no-raycasts",
                     m_IgnoreParentGroups ? " ignore-parents" : "");
}

GroupState ResolveGroups(const GameObject& object) {
  GroupState state;
  for (const GameObject* g = &object; g; g = g->Parent()) {
    const CanvasGroup* group = g->GetComponent<CanvasGroup>();
    if (!group || !group->IsActiveAndEnabled()) continue;
    state.alpha *= group->Alpha();
    state.interactable = state.interactable && group->Interactable();
    state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
    if (group->IgnoreParentGroups()) break;
  }
  return state;
}

}  // namespace engine::ui
