/*
 * Fills the league tab of a profile: Init drops the previous list, builds one rival widget per row
 * inside the scrolled content and scrolls to the focused row. The league manager has to be set
 * beforehand, normally by Inject, since no rows are built without it. CreateSlot extends the three
 * slot vectors in step and ClearSlots empties them together, so an index means the same row in
 * each. Discard undoes a fill and also opens every Init, so the tab can be refilled at will.
 */
#include "online/champions_league_profile_popup.h"

#include <algorithm>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "events/champions_league/i_champions_league_screens.h"
#include "foundation/ui/ui_frame.h"
#include "online/i_true_pvp_manager.h"
#include "online/player_profile_manager.h"
#include "online/rival_ui.h"

namespace online {

namespace build = engine::ui::build;

// With 10 rows of height 90 and spacing 10, the total is 990; focused row 5 has its middle at 45 +
// 500 = 545, giving 1 - 545/990, about 0.45. The division is reached only with at least 7 rows,
// because focused must be 3 or more and below count - 3, so an empty list never divides by zero.
float LeagueListScrollPosition(int focused, int count, float rowHeight, float spacing) {
  if (focused < 3) return 1.0f;
  if (focused >= count - 3) return 0.0f;
  const float h = rowHeight;
  const float s = spacing;
  const float total = h * static_cast<float>(count) + s * static_cast<float>(std::max(0, count - 1));
  return 1.0f - (h * 0.5f + (h + s) * static_cast<float>(focused)) / total;
}

// Pointers that are already set are kept. The UI frame alone is looked up with TryResolve, so it
// may stay null and is handed to the rows as it is.
void ChampionsLeagueProfilePopup::Inject(engine::di::Container& c) {
  if (!m_ChampionsLeagueManager) m_ChampionsLeagueManager = &c.Resolve<events::IChampionsLeagueManager>();
  if (!m_LeagueScreens) m_LeagueScreens = &c.Resolve<events::IChampionsLeagueScreens>();
  if (!m_Avatars) m_Avatars = &c.Resolve<AvatarSpriteService>();
  if (!m_UIFrame) m_UIFrame = c.TryResolve<foundation::UIFrame>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<ITruePvpManager>();
}

void ChampionsLeagueProfilePopup::Init(int leagueId, const std::vector<ProfileLeagueRow>& players,
                                       bool showAttackButtons) {
  // Also unbinds the info button; otherwise a second Init would add another listener and overwrite
  // the token of the first.
  Discard();
  ++m_Fills;
  m_Rows = players;
  if (engine::GameObject* none = m_NoDataInfoText.Get()) none->SetActive(players.empty());
  // An empty list ends here, so the rank icon keeps its sprite and the info button stays unbound.
  if (players.empty()) {
    engine::log::Error("Champions league Data is not ready");
    return;
  }
  // This may build nothing while the league data is not ready. Rows() then still returns the given
  // rows although RowWidgets() is empty, and the icon and info button are set up all the same.
  SetupLeaderboard(players, showAttackButtons);
  if (engine::ui::Image* icon = m_RankIcon.Get(); icon && m_LeagueScreens) {
    icon->SetSprite(m_LeagueScreens->LeagueIconSmall(leagueId));
  }
  if (engine::ui::Button* info = m_InfoButton.Get()) {
    events::IChampionsLeagueScreens* screens = m_LeagueScreens;
    m_InfoToken = info->onClick.Add([screens] {
      if (screens) screens->ShowOverview();
    });
    m_InfoBound = true;
  }
}

void ChampionsLeagueProfilePopup::SetupLeaderboard(const std::vector<ProfileLeagueRow>& players,
                                                   bool showAttackButtons) {
  // Also an opponent's list waits for the user's own league data.
  if (!m_ChampionsLeagueManager || !m_ChampionsLeagueManager->IsDataReady()) return;
  ClearSlots();
  engine::ui::RectTransform* content = m_ScrollContent.Get();
  if (!content) return;
  const int count = static_cast<int>(players.size());
  // The width is kept; the height covers the rows and the gaps between them, so 4 rows take 360 +
  // 30 = 390.
  content->SetSizeDelta(
      {content->SizeDelta().x, m_RowHeight * static_cast<float>(count) + m_Spacing * static_cast<float>(std::max(0, count - 1))});
  int focused = -1;
  for (int i = 0; i < count; ++i) {
    const ProfileLeagueRow& row = players[static_cast<std::size_t>(i)];
    // The first focused row decides the scroll position; further ones would only be drawn in the
    // focused style.
    if (row.IsFocused && focused < 0) focused = i;
    engine::GameObject& slot = CreateSlot(content->GetGameObject(), row, showAttackButtons);
    auto* rect = slot.GetComponent<engine::ui::RectTransform>();
    // Offsets run down from the content's top edge, to which CreateSlot anchors the row: row 0
    // lies at -45, row 2 at -200 - 45 = -245.
    rect->SetAnchoredPosition({0, -(m_RowHeight + m_Spacing) * static_cast<float>(i) - m_RowHeight * 0.5f});
  }
  if (engine::ui::ScrollRect* scroll = m_ScrollRect.Get()) {
    // Without a focused row the index is still -1, which opens the list at the top.
    scroll->SetVerticalNormalizedPosition(LeagueListScrollPosition(focused, count, m_RowHeight, m_Spacing));
  }
}

engine::GameObject& ChampionsLeagueProfilePopup::CreateSlot(engine::GameObject& content, const ProfileLeagueRow& row,
                                                            bool showAttackButtons) {
  // The player's row template stands out from the rivals' rows.
  engine::ui::Image& line = build::Panel(content, row.IsFocused ? "PlayerSlot" : "RivalSlot", {900, m_RowHeight}, {0, 0});
  line.SetColor(row.IsFocused ? engine::Color{0.95f, 0.75f, 0.2f, 0.35f} : engine::Color{1, 1, 1, 0.06f});
  line.SetRaycastTarget(false);
  auto* rect = line.GetGameObject().GetComponent<engine::ui::RectTransform>();
  rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  engine::GameObject& slot = line.GetGameObject();
  build::Label(slot, "Position", std::to_string(row.Position), {-380, 0}, 40);
  auto& rival = slot.AddComponent<RivalUI>();
  rival.m_RivalName = &build::Label(slot, "Name", "", {-60, 0}, 40);
  rival.m_RivalAvatar = &build::Panel(slot, "Avatar", {80, 80}, {-280, 0});
  // The avatar itself takes the tap: a press lands only on what is drawn.
  rival.m_Button = &rival.m_RivalAvatar.Get()->GetGameObject().AddComponent<engine::ui::Button>();
  rival.m_UIFrame = m_UIFrame;
  rival.m_TruePvpManager = m_TruePvpManager;
  // Neither the profile owner's row nor the user's own opens a tooltip.
  rival.m_ShowTooltipOnClick = !row.IsFocused && !row.IsPlayer;
  rival.m_ShowAttackButtonOnTooltip = showAttackButtons;
  game::UserProfile profile;
  profile.UserId = row.UserId;
  profile.Name = row.Name;
  profile.AvatarId = row.AvatarId;
  profile.CountryCode = row.CountryCode;
  profile.IsPlayer = row.IsPlayer;
  if (m_Avatars) {
    profile.Avatar = m_Avatars->GetAvatarSprite(row.AvatarId);
    if (!row.IsPlayer) profile.Flag = m_Avatars->GetFlagSprite(row.CountryCode);
  }
  // No league cup in a row.
  rival.RefreshUI(profile, -1);
  build::Label(slot, "Points", std::to_string(row.Points), {360, 0}, 40);
  m_Slots.emplace_back(&slot);
  m_SlotWidgets.emplace_back(&rival);
  m_PlayerSlots.push_back(row.IsFocused);
  return slot;
}

// Widgets that no longer exist are skipped, so the result can be shorter than the list, and its
// indexes then no longer match those of IsPlayerSlot.
std::vector<RivalUI*> ChampionsLeagueProfilePopup::RowWidgets() const {
  std::vector<RivalUI*> widgets;
  for (const auto& handle : m_SlotWidgets) {
    if (RivalUI* widget = handle.Get()) widgets.push_back(widget);
  }
  return widgets;
}

void ChampionsLeagueProfilePopup::ClearSlots() {
  for (auto& slot : m_Slots) {
    if (engine::GameObject* o = slot.Get()) engine::Destroy(o);
  }
  m_Slots.clear();
  m_SlotWidgets.clear();
  m_PlayerSlots.clear();
}

// The listener is removed only while bound, so calling this twice or before any Init does no harm.
// The fill counter is kept.
void ChampionsLeagueProfilePopup::Discard() {
  if (engine::ui::Button* info = m_InfoButton.Get(); info && m_InfoBound) info->onClick.Remove(m_InfoToken);
  m_InfoBound = false;
  ClearSlots();
  m_Rows.clear();
}

// Sets up the widgets only; the services are left to Inject. The no-data text starts hidden and
// Init switches it with each fill.
ChampionsLeagueProfilePopup& BuildChampionsLeagueProfilePopup(engine::GameObject& parent) {
  engine::GameObject& root = build::Rect(parent, "LeaguePanel", {1000, 1000}, {0, -250});
  auto& popup = root.AddComponent<ChampionsLeagueProfilePopup>();
  popup.m_RankIcon = &build::Panel(root, "RankIcon", {110, 110}, {-420, 440});
  popup.m_InfoButton = &build::LabelledButton(root, "InfoButton", "i", {420, 440}, {100, 100});
  engine::ui::ScrollRect& scroll = build::ScrollList(root, "ScrollView", "Content", {1000, 820}, {0, -30});
  popup.m_ScrollRect = &scroll;
  popup.m_ScrollContent = scroll.Content();
  engine::GameObject& none = build::Rect(root, "NoData", {1000, 200}, {0, 0});
  build::Label(none, "Label", "No league data", {0, 0}, 44);
  none.SetActive(false);
  popup.m_NoDataInfoText = &none;
  return popup;
}

}  // namespace online
