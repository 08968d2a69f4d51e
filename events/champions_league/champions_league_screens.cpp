/*
 * Builds and drives the league's screens: the leaderboard popup, the league list shared by the
 * overview and rank-up screens, and small notice and loading popups. Widgets are made in code in
 * OnCreated and kept as handles; rows are filled from the manager's cached data on opening and
 * destroyed once the screen has closed. The presenter opens the popup and starts its update
 * coroutine, which syncs if needed, plays the climb and acknowledges a promotion before the
 * rank-up screen opens. The screens have to be registered with the frame before it can open them.
 */
#include "events/champions_league/champions_league_screens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_layer.h"
#include "foundation/ui/ui_settings.h"

namespace events {

namespace build = engine::ui::build;

// ---- rules of the views ----

float LeaderboardScrollPosition(std::int32_t index, std::int32_t rows, float rowHeight) {
  // The result runs from 1 at the top of the list to 0 at the bottom. The first three rows pin to
  // the top and the last three to the bottom. The top test comes first, so in a list of 5 rows
  // index 2 gives 1 although it is also among the last three.
  if (index < 3) return 1.0f;
  if (index >= rows - 3) return 0.0f;
  const float h = rowHeight;
  // The middle of the row as a share of the content height, counted from the bottom: index 10 of
  // 20 rows at height 100 gives 1 - 1050 / 2000 = 0.475. The two tests above leave only lists of
  // more than six rows here, so rows is not zero; rowHeight must not be zero either.
  return 1.0f - (h * static_cast<float>(index) + h * 0.5f) / (h * static_cast<float>(rows));
}

// The same rule for a list with gaps between its rows. There is one gap fewer than there are rows:
// index 4 of 10 rows at height 100 and spacing 10 gives 1 - (50 + 440) / (1000 + 90), about 0.55.
float ProfileLeaderboardScrollPosition(std::int32_t index, std::int32_t count, float rowHeight, float spacing) {
  if (index < 3) return 1.0f;
  if (index >= count - 3) return 0.0f;
  const float h = rowHeight;
  const float s = spacing;
  const float k = static_cast<float>(index);
  const float n = static_cast<float>(count);
  return 1.0f - (h * 0.5f + (h + s) * k) / (h * n + s * std::max(0.0f, n - 1.0f));
}

// The limits are exclusive and the division drops the remainder: 1000 stays "1000", 1999 becomes
// "1k", 1000000 becomes "1000k" and 1500000 becomes "1m".
std::string FormatLeagueUserCount(std::int64_t count) {
  if (count > 1'000'000) return std::to_string(count / 1'000'000) + "m";
  if (count > 1'000) return std::to_string(count / 1'000) + "k";
  return std::to_string(count);
}

// Maps a count linearly to a width from 360 to 720: 30 between 10 and 50 gives 540. When all
// counts are equal there is no range to divide by, and the bar gets the smallest width. A count
// outside the range is clamped.
float LeagueBarWidth(std::int64_t count, std::int64_t minimum, std::int64_t maximum) {
  const double t = maximum == minimum
                       ? 0.0
                       : static_cast<double>(count - minimum) / static_cast<double>(maximum - minimum);
  return 360.0f + 360.0f * static_cast<float>(std::clamp(t, 0.0, 1.0));
}

// The share of users in this league or a higher one, rounded down: counts {50, 30, 20} and league
// 1 give 50. A share below one percent therefore comes out as 0.
std::int32_t RankUpSharePercent(const std::vector<std::int32_t>& usersPerLevel, std::int32_t leagueId) {
  std::int64_t total = 0;
  std::int64_t atOrAbove = 0;
  for (std::size_t i = 0; i < usersPerLevel.size(); ++i) {
    // Negative counts are taken as zero, and the sums are 64-bit so that neither many large
    // leagues nor the later multiplication by 100 overflows.
    const std::int64_t users = std::max<std::int32_t>(0, usersPerLevel[i]);
    total += users;
    if (static_cast<std::int64_t>(i) >= leagueId) atOrAbove += users;
  }
  // Has to stand before the division: no users at all, or a league id outside the list, gives 0.
  if (total == 0 || leagueId < 0 || static_cast<std::size_t>(leagueId) >= usersPerLevel.size()) return 0;
  return static_cast<std::int32_t>(atOrAbove * 100 / total);
}

namespace {

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with a slow start and a slow end.
float EaseInOutSine(float t) { return -(std::cos(std::numbers::pi_v<float> * t) - 1.0f) / 2.0f; }

engine::ui::Button& CloseButtonOn(engine::GameObject& root, const std::string& label, engine::Vector2 at) {
  return build::LabelledButton(root, "CloseButton", label, at, {360, 130});
}

// The fallback is used both without a localization service and when the translation comes back
// empty, so a label does not end up blank for want of a text.
std::string Translate(foundation::ILocalization* localization, const std::string& key, const std::string& fallback) {
  if (!localization) return fallback;
  std::string text = localization->GetTranslation(key, std::nullopt, false);
  return text.empty() ? fallback : text;
}

// The .NET-style {0} and {1} of a translated format.
std::string FormatArgs(std::string text, const std::string& arg0, const std::string& arg1) {
  auto replace = [&text](const std::string& what, const std::string& with) {
    // Replaces each occurrence, and resumes the search behind the inserted text, so an argument
    // that contains its own placeholder cannot make the loop run forever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
      text.replace(at, what.size(), with);
    }
  };
  replace("{0}", arg0);
  replace("{1}", arg1);
  return text;
}

}  // namespace

