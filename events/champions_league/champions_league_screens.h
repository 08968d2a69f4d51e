#pragma once
// The champions league's screens, built in code: the league popup (the leaderboard around the
// player, the climb since it was last shown, then the sync or promotion it waits for), the
// rank-up screen, the overview of all leagues, and the small shared popups of the online
// features (error, internet required, loading).
//
// The popup's update, as the manager's TryShowProgress plays it:
//   1. a sync still required is sent first (behind the loading screen);
//   2. input is blocked and the climb plays, from the last shown standing to the cached one;
//   3. the shown standing is renewed;
//   4. a sync that is still required opens the internet-required popup; a promotion is
//      acknowledged and opens the rank-up screen, or the internet-required popup on a refusal.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"
#include "events/champions_league/champions_league_definitions.h"
#include "events/champions_league/champions_league_manager.h"
#include "events/champions_league/i_champions_league_screens.h"
#include "foundation/ui/ui_screen.h"

namespace engine {
class Time;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class UIFrame;
}  // namespace foundation

namespace events {

// Vertical scroll position (1 = top) that shows row `index` of `rows` rows of one height: the
// first three rows keep the list at the top, the last three at the bottom.
float LeaderboardScrollPosition(std::int32_t index, std::int32_t rows, float rowHeight);
// The same for the profile panel, whose rows are `spacing` apart; an absent entry (-1) is the top.
float ProfileLeaderboardScrollPosition(std::int32_t index, std::int32_t count, float rowHeight, float spacing);
// A league's user count as its row shows it: above a million in whole millions ("1m"), above a
// thousand in whole thousands ("1k"), else the count.
std::string FormatLeagueUserCount(std::int64_t count);
// Width of a league's bar: 360 at the smallest count, 720 at the largest, 360 when all are equal.
float LeagueBarWidth(std::int64_t count, std::int64_t minimum, std::int64_t maximum);
// Whole percent of players in that league and above; 0 when the counts are all 0 or the league
// is not in the list. Summed in 64 bits, so large counts cannot overflow.
std::int32_t RankUpSharePercent(const std::vector<std::int32_t>& usersPerLevel, std::int32_t leagueId);

// Its confirm button closes it.
class InternetRequiredPopup : public foundation::UIScreen<> {
 public:
  engine::ui::Button* ConfirmButton() const { return m_ConfirmButton.Get(); }
  void OnCreated() override;

 private:
  engine::Handle<engine::ui::Button> m_ConfirmButton;
};

class ErrorPopup : public foundation::UIScreen<> {
 public:
  engine::ui::Button* ConfirmButton() const { return m_ConfirmButton.Get(); }
  void OnCreated() override;

 private:
  engine::Handle<engine::ui::Button> m_ConfirmButton;
};

// Shown while a league call runs; whoever opens it closes it.
class LoadingUI : public foundation::UIScreen<> {
 public:
  void OnCreated() override;
};

// One row of the leaderboard.
struct LeaderboardRow {
  engine::Handle<engine::GameObject> root;
  engine::Handle<engine::ui::Text> position;
  engine::Handle<engine::ui::Text> name;
  engine::Handle<engine::ui::Text> stars;
  const LeaguePlayerData* player = nullptr;
  bool isPlayer = false;
};

class ChampionsLeaguePopup : public foundation::UIScreen<> {
 public:
  static constexpr float kRowHeight = 150.0f;

  // Template fields.
  float m_ScrollDuration = 1.2f;
  float m_WaitAfterScroll = 0.1f;
  float m_AnimationFinalWait = 0.5f;
  float m_PlayerSlotScaleUpValue = 1.1f;

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;
  void OnClosed() override;

  // Starts the update routine (sync, climb, promotion) on the open popup.
  void ShowLeaderboardUpdateAnimation();
  void RefreshView();
  float GetScrollPosition(std::int32_t playerIndex) const;

  const std::vector<LeaderboardRow>& Slots() const { return m_Slots; }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }
  engine::ui::Text* Title() const { return m_RankText.Get(); }
  engine::ui::Image* RankIcon() const { return m_RankIcon.Get(); }
  // The player's row as it shows now (position and stars), for tests and the log.
  std::string PlayerRowText() const;
  bool IsUpdating() const { return m_Update.IsRunning(); }

 private:
  void GenerateLeaderboard(std::int32_t& playerIndex);
  void ClearAll();
  void PositionSlot(LeaderboardRow& row, float rowIndex);
  void ShowOnRow(LeaderboardRow& row, std::int32_t position, std::int32_t stars);
  void Unblock();
  engine::Routine UpdateRoutine();
  engine::Routine AnimateLeaderboardUpdate();

