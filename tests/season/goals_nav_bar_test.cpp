// The goals buttons of the navigation bar: which of the two shows, the badges they raise and
// their priorities, and the missions button's late look for claimable missions.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "home/nav_bar.h"
#include "season/goals_nav_bar_buttons.h"
#include "tests/season/goals_test_fakes.h"

namespace season {
namespace {

using test_support::FakeMissionManager;
using test_support::FakeSeasons;

// Builds navigation bar buttons by hand in a real scene, over fake missions and seasons whose
// events the tests raise. The fakes are declared before the features object, which refers to them.
class GoalsNavBar : public ::testing::Test {
 protected:
  GoalsNavBar() {
    engine::log::SetConsoleEnabled(false);
    bar = &loop.Scenes().CreateGameObject("NavBar");
  }

  // The button the home side builds for feature `index` (0 missions, 1 season pass).
  home::FeatureNavBarButton& Button(int index) {
    home::INavBarFeature* feature = features.NavBarFeatures().at(static_cast<std::size_t>(index));
    engine::GameObject& go = bar->CreateChild(index == 0 ? "Missions" : "Season");
    // The object stays inactive while its fields are filled in and the feature is attached, so
    // that the activation at the end finds the button fully wired. Activating earlier would run it
    // without a feature or badge.
    go.SetActive(false);
    engine::GameObject& badge = go.CreateChild("Notification");
    auto& label = badge.AddComponent<engine::ui::Text>();
    badge.SetActive(false);
    auto& button = go.AddComponent<home::FeatureNavBarButton>();
    button.m_ButtonType = feature->ButtonType();
    button.m_Feature = feature;
    button.m_NotificationRoot = engine::Handle<engine::GameObject>(&badge);
    button.m_NotificationLabel = engine::Handle<engine::ui::Text>(&label);
    feature->AttachButton(go, button);
    go.SetActive(true);
    return button;
  }
  // Gives the text a player would see: a hidden badge reads as empty, whatever its label still
  // holds.
  std::string Badge(home::FeatureNavBarButton& b) {
    return b.m_NotificationRoot.Get()->ActiveSelf() ? b.m_NotificationLabel.Get()->GetText() : "";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(1.0f / 60.0f);
  }

  test_support::Journal journal;
  FakeMissionManager missions{journal};
  FakeSeasons seasons;
  GoalsNavBarFeatures features{missions, seasons, nullptr, nullptr, nullptr, nullptr};
  // Last, so the scene goes before the managers its buttons listen to.
  engine::FrameLoop loop;
  engine::GameObject* bar = nullptr;
};

TEST_F(GoalsNavBar, OnlyTheButtonOfTheRunningFeatureShows) {
  struct Case {
    bool seasonPassOn;
    bool missionsShown;
    bool seasonShown;
  };
  for (const Case c : {Case{false, true, false}, Case{true, false, true}}) {
    seasons.enabled = c.seasonPassOn;
    // New buttons are built in each round, after the flag is set, so their visibility comes from
    // that round's setting.
    home::FeatureNavBarButton& missionsButton = Button(0);
    home::FeatureNavBarButton& seasonButton = Button(1);
    EXPECT_EQ(missionsButton.GetGameObject().ActiveSelf(), c.missionsShown) << c.seasonPassOn;
    EXPECT_EQ(seasonButton.GetGameObject().ActiveSelf(), c.seasonShown) << c.seasonPassOn;
  }
}

// Claimable outranks new: "!" takes the place of "New", and a later new-missions event changes
// neither the text nor the priority.
TEST_F(GoalsNavBar, AClaimableBadgeReplacesANewOneAndIsNeverReplacedBack) {
  seasons.enabled = false;
  home::FeatureNavBarButton& button = Button(0);
  missions.OnNewMissionsAvailable.Invoke();
  EXPECT_EQ(Badge(button), "New");
  EXPECT_EQ(button.CurrentNotificationPriority(), kNewNotificationPriority);
  missions.OnMissionsClaimAvailable.Invoke();
  EXPECT_EQ(Badge(button), "!");
  missions.OnNewMissionsAvailable.Invoke();
  EXPECT_EQ(Badge(button), "!");
  EXPECT_EQ(button.CurrentNotificationPriority(), kClaimableNotificationPriority);
}

TEST_F(GoalsNavBar, ShownAgainTheMissionsButtonLooksForClaimsAfterThreeFrames) {
  seasons.enabled = false;
  home::FeatureNavBarButton& button = Button(0);
  // The mission is complete at 5 of 5, but no event announces it, so a badge can come only from
  // the button's own look after it is shown again.
  missions.Add(1, 5).amount = 5;
  button.GetGameObject().SetActive(false);
  button.GetGameObject().SetActive(true);
  // Two frames are too early and the third brings the badge, which fixes the delay from both
  // sides.
  Frames(2);
  EXPECT_EQ(Badge(button), "");
  Frames(1);
  EXPECT_EQ(Badge(button), "!");
}

// Events that arrive while the button is selected raise no badge. After deselecting, rotated
// missions give "New" and a completed mission gives "!", which the later join event does not
// replace. The sprite has to follow the text in both cases.
TEST_F(GoalsNavBar, TheSeasonButtonBadgesOnlyWhileNotSelected) {
  home::FeatureNavBarButton& button = Button(1);
  auto* season = button.GetGameObject().GetComponent<SeasonsNavBarButton>();
  // The test never adds this component itself; attaching the feature to the button has to bring
  // it.
  ASSERT_NE(season, nullptr);
  EXPECT_EQ(button.Icon(), "season_icon_small");
  button.SetSelected(true);
  seasons.OnSeasonJoined.Invoke();
  seasons.OnSeasonMissionCompleted.Invoke();
  EXPECT_EQ(Badge(button), "");
  button.SetSelected(false);
  seasons.OnSeasonMissionsRotated.Invoke();
  EXPECT_EQ(Badge(button), "New");
  EXPECT_EQ(season->BadgeSprite(), SeasonsNavBarButton::m_NewSprite);
  seasons.OnSeasonMissionCompleted.Invoke();
  seasons.OnSeasonJoined.Invoke();
  EXPECT_EQ(Badge(button), "!");
  EXPECT_EQ(season->BadgeSprite(), SeasonsNavBarButton::m_CompletedSprite);
}

}  // namespace
}  // namespace season