// ---- small shared popups ----

void InternetRequiredPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {900, 600}, {0, 0}).SetColor({0.12f, 0.14f, 0.22f, 1});
  build::Label(root, "Message", "An internet connection is required", {0, 100}, 48);
  auto& confirm = build::LabelledButton(root, "ConfirmButton", "OK", {0, -180}, {360, 130});
  m_ConfirmButton = engine::Handle<engine::ui::Button>(&confirm);
  confirm.onClick.Add([this] { UI_Close(); });
}

void ErrorPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {900, 600}, {0, 0}).SetColor({0.22f, 0.12f, 0.12f, 1});
  build::Label(root, "Message", "Something went wrong", {0, 100}, 48);
  auto& confirm = build::LabelledButton(root, "ConfirmButton", "OK", {0, -180}, {360, 130});
  m_ConfirmButton = engine::Handle<engine::ui::Button>(&confirm);
  confirm.onClick.Add([this] { UI_Close(); });
}

// Has no button of its own: whoever opens it must also close it, as the popup's update coroutine
// does around its server calls.
void LoadingUI::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Blocker", {1080, 1920}, {0, 0}).SetColor({0, 0, 0, 0.5f});
  build::Label(root, "Text", "Loading...", {0, 0}, 56);
}

// ---- league popup ----

void ChampionsLeaguePopup::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  // The manager and the definitions are resolved as required services. The three fetched with
  // TryResolve may be null, and each use of them allows for that.
  m_Manager = &c.Resolve<IChampionsLeagueManager>();
  m_Definitions = &c.Resolve<ChampionsLeagueDefinitions>();
  m_UIFrame = c.TryResolve<foundation::UIFrame>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
  m_Time = c.TryResolve<engine::Time>();
}

void ChampionsLeaguePopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {1000, 1600}, {0, 0}).SetColor({0.1f, 0.12f, 0.2f, 1});
  auto& icon = build::Panel(root, "RankIcon", {200, 200}, {-330, 650});
  m_RankIcon = engine::Handle<engine::ui::Image>(&icon);
  m_RankText = engine::Handle<engine::ui::Text>(&build::Label(root, "RankText", "", {80, 650}, 56));
  auto& info = build::LabelledButton(root, "InfoButton", "i", {400, 650}, {120, 120});
  m_InfoButton = engine::Handle<engine::ui::Button>(&info);
  auto& scroll = build::ScrollList(root, "ScrollView", "Content", {900, 1100}, {0, -20});
  m_ScrollContent = engine::Handle<engine::ui::RectTransform>(scroll.Content());
  m_ScrollRect = engine::Handle<engine::ui::ScrollRect>(&scroll);
  m_CloseButton = engine::Handle<engine::ui::Button>(&CloseButtonOn(root, "Close", {0, -700}));
  m_CloseButton->onClick.Add([this] { UI_Close(); });
  info.onClick.Add([this] {
    if (m_UIFrame) m_UIFrame->Open<ChampionsLeagueOverviewScreen>();
  });
}

void ChampionsLeaguePopup::OnOpening() {
  // The climb hides the close button, and closing the popup stops the climb before it can show the
  // button again. Opening therefore restores it.
  if (engine::ui::Button* close = m_CloseButton.Get()) close->GetGameObject().SetActive(true);
  RefreshView();
}

void ChampionsLeaguePopup::OnClosing() {
  // The coroutine is stopped first, so it cannot take the interaction block again after the
  // release. The release is needed here because a stopped coroutine does not reach its own
  // Unblock, and the interface would stay locked.
  StopAllCoroutines();
  Unblock();
}

