// The navigation bar: a switch that waits for its screen, a switch stopped while it waits, one
// asked for while hidden, the screen already shown selected again, badges of two priorities, the
// shop without purchases, the back key on a screen of the bar.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_settings.h"
#include "home/home_screen.h"
#include "home/nav_bar.h"
#include "tests/collection/popup_frame.h"

namespace home {
namespace {

// Drives NavBarScreensController, and later the buttons and bar in front of it, inside a real
// frame loop with stub screens and adverts. A stub screen's ready flag decides whether a switch
// completes or keeps waiting, and Frames advances the waiting. Activating or deactivating the
// fixture's group object stands for showing or hiding all the navigation screens at once. Results
// are read back from the stubs' active flags, from SelectedScreen and from the recorded
// interstitial placements, which gain one entry per completed switch.
struct Screen : game::INavBarScreen {
  explicit Screen(std::string n) : name(std::move(n)) {}
  bool IsReadyToBeShown() const override { return ready; }
  void SetActive(bool isActive) override { active = isActive; }
  std::string NavBarScreenName() const override { return name; }
  std::string name;
  bool ready = true;
  bool active = false;
};

// Reports no advert as available yet still records interstitial requests. The expected entries
// therefore count what the controller asks for, not what a player would see.
struct Adverts : foundation::IAdvertising {
  bool IsRewardedVideoAvailable() const override { return false; }
  // Answers before returning, with false for a video that was not watched, so done must hold a
  // callable.
  void ShowRewardedVideo(const std::string&, std::function<void(bool)> done) override { done(false); }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsInterstitialCpmHigher() const override { return false; }
  void ShowInterstitial(const std::string& placement) override { interstitials.push_back(placement); }
  std::vector<std::string> interstitials;
};

class NavBarTest : public ::testing::Test {
 protected:
  // Only the armory and the shop are wired. The mission, season and home screens stay unset, so a
  // test that needs one supplies it, and the absent-screen test relies on the gap.
  NavBarTest() {
    engine::log::SetConsoleEnabled(false);
    group = &loop.Scenes().CreateGameObject("NavBarScreens");
    screens = &group->AddComponent<NavBarScreensController>();
    screens->m_Advertising = &adverts;
    screens->m_ArmoryScreen = &armory;
    screens->m_ShopScreen = &shop;
  }
  // Steps of a sixtieth of a second. A waiting switch looks at its screen's readiness again as
  // these frames run, so a change to ready shows only after a call to this.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(1.0f / 60.0f);
  }

