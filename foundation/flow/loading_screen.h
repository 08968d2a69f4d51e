#pragma once
// The full-screen cover of the game scene, shown while the camera changes between the level and
// the base. Show starts the cover's show animation and runs the callback when it has ended (the
// view is covered); Hide takes the cover down, 0.2 s later when asked while the show is still
// running (a second Hide within that time restarts the wait).
//
// The show animation's end arrives through OnShowEnd, the hide animation's end through Close
// (LoadingScreenEndCaller relays the animation's events). Without an authored animation the
// screen ends its show itself after m_ShowDuration seconds of unscaled time, and its hide after
// m_HideDuration. When the hide ends the screen closes: an open cover would keep its layer's
// background blocker up, over every screen below it, taking their presses and the back key.

#include <functional>

#include "engine/routine/routine.h"
#include "foundation/flow/i_loading_screen.h"
#include "foundation/ui/ui_screen.h"

namespace engine::audio {
class AudioMiddleware;
}

namespace foundation {

class UIFrame;

class LoadingScreen : public UIScreen<> {
 public:
  static constexpr float kHideDelay = 0.2f;

  void Inject(engine::di::Container& container) override;

  void Show(std::function<void()> onSuccess);
  void OnShowEnd();
  void Hide();
  // Asks the UI frame to close this screen (the hide animation has ended). The frame's own
  // Close(callback) stays reachable beside it.
  using UIScreen<>::Close;
  void Close() { UI_Close(); }

  bool Visible() const { return m_Visible; }
  bool StartedShow() const { return m_StartedShow; }
  bool HidePending() const { return m_DelayedHide.IsRunning(); }
  // The cover is down and the screen closes when the hide animation ends.
  bool ClosePending() const { return m_HideEnd.IsRunning(); }
  bool InputBlocked() const { return m_InputBlocker; }

  // Seconds of unscaled time the show lasts when no animation reports its end; negative: wait
  // for OnShowEnd.
  float m_ShowDuration = 0.3f;
  // The same for the hide: seconds until the screen closes; negative: wait for Close.
  float m_HideDuration = 0.3f;
  const char* m_OnShowSoundEvent = "Play_LoadingScreen_Show";
  const char* m_OnHideSoundEvent = "Play_LoadingScreen_Hide";

 private:
  engine::Routine ShowRoutine();
  engine::Routine DelayedHide();
  engine::Routine HideRoutine();
  void HideNow();
  void OnHideEnd();

  engine::audio::AudioMiddleware* m_Audio = nullptr;
  std::function<void()> m_OnSuccessCallback;
  engine::RoutineHandle m_ShowEnd;
  engine::RoutineHandle m_DelayedHide;
  engine::RoutineHandle m_HideEnd;
  bool m_StartedShow = false;
  bool m_Visible = false;  // the animator's "Visible"
  bool m_InputBlocker = false;
};

// Relays the cover animation's events to its LoadingScreen.
class LoadingScreenEndCaller : public engine::Component {
 public:
  void OnShowEnd() {
    if (auto* screen = m_LoadingScreen.Get()) screen->OnShowEnd();
  }
  void OnClose() {
    if (auto* screen = m_LoadingScreen.Get()) screen->Close();
  }
  engine::Handle<LoadingScreen> m_LoadingScreen;
};

// The loading screen as the camera manager and other features use it: opened through the UI
// frame when first shown.
class UILoadingScreen final : public ILoadingScreen {
 public:
  explicit UILoadingScreen(UIFrame& frame);
  void Show(std::function<void()> onShown) override;
  void Hide() override;
  bool IsOpen() const override;

 private:
  // A scene object: it may go first.
  engine::Handle<UIFrame> m_Frame;
};

}  // namespace foundation
