#pragma once
// Screens and popups. Every screen is a component deriving from UIScreen<TProps> (TProps its
// own properties class) or UIScreen<> (no properties). A layer of the UIFrame creates it, opens
// and closes it, and relays its events. States: Closed -> Opening -> Opened -> Closing -> Closed,
// nothing else; the object is active exactly from the start of an opening to the end of a
// closing. With a transition beside it, opening and closing end when the transition reports.
//
// Events and hooks over one life:
//   Created, OnCreated()                                   (inactive, Closed)
//   Opening, OnOpening(), [transition], Opened, OnOpened() (per opening)
//   Closing, OnClosing(), [transition], Closed, OnClosed() (per closing)
//   Destoryed, OnDestroyed()                               (when the object is destroyed)
//
//   class ConfirmPopup : public foundation::UIScreen<ConfirmProperties> {
//     void OnCreated() override { /* build the widget tree */ }
//     void OnOpening() override { m_Title->SetText(Properties->title); }
//   };

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_log.h"
#include "foundation/ui/ui_transition.h"
#include "foundation/ui/ui_types.h"

namespace foundation {

class UIScreenBase : public engine::Component {
 public:
  using Callback = std::function<void()>;
  using PropertiesPtr = std::shared_ptr<IScreenProperties>;

  ~UIScreenBase() override = default;

  // Optional transition (a component, usually on the same object).
  engine::Handle<UITransition> transition;

  // Raised with each event of this screen but Created (which the layer relays itself).
  engine::Event<void(ScreenEvent, UIScreenBase&)> OnScreenEvent;
  // Asks the owner to close this screen; carries the screen's type.
  engine::Event<void(std::type_index)> CloseRequest;

  virtual void InitScreen() = 0;
  virtual void Open(PropertiesPtr props, Callback onTransitionCompleteCallback) = 0;
  virtual void Close(Callback onTransitionCompleteCallback) = 0;
  virtual ScreenState GetState() const = 0;
  // Ends the opening or closing that runs now at once (its transition finished, its callbacks
  // run); nothing without one.
  void FinishTransition() {
    if (UITransition* t = transition.Get()) t->Finish();
  }

  // The concrete type: the key of the screen everywhere in the frame.
  std::type_index ScreenType() const { return std::type_index(typeid(*this)); }

  // Where refusals are logged (the frame gives its tagged log).
  void SetLog(const UiLog& log) { m_UiLog = log; }

 protected:
  UiLog m_UiLog;
  ScreenState m_ScreenState = ScreenState::Closed;
};

// `UIScreen<>` is a screen without properties of its own.
template <class TProps = IScreenProperties>
class UIScreen : public UIScreenBase {
  static_assert(std::is_base_of_v<IScreenProperties, TProps>,
                "screen properties derive from IScreenProperties");

 public:
  // The properties of the latest opening that passed any.
  std::shared_ptr<TProps> Properties;

  void InitScreen() override { OnCreated(); }

  void Open(PropertiesPtr props, Callback done) override {
    if (props) {
      auto typed = std::dynamic_pointer_cast<TProps>(props);
      if (!typed) {
        const IScreenProperties& given = *props;
        m_UiLog.Error("UIFrame", "Properties passed have wrong type! (" +
                                     ScreenTypeName(typeid(given)) + " instead of " +
                                     ScreenTypeName(typeid(TProps)) + ")");
        return;
      }
      Properties = std::move(typed);
    }
    if (m_ScreenState != ScreenState::Closed) {
      m_UiLog.Warning("UIFrame",
                      "Screen is already visible, can not open: " + ScreenTypeName(ScreenType()));
      return;
    }
    GetGameObject().SetActive(true);
    m_ScreenState = ScreenState::Opening;
    OnScreenEvent.Invoke(ScreenEvent::Opening, *this);
    OnOpening();
    engine::Handle<UIScreenBase> self(this);
    DoAnimation(
        [self, done = std::move(done)] {
          auto* screen = static_cast<UIScreen*>(self.Get());
          if (!screen) return;
          screen->m_ScreenState = ScreenState::Opened;
          screen->OnScreenEvent.Invoke(ScreenEvent::Opened, *screen);
          screen->OnOpened();
          if (done) done();
        },
        true);
  }

  void Close(Callback done) override {
    if (m_ScreenState != ScreenState::Opened) {
      m_UiLog.Warning("UIFrame",
                      "Screen is not visible, can not close: " + ScreenTypeName(ScreenType()));
      return;
    }
    m_ScreenState = ScreenState::Closing;
    OnScreenEvent.Invoke(ScreenEvent::Closing, *this);
    OnClosing();
    engine::Handle<UIScreenBase> self(this);
    DoAnimation(
        [self, done = std::move(done)] {
          auto* screen = static_cast<UIScreen*>(self.Get());
          if (!screen) return;
          screen->GetGameObject().SetActive(false);
          screen->m_ScreenState = ScreenState::Closed;
          screen->OnScreenEvent.Invoke(ScreenEvent::Closed, *screen);
          screen->OnClosed();
          if (done) done();
        },
        false);
  }

  ScreenState GetState() const override { return m_ScreenState; }

  // Bound to close buttons: asks whoever listens (the layer) to close this screen.
  void UI_Close() { CloseRequest.Invoke(ScreenType()); }

  // Final: screens use the OnDestroyed hook, so the Destoryed event is never lost.
  void OnDestroy() final {
    OnScreenEvent.Invoke(ScreenEvent::Destoryed, *this);
    OnDestroyed();
  }

 protected:
  virtual void OnCreated() {}
  virtual void OnOpening() {}
  virtual void OnOpened() {}
  virtual void OnClosing() {}
  virtual void OnClosed() {}
  virtual void OnDestroyed() {}

 private:
  void DoAnimation(Callback callWhenFinished, bool isOpeningAnimation) {
    if (UITransition* t = transition.Get()) {
      if (isOpeningAnimation) {
        t->AnimateOpen(GetTransform(), std::move(callWhenFinished));
      } else {
        t->AnimateClose(GetTransform(), std::move(callWhenFinished));
      }
      return;
    }
    GetGameObject().SetActive(isOpeningAnimation);
    callWhenFinished();
  }
};

}  // namespace foundation
