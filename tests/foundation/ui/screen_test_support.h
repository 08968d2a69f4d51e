/*
 * Builds a working screen frame in memory and lets a test move it forward by hand. ScreenFixture's
 * constructor ties the UI system and the tweens to the loop and registers a template per screen
 * type; Build then turns settings that refer to those templates into a UIFrame, and Step runs the
 * loop. Templates must be registered before settings are made from them, and Build must come
 * before anything that uses the frame. The recording screens share one journal, so it shows the
 * order of hooks across screens as well as within one.
 */
#pragma once
// Shared by the screen framework tests: a frame loop with a UI system and tweens, a few screen
// types that record their hooks, and a transition that ends when the test says so.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween_manager.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_settings.h"
#include "foundation/ui/ui_transition.h"

namespace foundation::test_support {

using Journal = std::vector<std::string>;

// Ends its opening or closing only when Finish is called.
class ManualTransition : public UITransition {
 public:
  // Leaves the transform alone and only keeps the callback. A second call before Finish replaces
  // the callback kept, and the earlier one is never run.
  void AnimateOpen(engine::Transform&, Callback done) override {
    ++opens;
    m_Pending = std::move(done);
  }
  void AnimateClose(engine::Transform&, Callback done) override {
    ++closes;
    m_Pending = std::move(done);
  }
  bool Pending() const { return static_cast<bool>(m_Pending); }
  // The callback is taken out and the member cleared before the call, because the callback may
  // start another animation on this transition; clearing afterwards would wipe out the new
  // callback. With nothing pending, this does nothing.
  void Finish() override {
    Callback done = std::move(m_Pending);
    m_Pending = nullptr;
    if (done) done();
  }
  int opens = 0;
  int closes = 0;

 private:
  Callback m_Pending;
};

struct TextProperties : IScreenProperties {
  explicit TextProperties(std::string t) : text(std::move(t)) {}
  std::string text;
};
struct OtherProperties : IScreenProperties {};

// Writes its hooks into the journal it is given.
template <class TProps = IScreenProperties>
class RecordingScreen : public UIScreen<TProps> {
 public:
  Journal* journal = nullptr;
  // Without a journal the hooks go unrecorded. The entry holds the hook's name and not the
  // screen's, so two screens' entries look alike.
  void Note(const char* what) {
    if (journal) journal->push_back(what);
  }

 protected:
  void OnCreated() override { Note("OnCreated"); }
  void OnOpening() override { Note("OnOpening"); }
  void OnOpened() override { Note("OnOpened"); }
  void OnClosing() override { Note("OnClosing"); }
  void OnClosed() override { Note("OnClosed"); }
  void OnDestroyed() override { Note("OnDestroyed"); }
};

class MenuScreen : public RecordingScreen<TextProperties> {};
class SlowScreen : public RecordingScreen<> {};        // carries a ManualTransition
class DisposableScreen : public RecordingScreen<> {};  // destroy-on-close, load on demand
class PopupA : public RecordingScreen<> {};            // escape + background click
class PopupB : public RecordingScreen<> {};            // escape
class PopupC : public RecordingScreen<> {};            // neither
class SlowPopup : public RecordingScreen<> {};         // popup with a ManualTransition
class ToastScreen : public RecordingScreen<> {};
class LateScreen : public RecordingScreen<> {};  // registered by a feature

class ScreenFixture {
 public:
  // The UI system is built from the loop's scenes, so the loop has to stay declared before it.
  ScreenFixture() : ui(loop.Scenes()) {
    engine::log::SetConsoleEnabled(false);
    ui.Attach(loop);
    // Tweens advance only on the loop's tick, so a tweened transition stands still until a test
    // steps frames.
    loop.OnTick.Add([this] { tweens.Update(loop.GetTime()); });
    Register<MenuScreen>("MenuScreen");
    Register<SlowScreen>("SlowScreen", true);
    Register<DisposableScreen>("DisposableScreen");
    Register<PopupA>("PopupA");
    Register<PopupB>("PopupB");
    Register<PopupC>("PopupC");
    Register<SlowPopup>("SlowPopup", true);
    Register<ToastScreen>("ToastScreen");
    Register<LateScreen>("LateScreen");
  }

