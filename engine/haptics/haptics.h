#pragma once
// Stand-in of the haptics package: one global switch and the patterns played while it is on,
// recorded so that tests and the headless run can read them. Owned by the composition root.

#include <string>
#include <vector>

namespace engine::haptics {

class Haptics {
 public:
  // The package's global flag that allows haptic feedback.
  bool HapticsEnabled() const { return m_Enabled; }
  void SetHapticsEnabled(bool enabled) { m_Enabled = enabled; }

  // Played (recorded) only while haptics are enabled; returns whether it played.
  bool PlayPattern(const std::string& pattern) {
    if (!m_Enabled) return false;
    m_Played.push_back(pattern);
    return true;
  }

  const std::vector<std::string>& Played() const { return m_Played; }
  void ClearPlayed() { m_Played.clear(); }

 private:
  bool m_Enabled = true;
  std::vector<std::string> m_Played;
};

}  // namespace engine::haptics