  IChampionsLeagueManager* m_Manager = nullptr;
  const ChampionsLeagueDefinitions* m_Definitions = nullptr;
  foundation::UIFrame* m_UIFrame = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  const engine::Time* m_Time = nullptr;

  engine::Handle<engine::ui::Button> m_CloseButton;
  engine::Handle<engine::ui::Button> m_InfoButton;
  engine::Handle<engine::ui::Image> m_RankIcon;
  engine::Handle<engine::ui::Text> m_RankText;
  engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
  engine::Handle<engine::ui::RectTransform> m_ScrollContent;
  std::vector<LeaderboardRow> m_Slots;
  engine::RoutineHandle m_Update;
  bool m_Blocked = false;
};

// One league of the overview list.
struct LeagueListItem {
  std::int32_t leagueId = 0;
  engine::Handle<engine::GameObject> root;
  engine::Handle<engine::ui::Text> count;
  engine::Handle<engine::ui::RectTransform> bar;
  engine::Handle<engine::GameObject> playerBubble;
};

// The list of every league, highest first, with a marker on the player's league.
class ChampionsLeagueListView {
 public:
  void Init(engine::GameObject& contentRoot, IChampionsLeagueManager& manager,
            const ChampionsLeagueDefinitions& definitions);
  void FillItems();
  void SetWithoutAnimation();
  void PrepareRankUpAnimation();
  void AnimateRankUp();
  void ClearItems();
  const std::vector<LeagueListItem>& Items() const { return m_Items; }
  // The league whose marker shows, -1 when none.
  std::int32_t MarkedLeague() const;

 private:
  void Mark(std::int32_t leagueId);
  engine::Handle<engine::GameObject> m_ContentRoot;
  IChampionsLeagueManager* m_Manager = nullptr;
  const ChampionsLeagueDefinitions* m_Definitions = nullptr;
  std::vector<LeagueListItem> m_Items;
};

class ChampionsLeagueOverviewScreen : public foundation::UIScreen<> {
 public:
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosed() override;
  ChampionsLeagueListView& ListView() { return m_ListView; }

 private:
  IChampionsLeagueManager* m_Manager = nullptr;
  const ChampionsLeagueDefinitions* m_Definitions = nullptr;
  ChampionsLeagueListView m_ListView;
};

class ChampionsLeagueRankUpScreen : public foundation::UIScreen<> {
 public:
  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnOpened() override;
  void OnClosed() override;

  engine::ui::Image* OldRankImage() const { return m_OldRankImage.Get(); }
  engine::ui::Image* NewRankImage() const { return m_NewRankImage.Get(); }
  engine::ui::Text* TitleText() const { return m_TitleText.Get(); }
  engine::ui::Button* CloseButton() const { return m_CloseButton.Get(); }
  ChampionsLeagueListView& ListView() { return m_ListView; }

 private:
  IChampionsLeagueManager* m_Manager = nullptr;
  const ChampionsLeagueDefinitions* m_Definitions = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  engine::Handle<engine::ui::Image> m_OldRankImage;
  engine::Handle<engine::ui::Image> m_NewRankImage;
  engine::Handle<engine::ui::Text> m_TitleText;
  engine::Handle<engine::ui::Button> m_CloseButton;
  ChampionsLeagueListView m_ListView;
};

// Adds the league's screens to the frame: the popups to its popup layer, the loading screen
// to its toast layer (to the descriptions before the frame initialises, else to the layers).
void RegisterChampionsLeagueScreens(foundation::UIFrame& frame);

// Opens the league popup through the screen framework and plays its update.
// The league's screens as the profile screens reach them.
class ChampionsLeagueScreens final : public IChampionsLeagueScreens {
 public:
  ChampionsLeagueScreens(foundation::UIFrame* frame, const ChampionsLeagueDefinitions& definitions)
      : m_Frame(frame), m_Definitions(definitions) {}
  void ShowOverview() override;
  // A league the looks do not list takes the nearest one's cup.
  std::string LeagueIconSmall(std::int32_t leagueId) const override;

 private:
  foundation::UIFrame* m_Frame;
  const ChampionsLeagueDefinitions& m_Definitions;
};

class ChampionsLeaguePopupPresenter final : public IChampionsLeaguePopupPresenter {
 public:
  ChampionsLeaguePopupPresenter(foundation::UIFrame& frame, engine::TaskScheduler& tasks)
      : m_Frame(frame), m_Tasks(tasks) {}
  engine::Task<void> ShowLeaderboardUpdate() override;

 private:
  foundation::UIFrame& m_Frame;
  engine::TaskScheduler& m_Tasks;
};

}  // namespace events
