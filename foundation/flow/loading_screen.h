#pragma once
// The full-screen cover of the game scene, shown while the camera changes between the level and
// the base. Show starts the cover's show animation and runs the callback when it has ended (the
// view is covered); Hide takes the cover down, 0.2 s later when asked while the show is still
// running (a second Hide within that time restarts the wait).
//
// The show animation's end arrives through OnShowEnd (LoadingScreenEndCaller relays the
// animation's events). Without an authored animation the screen ends its show itself after
// m_ShowDuration seconds of unscaled time.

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
  // Asks the UI frame to close this screen.
  void Close() { UI_Close(); }

  bool Visible() const { return m_Visible; }
  bool StartedShow() const { return m_StartedShow; }
  bool HidePending() const { return m_DelayedHide.IsRunning(); }
  bool InputBlocked() const { return m_InputBlocker; }

  // Seconds of unscaled time the show lasts when no animation reports its end; negative: wait
  // for OnShowEnd.
  float m_ShowDuration = 0.3f;
  const char* m_OnShowSoundEvent = "Play_LoadingScreen_Show";
  const char* m_OnHideSoundEvent = "Play_LoadingScreen_Hide";

 private:
  engine::Routine ShowRoutine();
  engine::Routine DelayedHide();
  void HideNow();

  engine::audio::AudioMiddleware* m_Audio = nullptr;
  std::function<void()> m_OnSuccessCallback;
  engine::RoutineHandle m_ShowEnd;
  engine::RoutineHandle m_DelayedHide;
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
