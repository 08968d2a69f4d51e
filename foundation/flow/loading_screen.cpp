/*
 * Runs the cover through showing and hiding with three coroutine handles. Show leads to OnShowEnd,
 * by timer or by the animation's event, and there the stored callback fires; Hide reaches HideNow
 * at once or through DelayedHide, and OnHideEnd then closes the screen. UILoadingScreen looks the
 * screen up in the frame on each call and opens it when it is absent or closed.
 */
#include "foundation/flow/loading_screen.h"

#include "engine/audio/audio_middleware.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/ui/ui_frame.h"

namespace foundation {

void LoadingScreen::Inject(engine::di::Container& container) {
  m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
}

void LoadingScreen::Show(std::function<void()> onSuccess) {
  // A callback still waiting from an earlier Show is replaced and will not run.
  m_OnSuccessCallback = std::move(onSuccess);
  if (m_DelayedHide.IsRunning()) StopCoroutine(m_DelayedHide);
  // Shown again while the hide animation runs: the screen stays open.
  if (m_HideEnd.IsRunning()) StopCoroutine(m_HideEnd);
  m_Visible = true;
  m_InputBlocker = true;
  m_StartedShow = true;
  if (m_Audio) m_Audio->PostEvent(m_OnShowSoundEvent, GetGameObject().Name());
  if (m_ShowEnd.IsRunning()) StopCoroutine(m_ShowEnd);
  // An inactive object gets no timer, so the callback then waits until something else calls
  // OnShowEnd.
  if (m_ShowDuration >= 0.0f && GetGameObject().ActiveInHierarchy()) {
    m_ShowEnd = StartCoroutine(ShowRoutine());
  }
}

engine::Routine LoadingScreen::ShowRoutine() {
  co_await engine::WaitForSecondsRealtime{m_ShowDuration};
  OnShowEnd();
}

void LoadingScreen::OnShowEnd() {
  m_StartedShow = false;
  if (m_OnSuccessCallback) {
    // The callback may show the cover again; keep only what it stores.
    auto callback = std::move(m_OnSuccessCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. This must
    // come before the call, or it would wipe a callback stored by a nested Show.
    m_OnSuccessCallback = nullptr;
    callback();
  }
}

void LoadingScreen::Hide() {
  if (m_StartedShow) {
    if (m_DelayedHide.IsRunning()) StopCoroutine(m_DelayedHide);
    if (GetGameObject().ActiveInHierarchy()) {
      m_DelayedHide = StartCoroutine(DelayedHide());
      return;
    }
  }
  HideNow();
}

engine::Routine LoadingScreen::DelayedHide() {
  co_await engine::WaitForSecondsRealtime{kHideDelay};
  HideNow();
}

void LoadingScreen::HideNow() {
  m_Visible = false;
  if (m_Audio) m_Audio->PostEvent(m_OnHideSoundEvent, GetGameObject().Name());
  m_InputBlocker = false;
  if (m_HideEnd.IsRunning()) StopCoroutine(m_HideEnd);
  if (m_HideDuration < 0.0f) return;  // the hide animation's end event closes the screen
  if (m_HideDuration > 0.0f && GetGameObject().ActiveInHierarchy()) {
    m_HideEnd = StartCoroutine(HideRoutine());
    return;
  }
  // With a duration of 0, or on an inactive object, the screen closes within this call.
  OnHideEnd();
}

engine::Routine LoadingScreen::HideRoutine() {
  co_await engine::WaitForSecondsRealtime{m_HideDuration};
  OnHideEnd();
}

void LoadingScreen::OnHideEnd() {
  // Only an opened screen can close; one that the frame never opened has nothing to take down.
  if (!m_Visible && GetState() == ScreenState::Opened) Close();
}

UILoadingScreen::UILoadingScreen(UIFrame& frame) : m_Frame(&frame) {}

void UILoadingScreen::Show(std::function<void()> onShown) {
  UIFrame* frame = m_Frame.Get();
  LoadingScreen* screen = frame ? frame->GetScreen<LoadingScreen>() : nullptr;
  if (frame && (!screen || screen->GetState() == ScreenState::Closed)) {
    screen = frame->Open<LoadingScreen>();
  }
  if (!screen) {
    engine::log::Error("The loading screen is not registered with the UI frame");
    // The callback still runs, so the caller's transition goes on without a cover.
    if (onShown) onShown();
    return;
  }
  screen->Show(std::move(onShown));
}

void UILoadingScreen::Hide() {
  UIFrame* frame = m_Frame.Get();
  if (auto* screen = frame ? frame->GetScreen<LoadingScreen>() : nullptr) screen->Hide();
}

// Turns false as soon as HideNow clears the visible flag, even while the screen still waits for
// its hide to end.
bool UILoadingScreen::IsOpen() const {
  UIFrame* frame = m_Frame.Get();
  auto* screen = frame ? frame->GetScreen<LoadingScreen>() : nullptr;
  return screen && screen->GetState() != ScreenState::Closed && screen->Visible();
}

}  // namespace foundation
