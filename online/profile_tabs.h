#pragma once
// What the player's and another player's profile share: their two tabs, and the animator
// triggers the screens fire (their clips are designer data).

#include <string>
#include <vector>

namespace online {

enum class ProfileScreenTabs { Achievements = 0, Leaderboard = 1 };

// Fires named animator triggers; the screens' clips are designer data, so the screens keep the
// triggers they fired for whoever plays them.
class ProfileAnimator {
 public:
  void SetTrigger(const std::string& trigger) { m_Fired.push_back(trigger); }
  const std::vector<std::string>& Fired() const { return m_Fired; }
  int Count(const std::string& trigger) const;

 private:
  std::vector<std::string> m_Fired;
};

}  // namespace online