void ChampionsLeaguePopup::OnClosed() { ClearAll(); }

void ChampionsLeaguePopup::Unblock() {
  // m_Blocked remembers that this popup holds one block request. Only that request is given back,
  // and a second call does nothing.
  if (m_Blocked && m_UIFrame) m_UIFrame->RequestUIInteractionUnblock();
  m_Blocked = false;
}

// Takes the row count from m_Slots, so the rows must have been generated before the call.
float ChampionsLeaguePopup::GetScrollPosition(std::int32_t playerIndex) const {
  return LeaderboardScrollPosition(playerIndex, static_cast<std::int32_t>(m_Slots.size()), kRowHeight);
}

void ChampionsLeaguePopup::RefreshView() {
  // Keeps this value when no row belongs to the user; an index below 3 then leaves the list at its
  // top.
  std::int32_t playerIndex = 1;
  GenerateLeaderboard(playerIndex);
  if (engine::ui::ScrollRect* scroll = m_ScrollRect.Get()) {
    scroll->SetNormalizedPosition({0.0f, GetScrollPosition(playerIndex)});
  }
  const ChampionsLeagueData* data = m_Manager ? m_Manager->GetCachedData() : nullptr;
  const std::int32_t league = data ? data->LeagueData.LeagueId : 0;
  if (m_Definitions) {
    if (engine::ui::Image* icon = m_RankIcon.Get()) icon->SetSprite(m_Definitions->GetLeagueRankConfig(league).IconCup());
  }
  // Title keys count from 1 while league ids count from 0: league 0 uses
  // "ChampionsLeague_Title1_Line_1" and falls back to "League 1". A negative id is treated as 0.
  const std::string key = "ChampionsLeague_Title" + std::to_string(std::max(0, league) + 1) + "_Line_1";
  if (engine::ui::Text* title = m_RankText.Get()) {
    title->SetText(Translate(m_Localization, key, "League " + std::to_string(std::max(0, league) + 1)));
  }
}

void ChampionsLeaguePopup::ClearAll() {
  // A row whose object is already gone yields null from its handle and is skipped. Clearing the
  // list afterwards also drops the player pointers the rows hold.
  for (LeaderboardRow& row : m_Slots) {
    if (engine::GameObject* go = row.root.Get()) engine::Destroy(*go);
  }
  m_Slots.clear();
}

void ChampionsLeaguePopup::PositionSlot(LeaderboardRow& row, float rowIndex) {
  engine::GameObject* go = row.root.Get();
  if (!go) return;
  auto* rect = go->GetComponent<engine::ui::RectTransform>();
  // Places the middle of the row, measured downwards from the top of the content: row 2 lies at
  // -2.5 row heights. The index may be fractional, which lets the climb slide a row between two
  // places; x is left as it was.
  rect->SetAnchoredPosition({rect->AnchoredPosition().x, -kRowHeight * rowIndex - kRowHeight * 0.5f});
}

void ChampionsLeaguePopup::ShowOnRow(LeaderboardRow& row, std::int32_t position, std::int32_t stars) {
  if (engine::ui::Text* t = row.position.Get()) t->SetText(std::to_string(position));
  if (engine::ui::Text* t = row.stars.Get()) t->SetText(std::to_string(stars));
}

