// The league tab of the profile screens: where the list opens, which template each row takes,
// which rows open a tooltip, the cup and the overview behind the info button, and the tab with
// no list or before the user's league data is in.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "online/champions_league_profile_popup.h"
#include "online/rival_ui.h"
#include "online/screens/screens_fixture.h"

namespace online {
namespace {

using test_support::ScreensScene;

TEST(LeagueListScroll, OpensAtTheTopTheBottomOrTheFocusedRowsMiddle) {
  // Rows of 100 with 10 between them: the list is 100 n + 10 (n - 1) high.
  struct Case {
    int focused, count;
    float expected;
  };
  const Case cases[] = {
      {-1, 20, 1.0f},  // no focused row
      {0, 20, 1.0f},   {2, 20, 1.0f},
      {3, 20, 1.0f - (50.0f + 110.0f * 3) / 2190.0f},
      {10, 20, 1.0f - (50.0f + 110.0f * 10) / 2190.0f},
      {16, 20, 1.0f - (50.0f + 110.0f * 16) / 2190.0f},
      {17, 20, 0.0f},  {19, 20, 0.0f},  // among the last three
      {2, 4, 1.0f},    // the top rule comes first in a short list
      {3, 4, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(LeagueListScrollPosition(c.focused, c.count, 100.0f, 10.0f), c.expected)
        << c.focused << " of " << c.count;
  }
}

struct LeagueTab : ::testing::Test {
  LeagueTab() {
    engine::GameObject& root = scene.loop.Scenes().CreateGameObject("Profile");
    popup = &BuildChampionsLeagueProfilePopup(root);
    scene.container.InjectGameObject(root);
    events::LeaguePlayerData user;
    user.UserId = "me";
    scene.league.data.emplace().UserData = user;
  }
  static std::vector<ProfileLeagueRow> Rows(int count, int focused, int user) {
    std::vector<ProfileLeagueRow> rows;
    for (int i = 0; i < count; ++i) {
      ProfileLeagueRow row;
      row.UserId = i == user ? "me" : "p" + std::to_string(i);
      row.Name = "Player " + std::to_string(i);
      row.Position = i + 1;
      row.Points = 100 - i;
      row.IsPlayer = i == user;
      row.IsFocused = i == focused;
      rows.push_back(row);
    }
    return rows;
  }

  ScreensScene scene;
  ChampionsLeagueProfilePopup* popup = nullptr;
};

TEST_F(LeagueTab, TheOwnersRowTakesThePlayersTemplateAndOnlyOtherPlayersRowsOpenATooltip) {
  // An opponent's profile: the owner is row 4, the user row 6.
  popup->Init(2, Rows(10, 4, 6), true);
  const std::vector<RivalUI*> widgets = popup->RowWidgets();
  ASSERT_EQ(widgets.size(), 10u);
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(popup->IsPlayerSlot(i), i == 4u);
    EXPECT_EQ(widgets[i]->m_ShowTooltipOnClick, i != 4u && i != 6u);
    EXPECT_TRUE(widgets[i]->m_ShowAttackButtonOnTooltip);
  }
  EXPECT_TRUE(widgets[6]->Profile().IsPlayer);
  EXPECT_FLOAT_EQ(popup->m_ScrollRect->VerticalNormalizedPosition(),
                  LeagueListScrollPosition(4, 10, popup->m_RowHeight, popup->m_Spacing));
  EXPECT_EQ(popup->m_RankIcon->Sprite(), "cup_2");
  EXPECT_FALSE(popup->m_NoDataInfoText->ActiveSelf());
}

TEST_F(LeagueTab, TheInfoButtonOpensTheOverviewOncePerPressHoweverOftenTheTabWasFilled) {
  popup->Init(0, Rows(3, 0, 0), false);
  popup->Init(0, Rows(3, 0, 0), false);
  popup->m_InfoButton->Click();
  EXPECT_EQ(scene.leagueScreens.overviews, 1);
  popup->Discard();
  popup->m_InfoButton->Click();
  EXPECT_EQ(scene.leagueScreens.overviews, 1) << "a closed tab's button does nothing";
  EXPECT_TRUE(popup->RowWidgets().empty());
}

TEST_F(LeagueTab, NoListShowsTheNoDataTextAndNoUserDataBuildsNoRows) {
  engine::log::Capture capture;
  popup->Init(0, {}, true);
  EXPECT_TRUE(popup->m_NoDataInfoText->ActiveSelf());
  EXPECT_TRUE(capture.Contains("Champions league Data is not ready"));
  popup->m_InfoButton->Click();
  EXPECT_EQ(scene.leagueScreens.overviews, 0);

  scene.league.data.reset();
  popup->Init(0, Rows(5, 1, 1), true);
  EXPECT_TRUE(popup->RowWidgets().empty()) << "an opponent's list waits for the user's league";
  EXPECT_FALSE(popup->m_NoDataInfoText->ActiveSelf());
}

}  // namespace
}  // namespace online
