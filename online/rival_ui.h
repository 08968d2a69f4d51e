#pragma once
// One player shown in a list of players (a rival, an attacker, or the player): name, avatar,
// flag (hidden for the player), base level and shield. Every view may be left empty; the widget
// then skips that part. Names come from other players, so they are always shown as plain text:
// markup inside a name is never interpreted. A widget with a button and m_ShowTooltipOnClick
// opens another player's tooltip at its avatar when tapped, with server PvP on (never for the
// player's own profile); m_ShowAttackButtonOnTooltip lets the tooltip offer the attack.

#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progress/match.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}
namespace foundation {
class UIFrame;
}

namespace online {

// Shows a player's name on a text view as plain text.
void SetPlayerName(engine::ui::Text& text, const std::string& name);

class ITruePvpManager;

class RivalUI : public engine::Component {
 public:
  void Inject(engine::di::Container& container) override;
  void Update() override;
  void OnDestroy() override;

  // progressData may be null (the level text is then empty).
  void Refresh(const game::UserProfile& userProfile, int leagueId, const game::IDioramaProgressData* progressData,
               bool hasShield);
  void RefreshUI(const game::StarRankDioramaProgressPlayerProfile& rival) {
    Refresh(rival.UserProfile, rival.LeagueId, rival.ProgressData.get(), rival.HasShield);
  }
  void RefreshUI(const game::UserProfile& userProfile, int leagueId) { Refresh(userProfile, leagueId, nullptr, false); }
  const game::UserProfile& Profile() const { return m_UserProfile; }
  int LeagueId() const { return m_LeagueId; }

  engine::Handle<engine::ui::Text> m_RivalName;
  engine::Handle<engine::ui::Image> m_RivalAvatar;
  engine::Handle<engine::ui::Image> m_RivalFlag;
  engine::Handle<engine::GameObject> m_FlagContainer;
  engine::Handle<engine::ui::Text> m_RivalLevel;
  engine::Handle<engine::GameObject> m_RivalShieldContainer;
  bool m_ForceHideShield = true;
  engine::Handle<engine::ui::Button> m_Button;
  bool m_ShowTooltipOnClick = false;
  bool m_ShowAttackButtonOnTooltip = false;
  foundation::UIFrame* m_UIFrame = nullptr;
  ITruePvpManager* m_TruePvpManager = nullptr;

  // The button's press: the tooltip of the player shown, when the widget offers one.
  void OnClick();

 private:
  game::UserProfile m_UserProfile;
  int m_LeagueId = -1;
  engine::EventToken m_ClickToken = 0;
  bool m_Bound = false;
};

}  // namespace online
