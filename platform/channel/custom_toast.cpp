/*
 * Runs the toast animation from one elapsed time: showing resets it, each step adds to it and
 * derives alpha and scale afresh. CustomToast logs and records the text, then feeds the steps from
 * the frame clock; without a clock the toast stays at alpha 0.
 */
#include "platform/channel/custom_toast.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace platform {

int YavixSdkToast::ShowToast(const std::string& content, bool blocksRaycasts, float duration) {
  ++m_ToastInstanceID;
  m_Text = content;
  m_IsShow = true;
  m_Duration = duration;
  m_PlayingTime = 0.0f;
  m_BlocksRaycasts = blocksRaycasts;
  m_Alpha = 0.0f;
  m_Scale = 0.0f;
  return m_ToastInstanceID;
}

void YavixSdkToast::Hide() {
  m_Alpha = 0.0f;
  m_BlocksRaycasts = false;
  m_IsShow = false;
}

void YavixSdkToast::Step(float dt) {
  if (!m_IsShow) return;
  m_PlayingTime += dt;
  const float t = m_PlayingTime;
  const float d = m_Duration;
  // With a duration of 1, time 0.075 gives 0.5 for both values, 0.15 to 1.15 stays at 1, 1.4 gives
  // alpha 0.5, and past 1.65 the toast hides.
  if (t < FADE_TIME) {
    m_Scale = m_Alpha = std::clamp(t / FADE_TIME, 0.0f, 1.0f);
  } else if (t < d + FADE_TIME) {
    m_Scale = m_Alpha = 1.0f;
  } else {
    m_Scale = 1.0f;
    m_Alpha = std::clamp(1.0f - (t - d - FADE_TIME) / FADE_HIDE_TIME, 0.0f, 1.0f);
  }
  if (t > d + FADE_TIME + FADE_HIDE_TIME) Hide();
}

int CustomToast::Toast(const std::string& text, bool blocksRaycasts, float duration) {
  engine::log::Info("Toast: {}", text);
  m_Shown.push_back(text);
  return m_Toast.ShowToast(text, blocksRaycasts, duration);
}

void CustomToast::Tick() {
  if (m_Time) m_Toast.Step(m_Time->UnscaledDeltaTime());
}

}  // namespace platform