void ChampionsLeaguePopup::GenerateLeaderboard(std::int32_t& playerIndex) {
  // The old rows go before the checks, so a missing manager or content leaves an empty list and
  // not an outdated one.
  ClearAll();
  if (!m_Manager || !m_ScrollContent) return;
  const LeaguePlayerData* user = m_Manager->GetPlayerData();
  const auto players = m_Manager->GetOthersAroundPlayer(IChampionsLeagueManager::kAll, IChampionsLeagueManager::kAll, true);
  engine::ui::RectTransform& content = *m_ScrollContent;
  // The content must be as tall as all rows together, since the scroll position is worked out as a
  // share of that height.
  content.SetSizeDelta({content.SizeDelta().x, kRowHeight * static_cast<float>(players.size())});
  for (std::size_t i = 0; i < players.size(); ++i) {
    const LeaguePlayerData* p = players[i];
    // The user's row is recognised by address, not by id, so this works only while both manager
    // calls return pointers to the same stored entry.
    const bool isPlayer = p == user;
    if (isPlayer) playerIndex = static_cast<std::int32_t>(i);
    // The row is 10 units lower than the step PositionSlot uses, which leaves a gap between
    // neighbours.
    engine::GameObject& go = build::Rect(content.GetGameObject(), isPlayer ? "PlayerSlot" : "RivalSlot",
                                         {880, kRowHeight - 10}, {0, 0});
    auto& rect = *go.GetComponent<engine::ui::RectTransform>();
    // Anchored to the top centre of the content, because PositionSlot gives offsets from the top
    // edge.
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    go.AddComponent<engine::ui::Image>().SetColor(isPlayer ? engine::Color{0.95f, 0.75f, 0.2f, 1}
                                                           : engine::Color{0.2f, 0.25f, 0.4f, 1});
    LeaderboardRow row;
    row.root = engine::Handle<engine::GameObject>(&go);
    row.position = engine::Handle<engine::ui::Text>(&build::Label(go, "Position", "", {-360, 0}, 48));
    row.name = engine::Handle<engine::ui::Text>(
        &build::Label(go, "Name", isPlayer ? std::string("You") : p->DisplayName, {0, 0}, 44));
    row.stars = engine::Handle<engine::ui::Text>(&build::Label(go, "Stars", "", {340, 0}, 48));
    // A borrowed pointer that is valid only as long as the manager keeps this entry. The climb
    // reads it right after the rebuild, before its first wait.
    row.player = p;
    row.isPlayer = isPlayer;
    ShowOnRow(row, p->PositionInRanking, p->Points);
    m_Slots.push_back(std::move(row));
    PositionSlot(m_Slots.back(), static_cast<float>(i));
  }
  // Comes after the loop because the position depends on the final number of rows.
  if (engine::ui::ScrollRect* scroll = m_ScrollRect.Get()) {
    scroll->SetNormalizedPosition({0.0f, GetScrollPosition(playerIndex)});
  }
}

// Position and stars as shown at the moment, such as "4 160", so during a climb these are the
// counting values. Empty when the user has no row.
std::string ChampionsLeaguePopup::PlayerRowText() const {
  for (const LeaderboardRow& row : m_Slots) {
    if (!row.isPlayer) continue;
    const engine::ui::Text* position = row.position.Get();
    const engine::ui::Text* stars = row.stars.Get();
    return (position ? position->GetText() : "") + " " + (stars ? stars->GetText() : "");
  }
  return "";
}

void ChampionsLeaguePopup::ShowLeaderboardUpdateAnimation() { m_Update = StartCoroutine(UpdateRoutine()); }

engine::Routine ChampionsLeaguePopup::UpdateRoutine() {
  if (!m_Manager) co_return;
  // The outcome of the sync is not examined here. IsSyncRequired is asked again after the climb,
  // and a standing that is still unsettled then leads to the connection popup.
  if (m_Manager->IsSyncRequired()) {
    if (m_UIFrame) m_UIFrame->Open<LoadingUI>();
    engine::Task<void> sync = m_Manager->SyncResults();
    co_await sync;
    if (m_UIFrame) m_UIFrame->TryClose<LoadingUI>();
  }
  co_await engine::WaitForSecondsRealtime{0.1f};
  // The block is taken only after the sync and the short wait, and only once, so that a single
  // Unblock releases it.
  if (m_UIFrame && !m_Blocked) {
    m_UIFrame->RequestUIInteractionBlock();
    m_Blocked = true;
  }
  engine::Routine climb = AnimateLeaderboardUpdate();
  co_await std::move(climb);
  // Must follow the climb, which takes its starting point from the last animated data. It runs
  // before the sync check, so it happens whether or not the standing was settled.
  m_Manager->UpdateLastAnimatedPlayerData();
  if (m_Manager->IsSyncRequired()) {
    // Released before the popup opens, as its OK button could not be pressed while interaction is
    // blocked.
    Unblock();
    engine::log::Info("Champions league: the standing could not be settled with the server");
    if (m_UIFrame) m_UIFrame->Open<InternetRequiredPopup>();
    co_return;
  }
  const ChampionsLeagueData* data = m_Manager->GetCachedData();
  if (data && data->State == ChampionsLeagueUserState::PROMOTED) {
    co_await engine::WaitForSecondsRealtime{0.5f};
    if (m_UIFrame) m_UIFrame->Open<LoadingUI>();
    engine::Task<bool> ack = m_Manager->AckPromotion();
    co_await ack;
    if (m_UIFrame) m_UIFrame->TryClose<LoadingUI>();
    // A task that did not complete successfully and an answer of false are treated alike. The
    // result is read only after the success test.
    const bool accepted = ack.IsCompletedSuccessfully() && ack.Result();
    if (accepted) {
      if (m_UIFrame) m_UIFrame->Open<ChampionsLeagueRankUpScreen>();
      // Rebuilds the rows and the title from what the manager caches after the acknowledgement, so
      // the popup beneath the rank-up screen does not keep showing the earlier rows.
      RefreshView();
      Unblock();
    } else {
      Unblock();
      engine::log::Info("Champions league: the promotion could not be acknowledged");
      if (m_UIFrame) m_UIFrame->Open<InternetRequiredPopup>();
    }
    co_return;
  }
  Unblock();
}

