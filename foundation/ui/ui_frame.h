#pragma once
// The single root of the layered screen system. It owns one canvas built from UISettings, the
// layers in the order the settings list them (later layers drawn above), and through them every
// screen and popup. Callers open, close, query and watch screens by type:
//
//   frame.Initialize();
//   auto* menu = frame.Open<MainMenuScreen>();                    // null: no layer holds it
//   frame.Open<ConfirmPopup>(std::make_shared<ConfirmProperties>(...));
//   auto token = frame.AddEventForScreen<ConfirmPopup>(OnScreenEvent::Closed, [] { ... });
//   frame.Close<ConfirmPopup>();
//
// Input: every opening and closing holds one block until its transition ends; features add
// their own with RequestUIInteractionBlock / RequestUIInteractionUnblock in pairs. While any is
// outstanding the raycaster is off and no screen gets input. The back key closes the topmost
// popup of the last popup layer that shows one, when that popup's entry allows it.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "foundation/ui/ui_layer.h"
#include "foundation/ui/ui_log.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_settings.h"

namespace engine {
class SceneManager;
namespace di {
class Container;
}
namespace ui {
class Canvas;
class CanvasGroup;
class UISystem;
}  // namespace ui
}  // namespace engine

namespace foundation {

class UIFrame : public engine::Component {
 public:
  // Builds a template's tree as a child of `parent` (with injection when the container's).
  using Instantiator =
      std::function<engine::GameObject*(const engine::Template&, engine::Transform& parent)>;
  using ScreenCallback = std::function<void()>;
  using AllScreensCallback = std::function<void(UIScreenBase&)>;

  static constexpr int kMaxScreenEvents = static_cast<int>(OnScreenEvent::MAX);
  // The engine's object layer of UI objects.
  static constexpr int UIObjectLayer = 5;

  // Creates "[UIFrame]" (canvas, scaler, group, raycaster and the frame) as a root of the
  // active scene, from the settings.
  static UIFrame& BuildUIFrame(engine::SceneManager& scenes, const UISettings& settings);

  void Construct(const UISettings& settings, engine::ui::Canvas& canvas,
                 engine::ui::CanvasGroup& canvasGroup);
  void SetInstantiator(Instantiator instantiator) { m_Instantiator = std::move(instantiator); }
  // The engine's UI link: its input gate is the frame's raycaster, its back key closes popups
  // and its screen feeds the layers' safe-area fitters. Without one the frame keeps its own
  // gate flag and only PressBackKey presses the back key.
  void SetUISystem(engine::ui::UISystem* ui);
  engine::ui::UISystem* UISystem() const { return m_UISystem; }
  // Takes the UISystem and the GameLog from the container when they are bound there.
  void Inject(engine::di::Container& container) override;
  // Where refusals of the frame, its layers and screens are logged (tag "UIFrame").
  void SetGameLog(const GameLog* log) { m_Log.SetGameLog(log); }

  // Builds the layers.
  void Initialize();
  bool IsInitialized() const { return m_IsInitialized; }

  // ---- Screens by type ----
  UIScreenBase* Open(std::type_index type, UIScreenBase::PropertiesPtr properties = nullptr);
  void Close(std::type_index type);
  void TryClose(std::type_index type);
  bool IsOpen(std::type_index type) const;
  bool IsVisible(std::type_index type) const;
  UIScreenBase* GetScreen(std::type_index type) const;

  template <class T>
  T* Open(UIScreenBase::PropertiesPtr properties = nullptr) {
    return dynamic_cast<T*>(Open(typeid(T), std::move(properties)));
  }
  template <class T>
  void Close() {
    Close(typeid(T));
  }
  template <class T>
  void TryClose() {
    TryClose(typeid(T));
  }
  template <class T>
  bool IsOpen() const {
    return IsOpen(typeid(T));
  }
  template <class T>
  bool IsVisible() const {
    return IsVisible(typeid(T));
  }
  template <class T>
  T* GetScreen() const {
    return dynamic_cast<T*>(GetScreen(typeid(T)));
  }

  void TryCloseAllScreens(ELayerId layerId);

