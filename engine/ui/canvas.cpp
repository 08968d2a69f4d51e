/*
 * Keeps each UI tree's layout, rectangles and drawing order up to date while doing the work only
 * after a change. Setters mark the root canvas dirty; Sync then walks the tree again if its
 * structure changed, takes the scale from the scaler, runs the layout and writes the rectangles.
 * Enabled canvases sit in a registry shared through the SceneManager, whose version counter
 * invalidates the cached root flags and drawing order. Awake must come before OnEnable, which uses
 * the registry pointer that Awake stores.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas_registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// Each side is handled alone: (0, 1920) becomes (1, 1920). A zero side would give a scale of 0,
// and log2 of it in ComputeScaleFactor would be minus infinity.
Vector2 ClampScreen(Vector2 size) {
  return {size.x > 0.0f ? size.x : 1.0f, size.y > 0.0f ? size.y : 1.0f};
}

// Depth-first position of an object among the loaded scenes (the kept-objects scene last):
// the scene's rank, then the sibling index at every level from the root down.
void ScenePath(const GameObject& object, const std::vector<const Scene*>& scenes,
               std::vector<std::size_t>& path) {
  // Built from the object up, then reversed: sibling index 2 under a root of index 1 in the first
  // scene collects 2, 1, 0 and ends as {0, 1, 2}.
  path.clear();
  for (const GameObject* g = &object; g; g = g->Parent()) {
    path.push_back(g->GetTransform().GetSiblingIndex());
  }
  // A scene missing from the list keeps this rank and sorts after all the listed ones.
  std::size_t rank = scenes.size();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (scenes[i] == &object.GetScene()) rank = i;
  }
  path.push_back(rank);
  std::reverse(path.begin(), path.end());
}

}  // namespace

// ---- Registry ----

void CanvasRegistry::Add(Canvas& canvas) {
  canvases.push_back(&canvas);
  ++version;
}

void CanvasRegistry::Remove(Canvas& canvas) {
  std::erase(canvases, &canvas);
  ++version;
}

// The returned reference is to the registry's own list, which the next rebuild overwrites. Both
// versions must match for the cached order to be reused.
const std::vector<Canvas*>& CanvasRegistry::DrawOrder(const SceneManager& scenes) {
  if (drawOrderVersion == version && drawOrderHierarchy == scenes.HierarchyVersion()) {
    return drawOrder;
  }
  std::vector<const Scene*>& order = orderScenes;
  order.clear();
  scenes.ForEachLoadedScene([&order](const Scene& s) { order.push_back(&s); });
  order.push_back(&scenes.DontDestroyOnLoadScene());
  std::size_t n = 0;
  for (Canvas* c : canvases) {
    if (!c->HasOwnSorting()) continue;
    // The entries only grow, so their path buffers are reused. Those past n are left from earlier
    // calls and may point to canvases that are gone: nothing may read beyond n.
    if (n == orderEntries.size()) orderEntries.emplace_back();
    OrderEntry& e = orderEntries[n++];
    e.canvas = c;
    ScenePath(c->GetGameObject(), order, e.path);
  }
  // Taken after the loop, since emplace_back can invalidate iterators.
  const auto end = orderEntries.begin() + static_cast<std::ptrdiff_t>(n);
  std::sort(orderEntries.begin(), end, [](const OrderEntry& a, const OrderEntry& b) {
    if (a.canvas->SortingLayerId() != b.canvas->SortingLayerId())
      return a.canvas->SortingLayerId() < b.canvas->SortingLayerId();
    if (a.canvas->SortingOrder() != b.canvas->SortingOrder())
      return a.canvas->SortingOrder() < b.canvas->SortingOrder();
    // Paths compare level by level and a prefix comes first: a canvas at {0, 1} is drawn before
    // one nested in it at {0, 1, 2}, so the nested one ends on top.
    return a.path < b.path;
  });
  drawOrder.clear();
  for (auto it = orderEntries.begin(); it != end; ++it) drawOrder.push_back(it->canvas);
  drawOrderVersion = version;
  drawOrderHierarchy = scenes.HierarchyVersion();
  return drawOrder;
}

CanvasRegistry& CanvasesOf(SceneManager& scenes) {
  return scenes.Shared<CanvasRegistry>();
}

// ---- Canvas ----

Canvas::~Canvas() {
  // Still registered here means OnDisable did not run; without the removal the registry would keep
  // a dangling pointer.
  if (m_Registered && m_Registry) m_Registry->Remove(*this);
  if (m_Registry) ++m_Registry->version;
}

std::string Canvas::Describe() const {
  return fmt::format("order={}{} scale={:.3f}", m_SortingOrder,
                     m_OverrideSorting ? " override" : "", m_ScaleFactor);
}

CanvasRegistry* Canvas::Registry() const {
  return m_Registry;
}

void Canvas::Awake() {
  m_Registry = &CanvasesOf(Scenes());
  // Canvases below may have stopped being roots.
  ++m_Registry->version;
}

void Canvas::OnEnable() {
  CanvasRegistry& registry = *m_Registry;
  // A canvas enabled late catches up with what the others were given. The measurer is assigned
  // directly because the canvas is marked dirty below anyway.
  if (registry.screenApplied) SetScreenSize(registry.screenSize);
  if (registry.measurerApplied) m_TextMeasurer = registry.measurer;
  // Adding raises the version, so SetStructureDirty below works out afresh whether this is a root.
  registry.Add(*this);
  m_Registered = true;
  m_Dirty = true;
  SetStructureDirty();
}

void Canvas::OnDisable() {
  if (m_Registered) {
    m_Registry->Remove(*this);
    m_Registered = false;
  }
  // The tree it belonged to (its own, or its root's) loses or regains objects.
  if (Canvas* root = RootCanvas(); root && root != this) root->SetStructureDirty();
}

void Canvas::OnDestroy() {
  if (m_Registry) ++m_Registry->version;
}

// The flags are set on this canvas itself, not through its root: if the move made it a root, its
// next Sync walks its own tree.
void Canvas::OnTransformParentChanged() {
  if (m_Registry) ++m_Registry->version;
  m_Dirty = true;
  m_StructureDirty = true;
}

void Canvas::ChangedSorting() {
  if (m_Registry) ++m_Registry->version;
}

void Canvas::SetSortingOrder(int order) {
  if (order == m_SortingOrder) return;
  m_SortingOrder = order;
  ChangedSorting();
}

void Canvas::SetOverrideSorting(bool v) {
  if (v == m_OverrideSorting) return;
  m_OverrideSorting = v;
  ChangedSorting();
}

void Canvas::SetSortingLayerId(int id) {
  if (id == m_SortingLayerId) return;
  m_SortingLayerId = id;
  ChangedSorting();
}

// The answer is cached per registry version. m_RootKnownAt starts at 0 and the version at 1, so
// the first call computes it; before Awake nothing is cached.
bool Canvas::IsRootCanvas() const {
  if (m_Registry && m_RootKnownAt == m_Registry->version) return m_IsRoot;
  const GameObject* parent = GetGameObject().Parent();
  m_IsRoot = !parent || parent->GetComponentInParent<Canvas>() == nullptr;
  if (m_Registry) m_RootKnownAt = m_Registry->version;
  return m_IsRoot;
}

Canvas* Canvas::RootCanvas() {
  if (IsRootCanvas()) return this;
  Canvas* root = this;
  // The climb does not stop at the first canvas found: the last one met, the topmost, is the root.
  for (GameObject* g = GetGameObject().Parent(); g; g = g->Parent()) {
    if (Canvas* c = g->GetComponent<Canvas>()) root = c;
  }
  return root;
}

void Canvas::SetScreenSize(Vector2 size) {
  size = ClampScreen(size);
  if (size == m_ScreenSize) return;
  m_ScreenSize = size;
  SetDirty();
}

void Canvas::SetScaleFactor(float f) {
  f = f > 0.0f ? f : 1.0f;
  if (f == m_ScaleFactor) return;
  m_ScaleFactor = f;
  SetDirty();
}

void Canvas::SetTextMeasurer(const ITextMeasurer* measurer) {
  if (measurer == m_TextMeasurer) return;
  m_TextMeasurer = measurer;
  SetDirty();
}

void Canvas::SetDirty() {
  if (IsRootCanvas()) {
    m_Dirty = true;
  } else if (Canvas* root = RootCanvas(); root != this) {
    root->m_Dirty = true;
  }
}

void Canvas::SetStructureDirty() {
  if (IsRootCanvas()) {
    m_Dirty = true;
    m_StructureDirty = true;
  } else if (Canvas* root = RootCanvas(); root != this) {
    root->m_Dirty = true;
    root->m_StructureDirty = true;
  }
}

void Canvas::Refresh() {
  if (!IsRootCanvas()) return;
  // Only gets past the dirty test in Sync; the tree is walked again only if its structure is also
  // dirty.
  m_Dirty = true;
  Sync();
}

void Canvas::Sync() {
  if (!IsDirty() || !IsRootCanvas()) return;
  // A structure change alone can lead here. With this flag set, IsCacheCurrent refuses the old
  // rectangles while the scale and layout are being worked out.
  m_Dirty = true;
  if (m_StructureDirty) WalkTree();
  // The scale is settled before layout and rectangles are computed. With no enabled scaler, the
  // last factor stays.
  if (const CanvasScaler* scaler = m_Scaler.Get(); scaler && scaler->Enabled()) {
    SetScaleFactor(scaler->ComputeScaleFactor(m_ScreenSize));
  }
  bool moreToLay = false;
  if (m_HasLayout) {
    // What the last sync cached is stale from here on (a new stamp), so the layout's queries
    // resolve from the parents; the flag now tells whether the layout changed anything.
    ++m_SyncStamp;
    m_Dirty = false;
    RunLayout();
    // A layout that changed something may change more when it runs again (a fitted child
    // inside a group that reads its size): it runs again at the end of the next frame, until
    // it changes nothing.
    moreToLay = m_Dirty;
    m_Dirty = true;
  }
  WriteTree();
  // Assigned last, so SetDirty calls made while writing the tree are dropped and only a change
  // made by the layout asks for another sync. A structure change raised meanwhile has its own flag
  // and survives.
  m_Dirty = moreToLay;
  ++m_SyncCount;
}

void Canvas::WalkTree() {
  m_StructureDirty = false;
  m_Nodes.clear();
  m_HasLayout = false;
  m_Scaler = GetGameObject().GetComponent<CanvasScaler>();
  WalkObject(GetGameObject(), -1);
}

void Canvas::WalkObject(GameObject& go, int parent) {
  // Depth first, parents before children; inactive subtrees are left out (they are walked
  // again when they are activated).
  if (!go.ActiveInHierarchy()) return;
  Node node;
  const Canvas* ownCanvas = nullptr;
  // One pass finds the first component of each kind; later ones of the same kind are ignored.
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (!node.rect) {
      if (auto* r = dynamic_cast<RectTransform*>(comp)) {
        node.rect = r;
        continue;
      }
    }
    if (auto* b = dynamic_cast<UIBehaviour*>(comp)) {
      if (!ownCanvas) {
        if (auto* cv = dynamic_cast<Canvas*>(b)) ownCanvas = cv;
      }
      if (!node.group) {
        if (auto* g = dynamic_cast<LayoutGroup*>(b)) node.group = g;
      }
      if (!node.fitter) {
        if (auto* f = dynamic_cast<ContentSizeFitter*>(b)) node.fitter = f;
      }
    }
  }
  RectTransform* parentRect = nullptr;
  bool parentLays = false;
  if (parent >= 0) {
    // This reference is valid only until the push_back below, which may move the nodes.
    const Node& p = m_Nodes[static_cast<std::size_t>(parent)];
    parentRect = p.rect;
    const LayoutGroup* g = p.group.Get();
    parentLays = g && g->IsActiveAndEnabled();
  }
  // A parent without a rectangle breaks the chain: the node counts as having no parent and RectFor
  // gets null.
  node.parent = parentRect ? parent : -1;
  if (RectTransform* r = node.rect) {
    r->m_Root = this;
    r->m_ParentRect = parentRect;
    r->m_OwnCanvas = ownCanvas;
    r->m_PlacedByLayout = parentLays;
  }
  // Disabled groups and fitters count too; RunLayout checks whether they are enabled on every run.
  m_HasLayout = m_HasLayout || node.group || node.fitter;
  m_Nodes.push_back(std::move(node));
  const int index = static_cast<int>(m_Nodes.size()) - 1;
  for (std::size_t i = 0; i < go.ChildCount(); ++i) WalkObject(*go.GetChild(i), index);
}

void Canvas::RunLayout() {
  // As LayoutRebuilder::ForceRebuildLayoutImmediate does for a subtree: sizes children before
  // parents, then placement parents before children, horizontal before vertical.
  for (int axis = 0; axis < 2; ++axis) {
    // Reversing depth-first order puts children first: nodes 0, 1, 2 nested in one another are
    // visited 2, 1, 0.
    for (auto it = m_Nodes.rbegin(); it != m_Nodes.rend(); ++it) {
      if (LayoutGroup* g = it->group.Get(); g && g->IsActiveAndEnabled()) {
        g->CalculateLayoutInput(axis);
      }
    }
    for (Node& node : m_Nodes) {
      // The fitter goes before the group on the same object, so the group places its children
      // after the object has been fitted.
      if (ContentSizeFitter* f = node.fitter.Get(); f && f->IsActiveAndEnabled()) {
        f->SetLayout(axis);
      }
      if (LayoutGroup* g = node.group.Get(); g && g->IsActiveAndEnabled()) g->SetLayout(axis);
    }
  }
}

void Canvas::WriteTree() {
  // Parents come before their children: each rectangle is computed once, from its parent's.
  ++m_SyncStamp;
  // Lets rectangles already stamped in this pass be read as current although the canvas is still
  // dirty; those not reached yet carry an older stamp.
  m_WritingTree = true;
  for (const Node& node : m_Nodes) {
    RectTransform* r = node.rect;
    if (!r) continue;
    const RectTransform* parent = r->m_ParentRect;
    r->m_Rect = r->RectFor(parent ? &parent->m_Rect : nullptr, r->m_OwnCanvas);
    r->m_SyncStamp = m_SyncStamp;
    // Comes after the rectangle and its stamp are stored, so the Transform is written from this
    // pass's values.
    r->SyncTransform();
  }
  m_WritingTree = false;
}

// With a 1080x1920 reference, a 1080x2400 screen gives ratios 1 and 1.25: Expand returns 1, Shrink
// 1.25.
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
      // Ratios 2 and 0.5 with a match of 0.5 have logs 1 and -1, which blend to 0 and give a scale
      // of 1; a plain average would give 1.25.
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

// Climbs from the object to its root: alpha 0.5 inside 0.8 gives 0.4, and one group that forbids
// input is enough to forbid it. A group that ignores its parents still counts itself before the
// climb stops; a disabled one is skipped before its ignore flag is read.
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