engine::Routine ChampionsLeaguePopup::AnimateLeaderboardUpdate() {
  // Hidden for the length of the climb; both ways out of this routine show it again.
  if (engine::ui::Button* close = m_CloseButton.Get()) close->GetGameObject().SetActive(false);
  // Without an earlier climb on record, a default-constructed entry serves as the starting point.
  const LastAnimatedPlayerData from = m_Manager->GetLastAnimatedPlayerData().value_or(LastAnimatedPlayerData{});
  const LeaguePlayerData* user = m_Manager->GetPlayerData();
  std::int32_t playerIndex = 1;
  GenerateLeaderboard(playerIndex);
  // With no user entry, or an index outside the rows, there is nothing to move: the list stays as
  // generated and the routine ends without waiting.
  if (!user || playerIndex < 0 || static_cast<std::size_t>(playerIndex) >= m_Slots.size()) {
    if (engine::ui::Button* close = m_CloseButton.Get()) close->GetGameObject().SetActive(true);
    co_return;
  }
  const LeaguePlayerData to = *user;  // the cache may change while the climb plays
  // Where the player stood: the first row whose position is at least the last shown one.
  std::size_t startRow = m_Slots.size() - 1;
  // With rows for positions 1 to 10 and a last shown position of 7, this finds index 6. If no row
  // qualifies, the start stays at the last row.
  for (std::size_t i = 0; i < m_Slots.size(); ++i) {
    if (m_Slots[i].player && m_Slots[i].player->PositionInRanking >= from.PositionInRanking) {
      startRow = i;
      break;
    }
  }
  const auto player = static_cast<std::size_t>(playerIndex);
  // The row only ever moves up. A user who fell from position 2 to 5 has start row 1 but player
  // row 4, so the row stays at 4 and only its numbers change.
  const float fromRow = static_cast<float>(std::max(startRow, player));
  // The rows from just below the user's new place down to the start row move up by one, which
  // closes the gap the user's row leaves. With the user now at index 3 and the start at 6, rows 4
  // to 6 are shown at 3 to 5 and the user's row at 6.
  for (std::size_t i = player + 1; i <= static_cast<std::size_t>(fromRow) && i < m_Slots.size(); ++i) {
    PositionSlot(m_Slots[i], static_cast<float>(i) - 1.0f);
  }
  PositionSlot(m_Slots[player], fromRow);
  // Shows the old numbers first, so the count starts from what the player saw last.
  ShowOnRow(m_Slots[player], from.PositionInRanking, from.Points);
  if (engine::GameObject* row = m_Slots[player].root.Get()) {
    row->GetTransform().SetLocalScale({m_PlayerSlotScaleUpValue, m_PlayerSlotScaleUpValue, 1.0f});
  }
  co_await engine::WaitForSecondsRealtime{0.35f};
  // The climb: position and stars count, the row moves up, the list scrolls along.
  float elapsed = 0.0f;
  std::int32_t shownPosition = from.PositionInRanking;
  while (elapsed < m_ScrollDuration) {
    co_yield nullptr;
    // Unscaled time keeps the climb running when game time is slowed or paused. Without a clock, a
    // frame counts as a sixtieth of a second.
    elapsed += m_Time ? m_Time->UnscaledDeltaTime() : 1.0f / 60.0f;
    // The cap makes the last frame end at exactly 1 even if it overshoots the duration.
    const float e = EaseInOutSine(std::min(1.0f, elapsed / std::max(0.001f, m_ScrollDuration)));
    // Rounds to the nearest whole place: from 7 to 4, halfway gives 5.5 and shows 6.
    const auto position = static_cast<std::int32_t>(
        std::lround(from.PositionInRanking + (to.PositionInRanking - from.PositionInRanking) * e));
    if (position != shownPosition) shownPosition = position;  // a pass: sound and haptic in the full game
    const auto stars = static_cast<std::int32_t>(std::lround(from.Points + (to.Points - from.Points) * e));
    ShowOnRow(m_Slots[player], shownPosition, stars);
    // Slides between fractional rows: from row 6 to row 3, halfway is 4.5.
    PositionSlot(m_Slots[player], fromRow + (static_cast<float>(player) - fromRow) * e);
  }
  co_await engine::WaitForSecondsRealtime{m_WaitAfterScroll};
  // Puts the user's row and the shifted rows below it at their real indices; rows above the user
  // were not moved. Together with the next two steps this fixes the final state even when the
  // duration is zero and the loop did not run.
  for (std::size_t i = player; i < m_Slots.size(); ++i) PositionSlot(m_Slots[i], static_cast<float>(i));
  if (engine::GameObject* row = m_Slots[player].root.Get()) row->GetTransform().SetLocalScale({1, 1, 1});
  ShowOnRow(m_Slots[player], to.PositionInRanking, to.Points);
  engine::log::Info("Champions league: the popup shows the climb from position {} to {}, {} to {} stars",
                    from.PositionInRanking, to.PositionInRanking, from.Points, to.Points);
  co_await engine::WaitForSecondsRealtime{m_AnimationFinalWait};
  if (engine::ui::Button* close = m_CloseButton.Get()) close->GetGameObject().SetActive(true);
}