  template <class T>
  void Register(const std::string& name, bool manual = false) {
    // The setup callback captures the fixture to reach its journal, so a template from this
    // registry must not be used after the fixture is gone. With manual set, the screen also gets a
    // transition that waits for Finish.
    registry.Register<T>(name, [this, manual](engine::GameObject& root, T& screen) {
      screen.journal = &journal;
      if (manual)
        screen.transition = engine::Handle<UITransition>(root.AddComponent<ManualTransition>());
    });
  }

  // The flags are positional: load on demand, destroy on close, close with escape, close with
  // background click. Left out, each is false.
  static std::shared_ptr<ScreenInfo> Entry(std::shared_ptr<const ScreenTemplate> t,
                                           bool onDemand = false, bool destroy = false,
                                           bool escape = false, bool bgClick = false) {
    auto info = std::make_shared<ScreenInfo>();
    info->Template = std::move(t);
    info->LoadOnDemand = onDemand;
    info->DestroyOnClose = destroy;
    info->CloseWithEscape = escape;
    info->CloseWithBgClick = bgClick;
    return info;
  }

  // LateScreen is registered but placed in no layer here, so a test can add it later. The other
  // screens cover different mixes of flags; DisposableScreen has all four set.
  UISettings DefaultSettings() const {
    UISettings s;
    LayerInfo screens;
    screens.Name = "Screens";
    screens.LayerId = ELayerId::Screens;
    screens.LayerType = LayerType::Panel;
    screens.Screens = {Entry(registry.Find("MenuScreen")), Entry(registry.Find("SlowScreen")),
                       Entry(registry.Find("DisposableScreen"), true, true, true, true)};
    LayerInfo popups;
    popups.Name = "Popups";
    popups.LayerId = ELayerId::Popups;
    popups.LayerType = LayerType::Popup;
    popups.Screens = {Entry(registry.Find("PopupA"), false, false, true, true),
                      Entry(registry.Find("PopupB"), false, false, true, false),
                      Entry(registry.Find("PopupC")),
                      Entry(registry.Find("SlowPopup"), false, false, true, true)};
    LayerInfo toast;
    toast.Name = "Toast";
    toast.LayerId = ELayerId::Toast;
    toast.LayerType = LayerType::Popup;
    toast.Screens = {Entry(registry.Find("ToastScreen"), false, false, true, true)};
    s.layers = {screens, popups, toast};
    return s;
  }

  UIFrame& Build(const UISettings& settings, bool initialize = true) {
    frame = &UIFrame::BuildUIFrame(loop.Scenes(), settings);
    // The UI system is set before Initialize. Passing false for initialize leaves the frame built
    // but not yet initialized, for a test that needs that stage.
    frame->SetUISystem(&ui);
    if (initialize) frame->Initialize();
    return *frame;
  }
  UIFrame& Build() { return Build(DefaultSettings()); }

  // Dereferences without a check, so it needs a built frame, an existing screen, and a type
  // registered with manual set: SlowScreen or SlowPopup.
  template <class T>
  ManualTransition& TransitionOf() {
    return *frame->GetScreen<T>()->template GetComponent<ManualTransition>();
  }
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) loop.Frame(dt);
  }

  // Declared first: screens write into it while the loop destroys them.
  Journal journal;
  ScreenRegistry registry;
  // Declared before the loop and so destroyed after it, since the loop's tick handler uses the
  // tweens.
  engine::anim::TweenManager tweens;
  engine::FrameLoop loop;
  engine::ui::UISystem ui;
  // Null until Build is called; a later Build points it at the new frame.
  UIFrame* frame = nullptr;
};

}  // namespace foundation::test_support
