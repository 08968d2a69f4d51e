#pragma once
// A callback run once after a delay of scaled frame time; the owner ticks it.

#include <functional>
#include <utility>

namespace foundation {

class DelayedCallback {
 public:
  DelayedCallback(float delay, std::function<void()> callback)
      : m_Delay(delay), m_Callbak(std::move(callback)) {}

  // Adds the frame time; when the delay is reached runs the callback and answers true.
  bool TryToCall(float deltaTime) {
    m_ElapsedTime += deltaTime;
    if (m_ElapsedTime < m_Delay) return false;
    ForceCall();
    return true;
  }

  // Runs the callback now (once; later calls do nothing).
  void ForceCall() {
    std::function<void()> callback = std::move(m_Callbak);
    m_Callbak = nullptr;
    if (callback) callback();
  }

  float Delay() const { return m_Delay; }
  float Elapsed() const { return m_ElapsedTime; }

 private:
  float m_Delay;
  std::function<void()> m_Callbak;
  float m_ElapsedTime = 0.0f;
};

}  // namespace foundation
