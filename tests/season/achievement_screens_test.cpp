// The achievements the player sees: the panel's sections and rows of badges, a badge's progress,
// novelty marker and click, the detail popup it opens (and the save once it has opened), and the
// toast that leads to the same popup.

#include "season/achievement_screens.h"

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/input/pointer_source.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "online/i_player_profile_manager.h"
#include "tests/season/achievements_fixture.h"
#include "tests/support/layered_ui_frame.h"

namespace season {
namespace {

// These tests run the achievement screens over a real manager, UI frame and frame loop, with the
// profile stubbed so that the detail popup has a name to show. Kills raised on the fixture's event
// feed the achievements, the panel turns them into badges, and a badge click or the toast leads to
// the shared detail popup. Opening and closing take frames, so the tests run the loop before they
// look at a screen's state.
struct Profile final : online::IPlayerProfileManager {
  game::UserProfile profile;
  const game::UserProfile& PlayerProfile() const override { return profile; }
  void UpdateUserProfile(const std::string&, const std::string&, const std::string&,
                         std::function<void(bool)>) override {}
  std::string GetDefaultName() const override { return "Player"; }
};

class AchievementScreens : public test_support::Achievements {
 protected:
  // The base fixture is already built here, so its localization and sections exist and can be
  // extended. The sections must be complete before Start, which hands them to the manager.
  AchievementScreens() : ui(loop.Scenes()) {
    ui.Attach(loop);
    localization.Set("sec_battle", "Battle");
    localization.Set("sec_events", "Events");
    localization.Set("sec_empty", "Seasons");
    sections[0].m_SectionNameKey = "sec_battle";
    AchievementSectionConfig events;
    events.m_Section = EAchievementSections::Events;
    events.m_SectionNameKey = "sec_events";
    // Five achievements, ids 10 to 14, give an odd count, so the last row is left partly filled at
    // two badges per row.
    for (int id = 10; id < 15; ++id) events.m_Configs.push_back(test_support::Config(id, 50));
    AchievementSectionConfig empty;
    empty.m_Section = EAchievementSections::Seasons;
    empty.m_SectionNameKey = "sec_empty";
    sections.push_back(events);
    sections.push_back(empty);
    // The manager is null until Start has run, so this has to come before the binding that
    // dereferences it.
    Start();
    container.BindInstance<AchievementsManager>(*manager);
    container.BindInstance<foundation::ILocalization>(localization);
    container.BindInstance<engine::PointerSource>(pointer);
    profile.profile.Name = "Bramble";
    container.BindInstance<online::IPlayerProfileManager>(profile);
    container.BindInstance<engine::ui::UISystem>(ui);
    frame = &::test_support::BuildLayeredFrame(
        loop, ui, container, {foundation::ELayerId::Screens, foundation::ELayerId::Popups, foundation::ELayerId::Toast});
    // The frame can be bound only once it is built, and this is done before its screens are added
    // and initialised.
    container.BindInstance<foundation::UIFrame>(*frame);
    AddAchievementScreens(*frame);
    frame->Initialize();
  }

  AchievementsScreen& Panel() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("AchievementsPanel");
    auto& panel = go.AddComponent<AchievementsScreen>();
    // The row width is set and the dependencies are injected before Init, which builds the rows
    // from them.
    panel.m_BadgePerRow = 2;
    container.InjectGameObject(go);
    panel.Init();
    return panel;
  }
  // The default of 30 frames is half a second at 60 frames a second, enough in these tests for a
  // screen to finish opening or closing.
  void Frames(int n = 30) {
    for (int i = 0; i < n; ++i) loop.Frame(1.0f / 60.0f);
  }
  AchievementsDetailScreenPopup* Popup() { return frame->GetScreen<AchievementsDetailScreenPopup>(); }
  AchievementToastNotification* Toast() { return frame->GetScreen<AchievementToastNotification>(); }