// ---- league list ----

void ChampionsLeagueListView::Init(engine::GameObject& contentRoot, IChampionsLeagueManager& manager,
                                   const ChampionsLeagueDefinitions& definitions) {
  // The view stores plain pointers and owns neither service, so both must outlive it. Init has to
  // come before the show and animate methods, which use the manager without a null check; the
  // screens test for both services before either step.
  m_ContentRoot = engine::Handle<engine::GameObject>(&contentRoot);
  m_Manager = &manager;
  m_Definitions = &definitions;
}

void ChampionsLeagueListView::ClearItems() {
  for (LeagueListItem& item : m_Items) {
    if (engine::GameObject* go = item.root.Get()) engine::Destroy(*go);
  }
  m_Items.clear();
}

void ChampionsLeagueListView::FillItems() {
  ClearItems();
  engine::GameObject* content = m_ContentRoot.Get();
  const ChampionsLeagueData* data = m_Manager ? m_Manager->GetCachedData() : nullptr;
  // The emptiness test also protects the dereference of the minimum and maximum below. The old
  // items are already gone by now, so missing data shows an empty list.
  if (!content || !data || data->UsersPerLevel.empty()) return;
  const auto& counts = data->UsersPerLevel;
  const auto [minIt, maxIt] = std::minmax_element(counts.begin(), counts.end());
  const std::int64_t minimum = *minIt;
  const std::int64_t maximum = *maxIt;
  const auto highest = static_cast<std::int32_t>(counts.size()) - 1;
  // The highest league comes first, 150 units above the next: with five leagues, id 4 lies at 500
  // and id 2 at 200. The counter is signed so that the loop can end below zero.
  for (std::int32_t id = highest; id >= 0; --id) {
    const ChampionsLeagueRankConfig& look = m_Definitions->GetLeagueRankConfig(id);
    engine::GameObject& go = build::Rect(*content, "League" + std::to_string(id), {900, 140},
                                         {0, 500.0f - 150.0f * static_cast<float>(highest - id)});
    LeagueListItem item;
    item.leagueId = id;
    item.root = engine::Handle<engine::GameObject>(&go);
    build::Panel(go, "Icon", {120, 120}, {-380, 0}).SetSprite(look.IconSmall());
    // The width compares leagues with each other: the fullest gets 720 and the emptiest 360, even
    // when it has no users.
    auto& bar = build::Panel(go, "Slider", {LeagueBarWidth(counts[static_cast<std::size_t>(id)], minimum, maximum), 60}, {0, 0});
    bar.SetSprite(look.Slider());
    item.bar = engine::Handle<engine::ui::RectTransform>(bar.GetGameObject().GetComponent<engine::ui::RectTransform>());
    std::string count = FormatLeagueUserCount(counts[static_cast<std::size_t>(id)]);
    if (id == highest) count = "顶点 " + count;
    item.count = engine::Handle<engine::ui::Text>(&build::Label(go, "UserAmount", count, {330, 0}, 40));
    engine::GameObject& bubble = build::Rect(go, "PlayerBubble", {100, 100}, {-250, 0});
    bubble.AddComponent<engine::ui::Image>();
    // Hidden until Mark picks the league, so a freshly filled list has no mark.
    bubble.SetActive(false);
    item.playerBubble = engine::Handle<engine::GameObject>(&bubble);
    m_Items.push_back(std::move(item));
  }
}