  // ---- Screen events ----
  // Callbacks are combined with earlier ones; the token removes this one again.
  engine::EventToken AddEventForScreen(std::type_index type, OnScreenEvent event,
                                       ScreenCallback callback);
  void RemoveEventForScreen(std::type_index type, OnScreenEvent event, engine::EventToken token);
  template <class T>
  engine::EventToken AddEventForScreen(OnScreenEvent event, ScreenCallback callback) {
    return AddEventForScreen(typeid(T), event, std::move(callback));
  }
  template <class T>
  void RemoveEventForScreen(OnScreenEvent event, engine::EventToken token) {
    RemoveEventForScreen(typeid(T), event, token);
  }
  engine::EventToken AddEventForAllScreens(OnScreenEvent event, AllScreensCallback callback);
  void RemoveEventForAllScreens(OnScreenEvent event, engine::EventToken token);

  // The relay of every screen's events: the type's callbacks, then the all-screens ones.
  void OnScreenEventInternal(OnScreenEvent event, UIScreenBase& screen);

  // ---- Input ----
  void RequestUIInteractionBlock();
  void RequestUIInteractionUnblock();
  bool IsInteractable() const;
  int BlockCount() const { return m_ScreenBlockCount; }

  // ---- Layers ----
  // Appends feature screen entries to the layer copies of the same id; only before Initialize.
  void AddLayerInfos(const std::vector<LayerInfo>& layerInfos);
  UILayer* AddLayer(const std::string& newLayerName, LayerType newLayerType,
                    const std::string& beforeThisLayerName);
  void AddScreenInfo(UILayer* layer, const std::shared_ptr<ScreenInfo>& screenInfo);
  void RemoveScreenInfo(std::type_index type);
  template <class T>
  void RemoveScreenInfo() {
    RemoveScreenInfo(typeid(T));
  }

  UILayer* GetLayerByName(const std::string& name) const;
  UILayer* GetLayerById(ELayerId id) const;
  UILayer* GetLayerByScreenType(std::type_index type) const;
  template <class T>
  UILayer* GetLayerByScreenType() const {
    return GetLayerByScreenType(typeid(T));
  }
  std::vector<UILayer*> GetAllLayers() const;
  // The same into a list the caller keeps (cleared first).
  void GetAllLayers(std::vector<UILayer*>& out) const;

  engine::ui::Canvas* MainCanvas() const { return m_MainCanvas.Get(); }
  engine::ui::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
  const UISettings& Settings() const { return m_UiSettings; }
  const UiLog& Log() const { return m_Log; }

  // Presses the back key for this frame's Update (besides the UISystem's key input).
  void PressBackKey() { m_BackKeyPressed = true; }
  // A back press that no popup layer took (none shows a popup): the frame is the back key's
  // one owner, so whoever acts on such a press (the channel's exit) listens here.
  engine::Event<void()> OnBackKeyNotHandled;
  // Asked first, with a back press that no popup layer took: a panel that has somewhere to go
  // back to (a navigation bar's screen, back to its home screen) goes there and sets `handled`,
  // and OnBackKeyNotHandled is not raised.
  engine::Event<void(bool& handled)> OnBackKeyToPanels;
  void Update() override;

  // Used by layers: builds a template's tree under `parent`.
  engine::GameObject* InstantiateTemplate(const engine::Template& templ, engine::Transform& parent);

 private:
  UILayer& CreateLayer(const LayerInfo& layerInfo);
  void SetRaycasterEnabled(bool enabled);
  bool BackKeyDown();

  struct LayerEntry {
    engine::Handle<UILayer> layer;
    engine::EventToken blockToken = 0;
    engine::EventToken unblockToken = 0;
  };

  engine::Handle<engine::ui::Canvas> m_MainCanvas;
  engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
  bool m_RaycasterEnabled = true;
  UISettings m_UiSettings;
  std::vector<LayerInfo> m_Layers;
  std::vector<LayerEntry> m_CreatedLayers;  // creation order
  std::map<std::string, engine::Handle<UILayer>> m_LayersByName;
  std::map<ELayerId, engine::Handle<UILayer>> m_LayersById;
  std::map<std::type_index, engine::Handle<UILayer>> m_LayersByScreenType;
  std::array<std::map<std::type_index, std::unique_ptr<engine::Event<void()>>>, kMaxScreenEvents>
      m_OnSpecificScreenEvent;
  std::array<engine::Event<void(UIScreenBase&)>, kMaxScreenEvents> m_OnScreenEvent;
  int m_ScreenBlockCount = 0;
  bool m_IsInitialized = false;
  Instantiator m_Instantiator;
  UiLog m_Log;
  bool m_BackKeyPressed = false;
  engine::ui::UISystem* m_UISystem = nullptr;
};

}  // namespace foundation
