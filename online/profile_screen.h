#pragma once
// The player's own profile: name and avatar with the edit panel, the champions-league tab and
// the achievements tab. A screen that opens again registers its listeners again, so every
// listener added at an opening is removed at the closing.

#include <functional>
#include <vector>

#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "online/champions_league_profile_popup.h"
#include "online/i_profile_achievements_panel.h"
#include "online/profile_edit_screen.h"
#include "online/profile_tabs.h"

namespace engine::ui {
class Button;
}
namespace events {
class IChampionsLeagueManager;
}
namespace foundation {
class UITab;
}

namespace online {

class IPlayerProfileManager;

class ProfileScreen : public foundation::UIScreen<> {
 public:
  engine::Handle<ChampionsLeagueProfilePopup> m_ChampionsLeagueScreen;
  engine::Handle<engine::GameObject> m_AchievementsScreen;
  engine::Handle<ProfileEditScreen> m_ProfileEditScreen;
  engine::Handle<foundation::UITab> m_AchievementTab;
  engine::Handle<foundation::UITab> m_LeaderboardTab;
  // No tab is shown before the first opening picks one: the leaderboard, without achievements.
  ProfileScreenTabs m_CurrentTab = ProfileScreenTabs::Achievements;
  engine::Handle<engine::ui::Button> m_CloseButton;
  ProfileAnimator m_Animator;
  IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  events::IChampionsLeagueManager* m_ChampionsLeagueManager = nullptr;
  IProfileAchievementsPanel* m_AchievementsPanel = nullptr;
  bool m_BuildWidgets = true;

  void Inject(engine::di::Container& container) override;
  void ShowTab(ProfileScreenTabs tab);
  void FillLeaderboard();

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnOpened() override;
  void OnClosing() override;
  void OnClosed() override;

 private:
  bool AchievementsOn() const { return m_AchievementsPanel && m_AchievementsPanel->IsFeatureEnabled(); }

  std::vector<std::function<void()>> m_Listeners;
  engine::di::Container* m_Container = nullptr;
  bool m_PanelsInjected = false;
};

}  // namespace online