// Turns the matching bubble on and the others off in one pass, so at most one shows. An id without
// an item hides them all.
void ChampionsLeagueListView::Mark(std::int32_t leagueId) {
  for (LeagueListItem& item : m_Items) {
    if (engine::GameObject* bubble = item.playerBubble.Get()) bubble->SetActive(item.leagueId == leagueId);
  }
}

// Reads the mark back from the bubbles' active flags, so no separate field can disagree with what
// is shown; -1 means none is marked.
std::int32_t ChampionsLeagueListView::MarkedLeague() const {
  for (const LeagueListItem& item : m_Items) {
    const engine::GameObject* bubble = item.playerBubble.Get();
    if (bubble && bubble->ActiveSelf()) return item.leagueId;
  }
  return -1;
}

void ChampionsLeagueListView::SetWithoutAnimation() {
  FillItems();
  if (const ChampionsLeagueData* data = m_Manager->GetCachedData()) Mark(data->LeagueData.LeagueId);
}

void ChampionsLeagueListView::PrepareRankUpAnimation() {
  // The items must exist before one can be marked. The mark starts one league below the current
  // one so that it can move up later; league 0 has none below it.
  FillItems();
  const ChampionsLeagueData* data = m_Manager->GetCachedData();
  if (data && data->LeagueData.LeagueId > 0) Mark(data->LeagueData.LeagueId - 1);
}

void ChampionsLeagueListView::AnimateRankUp() {
  const ChampionsLeagueData* data = m_Manager->GetCachedData();
  // Moves the mark without rebuilding the list, so PrepareRankUpAnimation must have filled it
  // first.
  if (data && data->LeagueData.LeagueId > 0) Mark(data->LeagueData.LeagueId);
}

// ---- overview and rank-up screens ----

void ChampionsLeagueOverviewScreen::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  m_Manager = &c.Resolve<IChampionsLeagueManager>();
  m_Definitions = &c.Resolve<ChampionsLeagueDefinitions>();
}

void ChampionsLeagueOverviewScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {1000, 1600}, {0, 0}).SetColor({0.1f, 0.12f, 0.2f, 1});
  engine::GameObject& list = build::Rect(root, "List", {900, 1200}, {0, 0});
  // Relies on Inject having run before OnCreated; the same test guards the filling on opening, so
  // an uninitialised view is not used.
  if (m_Manager && m_Definitions) m_ListView.Init(list, *m_Manager, *m_Definitions);
  CloseButtonOn(root, "Close", {0, -700}).onClick.Add([this] { UI_Close(); });
}

void ChampionsLeagueOverviewScreen::OnOpening() {
  if (m_Manager && m_Definitions) m_ListView.SetWithoutAnimation();
}

void ChampionsLeagueOverviewScreen::OnClosed() { m_ListView.ClearItems(); }

void ChampionsLeagueRankUpScreen::Inject(engine::di::Container& c) {
  UIScreen::Inject(c);
  m_Manager = &c.Resolve<IChampionsLeagueManager>();
  m_Definitions = &c.Resolve<ChampionsLeagueDefinitions>();
  m_Localization = c.TryResolve<foundation::ILocalization>();
}

void ChampionsLeagueRankUpScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  build::Panel(root, "Panel", {1000, 1600}, {0, 0}).SetColor({0.15f, 0.1f, 0.25f, 1});
  m_OldRankImage = engine::Handle<engine::ui::Image>(&build::Panel(root, "OldRank", {220, 220}, {-250, 550}));
  m_NewRankImage = engine::Handle<engine::ui::Image>(&build::Panel(root, "NewRank", {260, 260}, {250, 550}));
  m_TitleText = engine::Handle<engine::ui::Text>(&build::Label(root, "Title", "", {0, 330}, 52));
  engine::GameObject& list = build::Rect(root, "List", {900, 900}, {0, -150});
  if (m_Manager && m_Definitions) m_ListView.Init(list, *m_Manager, *m_Definitions);
  m_CloseButton = engine::Handle<engine::ui::Button>(&CloseButtonOn(root, "Close", {0, -700}));
  m_CloseButton->onClick.Add([this] { UI_Close(); });
}