  engine::FrameLoop loop;
  Adverts adverts;
  Screen armory{"ArmoryScreen"};
  Screen shop{"ShopScreen"};
  engine::GameObject* group = nullptr;
  NavBarScreensController* screens = nullptr;
};

// The first selection completes without a frame because the armory is ready, and it records one
// interstitial. The repeats go through both the named method and the general SelectScreen, with
// the popup-closing flag set, and must leave the count at 1.
TEST_F(NavBarTest, SelectingTheShownScreenDoesNothing) {
  screens->SelectArmory(false);
  ASSERT_EQ(adverts.interstitials, std::vector<std::string>{"ArmoryScreen"});
  screens->SelectArmory(true);
  screens->SelectScreen(&armory, game::ENavBarButton::Armory, true);
  EXPECT_EQ(adverts.interstitials.size(), 1u);
  EXPECT_TRUE(armory.active);
}

// Walks the key through three states: on the armory it is consumed and leads home, at home it
// falls through to OnBackKeyNotHandled, and with the group hidden it falls through as well. The
// leaveAsked counter tells consumed presses from unhandled ones.
TEST_F(NavBarTest, TheBackKeyOnAScreenOfTheBarGoesHomeAndOnlyHomeAsksToLeave) {
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container container;
  container.BindInstance<engine::SceneManager>(loop.Scenes());
  foundation::UIFrame& frame = collection::test_support::BuildPopupFrame(loop, ui, container, {});
  int leaveAsked = 0;
  const engine::EventToken leave = frame.OnBackKeyNotHandled.Add([&] { ++leaveAsked; });
  auto& home = group->CreateChild("HomeScreen").AddComponent<HomeScreen>();
  // Gives the controller a home screen to return to; without one, SelectHomeScreen changes
  // nothing.
  screens->m_HomeScreenArmoryUpdate = engine::Handle<HomeScreen>(&home);
  screens->SetUiFrame(&frame);
  // The two frames after the press let a switch started by the key finish before the checks.
  auto back = [&] {
    frame.PressBackKey();
    Frames(2);
  };

  screens->SelectArmory(false);
  Frames(1);
  back();
  EXPECT_EQ(screens->SelectedScreen(), static_cast<game::INavBarScreen*>(&home));
  EXPECT_FALSE(armory.active);
  EXPECT_EQ(leaveAsked, 0) << "the back key asked to leave the game from the armory";

  // Home is now selected, so the same key press is no longer consumed and the count goes from 0 to
  // 1.
  back();
  EXPECT_EQ(leaveAsked, 1) << "the back key at home is the channel's (its exit)";

  // Hidden (a level plays), the bar's screens leave the back key alone.
  screens->SelectShop(false);
  Frames(1);
  // The shop stays selected while the group is inactive, yet the press reaches the channel and the
  // count becomes 2. Once the group is active again, the next press goes from the shop to home and
  // the count stays at 2.
  group->SetActive(false);
  back();
  EXPECT_EQ(leaveAsked, 2);
  group->SetActive(true);
  back();
  EXPECT_EQ(screens->SelectedScreen(), static_cast<game::INavBarScreen*>(&home));
  EXPECT_EQ(leaveAsked, 2);
  // The handler captures leaveAsked by reference and ui is a local, so both are disconnected from
  // the frame before the test body ends. The fixture's loop lives longer than either.
  frame.OnBackKeyNotHandled.Remove(leave);
  frame.SetUISystem(nullptr);
}

struct SomePopup : foundation::UIScreen<> {};

// The bool passed to the Select methods decides whether popups close. The shop switch with false
// is the control: it shows that the popup survives a switch as such, so its closing under the
// armory switch comes from the flag.
TEST_F(NavBarTest, ASwitchThatClosesThePopupsClosesThoseOfTheFrameItWasGiven) {
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container container;
  container.BindInstance<engine::SceneManager>(loop.Scenes());
  foundation::ScreenRegistry registry;
  foundation::UIFrame& frame =
      collection::test_support::BuildPopupFrame(loop, ui, container, {registry.Register<SomePopup>("SomePopup")});
  screens->SetUiFrame(&frame);
  ASSERT_NE(frame.Open<SomePopup>(), nullptr);
  Frames(2);
  screens->SelectShop(false);
  Frames(2);
  EXPECT_TRUE(frame.IsOpen<SomePopup>()) << "a plain switch keeps the popups";
  screens->SelectArmory(true);
  Frames(2);
  EXPECT_FALSE(frame.IsOpen<SomePopup>());
  EXPECT_TRUE(armory.active);
  frame.SetUISystem(nullptr);
}

// While it waits, the incoming screen is already active, so both screens are active together. The
// interstitial belongs to the completion: the count stays at 1 for the three waiting frames and
// becomes 2 on the frame that finds the shop ready.
TEST_F(NavBarTest, TheNewScreenReplacesThePreviousOnlyOnceReady) {
  screens->SelectArmory(false);
  shop.ready = false;
  screens->SelectShop(false);
  Frames(3);
  EXPECT_TRUE(shop.active);
  EXPECT_TRUE(armory.active);  // still visible underneath
  EXPECT_EQ(adverts.interstitials.size(), 1u);
  shop.ready = true;
  Frames(1);
  EXPECT_FALSE(armory.active);
  EXPECT_EQ(adverts.interstitials, (std::vector<std::string>{"ArmoryScreen", "ShopScreen"}));
}

TEST_F(NavBarTest, ASwitchStoppedWhileWaitingLeavesOnlyThePreviousScreen) {
  screens->SelectArmory(false);
  shop.ready = false;
  screens->SelectShop(false);
  Frames(1);
  // The checks that follow run without another frame, so the wait must be undone during the
  // deactivation itself: the shop is switched off again and the armory remains the selection.
  group->SetActive(false);  // the navigation screens hidden by a presentation
  EXPECT_FALSE(shop.active);
  EXPECT_TRUE(armory.active);
  EXPECT_EQ(screens->SelectedScreen(), &armory);
  // Shown again, the shop can still be selected, and replaces the armory once ready.
  group->SetActive(true);
  shop.ready = true;
  // The stopped switch must not leave the shop marked as pending or shown, or this request would
  // be taken for a repeat and ignored.
  screens->SelectShop(false);
  Frames(1);
  EXPECT_TRUE(shop.active);
  EXPECT_FALSE(armory.active);
}

// A request made while the group is inactive is kept rather than dropped or applied.
// SelectedScreen goes on naming the shop through the hidden frame and changes to the armory only
// after the group is active again.
TEST_F(NavBarTest, AScreenAskedForWhileHiddenIsShownWhenTheScreensComeBack) {
  screens->SelectShop(false);
  group->SetActive(false);  // a presentation in front of the navigation screens
  screens->SelectArmory(false);
  Frames(1);
  EXPECT_EQ(screens->SelectedScreen(), &shop);
  group->SetActive(true);
  Frames(1);
  EXPECT_EQ(screens->SelectedScreen(), &armory);
  EXPECT_TRUE(armory.active);
  EXPECT_FALSE(shop.active);
}

// Three screens are involved: the shop is shown, the armory waits over it and the missions screen
// is asked for last. The missions screen is ready, so it must replace the shop and also switch off
// the armory, which had been activated for its wait.
TEST_F(NavBarTest, ANewSwitchStopsTheOneStillWaiting) {
  screens->SelectShop(false);
  armory.ready = false;
  screens->SelectArmory(false);
  Screen missions("MissionScreen");
  screens->m_MissionScreen = &missions;
  screens->SelectMission(false);
  Frames(1);
  EXPECT_FALSE(armory.active);
  EXPECT_TRUE(missions.active);
  EXPECT_FALSE(shop.active);
}

// Neither the season nor the home screen is set on the controller. Both requests must return
// without hiding the shop, or the player would be left with no screen.
TEST_F(NavBarTest, AnAbsentFeatureScreenIsNeverSelected) {
  screens->SelectShop(false);
  screens->SelectSeasonScreen(true);
  screens->SelectHomeScreen(false);
  Frames(1);
  EXPECT_EQ(screens->SelectedScreen(), &shop);
  EXPECT_TRUE(shop.active);
}

TEST_F(NavBarTest, TheNewCardBadgeOutranksTheLevelUpBadge) {
  engine::GameObject& go = loop.Scenes().CreateGameObject("ArmoryButton");
  engine::GameObject& badge = go.CreateChild("Notification");
  auto& label = badge.AddComponent<engine::ui::Text>();
  auto& button = go.AddComponent<ArmoryNavBarButton>();
  button.m_NavBarScreensController = screens;
  button.m_NotificationRoot = engine::Handle<engine::GameObject>(&badge);
  button.m_NotificationLabel = engine::Handle<engine::ui::Text>(&label);

  // Nothing else is pending, so the level-up badge can take the label.
  button.OnCurrencyChanged(true);
  EXPECT_EQ(label.GetText(), "!");
  button.OnNewCannonUnlocked("New");
  struct Step {
    bool levelable;
    const char* label;
  };
  // With the card badge up, true must not overwrite its text with the level-up mark, and false
  // must not hide it, since it withdraws only the level-up badge.
  for (const Step& s : {Step{true, "New"}, Step{false, "New"}}) {
    button.OnCurrencyChanged(s.levelable);
    EXPECT_TRUE(badge.ActiveSelf());
    EXPECT_EQ(label.GetText(), s.label);
  }
  // Clearing names a priority, and the level-up priority is below that of the badge on show, so
  // the badge stays. Selecting the button then clears it whatever its priority.
  button.ClearNotification(ArmoryNavBarButton::CardUpgradeAvailableNotificationPriority);
  EXPECT_TRUE(badge.ActiveSelf());
  button.Select();
  EXPECT_FALSE(badge.ActiveSelf());
  EXPECT_EQ(button.CurrentNotificationPriority(), NavBarButton::kNoNotification);
  // Selected, coin changes show no level-up badge; a card unlock still shows its badge.
  button.OnCurrencyChanged(true);
  EXPECT_FALSE(badge.ActiveSelf());
  button.OnNewCannonUnlocked("New");
  EXPECT_TRUE(badge.ActiveSelf());
}

struct Purchases : game::IPurchasesAvailability {
  bool ArePurchasesAvailable() const override { return available; }
  bool available = false;
};

// A null manager counts as purchases being unavailable. The button hides by deactivating its own
// object, which is why ActiveSelf is what gets checked.
TEST_F(NavBarTest, TheShopButtonShowsOnlyWhilePurchasesAreAvailable) {
  Purchases unavailable;
  Purchases available;
  available.available = true;
  struct Case {
    const game::IPurchasesAvailability* purchases;
    bool shown;
  };
  for (const Case& c : {Case{nullptr, false}, Case{&unavailable, false}, Case{&available, true}}) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("ShopButton");
    // Added to an inactive object, the button is not enabled before m_PurchaseManager is set.
    // Activating the object afterwards runs the check with the case's value.
    go.SetActive(false);
    auto& button = go.AddComponent<ShopNavBarButton>();
    button.m_PurchaseManager = c.purchases;
    go.SetActive(true);
    EXPECT_EQ(go.ActiveSelf(), c.shown);
  }
}

