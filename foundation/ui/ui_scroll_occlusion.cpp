/*
 * Deactivates list items that lie outside the view while a ScrollRect moves, and brings them back
 * when they return. Init() subscribes to the scroll event and collects the items; the first scroll
 * after that measures the margins and switches the automatic layout off, and then toggles items by
 * position, as later scrolls do. SetDirty() starts the way back: m_Reset blocks scroll handling
 * until ReLayout() has collected the children again, activated them and switched the layout on, so
 * the next scroll measures anew.
 */
#include "foundation/ui/ui_scroll_occlusion.h"

#include "engine/scene/game_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace foundation {

namespace {
constexpr const char* kTag = "UI_ScrollRectOcclusion";
}  // namespace

void UIScrollOcclusion::Awake() {
  if (!initOnAwake) Init();
}

void UIScrollOcclusion::OnDestroy() {
  if (m_ScrollRect && m_ScrollToken) m_ScrollRect->onValueChanged.Remove(m_ScrollToken);
}

void UIScrollOcclusion::Init() {
  if (m_Initialised) {
    m_Log.Error(kTag,
                "Control already initialized\nYou have to enable the InitOnAwake setting on the "
                "control in order to use Init() when running");
    return;
  }
  auto* scroll = GetComponent<engine::ui::ScrollRect>();
  if (!scroll) {
    m_Log.Error(kTag, "No ScrollRect component found");
    return;
  }
  // Set only once a ScrollRect is found, so Init() can be tried again after that failure.
  m_Initialised = true;
  m_ScrollRect = scroll;
  engine::Handle<UIScrollOcclusion> self(this);
  m_ScrollToken = m_ScrollRect->onValueChanged.Add([self](engine::Vector2) {
    if (UIScrollOcclusion* o = self.Get()) o->OnScroll();
  });
  m_IsVertical = m_ScrollRect->vertical;
  m_IsHorizontal = m_ScrollRect->horizontal;
  CollectItems();
  if (engine::ui::RectTransform* content = m_ScrollRect->Content()) {
    engine::GameObject& c = content->GetGameObject();
    m_VerticalLayoutGroup = c.GetComponent<engine::ui::VerticalLayoutGroup>();
    m_HorizontalLayoutGroup = c.GetComponent<engine::ui::HorizontalLayoutGroup>();
    m_GridLayoutGroup = c.GetComponent<engine::ui::GridLayoutGroup>();
    m_ContentSizeFitter = c.GetComponent<engine::ui::ContentSizeFitter>();
  }
}

void UIScrollOcclusion::CollectItems() {
  m_Items.clear();
  engine::ui::RectTransform* content = m_ScrollRect ? m_ScrollRect->Content() : nullptr;
  if (!content) return;
  engine::GameObject& c = content->GetGameObject();
  for (std::size_t i = 0; i < c.ChildCount(); ++i) {
    m_Items.emplace_back(engine::ui::EnsureRectTransform(*c.GetChild(i)));
  }
}

void UIScrollOcclusion::ToggleGridComponents(bool on) {
  const auto* own = GetComponent<engine::ui::RectTransform>();
  engine::ui::RectTransform* first = m_Items.empty() ? nullptr : m_Items.front().Get();
  // Margins need an item; an empty list keeps the previous ones.
  if (own && first) {
    const engine::Rect view = own->GetRect();
    // Half the view plus one item: a view 600 high with items 100 high gives 400, so an item is
    // kept while its origin is within 400 of the view's origin on either side. Only the first item
    // is measured, so the items are taken to be of equal size.
    if (m_IsVertical) m_DisableMarginY = view.height / 2.0f + first->SizeDelta().y;
    if (m_IsHorizontal) m_DisableMarginX = view.width / 2.0f + first->SizeDelta().x;
  }
  if (auto* g = m_VerticalLayoutGroup.Get()) g->SetEnabled(on);
  if (auto* g = m_HorizontalLayoutGroup.Get()) g->SetEnabled(on);
  if (auto* g = m_GridLayoutGroup.Get()) g->SetEnabled(on);
  if (auto* f = m_ContentSizeFitter.Get()) f->SetEnabled(on);
  m_HasDisabledGridComponents = !on;
}

void UIScrollOcclusion::OnScroll() {
  if (m_Reset) return;
  // The layout goes off before items are deactivated, or it could move the remaining ones; this
  // call also sets the margins used below.
  if (!m_HasDisabledGridComponents) ToggleGridComponents(false);
  const auto* own = GetComponent<engine::ui::RectTransform>();
  if (!own) return;
  for (const auto& handle : m_Items) {
    engine::ui::RectTransform* item = handle.Get();
    if (!item) continue;
    const engine::Vector2 p = engine::ui::TransformPointTo(*item, {0.0f, 0.0f}, *own);
    const bool insideY = -m_DisableMarginY <= p.y && p.y <= m_DisableMarginY;
    const bool insideX = -m_DisableMarginX <= p.x && p.x <= m_DisableMarginX;
    bool keep = true;
    if (m_IsVertical && m_IsHorizontal) {
      keep = insideX && insideY;
    } else if (m_IsVertical) {
      keep = insideY;
    } else if (m_IsHorizontal) {
      keep = insideX;
    }
    if (item->GetGameObject().ActiveSelf() != keep) item->GetGameObject().SetActive(keep);
  }
}

void UIScrollOcclusion::SetDirty() {
  // One pending re-layout serves all calls until it runs, as the children are collected only then.
  if (m_Reset) return;
  m_Reset = true;
  // An inactive list cannot wait for the end of the frame: it is laid out again at once.
  if (!GetGameObject().ActiveInHierarchy()) {
    ReLayout();
    return;
  }
  StartCoroutine(ReLayoutAtEndOfFrame());
}

engine::Routine UIScrollOcclusion::ReLayoutAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame{};
  ReLayout();
}

// Clearing m_Reset matters here as well: left set, it would make OnScroll() and SetDirty() return
// early from then on.
void UIScrollOcclusion::OnDisable() {
  // A pending re-layout dies with the routines of a deactivated object: do it now.
  if (m_Reset) ReLayout();
}

void UIScrollOcclusion::ReLayout() {
  m_Reset = false;
  CollectItems();
  for (const auto& handle : m_Items) {
    if (engine::ui::RectTransform* item = handle.Get()) item->GetGameObject().SetActive(true);
  }
  ToggleGridComponents(true);
}

}  // namespace foundation
