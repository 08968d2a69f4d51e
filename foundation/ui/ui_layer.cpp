/*
 * Keeps one layer's screens in three tables keyed by screen type: the entries, the slots holding
 * live instances, and the registration order. Opening looks up the entry, creates the instance if
 * its slot is empty, and hands the screen a completion callback; closing works the same way and
 * may empty the slot again. Each transition raises one block request and one matching unblock
 * request, whether it ends at once, later, or is refused. In a popup layer the order of the child
 * objects decides which popup is on top, and the background blocker is moved along with it.
 */
#include "foundation/ui/ui_layer.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/ui/safe_area.h"
#include "foundation/ui/ui_frame.h"

namespace foundation {

namespace {

constexpr const char* kTag = "UIFrame";

std::size_t SiblingIndex(const engine::Component& c) {
  return c.GetTransform().GetSiblingIndex();
}

}  // namespace

// Until InitializeLayer has set the frame, messages go through a fallback without a game log. It
// is static so that the returned reference stays valid.
const UiLog& UILayer::Log() const {
  static const UiLog fallback;
  return m_UiFrame ? m_UiFrame->Log() : fallback;
}

// Must run before screens are opened, since it sets the frame and fills the tables. The frame is
// kept as a plain pointer and has to outlive its use here.
void UILayer::InitializeLayer(UIFrame& frame, const LayerInfo& layerInfo) {
  m_UiFrame = &frame;
  m_LayerInfo = layerInfo;
  // A fitter already present on the object is kept as it is. A new one is refreshed at once,
  // before any screen is created inside the layer.
  if (m_LayerInfo.UseSafeArea && !GetComponent<SafeArea>()) {
    SafeArea& fitter = GetGameObject().AddComponent<SafeArea>();
    fitter.SetUISystem(frame.UISystem());
    fitter.Refresh();
  }
  for (const auto& info : m_LayerInfo.Screens) AddScreenInfo(info);
  if (IsPopupLayer()) {
    engine::GameObject& blockerObject = GetGameObject().CreateChild("BackgroundBlocker");
    blockerObject.SetLayer(GetGameObject().Layer());
    auto& rect = engine::ui::EnsureRectTransform(blockerObject);
    rect.Stretch();
    rect.SetSizeDelta({0.0f, 500.0f});
    auto& image = blockerObject.AddComponent<engine::ui::Image>();
    image.SetColor(m_LayerInfo.BackgroundBlockerColor);
    image.SetRaycastTarget(true);
    auto& blocker = blockerObject.AddComponent<PopupBackgroundBlocker>();
    // The handler holds a handle rather than `this`, so a click arriving after the layer is gone
    // finds nothing and does nothing.
    engine::Handle<UILayer> self(this);
    m_BlockerToken = blocker.OnBackgroundBlockerClick.Add([self] {
      if (UILayer* layer = self.Get()) layer->OnBackgroundBlockerClick();
    });
    // The blocker stays hidden until OpenScreen shows the first popup.
    blockerObject.SetActive(false);
    m_BackgroundBlocker = engine::Handle<PopupBackgroundBlocker>(blocker);
  }
}

// Registers an entry under the type named by its template; incomplete entries and types already
// known are logged and skipped. An entry that is not load-on-demand gets its instance right away.
// If that creation fails the entry stays registered, so a later OpenScreen tries again.
void UILayer::AddScreenInfo(const std::shared_ptr<ScreenInfo>& screenInfo) {
  if (!screenInfo || !screenInfo->Template) {
    Log().Error(kTag, "Layer " + m_LayerInfo.Name + " has a null reference.");
    return;
  }
  if (!screenInfo->Template->screenType) {
    Log().Error(kTag, "UIScreenBase component not found on " + screenInfo->Template->name +
                          " in layer " + m_LayerInfo.Name + ".");
    return;
  }
  const std::type_index type = *screenInfo->Template->screenType;
  if (m_ScreenInfosByType.count(type) || m_ScreensByType.count(type)) {
    Log().Error(kTag, "Screen " + ScreenTypeName(type) + " already added to the layer!");
    return;
  }
  m_ScreensByType[type] = Slot{};
  m_ScreenInfosByType[type] = screenInfo;
  m_Order.push_back(type);
  if (!screenInfo->LoadOnDemand) CreateScreen(type, *screenInfo);
}

// Creates an instance, checks it, stores it in its slot and connects its events. Returns null on
// failure and leaves the slot untouched, so the caller can go on without a screen.
UIScreenBase* UILayer::CreateScreen(std::type_index type, const ScreenInfo& info) {
  engine::GameObject* object =
      m_UiFrame ? m_UiFrame->InstantiateTemplate(info.Template->tree, GetTransform())
               : GetGameObject().Manager().Instantiate(info.Template->tree, &GetTransform());
  if (!object) {
    Log().Error(kTag, "Screen " + ScreenTypeName(type) + " could not be created in layer " +
                          m_LayerInfo.Name + ".");
    return nullptr;
  }
  UIScreenBase* screen = object->GetComponent<UIScreenBase>();
  // The instance has to report the type it is registered under, because every later lookup, close
  // request and entry check goes by that type. A mismatch is destroyed here rather than left as a
  // stray child.
  if (!screen || screen->ScreenType() != type) {
    Log().Error(kTag, "UIScreenBase component not found on " + info.Template->name + " in layer " +
                          m_LayerInfo.Name + ".");
    GetGameObject().Manager().Destroy(object);
    return nullptr;
  }
  // A template may be saved active; a new screen starts hidden until it is opened.
  if (object->ActiveSelf()) object->SetActive(false);
  if (!object->GetComponent<engine::ui::RectTransform>()) {
    engine::ui::EnsureRectTransform(*object).Stretch();
  }
  object->SetLayer(GetGameObject().Layer());
  screen->SetLog(Log());
  // The slot is filled before InitScreen runs, so code called from there already finds the screen
  // through GetScreen.
  Slot& slot = m_ScreensByType[type];
  slot.screen = engine::Handle<UIScreenBase>(screen);
  engine::Handle<UILayer> self(this);
  slot.closeToken = screen->CloseRequest.Add([self](std::type_index t) {
    if (UILayer* layer = self.Get()) layer->CloseScreen(t);
  });
  engine::Handle<UIFrame> frame(m_UiFrame);
  slot.eventToken = screen->OnScreenEvent.Add([frame](OnScreenEvent e, UIScreenBase& s) {
    if (UIFrame* f = frame.Get()) f->OnScreenEventInternal(e, s);
  });
  // The creation is reported straight to the frame and not through the screen's own event, and it
  // comes before InitScreen, so the frame hears of the screen before anything its initialisation
  // raises.
  if (m_UiFrame) m_UiFrame->OnScreenEventInternal(OnScreenEvent::Created, *screen);
  screen->InitScreen();
  return screen;
}

// Returns null when the type is not registered or no instance can be made. A non-null result does
// not prove that the screen opened: it is also returned when the screen was already open or
// refused its properties.
UIScreenBase* UILayer::OpenScreen(std::type_index type, UIScreenBase::PropertiesPtr properties) {
  auto info = m_ScreenInfosByType.find(type);
  if (info == m_ScreenInfosByType.end()) {
    Log().Error(kTag, "Screen info not found: " + ScreenTypeName(type));
    return nullptr;
  }
  UIScreenBase* screen = GetScreen(type);
  if (!screen) screen = CreateScreen(type, *info->second);
  if (!screen) return nullptr;
  if (screen->GetState() == ScreenState::Closing) {
    // Asked for again while it closes (a button pressed during the closing animation): the
    // closing ends now with all it does (a destroy-on-close screen is then made anew), and the
    // screen opens as from closed.
    screen->FinishTransition();
    // Ending the transition can run the close callback, which may empty the slot and destroy the
    // instance, so the old pointer is dropped and the slot is read again.
    screen = GetScreen(type);
    if (!screen) screen = CreateScreen(type, *info->second);
    if (!screen) return nullptr;
  }
  // An opening or opened screen is left alone: the new properties are not passed on, and no block
  // has been requested yet that would need releasing.
  if (screen->GetState() != ScreenState::Closed) {
    Log().Error(kTag, "Screen is not in 'Closed' state, can not open: " + ScreenTypeName(type));
    return screen;
  }
  RequestUIInteractionBlock.Invoke();
  // Shared with the callback, which may run inside Open or long after this function has returned.
  // It tells an opening that already finished, and released its block, from one that was refused.
  auto completed = std::make_shared<bool>(false);
  engine::Handle<UILayer> self(this);
  screen->Open(std::move(properties), [self, completed] {
    *completed = true;
    if (UILayer* layer = self.Get()) layer->RequestUIInteractionUnblock.Invoke();
  });
  if (!*completed && screen->GetState() == ScreenState::Closed) {
    // Refused by the screen (properties of the wrong type): its transition will never report,
    // so the block taken for it is released now and nothing is shown.
    RequestUIInteractionUnblock.Invoke();
    return screen;
  }
  if (IsPopupLayer()) {
    // Moving the blocker last and then the screen last puts the blocker directly under the new
    // popup. With children A, blocker, B and A being opened, the order becomes A, B, blocker and
    // then B, blocker, A.
    if (PopupBackgroundBlocker* blocker = m_BackgroundBlocker.Get()) {
      blocker->GetGameObject().SetActive(true);
      blocker->GetTransform().SetAsLastSibling();
    }
    screen->GetTransform().SetAsLastSibling();
  }
  return screen;
}

// Starts the closing; the rest happens in the callback once the transition ends. A screen that is
// missing, closed or already closing is logged and left alone.
void UILayer::CloseScreen(std::type_index type) {
  UIScreenBase* screen = GetScreen(type);
  if (!screen) {
    Log().Error(kTag, "Screen is not instantiated, can not close: " + ScreenTypeName(type));
    return;
  }
  // Still coming in (opened and closed again in one go, or a loading overlay whose wait ended
  // before its opening animation did): the opening ends now and the closing follows, instead
  // of the request being dropped and the screen staying up for good.
  if (screen->GetState() == ScreenState::Opening) screen->FinishTransition();
  if (screen->GetState() != ScreenState::Opened) {
    Log().Error(kTag, "Screen is not in 'Opened' state, can not close: " + ScreenTypeName(type));
    return;
  }
  RequestUIInteractionBlock.Invoke();
  auto completed = std::make_shared<bool>(false);
  engine::Handle<UILayer> self(this);
  engine::Handle<UIScreenBase> target(screen);
  screen->Close([self, target, type, completed] {
    *completed = true;
    UILayer* layer = self.Get();
    if (!layer) return;
    UIScreenBase* closed = target.Get();
    // The closed popup goes to the back of the child order, so it no longer counts among the top
    // siblings when the blocker is placed.
    if (layer->IsPopupLayer() && closed) closed->GetTransform().SetAsFirstSibling();
    layer->RequestUIInteractionUnblock.Invoke();
    auto info = layer->m_ScreenInfosByType.find(type);
    if (info != layer->m_ScreenInfosByType.end() && info->second->DestroyOnClose && closed) {
      auto slot = layer->m_ScreensByType.find(type);
      // The slot is emptied only if it still refers to this very instance. That happens before the
      // destruction, so lookups stop returning the screen at once and the next OpenScreen creates
      // a new one.
      if (slot != layer->m_ScreensByType.end() && slot->second.screen == target) {
        slot->second = Slot{};
      }
      layer->GetGameObject().Manager().Destroy(&closed->GetGameObject());
    }
    // Runs last, when the closed popup is no longer among the visible ones, so the blocker moves
    // under the next popup or disappears.
    if (layer->IsPopupLayer()) layer->RefreshBlocker();
  });
  // The screen is still open and the callback has not run, so the closing was refused and the
  // block requested above is released here.
  if (!*completed && screen->GetState() == ScreenState::Opened) {
    RequestUIInteractionUnblock.Invoke();
  }
}

// The quiet variant of CloseScreen: states that would only log an error there are filtered out
// first.
void UILayer::TryCloseScreen(std::type_index type) {
  UIScreenBase* screen = GetScreen(type);
  if (screen && (screen->GetState() == ScreenState::Opened || screen->GetState() == ScreenState::Opening)) {
    CloseScreen(type);
  }
}

// Null covers an unknown type, an entry not instantiated yet, and an instance whose handle still
// resolves but is no longer usable.
UIScreenBase* UILayer::GetScreen(std::type_index type) const {
  auto it = m_ScreensByType.find(type);
  if (it == m_ScreensByType.end()) return nullptr;
  UIScreenBase* screen = it->second.screen.Get();
  return screen && it->second.screen.IsUsable() ? screen : nullptr;
}

// Refuses while the screen is in any state but Closed, so a running transition keeps its entry. A
// type that was never registered also gives true, as there is nothing to remove.
bool UILayer::RemoveScreenInfo(std::type_index type) {
  UIScreenBase* screen = GetScreen(type);
  if (screen && screen->GetState() != ScreenState::Closed) {
    Log().Error(kTag, "Screen should be in closed state.");
    return false;
  }
  if (screen) GetGameObject().Manager().Destroy(&screen->GetGameObject());
  m_ScreensByType.erase(type);
  m_ScreenInfosByType.erase(type);
  std::erase(m_Order, type);
  return true;
}

std::vector<std::type_index> UILayer::GetAllScreenTypes() const {
  return m_Order;
}

std::vector<UIScreenBase*> UILayer::GetVisibleScreens() const {
  std::vector<UIScreenBase*> out;
  GetVisibleScreens(out);
  return out;
}

void UILayer::GetVisibleScreens(std::vector<UIScreenBase*>& out) const {
  out.clear();
  for (const auto& type : m_Order) {
    UIScreenBase* s = GetScreen(type);
    if (s && s->GetState() != ScreenState::Closed) out.push_back(s);
  }
}

bool UILayer::IsAnyScreenVisible() const {
  return !GetVisibleScreens().empty();
}

std::vector<UIScreenBase*> UILayer::GetAllScreens() const {
  std::vector<UIScreenBase*> out;
  for (const auto& type : m_Order) {
    if (UIScreenBase* s = GetScreen(type)) out.push_back(s);
  }
  return out;
}

const ScreenInfo* UILayer::GetScreenInfo(std::type_index type) const {
  auto it = m_ScreenInfosByType.find(type);
  return it == m_ScreenInfosByType.end() ? nullptr : it->second.get();
}

// A higher sibling index is drawn later and so lies on top: visible screens at indexes 1 and 3
// come back as 3, then 1. Screens still opening or closing are included.
std::vector<UIScreenBase*> UILayer::VisibleByDrawOrder() const {
  std::vector<UIScreenBase*> visible = GetVisibleScreens();
  std::sort(visible.begin(), visible.end(),
            [](UIScreenBase* a, UIScreenBase* b) { return SiblingIndex(*a) > SiblingIndex(*b); });
  return visible;
}

void UILayer::RefreshBlocker() {
  PopupBackgroundBlocker* blocker = m_BackgroundBlocker.Get();
  if (!blocker) return;
  const std::vector<UIScreenBase*> visible = VisibleByDrawOrder();
  if (visible.empty()) {
    blocker->GetGameObject().SetActive(false);
    return;
  }
  // Directly under the popup that is now on top (also when a lower popup was closed).
  const std::size_t top = SiblingIndex(*visible.front());
  const std::size_t own = SiblingIndex(*blocker);
  // Taking the blocker out from below shifts the popup down by one, hence the two cases. With the
  // blocker at 1 and the popup at 3, the blocker goes to 2 and the popup stays at 3; with the
  // blocker at 4 and the popup at 2, the blocker takes 2 and pushes the popup to 3.
  blocker->GetTransform().SetSiblingIndex(own < top ? top - 1 : top);
}

// Only the topmost visible screen is considered. If its entry forbids closing by the key, the
// result is still true, so the caller learns that this layer has dealt with it.
bool UILayer::HandleBackKey() {
  const std::vector<UIScreenBase*> visible = VisibleByDrawOrder();
  if (visible.empty()) return false;
  UIScreenBase* top = visible.front();
  const std::type_index type = top->ScreenType();
  // Searches the list given at initialisation, not the type table, so a screen registered later
  // through AddScreenInfo is not closed by the key.
  for (const auto& info : m_LayerInfo.Screens) {
    if (info && info->Template && info->Template->screenType == type) {
      if (info->CloseWithEscape) CloseScreen(type);
      break;
    }
  }
  return true;
}

void UILayer::OnBackgroundBlockerClick() {
  const std::vector<UIScreenBase*> visible = VisibleByDrawOrder();
  if (visible.empty()) return;
  const std::type_index type = visible.front()->ScreenType();
  // Looks in the type table, so entries added after initialisation count here too.
  const ScreenInfo* info = GetScreenInfo(type);
  if (info && info->CloseWithBgClick) CloseScreen(type);
}

// The blocker handle is empty in layers that are not popup layers, and then there is nothing to
// disconnect.
void UILayer::OnDestroy() {
  if (PopupBackgroundBlocker* blocker = m_BackgroundBlocker.Get()) {
    blocker->OnBackgroundBlockerClick.Remove(m_BlockerToken);
  }
}

}  // namespace foundation
