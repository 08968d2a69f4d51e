#pragma once
// The channel layer's toast: a short text that grows and fades in over 0.15 s, stays for its
// duration, then fades out over 0.5 s and hides. A toast shown while another is visible
// replaces it and restarts the animation. Time is the unscaled frame time, so a paused game
// still sees its toasts go.
//
//   toast.ShowToast("Saved", /*blocksRaycasts=*/false, /*duration=*/1.0f);  // answers 1
//   toast.Step(0.2f);  // toast.Alpha() == 1, toast.Scale() == 1

#include <string>
#include <vector>

#include "engine/di/container.h"

namespace engine {
class Time;
}

namespace platform {

class YavixSdkToast {
 public:
  static constexpr float FADE_TIME = 0.15f;
  static constexpr float FADE_HIDE_TIME = 0.5f;

  // Answers the toast's instance number, counting from 1.
  int ShowToast(const std::string& content, bool blocksRaycasts, float duration);
  void Hide();
  // Advances the animation by dt seconds.
  void Step(float dt);

  bool IsShow() const { return m_IsShow; }
  float Alpha() const { return m_Alpha; }
  float Scale() const { return m_Scale; }
  bool BlocksRaycasts() const { return m_BlocksRaycasts; }
  const std::string& Text() const { return m_Text; }
  int ToastInstanceID() const { return m_ToastInstanceID; }

 private:
  bool m_IsShow = false;
  float m_PlayingTime = 0.0f;
  float m_Duration = 0.0f;
  float m_Alpha = 0.0f;
  float m_Scale = 0.0f;
  bool m_BlocksRaycasts = false;
  std::string m_Text;
  int m_ToastInstanceID = 0;
};

// The facade's toast, one for the process, stepped every frame. Every toast shown is logged
// ("Toast: <text>") and kept in Shown(), so a headless run and tests can read them.
class CustomToast final : public engine::di::ITickable {
 public:
  explicit CustomToast(const engine::Time* time = nullptr) : m_Time(time) {}

  int Toast(const std::string& text, bool blocksRaycasts, float duration);
  YavixSdkToast& GetToast() { return m_Toast; }
  const std::vector<std::string>& Shown() const { return m_Shown; }
  void Tick() override;

 private:
  const engine::Time* m_Time;
  YavixSdkToast m_Toast;
  std::vector<std::string> m_Shown;
};

}  // namespace platform
