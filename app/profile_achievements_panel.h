#pragma once
// The profile screens' achievements tab: the achievements screen (sections and badges) built on
// the tab's panel from the player's achievements. Bound with the achievements.

#include "online/i_profile_achievements_panel.h"

namespace engine::di {
class Container;
}
namespace season {
class AchievementsManager;
}

namespace app {

class ProfileAchievementsPanel final : public online::IProfileAchievementsPanel {
 public:
  ProfileAchievementsPanel(season::AchievementsManager& achievements, engine::di::Container& scene)
      : m_Achievements(achievements), m_Scene(scene) {}

  bool IsFeatureEnabled() const override;
  // The player's own list, built afresh each time the profile sets its panel up. Another
  // player's profile keeps its panel empty: the list is the player's own progress.
  void Build(engine::GameObject& parent, const online::rpc::ZyrAchievementsData* otherPlayer) override;

 private:
  season::AchievementsManager& m_Achievements;
  engine::di::Container& m_Scene;
};

}  // namespace app
