#pragma once
// Where a player's profile is shown:
//   - ProfileScreen: the player's own name and avatar with the edit panel (ProfileEditScreen),
//     the champions-league tab and the achievements tab;
//   - OpponentProfileScreen: another player's card, league and achievements, and the coin-paid
//     direct attack (or the countdown until that player may be attacked again);
//   - AvatarContainer: one selectable avatar tile of the edit panel;
//   - PlayerProfileWidget: the home screen's avatar, stars and league background.
//
// A screen that opens again registers its listeners again, so every listener added at an
// opening is removed at the closing: one press or one answer acts once however often the
// screen was opened.

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/localized_remaining_time.h"
#include "foundation/ui/localized_timer.h"
#include "foundation/ui/ui_screen.h"
#include "game/progress/match.h"
#include "online/rpc/zyr_pvp_records.h"

namespace engine::ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace engine::ui
namespace events {
class IChampionsLeagueManager;
}
namespace foundation {
class IEconomyTracking;
class ILocalization;
class UIFrame;
class UITab;
}  // namespace foundation
namespace game {
class ICurrencyManager;
class IStarsManager;
}  // namespace game

namespace online {

class AvatarSpriteService;
class IPlayerProfileManager;
class IServerManager;
class ITruePvpManager;
class RivalUI;

enum class ProfileScreenTabs { Achievements = 0, Leaderboard = 1 };

// A name the server may take: one or more ASCII letters or digits or . ! # + % : < > , ( ) \ / $ ? -
bool IsValidProfileName(const std::string& name);

// The generic avatars a player may choose from.
std::vector<std::string> GenericAvatarIds();

// The achievements panel of the profile screens, when the achievements feature provides one.
class IProfileAchievementsPanel {
 public:
  virtual ~IProfileAchievementsPanel() = default;
  virtual bool IsFeatureEnabled() const = 0;
  // The player's own achievements (none: another player's, from the server's data).
  virtual void Build(engine::GameObject& parent, const rpc::ZyrAchievementsData* otherPlayer) = 0;
};

// One row of the league panel.
struct ProfileLeagueRow {
  std::string UserId;
  std::string Name;
  std::string AvatarId;
  std::string CountryCode;
  int Points = 0;
  int Position = 0;
  // The user's own entry, and the entry of the profile's owner (the user's on the own profile).
  bool IsPlayer = false;
  bool IsFocused = false;
};

// The leaderboard tab: the league's players around the profile's owner, or its no-data state.
// A row of another player than the user and the owner opens that player's tooltip when its
// avatar is tapped (offering the attack when the panel is told to).
class ProfileLeaguePanel : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_Content;
  engine::Handle<engine::GameObject> m_NoDataState;
  engine::Handle<engine::ui::Text> m_LeagueText;
  AvatarSpriteService* m_Avatars = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;

  void Inject(engine::di::Container& container) override;
  void Init(int leagueId, const std::vector<ProfileLeagueRow>& players, bool showAttackButtons);
  void Discard();
  const std::vector<ProfileLeagueRow>& Rows() const { return m_Rows; }
  int Fills() const { return m_Fills; }
  // The rows' rival widgets, in the rows' order.
  std::vector<RivalUI*> RowWidgets() const;

 private:
  std::vector<ProfileLeagueRow> m_Rows;
  std::vector<engine::Handle<engine::GameObject>> m_RowObjects;
  std::vector<engine::Handle<RivalUI>> m_RowWidgets;
  int m_Fills = 0;
};

class AvatarContainer : public engine::Component {
 public:
  engine::Handle<engine::GameObject> m_SelectedImage;
  engine::Handle<engine::ui::Image> m_AvatarImage;
  engine::Handle<engine::ui::Button> m_Button;
  std::string AvatarId;

  void Awake() override;
  void OnDestroy() override;
  void Init(std::string avatarId, const std::string& picture, bool isSelected,
            std::function<void(const std::string&)> onClick);
  void SetAvatarSprite(const std::string& picture);
  void SetSelected(bool selected);
  std::string GetAvatarSprite() const;
  void OnClickDo();

 private:
  std::function<void(const std::string&)> m_OnClickAction;
  engine::EventToken m_ButtonToken = 0;
  bool m_ButtonBound = false;
};

class ProfileEditScreen : public engine::Component {
 public:
  engine::Handle<engine::ui::InputField> m_NameInput;
  engine::Handle<engine::GameObject> m_AvatarContentTransform;
  engine::Handle<AvatarContainer> m_PlayerAvatarContainer;
  engine::Handle<engine::ui::Button> m_EnterEditButton;
  engine::Handle<engine::ui::Button> m_SaveEditButton;
  std::string m_ChosenAvatarId;
  std::vector<engine::Handle<AvatarContainer>> m_AvatarContainersList;
  bool m_IgnoreTextValidation = false;
  IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  AvatarSpriteService* m_Avatars = nullptr;

  engine::Event<void()> OnEnterEdit;
  engine::Event<void()> OnExitEdit;

  void Inject(engine::di::Container& container) override;

  void Init(const game::UserProfile& userProfile);
  void Discard();
  void EnterEdit();
  void ExitEdit();
  void SetSelectedIndex(const std::string& avatarId);
  void OnTextValueChanged(const std::string& text);
  // Profile updates sent so far (an unchanged save sends none).
  int UpdatesSent() const { return m_UpdatesSent; }

 private:
  void Save(std::function<void()> done);
  std::string ProfileName() const;

  std::vector<std::function<void()>> m_Listeners;
  int m_UpdatesSent = 0;
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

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

class ProfileScreen : public foundation::UIScreen<> {
 public:
  engine::Handle<ProfileLeaguePanel> m_ChampionsLeagueScreen;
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
  engine::Handle<ProfileLeaguePanel> m_ChampionsLeagueScreen;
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

class PlayerProfileWidget : public engine::Component {
 public:
  engine::Handle<engine::ui::Image> m_ProfilePicture;
  engine::Handle<engine::ui::Image> m_RankBackground;
  engine::Handle<engine::ui::Text> m_StarsAmount;
  engine::Handle<engine::GameObject> m_Notification;
  engine::Handle<engine::ui::Text> m_NotificationText;
  // The league looks' backgrounds, by league id.
  std::vector<std::string> m_ChampionsLeagueBackgrounds;
  game::IStarsManager* m_StarsManager = nullptr;
  IPlayerProfileManager* m_PlayerProfileManager = nullptr;
  AvatarSpriteService* m_Avatars = nullptr;
  events::IChampionsLeagueManager* m_ChampionsLeagueManager = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override { Refresh(); }
  void OnDestroy() override;
  void SetStars(int stars);
  void Refresh();
  void OnProfileTouch() {}
  // Achievement unlocked (the total count waiting) and the achievements screen opened.
  void OnAchievementUnlocked(int count);
  void OnAchievementsScreenOpened();

 private:
  engine::Routine RefreshRoutine();
  std::string Background(int leagueId) const;

  engine::RoutineHandle m_Refresh;
  std::vector<std::function<void()>> m_Unsubscribe;
};

}  // namespace online