// Covers both ways in: a click, which also switches the screen, and SetButtonSelected, which finds
// the button by its type. Either way the previously selected button must be deselected.
TEST_F(NavBarTest, TheBarSelectsExactlyTheButtonsOfAType) {
  engine::GameObject& bar = loop.Scenes().CreateGameObject("NavBar");
  auto& controller = bar.AddComponent<NavBarController>();
  auto& home = bar.CreateChild("Home").AddComponent<HomeScreenNavBarButton>();
  auto& armoryButton = bar.CreateChild("Armory").AddComponent<ArmoryNavBarButton>();
  armoryButton.m_ButtonType = game::ENavBarButton::Armory;
  armoryButton.m_NavBarScreensController = screens;
  controller.m_NavBarButtons = {engine::Handle<NavBarButton>(&home),
                                engine::Handle<NavBarButton>(&armoryButton)};
  controller.m_InitialButtonSelected = engine::Handle<NavBarButton>(&home);
  // The initial button is selected when the bar starts, so a frame has to run first.
  Frames(1);
  EXPECT_TRUE(home.IsSelected());
  armoryButton.OnBeingClicked();  // the click selects it and shows its screen
  EXPECT_FALSE(home.IsSelected());
  EXPECT_TRUE(armoryButton.IsSelected());
  EXPECT_EQ(controller.CurrentButtonSelected(), &armoryButton);
  EXPECT_EQ(screens->SelectedScreen(), &armory);
  controller.SetButtonSelected(game::ENavBarButton::HomeScreen);
  EXPECT_TRUE(home.IsSelected());
  EXPECT_FALSE(armoryButton.IsSelected());
}

}  // namespace
}  // namespace home