  // The loop is declared first because ui is constructed from its scenes. Members are destroyed in
  // reverse, so the loop also outlives the rest of them.
  engine::FrameLoop loop;
  engine::ui::UISystem ui;
  engine::PointerSource pointer;
  Profile profile;
  engine::di::Container container;
  foundation::UIFrame* frame = nullptr;
};

TEST_F(AchievementScreens, ThePanelHasAHeaderPerSectionAndRowsOfItsBadgeCount) {
  // Ten kills reach the first target of 10 but not 20 or 100, hence Battle 1/3.
  kills.OnKill.Invoke(10);
  manager->CheckCompletedAchievements();
  int opened = 0;
  // The handler is added before the panel exists because Init raises the event.
  manager->OnAchievementScreenOpened.Add([&] { ++opened; });
  AchievementsScreen& panel = Panel();
  EXPECT_EQ(panel.HeaderTexts(), (std::vector<std::string>{"Battle 1/3", "Events 0/5", "Seasons 0/0"}));
  // At two per row, three badges split into 2 and 1 and five into 2, 2 and 1, which makes the
  // eight badges counted below.
  EXPECT_EQ(panel.RowsBySection(), (std::vector<std::vector<int>>{{2, 1}, {2, 2, 1}, {0}}))
      << "full rows but the last; a section without achievements keeps one empty row";
  EXPECT_EQ(panel.Badges().size(), 8u);
  EXPECT_EQ(opened, 1);
  panel.Init();  // built afresh each time the profile sets its panel up
  EXPECT_EQ(panel.Badges().size(), 8u);
  // Badges() lists just the new ones, so the scene itself is searched, after a frame in which the
  // replaced objects can go.
  Frames(1);
  EXPECT_EQ(loop.Scenes().FindObjectsOfType<AchievementUiBadge>(false).size(), 8u)
      << "the first list's badges are gone";
}

TEST_F(AchievementScreens, ABadgeShowsItsProgressAndItsClickOpensTheSavedDetail) {
  kills.OnKill.Invoke(15);  // the first (10) complete, the second (20) three quarters
  manager->CheckCompletedAchievements();
  AchievementsScreen& panel = Panel();
  // Badges follow the order of the configs, so index 0 has the target 10 and index 1 the target
  // 20, where 15 kills fill 15/20 = 0.75.
  AchievementUiBadge& done = *panel.Badges()[0].Get();
  AchievementUiBadge& halfway = *panel.Badges()[1].Get();
  EXPECT_TRUE(done.IsMainImageShown());
  EXPECT_TRUE(done.IsNotificationShown()) << "complete and not yet presented";
  EXPECT_FALSE(halfway.IsMainImageShown());
  EXPECT_FALSE(halfway.IsNotificationShown());
  EXPECT_FLOAT_EQ(halfway.ProgressFill(), 0.75f);

  // The count is taken before the click, so that saves made earlier by the unlock are not mistaken
  // for the one expected here.
  const std::size_t savesBefore = saved.size();
  done.OnClick();
  EXPECT_FALSE(done.IsNotificationShown());
  EXPECT_TRUE(At(0).IsPresented);
  Frames();
  AchievementsDetailScreenPopup* popup = Popup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(frame->IsOpen<AchievementsDetailScreenPopup>());
  EXPECT_EQ(popup->Title()->GetText(), GetAchievementName(At(0).Config(), &localization));
  EXPECT_EQ(popup->Material(), "normal");
  EXPECT_EQ(popup->Username()->GetText(), "Bramble") << "the profile's name";
  // Checked first, because the comparison below would also hold if both dates were empty.
  EXPECT_FALSE(At(0).UnlockDate.empty());
  EXPECT_EQ(popup->UnlockDate()->GetText(), At(0).UnlockDate);
  ASSERT_GT(saved.size(), savesBefore) << "the presented mark is saved once the popup has opened";
  // The text matches a presented mark on whichever achievement has one. The check of At(0) above
  // ties it to the clicked badge.
  EXPECT_TRUE(saved.back().dump().find("\"IsPresented\":true") != std::string::npos) << saved.back().dump();

  // The close button closes it; a locked badge's detail names no one and no date.
  engine::ui::Button* close = nullptr;
  // The loop does not stop at a match, so it keeps the last button in the popup's hierarchy,
  // inactive ones included, and takes that as the close button.
  for (auto* b : popup->GetGameObject().GetComponentsInChildren<engine::ui::Button>(true)) close = b;
  ASSERT_NE(close, nullptr);
  close->Click();
  Frames();
  EXPECT_FALSE(frame->IsOpen<AchievementsDetailScreenPopup>());
  // The same popup is reused for a locked achievement, so the name and date from the first opening
  // must be cleared.
  halfway.OnClick();
  Frames();
  ASSERT_TRUE(frame->IsOpen<AchievementsDetailScreenPopup>());
  EXPECT_EQ(Popup()->Material(), "locked");
  EXPECT_EQ(Popup()->Username()->GetText(), "");
  EXPECT_EQ(Popup()->UnlockDate()->GetText(), "");
}

TEST_F(AchievementScreens, TheToastClosesOnAPressBelowItsTopFifthAndLeadsToTheDetail) {
  // The title is given by hand rather than looked up, so finding it later in the popup shows that
  // it travelled with the properties.
  auto open = [&] {
    auto toast = std::make_shared<AchievementToastNotificationProperties>();
    toast->AchievementTitle = "Defeat them";
    toast->DetailScreenProperties = MakeDetailProperties(At(0), "Defeat them");
    frame->Open<AchievementToastNotification>(toast);
    Frames();
    return Toast();
  };
  AchievementToastNotification* toast = open();
  ASSERT_NE(toast, nullptr);
  ASSERT_TRUE(frame->IsOpen<AchievementToastNotification>());
  EXPECT_EQ(toast->Title()->GetText(), "Defeat them");
  // The device's pointer, y up.
  const engine::Vector2 screen = ui.ScreenSize();
  // With a height of zero both presses would land on the same point and prove nothing.
  ASSERT_GT(screen.y, 0.0f);
  auto press = [&](float heightFraction) {
    pointer.Press({screen.x * 0.1f, screen.y * heightFraction});
    pointer.Release({screen.x * 0.1f, screen.y * heightFraction});
    Frames();
  };
  // With y pointing up, the top fifth starts at 0.8 of the height: 0.9 lies inside it and 0.5
  // below it.
  press(0.9f);
  EXPECT_TRUE(frame->IsOpen<AchievementToastNotification>()) << "a press in the top fifth leaves it";
  press(0.5f);
  EXPECT_FALSE(frame->IsOpen<AchievementToastNotification>());
  press(0.5f);  // closed: the pointer no longer reaches it

  // OpenDetails must both close the toast and open the popup. No kills were raised in this test,
  // so the detail shows as locked.
  open()->OpenDetails();
  Frames();
  EXPECT_FALSE(frame->IsOpen<AchievementToastNotification>());
  ASSERT_TRUE(frame->IsOpen<AchievementsDetailScreenPopup>());
  EXPECT_EQ(Popup()->Title()->GetText(), "Defeat them");
  EXPECT_EQ(Popup()->Material(), "locked");

  // Left alone, it leaves by itself.
  toast = open();
  ASSERT_TRUE(frame->IsOpen<AchievementToastNotification>());
  // Seconds become frames at 60 a second, plus 30 for the closing: a display time of 3 would run
  // 180 + 30 = 210 frames.
  Frames(static_cast<int>(toast->m_DisplaySeconds * 60.0f) + 30);
  EXPECT_FALSE(frame->IsOpen<AchievementToastNotification>());
}

}  // namespace
}  // namespace season