void ChampionsLeagueRankUpScreen::OnOpening() {
  if (!m_Manager || !m_Definitions) return;
  // Fills the list with the mark still on the league below; OnOpened then moves it.
  m_ListView.PrepareRankUpAnimation();
  const ChampionsLeagueData* data = m_Manager->GetCachedData();
  const std::int32_t current = data ? data->LeagueData.LeagueId : 0;
  std::int32_t previous = m_Manager->GetPreviousLeagueId();
  // A negative id means no previous league is known, so the one below the current league stands
  // in: 2 for league 3.
  if (previous < 0) previous = current - 1;
  if (engine::ui::Image* old = m_OldRankImage.Get()) old->SetSprite(m_Definitions->GetLeagueRankConfig(previous).IconBig());
  if (engine::ui::Image* now = m_NewRankImage.Get()) now->SetSprite(m_Definitions->GetLeagueRankConfig(current).IconBig());
  const std::int32_t share = data ? RankUpSharePercent(data->UsersPerLevel, current) : 0;
  const std::string format = Translate(m_Localization, "ChampionsLeague_RankUp_subtitle", "{0}Top {1}%");
  // The first placeholder is filled with nothing: a share of 12 turns the fallback format into
  // "Top 12%".
  if (engine::ui::Text* title = m_TitleText.Get()) title->SetText(FormatArgs(format, "", std::to_string(share)));
  engine::log::Info("Champions league: the rank-up screen shows league {} after league {}, top {}%", current,
                    previous, share);
}

void ChampionsLeagueRankUpScreen::OnOpened() {
  // Waits until the screen has opened, so the move of the mark happens in view.
  if (m_Manager && m_Definitions) m_ListView.AnimateRankUp();
}

void ChampionsLeagueRankUpScreen::OnClosed() { m_ListView.ClearItems(); }

// ---- registration and presenter ----

void ChampionsLeagueScreens::ShowOverview() {
  // Does nothing before the frame is initialized, and does not open the overview a second time
  // while it is showing.
  if (!m_Frame || !m_Frame->IsInitialized()) return;
  if (!m_Frame->IsOpen<ChampionsLeagueOverviewScreen>()) m_Frame->Open<ChampionsLeagueOverviewScreen>();
}

std::string ChampionsLeagueScreens::LeagueIconSmall(std::int32_t leagueId) const {
  return m_Definitions.GetLeagueRankConfig(leagueId).IconSmall();
}

void RegisterChampionsLeagueScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry screens;
  using foundation::ScreenEntry;
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.Screens = {ScreenEntry(screens.Register<ChampionsLeaguePopup>("ChampionsLeaguePopup")),
                    ScreenEntry(screens.Register<ChampionsLeagueRankUpScreen>("ChampionsLeagueRankUpScreen")),
                    ScreenEntry(screens.Register<ChampionsLeagueOverviewScreen>("ChampionsLeagueOverviewScreen")),
                    ScreenEntry(screens.Register<InternetRequiredPopup>("InternetRequiredPopup")),
                    ScreenEntry(screens.Register<ErrorPopup>("ErrorPopup"))};
  foundation::LayerInfo toast;
  toast.LayerId = foundation::ELayerId::Toast;
  toast.Screens = {ScreenEntry(screens.Register<LoadingUI>("LoadingUI"))};
  // Before initialization the frame can still take whole layers; afterwards the screens have to be
  // added to the layers it already has.
  if (!frame.IsInitialized()) {
    frame.AddLayerInfos({popups, toast});
    return;
  }
  // The layers exist already: the screens join them directly.
  for (const foundation::LayerInfo* info : {&popups, &toast}) {
    foundation::UILayer* layer = frame.GetLayerById(info->LayerId);
    // A missing layer is logged and skipped, so the screens of the other layer still get
    // registered.
    if (!layer) {
      engine::log::Error("Champions league: the screen layer {} is missing", foundation::LayerIdName(info->LayerId));
      continue;
    }
    for (const auto& screen : info->Screens) frame.AddScreenInfo(layer, screen);
  }
}

engine::Task<void> ChampionsLeaguePopupPresenter::ShowLeaderboardUpdate() {
  auto* popup = m_Frame.Open<ChampionsLeaguePopup>();
  // When the popup cannot be opened the task ends at once, so the caller is not left waiting for a
  // popup that will not close.
  if (!popup) {
    engine::log::Warning("Champions league: the league popup is not registered with the screens");
    co_return;
  }
  popup->ShowLeaderboardUpdateAnimation();
  foundation::UIFrame* frame = &m_Frame;
  // The predicate captures the frame and not the presenter, so it depends only on the frame
  // staying alive. The task completes when the popup closes, not when the climb ends.
  std::function<bool()> open = [frame] { return frame->IsOpen<ChampionsLeaguePopup>(); };
  auto whileOpen = m_Tasks.WaitWhile(open);
  co_await whileOpen;
}

}  // namespace events
