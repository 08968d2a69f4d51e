/*
 * Builds a canvas root with its layers and routes screen calls, input blocking and the back key
 * through them. BuildUIFrame makes the root from the settings, and Initialize turns the stored
 * layer descriptions into layer objects and indexes them by name, id and screen type; screen calls
 * work only once that index is filled. Requests to open or close look the layer up by type and
 * hand over to it, while the layers' block requests come back as one shared counter that switches
 * the raycaster. Layers are held by handles, so lookups yield null for one that has been
 * destroyed.
 */
#include "foundation/ui/ui_frame.h"

#include <algorithm>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/safe_area.h"

namespace foundation {

namespace {

constexpr const char* kTag = "UIFrame";

engine::ui::RenderMode ToEngine(UISettings::RenderMode mode) {
  switch (mode) {
    case UISettings::RenderMode::ScreenSpaceOverlay:
      return engine::ui::RenderMode::ScreenSpaceOverlay;
    case UISettings::RenderMode::ScreenSpaceCamera:
      return engine::ui::RenderMode::ScreenSpaceCamera;
    case UISettings::RenderMode::WorldSpace:
      return engine::ui::RenderMode::WorldSpace;
  }
  // Reached only by a value outside the enum, such as one cast from bad settings data; every named
  // mode has returned by then.
  throw std::out_of_range("UISettings::RenderMode");
}

engine::ui::CanvasScaler::ScreenMatchMode ToEngine(UISettings::ScreenMatchMode mode) {
  using M = engine::ui::CanvasScaler::ScreenMatchMode;
  switch (mode) {
    case UISettings::ScreenMatchMode::MatchWidthOrHeight:
      return M::MatchWidthOrHeight;
    case UISettings::ScreenMatchMode::Expand:
      return M::Expand;
    case UISettings::ScreenMatchMode::Shrink:
      return M::Shrink;
  }
  throw std::out_of_range("UISettings::ScreenMatchMode");
}

// Sorting layers by name; "Default" is 0 and the UI's own layer comes after it.
int SortingLayerIdOf(const std::string& name) {
  // An empty name counts as the default layer, so settings that leave it out still sort at 0.
  if (name.empty() || name == "Default") return 0;
  if (name == "UI") return 1;
  // Other names get an id from their hash. The mask keeps the low 31 bits, so the id is never
  // negative: low bits of 0xFFFFFFFF become 0x7FFFFFFF.
  return static_cast<int>(std::hash<std::string>{}(name)&0x7fffffff);
}

}  // namespace

// Leaves the frame constructed but without layers. The caller runs Initialize later, which leaves
// room to set an instantiator or add feature screens first.
UIFrame& UIFrame::BuildUIFrame(engine::SceneManager& scenes, const UISettings& settings) {
  engine::GameObject& root = scenes.CreateGameObject("[UIFrame]");
  root.SetLayer(UIObjectLayer);
  engine::ui::EnsureRectTransform(root);
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  canvas.SetRenderMode(ToEngine(settings.renderMode));
  canvas.SetSortingOrder(settings.orderInLayer);
  canvas.SetSortingLayerName(settings.sortingLayerName);
  canvas.SetSortingLayerId(SortingLayerIdOf(settings.sortingLayerName));
  auto& scaler = root.AddComponent<engine::ui::CanvasScaler>();
  scaler.SetUiScaleMode(engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler.SetReferenceResolution(settings.referenceResolution);
  scaler.SetScreenMatchMode(ToEngine(settings.screenMatchMode));
  scaler.SetReferencePixelsPerUnit(settings.referencePixelsPerUnit);
  scaler.SetMatchWidthOrHeight(settings.matchWidthOrHeight);
  auto& group = root.AddComponent<engine::ui::CanvasGroup>();
  UIFrame& frame = root.AddComponent<UIFrame>();
  // The canvas and group have to exist by now, as Construct takes handles to both.
  frame.Construct(settings, canvas, group);
  return frame;
}

void UIFrame::Construct(const UISettings& settings, engine::ui::Canvas& canvas,
                        engine::ui::CanvasGroup& canvasGroup) {
  m_UiSettings = settings;
  m_MainCanvas = engine::Handle<engine::ui::Canvas>(canvas);
  m_CanvasGroup = engine::Handle<engine::ui::CanvasGroup>(canvasGroup);
  // Own copies of the layer descriptions, sharing the screen entries, so features can append
  // entries without touching the asset.
  m_Layers = settings.layers;
}

void UIFrame::Initialize() {
  if (m_IsInitialized) {
    m_Log.Warning(kTag, "UIFrame is already initialized");
    return;
  }
  // Blocks requested before initialization are already counted, so the gate follows the count
  // instead of simply opening.
  SetRaycasterEnabled(m_ScreenBlockCount <= 0);
  for (LayerInfo& info : m_Layers) {
    // The blocker colour is one setting for the whole UI and overwrites whatever the layer
    // description carried.
    info.BackgroundBlockerColor = m_UiSettings.backgroundBlockerColor;
    CreateLayer(info);
  }
  for (const LayerEntry& entry : m_CreatedLayers) {
    UILayer* layer = entry.layer.Get();
    if (!layer) continue;
    for (const std::type_index& type : layer->GetAllScreenTypes()) {
      // emplace keeps the first entry, so a screen type listed in two layers belongs to the one
      // created first. AddScreenInfo, in contrast, overwrites the mapping.
      m_LayersByScreenType.emplace(type, entry.layer);
    }
  }
  m_IsInitialized = true;
}

engine::GameObject* UIFrame::InstantiateTemplate(const engine::Template& templ,
                                                 engine::Transform& parent) {
  // A set instantiator replaces the scene manager's plain instantiation for layers and for the
  // templates that layers build through this method.
  if (m_Instantiator) return m_Instantiator(templ, parent);
  return GetGameObject().Manager().Instantiate(templ, &parent);
}

UILayer& UIFrame::CreateLayer(const LayerInfo& layerInfo) {
  engine::Template layerTemplate = engine::Template::FromBuilder(
      layerInfo.Name, [](engine::GameObject& root) { root.AddComponent<UILayer>(); });
  engine::GameObject* object = InstantiateTemplate(layerTemplate, GetTransform());
  // An instantiator may return null or an object without a UILayer; both cases are filled in here,
  // so the method can return a reference.
  if (!object) object = &GetGameObject().CreateChild(layerInfo.Name);
  UILayer* layer = object->GetComponent<UILayer>();
  if (!layer) layer = &object->AddComponent<UILayer>();
  object->SetLayer(GetGameObject().Layer());
  engine::ui::EnsureRectTransform(*object).Stretch();
  engine::Handle<UILayer> handle(layer);
  // A repeated name replaces the earlier layer in this lookup, though both stay in
  // m_CreatedLayers.
  m_LayersByName[layerInfo.Name] = handle;
  // Layers made by AddLayer carry no id. Registering them anyway would put them under whatever
  // LayerId their description holds and could hide a real layer.
  if (layerInfo.HasLayerId) m_LayersById[layerInfo.LayerId] = handle;
  layer->InitializeLayer(*this, layerInfo);
  LayerEntry entry;
  entry.layer = handle;
  // Both requests feed the frame's single counter, so a block raised by one layer stops input to
  // all of them.
  entry.blockToken = layer->RequestUIInteractionBlock.Add([this] { RequestUIInteractionBlock(); });
  entry.unblockToken =
      layer->RequestUIInteractionUnblock.Add([this] { RequestUIInteractionUnblock(); });
  m_CreatedLayers.push_back(entry);
  return *layer;
}

UIScreenBase* UIFrame::Open(std::type_index type, UIScreenBase::PropertiesPtr properties) {
  UILayer* layer = GetLayerByScreenType(type);
  // Null means that no live layer holds the type, or that the layer itself returned null.
  return layer ? layer->OpenScreen(type, std::move(properties)) : nullptr;
}

void UIFrame::Close(std::type_index type) {
  if (UILayer* layer = GetLayerByScreenType(type)) layer->CloseScreen(type);
}

void UIFrame::TryClose(std::type_index type) {
  if (UILayer* layer = GetLayerByScreenType(type)) layer->TryCloseScreen(type);
}

bool UIFrame::IsOpen(std::type_index type) const {
  UIScreenBase* screen = GetScreen(type);
  // Strictly Opened: a screen that is in any other state does not count, whereas IsVisible accepts
  // everything but Closed.
  return screen && screen->GetState() == ScreenState::Opened;
}

bool UIFrame::IsVisible(std::type_index type) const {
  UIScreenBase* screen = GetScreen(type);
  return screen && screen->GetState() != ScreenState::Closed;
}

UIScreenBase* UIFrame::GetScreen(std::type_index type) const {
  UILayer* layer = GetLayerByScreenType(type);
  return layer ? layer->GetScreen(type) : nullptr;
}

void UIFrame::TryCloseAllScreens(ELayerId layerId) {
  UILayer* layer = GetLayerById(layerId);
  if (!layer) {
    engine::log::Error("Screen layer name {} not found on UI system, review your settings",
                       LayerIdName(layerId));
    return;
  }
  // Each screen goes through TryClose by type, so the layer is looked up again in the type index
  // and decides itself whether the screen closes.
  for (UIScreenBase* screen : layer->GetAllScreens()) TryClose(screen->ScreenType());
}

engine::EventToken UIFrame::AddEventForScreen(std::type_index type, OnScreenEvent event,
                                              ScreenCallback callback) {
  const int i = static_cast<int>(event);
  // A value outside the event range gets token 0 and its callback is dropped, which keeps the
  // array index valid.
  if (i < 0 || i >= kMaxScreenEvents) return 0;
  auto& slot = m_OnSpecificScreenEvent[static_cast<std::size_t>(i)][type];
  // The event is created on the first subscription, so types nobody watches cost nothing. Removing
  // a callback leaves the emptied event in place.
  if (!slot) slot = std::make_unique<engine::Event<void()>>();
  return slot->Add(std::move(callback));
}

void UIFrame::RemoveEventForScreen(std::type_index type, OnScreenEvent event,
                                   engine::EventToken token) {
  const int i = static_cast<int>(event);
  if (i < 0 || i >= kMaxScreenEvents) return;
  auto& map = m_OnSpecificScreenEvent[static_cast<std::size_t>(i)];
  auto it = map.find(type);
  if (it == map.end() || !it->second) return;
  it->second->Remove(token);
}

engine::EventToken UIFrame::AddEventForAllScreens(OnScreenEvent event,
                                                  AllScreensCallback callback) {
  const int i = static_cast<int>(event);
  if (i < 0 || i >= kMaxScreenEvents) return 0;
  return m_OnScreenEvent[static_cast<std::size_t>(i)].Add(std::move(callback));
}

void UIFrame::RemoveEventForAllScreens(OnScreenEvent event, engine::EventToken token) {
  const int i = static_cast<int>(event);
  if (i < 0 || i >= kMaxScreenEvents) return;
  m_OnScreenEvent[static_cast<std::size_t>(i)].Remove(token);
}

void UIFrame::OnScreenEventInternal(OnScreenEvent event, UIScreenBase& screen) {
  const int i = static_cast<int>(event);
  if (i < 0 || i >= kMaxScreenEvents) return;
  auto& map = m_OnSpecificScreenEvent[static_cast<std::size_t>(i)];
  // find, unlike the index operator, adds no entry for screen types without subscribers.
  auto it = map.find(screen.ScreenType());
  if (it != map.end() && it->second) it->second->Invoke();
  m_OnScreenEvent[static_cast<std::size_t>(i)].Invoke(screen);
}

void UIFrame::RequestUIInteractionBlock() {
  ++m_ScreenBlockCount;
  SetRaycasterEnabled(false);
}

void UIFrame::RequestUIInteractionUnblock() {
  --m_ScreenBlockCount;
  // Input returns only when the last block is released: with two blocks, the first release leaves
  // 1 and the raycaster stays off, the second gives 0 and turns it on. A surplus release is
  // clamped to 0, so it cannot cancel a later block.
  if (m_ScreenBlockCount <= 0) {
    m_ScreenBlockCount = 0;
    SetRaycasterEnabled(true);
  }
}

void UIFrame::SetRaycasterEnabled(bool enabled) {
  // The flag is kept even without a UISystem, so IsInteractable works and SetUISystem can pass the
  // current state on.
  m_RaycasterEnabled = enabled;
  if (m_UISystem) m_UISystem->SetRaycasterEnabled(enabled);
}

bool UIFrame::IsInteractable() const {
  return m_RaycasterEnabled;
}

void UIFrame::SetUISystem(engine::ui::UISystem* ui) {
  m_UISystem = ui;
  // A newly attached system takes over the present gate, including blocks requested before it was
  // known.
  if (m_UISystem) m_UISystem->SetRaycasterEnabled(m_RaycasterEnabled);
  for (UILayer* layer : GetAllLayers()) {
    if (auto* fitter = layer->GetComponent<SafeArea>()) {
      fitter->SetUISystem(ui);
      // Refreshed at once, as the fitters now have a different source for the screen's safe area.
      fitter->Refresh();
    }
  }
}

void UIFrame::Inject(engine::di::Container& container) {
  // A system or log set by hand earlier wins over the container's.
  if (!m_UISystem) {
    if (auto* ui = container.TryResolve<engine::ui::UISystem>()) SetUISystem(ui);
  }
  if (!m_Log.GetGameLog()) m_Log.SetGameLog(container.TryResolve<GameLog>());
}

void UIFrame::AddLayerInfos(const std::vector<LayerInfo>& layerInfos) {
  for (const LayerInfo& info : layerInfos) {
    // Matching is by id; the name serves only for the error message. One unmatched description is
    // skipped and the rest are still merged.
    auto copy = std::find_if(m_Layers.begin(), m_Layers.end(),
                             [&](const LayerInfo& l) { return l.LayerId == info.LayerId; });
    if (copy == m_Layers.end()) {
      engine::log::Error("Screen layer name {} not found on UI system, review your settings",
                         info.Name);
      continue;
    }
    // Appends to the frame's copy, which CreateLayer reads during Initialize; entries added after
    // that reach no existing layer.
    copy->Screens.insert(copy->Screens.end(), info.Screens.begin(), info.Screens.end());
  }
}

UILayer* UIFrame::AddLayer(const std::string& newLayerName, LayerType newLayerType,
                           const std::string& beforeThisLayerName) {
  LayerInfo info;
  info.Name = newLayerName;
  info.LayerType = newLayerType;
  info.UseSafeArea = true;
  info.BackgroundBlockerColor = m_UiSettings.backgroundBlockerColor;
  info.HasLayerId = false;
  UILayer& layer = CreateLayer(info);
  if (UILayer* before = GetLayerByName(beforeThisLayerName)) {
    // Takes over the sibling index of the named layer. When no layer has that name, the new one
    // stays where CreateLayer put it.
    layer.GetTransform().SetSiblingIndex(before->GetTransform().GetSiblingIndex());
  }
  return &layer;
}

void UIFrame::AddScreenInfo(UILayer* layer, const std::shared_ptr<ScreenInfo>& screenInfo) {
  if (!layer) return;
  layer->AddScreenInfo(screenInfo);
  if (screenInfo && screenInfo->Template && screenInfo->Template->screenType) {
    const std::type_index type = *screenInfo->Template->screenType;
    // The type is mapped only if the layer now holds this very entry. If it kept another entry for
    // the type, the existing mapping stays untouched.
    if (layer->GetScreenInfo(type) == screenInfo.get()) {
      m_LayersByScreenType[type] = engine::Handle<UILayer>(layer);
    }
  }
}

void UIFrame::RemoveScreenInfo(std::type_index type) {
  UILayer* layer = GetLayerByScreenType(type);
  if (!layer) {
    m_Log.Error(kTag, "Layer not found for the screen type of " + ScreenTypeName(type));
    return;
  }
  // The mapping goes only when the layer reports the removal, so a refused one leaves the screen
  // reachable.
  if (layer->RemoveScreenInfo(type)) m_LayersByScreenType.erase(type);
}

UILayer* UIFrame::GetLayerByName(const std::string& name) const {
  auto it = m_LayersByName.find(name);
  return it == m_LayersByName.end() ? nullptr : it->second.Get();
}

UILayer* UIFrame::GetLayerById(ELayerId id) const {
  auto it = m_LayersById.find(id);
  return it == m_LayersById.end() ? nullptr : it->second.Get();
}

UILayer* UIFrame::GetLayerByScreenType(std::type_index type) const {
  auto it = m_LayersByScreenType.find(type);
  return it == m_LayersByScreenType.end() ? nullptr : it->second.Get();
}

std::vector<UILayer*> UIFrame::GetAllLayers() const {
  std::vector<UILayer*> out;
  GetAllLayers(out);
  return out;
}

void UIFrame::GetAllLayers(std::vector<UILayer*>& out) const {
  out.clear();
  for (const LayerEntry& e : m_CreatedLayers) {
    if (UILayer* l = e.layer.Get()) out.push_back(l);
  }
}

bool UIFrame::BackKeyDown() {
  bool pressed = m_BackKeyPressed;
  // Cleared on every read, so one PressBackKey lasts for a single Update. A simulated press and
  // the Escape key in the same frame count as one.
  m_BackKeyPressed = false;
  if (m_UISystem && m_UISystem->GetKeyDown(engine::ui::KeyCode::Escape)) pressed = true;
  return pressed;
}

void UIFrame::Update() {
  // Read before the checks below on purpose: a press made while input is blocked is used up and
  // does not fire later when the block ends.
  const bool back = BackKeyDown();
  if (!m_IsInitialized || !back || !IsInteractable()) return;
  // Runs from the last created layer to the first, passing over other layer types, and stops at
  // the first popup layer that takes the press.
  for (auto it = m_CreatedLayers.rbegin(); it != m_CreatedLayers.rend(); ++it) {
    UILayer* layer = it->layer.Get();
    if (!layer || layer->GetLayerInfo().LayerType != LayerType::Popup) continue;
    if (layer->HandleBackKey()) return;
  }
  // Starts false, so with no panel listening the press goes on to OnBackKeyNotHandled.
  bool handled = false;
  OnBackKeyToPanels.Invoke(handled);
  if (!handled) OnBackKeyNotHandled.Invoke();
}

}  // namespace foundation
