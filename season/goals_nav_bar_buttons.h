#pragma once
// The navigation bar's goals buttons: the daily missions button shows while the season pass is
// off, the season pass button while it is on. Each lives as a component on the bar button the
// home side builds for its feature (home::INavBarFeature) and badges it: "new" (priority 0) when
// something new arrives, "!" (priority 1) when something can be claimed; a "!" is never replaced
// by a later "new".

#include <functional>
#include <string>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "home/i_nav_bar_feature.h"

namespace foundation {
class ILocalization;
}
namespace game {
class IHomeDotEvents;
}  // namespace game

namespace season {

class IMissionManager;
class ISeasonsManager;

inline constexpr int kNewNotificationPriority = 0;
inline constexpr int kClaimableNotificationPriority = 1;
inline constexpr const char* kNotificationNewKey = "Notification_New";

class MissionNavBarButton final : public engine::Component {
 public:
  // Starts listening to the missions; stops when the component is destroyed.
  void Init(home::INavBarButtonView& view, IMissionManager& missionManager,
            const ISeasonsManager& seasonsManager, foundation::ILocalization* localization);
  // A button whose object never woke is destroyed without OnDestroy: it lets go here too.
  ~MissionNavBarButton() override { OnDestroy(); }
  void OnEnable() override;
  void OnDestroy() override;

  bool IsVisible() const;

 private:
  engine::Routine ShowClaimableLater();

  home::INavBarButtonView* m_View = nullptr;
  IMissionManager* m_MissionManager = nullptr;
  const ISeasonsManager* m_SeasonsManager = nullptr;
  std::string m_NewText = "New";
  engine::EventToken m_NewToken = 0;
  engine::EventToken m_ClaimToken = 0;
};

class SeasonsNavBarButton final : public engine::Component {
 public:
  static constexpr const char* m_NewSprite = "season_badge_new";
  static constexpr const char* m_CompletedSprite = "season_badge_completed";

  void Init(home::INavBarButtonView& view, ISeasonsManager& seasonsManager,
            foundation::ILocalization* localization);
  ~SeasonsNavBarButton() override { OnDestroy(); }
  void OnEnable() override;
  void OnDestroy() override;

  bool IsVisible() const;
  // The sprite of the badge shown last.
  const std::string& BadgeSprite() const { return m_BadgeSprite; }

 private:
  void ShowNew();
  void ShowCompleted();

  home::INavBarButtonView* m_View = nullptr;
  ISeasonsManager* m_SeasonsManager = nullptr;
  std::string m_NewText = "New";
  std::string m_BadgeSprite;
  engine::EventToken m_JoinedToken = 0;
  engine::EventToken m_RotatedToken = 0;
  engine::EventToken m_CompletedToken = 0;
};

// The two features of the bar, in bar order: daily missions, then the season pass. The screens
// come from the given builders (null: the button selects nothing).
class GoalsNavBarFeatures final : public home::INavBarFeatures {
 public:
  using ScreenBuilder = std::function<game::INavBarScreen*(engine::GameObject& parent)>;

  GoalsNavBarFeatures(IMissionManager& missionManager, ISeasonsManager& seasonsManager,
                      foundation::ILocalization* localization, game::IHomeDotEvents* dotEvents,
                      ScreenBuilder missionScreen, ScreenBuilder seasonScreen);
  ~GoalsNavBarFeatures() override;

  std::vector<home::INavBarFeature*> NavBarFeatures() override;

 private:
  class MissionsEntry;
  class SeasonEntry;
  std::unique_ptr<MissionsEntry> m_Missions;
  std::unique_ptr<SeasonEntry> m_Season;
};

}  // namespace season
