#pragma once
// Stand-in of the haptics package: one global switch and the patterns played while it is on;
// the last kPlayedKept are recorded so that tests and the headless run can read them (room for
// them is made at the first, and the pattern names are short: a play allocates nothing). Owned
// by the composition root.

#include <cstddef>
#include <string>
#include <vector>

namespace engine::haptics {

class Haptics {
 public:
  // Beyond these the older half is dropped.
  static constexpr std::size_t kPlayedKept = 1024;

  // The package's global flag that allows haptic feedback.
  bool HapticsEnabled() const { return m_Enabled; }
  void SetHapticsEnabled(bool enabled) { m_Enabled = enabled; }

  // Played (recorded) only while haptics are enabled; returns whether it played.
  bool PlayPattern(const std::string& pattern) {
    if (!m_Enabled) return false;
    if (m_Played.capacity() < kPlayedKept) m_Played.reserve(kPlayedKept);
    if (m_Played.size() >= kPlayedKept) {
      m_Played.erase(m_Played.begin(), m_Played.begin() + static_cast<std::ptrdiff_t>(kPlayedKept / 2));
    }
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
