#pragma once
// One layer of the UIFrame: the screens of its entries, created inside it, opened and closed
// through it. A popup layer also keeps a background blocker directly under its top popup.
// Every opening and closing raises RequestUIInteractionBlock and, when its transition ends,
// RequestUIInteractionUnblock (the frame counts them).

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/popup_background_blocker.h"
#include "foundation/ui/ui_log.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_settings.h"

namespace foundation {

class UIFrame;

class UILayer : public engine::Component {
 public:
  engine::Event<void()> RequestUIInteractionBlock;
  engine::Event<void()> RequestUIInteractionUnblock;

  void InitializeLayer(UIFrame& frame, const LayerInfo& layerInfo);
  void AddScreenInfo(const std::shared_ptr<ScreenInfo>& screenInfo);
  bool RemoveScreenInfo(std::type_index type);

  UIScreenBase* OpenScreen(std::type_index type, UIScreenBase::PropertiesPtr properties);
  void CloseScreen(std::type_index type);
  void TryCloseScreen(std::type_index type);
  UIScreenBase* GetScreen(std::type_index type) const;

  template <class T>
  T* OpenScreen(UIScreenBase::PropertiesPtr properties = nullptr) {
    return dynamic_cast<T*>(OpenScreen(typeid(T), std::move(properties)));
  }
  template <class T>
  void CloseScreen() {
    CloseScreen(typeid(T));
  }
  template <class T>
  void TryCloseScreen() {
    TryCloseScreen(typeid(T));
  }
  template <class T>
  T* GetScreen() const {
    return dynamic_cast<T*>(GetScreen(typeid(T)));
  }
  template <class T>
  bool RemoveScreenInfo() {
    return RemoveScreenInfo(typeid(T));
  }

  // Registered screen types, in registration order.
  std::vector<std::type_index> GetAllScreenTypes() const;
  const LayerInfo& GetLayerInfo() const { return m_LayerInfo; }
  // Instances whose state is not Closed, in registration order.
  std::vector<UIScreenBase*> GetVisibleScreens() const;
  // The same into a list the caller keeps (cleared first).
  void GetVisibleScreens(std::vector<UIScreenBase*>& out) const;
  bool IsAnyScreenVisible() const;
  // Every instance that exists, in registration order.
  std::vector<UIScreenBase*> GetAllScreens() const;
  const ScreenInfo* GetScreenInfo(std::type_index type) const;

  PopupBackgroundBlocker* BackgroundBlocker() const { return m_BackgroundBlocker.Get(); }

  // Back key: closes the topmost visible popup when the layer's own entry list allows it.
  // Returns true when this layer had a visible screen (and so decided).
  bool HandleBackKey();
  // A press on the background blocker.
  void OnBackgroundBlockerClick();

  void OnDestroy() override;

 private:
  UIScreenBase* CreateScreen(std::type_index type, const ScreenInfo& info);
  void RefreshBlocker();
  // Visible screens ordered by their place among the layer's children, topmost first.
  std::vector<UIScreenBase*> VisibleByDrawOrder() const;
  bool IsPopupLayer() const { return m_LayerInfo.LayerType == LayerType::Popup; }
  const UiLog& Log() const;

  struct Slot {
    engine::Handle<UIScreenBase> screen;
    engine::EventToken closeToken = 0;
    engine::EventToken eventToken = 0;
  };

  LayerInfo m_LayerInfo;
  UIFrame* m_UiFrame = nullptr;
  std::map<std::type_index, std::shared_ptr<ScreenInfo>> m_ScreenInfosByType;
  std::map<std::type_index, Slot> m_ScreensByType;
  std::vector<std::type_index> m_Order;
  engine::Handle<PopupBackgroundBlocker> m_BackgroundBlocker;
  engine::EventToken m_BlockerToken = 0;
};

}  // namespace foundation
