/*
 * Turns pointer and key input into UI events and keeps the canvases in step with the screen.
 * Pointer calls hit-test and run handlers at once, while the down and up flags that game code
 * polls wait as pending until the tick. There BeginFrame publishes them; EndFrame syncs the
 * canvases and clears them, and Attach hooks both into a FrameLoop. Hit tests and the dump walk
 * the canvases in draw order, after bringing their scales up to date.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_registry.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

// Codes outside the enum's range, negative ones included, share slot 0, so the result is a valid
// index for an unknown code too.
std::size_t KeyIndex(KeyCode key) {
  const auto i = static_cast<std::size_t>(key);
  return i < static_cast<std::size_t>(KeyCode::Count) ? i : 0;
}

// Depth-first over a canvas's tree, stopping at nested canvases that sort on their own.
template <class F>
void WalkCanvasTree(GameObject& go, bool isRoot, bool includeInactive, int depth, F&& visit) {
  if (!includeInactive && !go.ActiveInHierarchy()) return;
  if (!isRoot) {
    // A nested canvas that sorts on its own has its own place in the draw order, so walking it
    // here would visit it twice. The root is exempt, or the walk of such a canvas would end at
    // once.
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->OverrideSorting()) return;
  }
  visit(go, depth);
  for (std::size_t i = 0; i < go.ChildCount(); ++i) {
    WalkCanvasTree(*go.GetChild(i), false, includeInactive, depth + 1, visit);
  }
}

// Climbs from the object itself to the top of its tree, past nested canvases too. The point must
// lie inside the rectangle of each enabled RectMask2D on the way; a mask without a RectTransform
// restricts nothing.
bool InsideMasks(const GameObject& go, Vector2 p) {
  for (const GameObject* g = &go; g; g = g->Parent()) {
    for (const RectMask2D* m : g->GetComponents<RectMask2D>()) {
      if (!m->IsActiveAndEnabled()) continue;
      const RectTransform* r = g->GetComponent<RectTransform>();
      if (r && !RectangleContainsScreenPoint(*r, p)) return false;
    }
  }
  return true;
}

}  // namespace

UISystem::UISystem(SceneManager& scenes) : m_Scenes(scenes) {
  // The hit test's lists keep their room: made ahead, a press in play allocates nothing.
  m_RaycastGraphics.reserve(kRaycastRoomAhead);
  m_RaycastHits.reserve(kRaycastRoomAhead / 8);
}

// The loop's callbacks capture this, so they must go before the object does; an attached loop must
// still exist at this point.
UISystem::~UISystem() {
  Detach();
}

// Detaching first keeps a second call from leaving two sets of callbacks. BeginFrame would then
// run twice per tick, and its second run would overwrite the fresh flags with the pending ones
// just cleared, losing each press.
void UISystem::Attach(FrameLoop& loop) {
  Detach();
  m_Loop = &loop;
  m_TickToken = loop.OnTick.Add([this] { BeginFrame(); });
  m_EndToken = loop.OnEndOfFrame.Add([this] { EndFrame(); });
}

void UISystem::Detach() {
  if (!m_Loop) return;
  m_Loop->OnTick.Remove(m_TickToken);
  m_Loop->OnEndOfFrame.Remove(m_EndToken);
  m_Loop = nullptr;
}

// Moves the input gathered since the last tick into the flags that are polled, so a press shows
// for one frame whenever it arrived. A press and release between two ticks show as down and up in
// the same frame, with held already false.
void UISystem::BeginFrame() {
  PollScreen();
  for (std::size_t i = 0; i < kKeys; ++i) {
    m_KeyDown[i] = m_KeyPendingDown[i];
    m_KeyUp[i] = m_KeyPendingUp[i];
    m_KeyPendingDown[i] = m_KeyPendingUp[i] = false;
  }
  for (auto& [id, raw] : m_Raw) {
    raw.down = raw.pendingDown;
    raw.up = raw.pendingUp;
    raw.pendingDown = raw.pendingUp = false;
  }
}

void UISystem::EndFrame() {
  if (m_SyncEveryFrame) {
    ForceUpdateCanvases();
  } else {
    UpdateCanvases();
  }
  // Only the published flags are cleared. Input that came after this frame's BeginFrame is still
  // pending and shows in the next one.
  m_KeyDown.fill(false);
  m_KeyUp.fill(false);
  for (auto& [id, raw] : m_Raw) raw.down = raw.up = false;
}

// ---- Screen ----

Rect UISystem::SafeArea() const {
  return m_SafeAreaSet ? m_DeviceSafeArea : Rect{0.0f, 0.0f, m_DeviceScreen.x, m_DeviceScreen.y};
}

void UISystem::SetScreenSize(Vector2 pixels) {
  // Only stores the size, for PollScreen to apply. Sizes stay positive, {0, 720} becoming {1,
  // 720}, and so can't be mistaken for the negative width that PollScreen takes as "nothing
  // applied yet".
  m_DeviceScreen = {pixels.x > 0.0f ? pixels.x : 1.0f, pixels.y > 0.0f ? pixels.y : 1.0f};
}

void UISystem::SetSafeArea(Rect area) {
  m_DeviceSafeArea = area;
  m_SafeAreaSet = true;
}

void UISystem::ClearSafeArea() {
  m_SafeAreaSet = false;
}

void UISystem::PollScreen() {
  const Rect safe = SafeArea();
  if (m_AppliedScreen == m_DeviceScreen && m_AppliedSafeArea == safe) return;
  // The first size is applied without an event, since nothing changed for the listeners.
  const bool first = m_AppliedScreen.x < 0.0f;
  // Stored before canvases and listeners run: a size set by a listener then differs from the
  // applied one and is picked up at the next poll.
  m_AppliedScreen = m_DeviceScreen;
  m_AppliedSafeArea = safe;
  CanvasRegistry& registry = CanvasesOf(m_Scenes);
  registry.screenApplied = true;
  registry.screenSize = m_DeviceScreen;
  RefreshCanvases();
  if (!first) OnScreenChanged.Invoke(m_DeviceScreen, safe);
}

// ---- Canvases ----

namespace {

// Rectangles are current whenever they are asked for; only the scale of a canvas whose scaler
// changed waits for the sync. A hit test in the middle of a frame takes the scales, and leaves
// the layout to the end of the frame.
void ApplyScales(SceneManager& scenes) {
  CanvasRegistry& registry = CanvasesOf(scenes);
  for (std::size_t i = 0; i < registry.canvases.size(); ++i) {
    Canvas* c = registry.canvases[i];
    if (!c->IsDirty() || !c->IsRootCanvas()) continue;
    const CanvasScaler* scaler = c->GetGameObject().GetComponent<CanvasScaler>();
    if (scaler && scaler->Enabled()) c->SetScaleFactor(scaler->ComputeScaleFactor(c->ScreenSize()));
  }
}

}  // namespace

// The pointer is kept, not the measurer itself, so the measurer must outlive its use here;
// RefreshCanvases hands it to the root canvases again.
void UISystem::SetTextMeasurer(const ITextMeasurer* measurer) {
  m_TextMeasurer = measurer;
  CanvasRegistry& registry = CanvasesOf(m_Scenes);
  registry.measurerApplied = true;
  registry.measurer = measurer;
  for (Canvas* c : registry.canvases) c->SetTextMeasurer(measurer);
}

std::vector<Canvas*> UISystem::CanvasesInDrawOrder() const {
  return CanvasesOf(m_Scenes).DrawOrder(m_Scenes);
}

void UISystem::CanvasesInDrawOrder(std::vector<Canvas*>& out) const {
  const std::vector<Canvas*>& order = CanvasesOf(m_Scenes).DrawOrder(m_Scenes);
  out.assign(order.begin(), order.end());
}

void UISystem::UpdateCanvases() const {
  CanvasRegistry& registry = CanvasesOf(m_Scenes);
  // By index: a sync does not enable canvases, but a layout callback could.
  for (std::size_t i = 0; i < registry.canvases.size(); ++i) {
    Canvas* c = registry.canvases[i];
    if (c->IsDirty() && c->IsRootCanvas()) c->Sync();
  }
}

// Refreshes root canvases whether dirty or not, unlike UpdateCanvases. Screen size and measurer go
// in first so that the refresh works with current ones; RebuildLayouts leaves both as they are.
void UISystem::RefreshCanvases() const {
  CanvasRegistry& registry = CanvasesOf(m_Scenes);
  for (std::size_t i = 0; i < registry.canvases.size(); ++i) {
    Canvas* c = registry.canvases[i];
    if (!c->IsRootCanvas()) continue;
    c->SetScreenSize(m_DeviceScreen);
    c->SetTextMeasurer(m_TextMeasurer);
    c->Refresh();
  }
}

void UISystem::RebuildLayouts() const {
  CanvasRegistry& registry = CanvasesOf(m_Scenes);
  for (std::size_t i = 0; i < registry.canvases.size(); ++i) {
    Canvas* c = registry.canvases[i];
    if (c->IsRootCanvas()) c->Refresh();
  }
}

void UISystem::ForceUpdateCanvases() const {
  RefreshCanvases();
}

// ---- Hit test ----

void UISystem::Collect(std::vector<Graphic*>& out) const {
  out.clear();
  // Canvases in draw order and parents before children give a list that runs from back to front,
  // which Hits relies on.
  for (Canvas* c : CanvasesOf(m_Scenes).DrawOrder(m_Scenes)) {
    WalkCanvasTree(c->GetGameObject(), true, false, 0, [&](GameObject& go, int) {
      // Destroyed graphics are left to the caller's enabled check (GetComponents would
      // make a list per object).
      for (const auto& component : go.Components()) {
        if (auto* g = dynamic_cast<Graphic*>(component.get())) out.push_back(g);
      }
    });
  }
}

std::vector<GameObject*> UISystem::RaycastAll(Vector2 p) const {
  return Hits(p);
}

// Walks the graphics from the end, so the front-most object comes first. The result is a shared
// buffer that the next hit test overwrites: read it at once, as Raycast does, or copy it, as
// RaycastAll does.
const std::vector<GameObject*>& UISystem::Hits(Vector2 p) const {
  ApplyScales(m_Scenes);
  std::vector<Graphic*>& graphics = m_RaycastGraphics;
  Collect(graphics);
  std::vector<GameObject*>& hits = m_RaycastHits;
  hits.clear();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
    GameObject& go = g->GetGameObject();
    const RectTransform* r = go.GetComponent<RectTransform>();
    if (!r || !RectangleContainsScreenPoint(*r, p)) continue;
    if (!InsideMasks(go, p)) continue;
    if (!ResolveGroups(go).blocksRaycasts) continue;
    // An object with two graphics under the point is listed once, at its front-most place.
    if (std::find(hits.begin(), hits.end(), &go) == hits.end()) hits.push_back(&go);
  }
  return hits;
}

GameObject* UISystem::Raycast(Vector2 p) const {
  const std::vector<GameObject*>& hits = Hits(p);
  return hits.empty() ? nullptr : hits.front();
}

// ---- Pointer ----

bool UISystem::AnyFieldInEdit() const {
  // The count spares the callers a search of the scenes when no field is being edited.
  return CanvasesOf(m_Scenes).fieldsInEdit > 0;
}

void UISystem::EndEditingExcept(GameObject* keep) const {
  if (!AnyFieldInEdit()) return;
  for (InputField* f : m_Scenes.FindObjectsOfType<InputField>()) {
    if (f->IsFocused() && &f->GetGameObject() != keep) f->DeactivateInputField();
  }
}

void UISystem::PointerDown(Vector2 position, int pointerId) {
  RawPointer& raw = m_Raw[pointerId];
  raw.held = true;
  raw.pendingDown = true;
  raw.position = position;

  PointerState& s = m_Pointers[pointerId];
  s = PointerState{};
  s.pressed = true;
  s.data.pointerId = pointerId;
  s.data.position = position;
  s.data.pressPosition = position;
  if (!m_RaycasterEnabled) {
    // The raw state above still records the press for polling, but its moves and release reach no
    // handler, even if the raycaster is enabled before the release.
    s.blocked = true;
    return;
  }
  GameObject* hit = Raycast(position);
  s.data.hitObject = hit;
  s.data.eligibleForClick = true;
  GameObject* press = GetEventHandler<IPointerDownHandler>(hit);
  // Other fields stop editing before the press handler runs, so an edit that the handler starts is
  // not ended here.
  EndEditingExcept(press ? press : hit);
  if (press) {
    s.data.pointerPress = press;
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
  } else {
    // Without a press handler the click handler stands in as the pressed object: it is offered the
    // release, and a drag by another object cancels it.
    press = GetEventHandler<IPointerClickHandler>(hit);
  }
  s.press = press;
  s.click = GetEventHandler<IPointerClickHandler>(hit);
  GameObject* drag = GetEventHandler<IDragHandler>(hit);
  s.drag = drag;
  if (drag) {
    s.data.pointerDrag = drag;
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(s.data); });
  }
}

void UISystem::PointerMove(Vector2 position, int pointerId) {
  RawPointer& raw = m_Raw[pointerId];
  // Kept up to date without a press too, for PointerPosition and IsPointerOverUI.
  raw.position = position;
  auto it = m_Pointers.find(pointerId);
  if (it == m_Pointers.end() || !it->second.pressed) return;
  PointerState& s = it->second;
  s.data.delta = position - s.data.position;
  s.data.position = position;
  if (s.blocked || !m_RaycasterEnabled) return;
  GameObject* drag = s.drag.Get();
  if (!drag) return;
  s.data.pointerDrag = drag;
  if (!s.data.dragging) {
    // Measured from the press, so slow small moves add up. With a threshold of 10, a press at
    // (100, 100) moved to (106, 108) has gone exactly 10 and starts the drag. That same move then
    // sends OnDrag as well.
    const float moved = (position - s.data.pressPosition).Magnitude();
    if (s.data.useDragThreshold && moved < m_DragThreshold) return;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
    s.data.dragging = true;
    // A drag taken by another object than the pressed one cancels the press and its click.
    GameObject* press = s.press.Get();
    if (press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
      s.data.eligibleForClick = false;
      // The pressed object has had its release, so PointerUp must not send another.
      s.press.Reset();
      s.data.pointerPress = nullptr;
    }
  }
  // Read from the handle again, because the handlers above may have destroyed the object.
  if (GameObject* d = s.drag.Get()) {
    Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(s.data); });
  }
}

void UISystem::PointerUp(Vector2 position, int pointerId) {
  RawPointer& raw = m_Raw[pointerId];
  raw.held = false;
  raw.pendingUp = true;
  raw.position = position;
  auto it = m_Pointers.find(pointerId);
  if (it == m_Pointers.end() || !it->second.pressed) return;
  // The pointer's entry stays, released, so that its next press allocates nothing.
  PointerState s = std::move(it->second);
  // Reset before any handler runs: the release works on the local copy, so a press that a handler
  // starts on this pointer is not wiped out.
  it->second = PointerState{};
  if (s.blocked) return;
  s.data.delta = position - s.data.position;
  s.data.position = position;
  GameObject* press = s.press.Get();
  if (press) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
  }
  // A click needs the release to resolve to the same click object as the press: pressed on one
  // button and released over another, neither is clicked. An object that handles both its press
  // and its drag stays eligible, so it can get a click and then OnEndDrag.
  if (m_RaycasterEnabled && s.data.eligibleForClick) {
    GameObject* clickNow = GetEventHandler<IPointerClickHandler>(Raycast(position));
    GameObject* click = s.click.Get();
    if (click && click == clickNow) {
      s.data.clickCount = 1;
      Execute<IPointerClickHandler>(click,
                                    [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
    }
  }
  if (s.data.dragging) {
    if (GameObject* d = s.drag.Get()) {
      Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
    }
  }
}

// No tick passes in between, so once attached the next one publishes down and up together.
void UISystem::Click(Vector2 position, int pointerId) {
  PointerDown(position, pointerId);
  PointerUp(position, pointerId);
}

void UISystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
  PointerDown(from, pointerId);
  steps = steps < 1 ? 1 : steps;
  // The last step has t = 1 and lands on the target: from (0, 0) to (100, 0) in 4 steps, the moves
  // go to 25, 50, 75 and 100.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    PointerMove(from + (to - from) * t, pointerId);
  }
  PointerUp(to, pointerId);
}

// Held changes as soon as input arrives, while down and up wait for BeginFrame. An unknown id
// gives false and, through find, adds no entry.
bool UISystem::GetPointer(int id) const {
  auto it = m_Raw.find(id);
  return it != m_Raw.end() && it->second.held;
}
bool UISystem::GetPointerDown(int id) const {
  auto it = m_Raw.find(id);
  return it != m_Raw.end() && it->second.down;
}
bool UISystem::GetPointerUp(int id) const {
  auto it = m_Raw.find(id);
  return it != m_Raw.end() && it->second.up;
}
Vector2 UISystem::PointerPosition(int id) const {
  auto it = m_Raw.find(id);
  return it != m_Raw.end() ? it->second.position : Vector2{};
}
int UISystem::PointerCount() const {
  int n = 0;
  // Released pointers keep their entries, so the map's size would count too many.
  for (const auto& [id, raw] : m_Raw) n += raw.held ? 1 : 0;
  return n;
}
bool UISystem::IsPointerOverUI(int id) const {
  return Raycast(PointerPosition(id)) != nullptr;
}

// ---- Keys ----

void UISystem::KeyDown(KeyCode key) {
  const std::size_t i = KeyIndex(key);
  m_KeyHeld[i] = true;
  m_KeyPendingDown[i] = true;
  // Editing keys act on the focused fields at once rather than at the tick; the flags above are
  // set either way.
  if (!m_RaycasterEnabled || !AnyFieldInEdit()) return;
  if (key == KeyCode::Return) {
    for (InputField* f : m_Scenes.FindObjectsOfType<InputField>()) {
      if (f->IsFocused()) f->DeactivateInputField();
    }
  } else if (key == KeyCode::Backspace) {
    for (InputField* f : m_Scenes.FindObjectsOfType<InputField>()) {
      if (f->IsFocused()) f->Backspace();
    }
  }
}

void UISystem::KeyUp(KeyCode key) {
  const std::size_t i = KeyIndex(key);
  m_KeyHeld[i] = false;
  m_KeyPendingUp[i] = true;
}

bool UISystem::GetKeyDown(KeyCode key) const {
  // Only Escape's down flag is hidden while the raycaster is off; GetKey and GetKeyUp still report
  // it.
  if (key == KeyCode::Escape && !m_RaycasterEnabled) return false;
  return m_KeyDown[KeyIndex(key)];
}

bool UISystem::GetKey(KeyCode key) const {
  return m_KeyHeld[KeyIndex(key)];
}

bool UISystem::GetKeyUp(KeyCode key) const {
  return m_KeyUp[KeyIndex(key)];
}

void UISystem::TypeText(const std::string& text) {
  // Text typed while no field is in edit is dropped, not kept for later.
  if (!m_RaycasterEnabled || !AnyFieldInEdit()) return;
  for (InputField* f : m_Scenes.FindObjectsOfType<InputField>()) {
    if (f->IsFocused()) f->AppendText(text);
  }
}

// ---- Dump ----

std::string UISystem::Dump(bool includeInactive) const {
  ApplyScales(m_Scenes);
  std::string out;
  for (Canvas* c : CanvasesInDrawOrder()) {
    out += fmt::format("== Canvas \"{}\" order={}{}\n", c->Name(), c->SortingOrder(),
                       c->IsRootCanvas() ? "" : " override");
    WalkCanvasTree(c->GetGameObject(), true, includeInactive, 0, [&](GameObject& go, int depth) {
      out.append(static_cast<std::size_t>(depth) * 2, ' ');
      out += go.Name();
      if (!go.ActiveInHierarchy()) out += " (inactive)";
      // Components that are not UIBehaviours are left out. An enabled button on "Play", one level
      // down and described as interactable, gives "  Play [Button interactable]".
      for (const auto& comp : go.Components()) {
        const auto* b = dynamic_cast<const UIBehaviour*>(comp.get());
        if (!b) continue;
        const std::string desc = b->Describe();
        out += fmt::format(" [{}{}{}{}]", b->TypeName(), desc.empty() ? "" : " ", desc,
                           b->Enabled() ? "" : " disabled");
      }
      out += '\n';
    });
  }
  return out;
}

}  // namespace engine::ui
