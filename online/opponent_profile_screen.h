#pragma once
// Another player's profile from the server's data: card, league and achievements, and the
// coin-paid direct attack (or the countdown until that player may be attacked again). Every
// listener added at an opening is removed at the closing.

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/object.h"
#include "foundation/ui/localized_remaining_time.h"
#include "foundation/ui/localized_timer.h"
#include "foundation/ui/ui_screen.h"
#include "game/progress/match.h"
#include "online/champions_league_profile_popup.h"
#include "online/i_profile_achievements_panel.h"
#include "online/profile_tabs.h"
#include "online/rpc/zyr_pvp_records.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class IEconomyTracking;
class ILocalization;
class UIFrame;
class UITab;
}  // namespace foundation
namespace game {
class ICurrencyManager;
}  // namespace game

namespace online {

class AvatarSpriteService;
class IServerManager;
class ITruePvpManager;
class RivalUI;

struct OpponentProfileScreenProperties final : foundation::IScreenProperties {
  OpponentProfileScreenProperties(rpc::ZyrPlayerData playerData, bool showAttackButton)
      : ZyrPlayerData(std::move(playerData)), ShowAttackButton(showAttackButton) {}
  rpc::ZyrPlayerData ZyrPlayerData;
  bool ShowAttackButton = false;
};

// The other player's profile from the server's data.
game::UserProfile OpponentUserProfile(const rpc::ZyrPlayerData& data, const AvatarSpriteService* avatars);

class OpponentProfileScreen : public foundation::UIScreen<OpponentProfileScreenProperties> {
 public:
  engine::Handle<RivalUI> m_RivalUI;
  engine::Handle<engine::GameObject> m_AttackRoot;
  engine::Handle<engine::ui::Text> m_CoinText;
  engine::Handle<engine::ui::Button> m_AttackWithCoinButton;
  engine::Handle<engine::GameObject> m_AttackButtonBlocker;
  engine::Handle<engine::GameObject> m_CooldownButton;
  engine::Handle<engine::ui::Text> m_Timer;
  foundation::LocalizedRemainingTime::FormatStyle m_TimerFormat =
      foundation::LocalizedRemainingTime::FormatStyle::ThreeFromWeekToSecond;
  engine::Handle<ChampionsLeagueProfilePopup> m_ChampionsLeagueScreen;
  engine::Handle<engine::GameObject> m_AchievementsScreen;
  engine::Handle<foundation::UITab> m_AchievementTab;
  engine::Handle<foundation::UITab> m_LeaderboardTab;
  // No tab is shown before the first opening picks one: the leaderboard, without achievements.
  ProfileScreenTabs m_CurrentTab = ProfileScreenTabs::Achievements;
  engine::Handle<engine::ui::Button> m_CloseButton;
  ProfileAnimator m_Animator;
  AvatarSpriteService* m_Avatars = nullptr;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  IProfileAchievementsPanel* m_AchievementsPanel = nullptr;
  // The user's own account, to tell the user's row in the opponent's league.
  IServerManager* m_ServerManager = nullptr;
  foundation::IEconomyTracking* m_EconomyTracking = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  bool m_BuildWidgets = true;

  void Inject(engine::di::Container& container) override;
  void Update() override;
  void ShowTab(ProfileScreenTabs tab);
  void OnAttackWithCoinButtonClick();
  const foundation::LocalizedTimer* Timer() const { return m_LocalizedTimer.get(); }

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnOpened() override;
  void OnClosing() override;
  void OnClosed() override;

 private:
  void RefreshAttackArea();

  std::unique_ptr<foundation::LocalizedTimer> m_LocalizedTimer;
  std::vector<std::function<void()>> m_Listeners;
  engine::di::Container* m_Container = nullptr;
  bool m_PanelsInjected = false;
};

// Closes every popup and toast of the frame, so that an attack starts with none left open.
void CloseAllPopups(foundation::UIFrame& frame);

}  // namespace online
