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
  if (_scrollRect && m_ScrollToken) _scrollRect->onValueChanged.Remove(m_ScrollToken);
}

void UIScrollOcclusion::Init() {
  if (_initialised) {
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
  _initialised = true;
  _scrollRect = scroll;
  engine::Handle<UIScrollOcclusion> self(this);
  m_ScrollToken = _scrollRect->onValueChanged.Add([self](engine::Vector2) {
    if (UIScrollOcclusion* o = self.Get()) o->OnScroll();
  });
  _isVertical = _scrollRect->vertical;
  _isHorizontal = _scrollRect->horizontal;
  CollectItems();
  if (engine::ui::RectTransform* content = _scrollRect->Content()) {
    engine::GameObject& c = content->GetGameObject();
    _verticalLayoutGroup = c.GetComponent<engine::ui::VerticalLayoutGroup>();
    _horizontalLayoutGroup = c.GetComponent<engine::ui::HorizontalLayoutGroup>();
    _gridLayoutGroup = c.GetComponent<engine::ui::GridLayoutGroup>();
    _contentSizeFitter = c.GetComponent<engine::ui::ContentSizeFitter>();
  }
}

void UIScrollOcclusion::CollectItems() {
  _items.clear();
  engine::ui::RectTransform* content = _scrollRect ? _scrollRect->Content() : nullptr;
  if (!content) return;
  engine::GameObject& c = content->GetGameObject();
  for (std::size_t i = 0; i < c.ChildCount(); ++i) {
    _items.emplace_back(engine::ui::EnsureRectTransform(*c.GetChild(i)));
  }
}

void UIScrollOcclusion::ToggleGridComponents(bool on) {
  const auto* own = GetComponent<engine::ui::RectTransform>();
  engine::ui::RectTransform* first = _items.empty() ? nullptr : _items.front().Get();
  // Margins need an item; an empty list keeps the previous ones.
  if (own && first) {
    const engine::Rect view = own->GetRect();
    if (_isVertical) _disableMarginY = view.height / 2.0f + first->SizeDelta().y;
    if (_isHorizontal) _disableMarginX = view.width / 2.0f + first->SizeDelta().x;
  }
  if (auto* g = _verticalLayoutGroup.Get()) g->SetEnabled(on);
  if (auto* g = _horizontalLayoutGroup.Get()) g->SetEnabled(on);
  if (auto* g = _gridLayoutGroup.Get()) g->SetEnabled(on);
  if (auto* f = _contentSizeFitter.Get()) f->SetEnabled(on);
  _hasDisabledGridComponents = !on;
}

void UIScrollOcclusion::OnScroll() {
  if (_reset) return;
  if (!_hasDisabledGridComponents) ToggleGridComponents(false);
  const auto* own = GetComponent<engine::ui::RectTransform>();
  if (!own) return;
  for (const auto& handle : _items) {
    engine::ui::RectTransform* item = handle.Get();
    if (!item) continue;
    const engine::Vector2 p = engine::ui::TransformPointTo(*item, {0.0f, 0.0f}, *own);
    const bool insideY = -_disableMarginY <= p.y && p.y <= _disableMarginY;
    const bool insideX = -_disableMarginX <= p.x && p.x <= _disableMarginX;
    bool keep = true;
    if (_isVertical && _isHorizontal) {
      keep = insideX && insideY;
    } else if (_isVertical) {
      keep = insideY;
    } else if (_isHorizontal) {
      keep = insideX;
    }
    if (item->GetGameObject().ActiveSelf() != keep) item->GetGameObject().SetActive(keep);
  }
}

void UIScrollOcclusion::SetDirty() {
  if (_reset) return;
  _reset = true;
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

void UIScrollOcclusion::OnDisable() {
  // A pending re-layout dies with the routines of a deactivated object: do it now.
  if (_reset) ReLayout();
}

void UIScrollOcclusion::ReLayout() {
  _reset = false;
  CollectItems();
  for (const auto& handle : _items) {
    if (engine::ui::RectTransform* item = handle.Get()) item->GetGameObject().SetActive(true);
  }
  ToggleGridComponents(true);
}

}  // namespace foundation
