#pragma once
// The league tab of the profile screens: the players of the profile owner's league around the
// owner, in ranking order, in a list that opens scrolled to the owner's row.
//
//   popup.Init(leagueId, rows, /*showAttackButtons=*/true);   // at the screen's opening
//   popup.Discard();                                          // at its closing
//
// The owner's row (the focused one) is drawn from the player's row template, every other row
// from the rivals' template. A row of another player than the user and the owner opens that
// player's tooltip when its avatar is tapped, offering the attack when the screen says so.
// With an empty list the panel shows its no-data text; while the league has no data ready it
// builds no rows.

#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine::ui
namespace events {
class IChampionsLeagueManager;
class IChampionsLeagueScreens;
}  // namespace events
namespace foundation {
class UIFrame;
}

namespace online {

class AvatarSpriteService;
class ITruePvpManager;
class RivalUI;

// One ranked entry of the list.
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

// Where the list opens (1 = top): the top while the focused row k is among the first three
// (or absent, k < 0), the bottom once it is among the last three, else the focused row's
// middle, for rows of height h with spacing s between them.
float LeagueListScrollPosition(int focused, int count, float rowHeight, float spacing);

class ChampionsLeagueProfilePopup : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> m_InfoButton;
  engine::Handle<engine::ui::RectTransform> m_ScrollContent;
  engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
  engine::Handle<engine::GameObject> m_NoDataInfoText;
  engine::Handle<engine::ui::Image> m_RankIcon;
  // The row templates' height and the content's spacing between rows.
  float m_RowHeight = 90.0f;
  float m_Spacing = 10.0f;
  events::IChampionsLeagueManager* m_ChampionsLeagueManager = nullptr;
  events::IChampionsLeagueScreens* m_LeagueScreens = nullptr;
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
  // Whether row i was drawn from the player's row template.
  bool IsPlayerSlot(std::size_t i) const { return i < m_PlayerSlots.size() && m_PlayerSlots[i]; }

 private:
  void SetupLeaderboard(const std::vector<ProfileLeagueRow>& players, bool showAttackButtons);
  void ClearSlots();
  engine::GameObject& CreateSlot(engine::GameObject& content, const ProfileLeagueRow& row, bool showAttackButtons);

  std::vector<ProfileLeagueRow> m_Rows;
  std::vector<engine::Handle<engine::GameObject>> m_Slots;
  std::vector<engine::Handle<RivalUI>> m_SlotWidgets;
  std::vector<bool> m_PlayerSlots;
  engine::EventToken m_InfoToken = 0;
  bool m_InfoBound = false;
  int m_Fills = 0;
};

// The tab as the profile screens build it in code: cup, info button, scrolled list, no-data
// text.
ChampionsLeagueProfilePopup& BuildChampionsLeagueProfilePopup(engine::GameObject& parent);

}  // namespace online
