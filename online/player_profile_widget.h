#pragma once
// The home screen's profile button: the player's avatar, stars and league background, and the
// count of achievements waiting.

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace events {
class IChampionsLeagueManager;
}
namespace game {
class IStarsManager;
}  // namespace game

namespace online {

class AvatarSpriteService;
class IPlayerProfileManager;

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
