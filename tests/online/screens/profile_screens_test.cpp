// The profile screens and the opponent tooltip: the names the edit panel lets through, what a
// save sends, the listeners of screens that open again, the tabs, and the coin-paid direct
// attack with its cooldown.

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_tab.h"
#include "game/screens/i_nav_bar_screen.h"
#include "online/direct_attack.h"
#include "online/opponent_tooltip.h"
#include "online/avatar_container.h"
#include "online/opponent_profile_screen.h"
#include "online/player_profile_widget.h"
#include "online/profile_edit_screen.h"
#include "online/profile_names.h"
#include "online/profile_screen.h"
#include "online/rival_ui.h"
#include "screens_fixture.h"

namespace online {
namespace {

using test_support::ScreensScene;

TEST(ProfileNames, TheAllowedCharactersOnly) {
  // Each row pins one character class from either side of the rule: `a.b!#+%:<>,()` must pass,
  // while an empty name, a space, an underscore or a control character must fail. The é is written
  // as its two UTF-8 bytes, and the second escape ends at the `t` because that is not a hex digit.
  const std::pair<const char*, bool> cases[] = {
      {"Bramble", true},       {"X1", true},          {"a.b!#+%:<>,()", true}, {"\\/$?-", true},
      {"", false},             {"two words", false},  {"name_1", false},       {"semi;colon", false},
      {"quote'd", false},      {"\xC3\xA9tienne", false}, {"tab\t", false},    {"new\nline", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(IsValidProfileName(name), valid) << name;
}

// gtest builds a new fixture for each TEST_F, so the recorded edits and the profile name start
// from the defaults of ScreensProfiles in every test.
struct Profiles : ::testing::Test {
  ProfileScreen& OpenProfile() {
    ProfileScreen* screen = scene.frame->Open<ProfileScreen>();
    // EXPECT is used because ASSERT_NE returns void on failure and does not compile in a function
    // that returns a reference.
    EXPECT_NE(screen, nullptr);
    scene.Step(0.1f);
    return *screen;
  }
  void Close() {
    scene.frame->Close<ProfileScreen>();
    scene.Step(0.1f);
  }
  engine::ui::InputField& Input(ProfileScreen& screen) { return *screen.m_ProfileEditScreen->m_NameInput.Get(); }

  ScreensScene scene;
};

TEST_F(Profiles, AnUnchangedSaveSendsNothing) {
  ProfileScreen& screen = OpenProfile();
  ProfileEditScreen& edit = *screen.m_ProfileEditScreen.Get();
  EXPECT_EQ(Input(screen).GetText(), "Bramble");
  edit.EnterEdit();
  edit.ExitEdit();
  EXPECT_TRUE(scene.profiles.edits.empty());
  EXPECT_EQ(screen.m_Animator.Count("EditExit"), 1) << "the edit still ends";

  // A default-named player sees an empty field; leaving it empty sends nothing either, until
  // the avatar changes.
  Close();
  // The name is set on the fake directly, so no edit is recorded. It equals what GetDefaultName()
  // returns, and that match is what makes the field open empty.
  scene.profiles.profile.Name = "Player";
  // The returned reference is dropped, and `screen` and `edit` from the first opening stay in use.
  // The test relies on the frame showing the same screen object again after a close.
  OpenProfile();
  EXPECT_EQ(Input(screen).GetText(), "");
  edit.EnterEdit();
  edit.ExitEdit();
  EXPECT_TRUE(scene.profiles.edits.empty());
  EXPECT_EQ(Input(screen).GetText(), "Player");
  edit.EnterEdit();
  // Position 2 in the container list has to match position 2 in GenericAvatarIds(), which the last
  // expectation checks. If the panel orders its avatars differently from that list, this test
  // fails.
  edit.m_AvatarContainersList.at(2)->OnClickDo();
  edit.ExitEdit();
  // ASSERT stops the test here when nothing was sent, so that `edits[0]` is not read from an empty
  // vector.
  ASSERT_EQ(scene.profiles.edits.size(), 1u);
  EXPECT_EQ(scene.profiles.edits[0].avatarId, GenericAvatarIds().at(2));
}

TEST_F(Profiles, TheHomeScreensProfileWidgetOpensTheProfileAndTheAttacksEntryWaitsForAttacks) {
  auto* widgets = scene.container.TryResolve<game::IOnlineHomeWidgets>();
  ASSERT_NE(widgets, nullptr);
  engine::GameObject& home = scene.loop.Scenes().CreateGameObject("HomeScreen");
  int plays = 0;
  // The callback ends up in `scene.pvp.startGameplay` through SetStartGameplayAction. The fake
  // only stores it, so the test calls it itself and counts the call in `plays`.
  widgets->CreateHomeWidgets(home, [&plays] { ++plays; });
  ASSERT_TRUE(scene.pvp.startGameplay) << "a paid attack starts its level as play does";
  scene.pvp.startGameplay();
  EXPECT_EQ(plays, 1);
  scene.Step(0.1f);
  engine::GameObject* widget = home.FindInChildren("PlayerProfileWidget");
  ASSERT_NE(widget, nullptr);
  ASSERT_NE(widget->GetComponent<PlayerProfileWidget>(), nullptr);
  engine::GameObject* attacks = home.FindInChildren("ReceivedAttacksWidget");
  ASSERT_NE(attacks, nullptr);
  ASSERT_EQ(attacks->ChildCount(), 1u);
  // The entry is created but left inactive: ScreensPvp returns empty lists for both processed and
  // non-processed attacks.
  EXPECT_FALSE(attacks->GetChild(0)->ActiveSelf()) << "no attack received: no entry to the list";
  EXPECT_FALSE(scene.frame->IsOpen<ProfileScreen>());
  widget->FindInChildren("Button")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  scene.Step(0.1f);
  EXPECT_TRUE(scene.frame->IsOpen<ProfileScreen>());
}

TEST_F(Profiles, AnUnallowedCharacterPutsTheNameBackAndClearingIsAllowed) {
  ProfileScreen& screen = OpenProfile();
  engine::ui::InputField& input = Input(screen);
  screen.m_ProfileEditScreen->EnterEdit();
  input.SetText("Brambl");
  EXPECT_EQ(input.GetText(), "Brambl");
  input.SetText("Bram ble");
  // The field goes back to the profile's name, not to the last accepted text: after "Brambl" was
  // accepted, "Bram ble" gives "Bramble".
  EXPECT_EQ(input.GetText(), "Bramble");
  // Clearing must stay possible while typing although IsValidProfileName rejects an empty name, so
  // the check on each change cannot be that function alone.
  input.SetText("");
  EXPECT_EQ(input.GetText(), "");
}

TEST_F(Profiles, AScreenOpenedAgainActsOnceOnASave) {
  // Each opening registers the panel's buttons and the screen's edit listeners again; those of
  // the earlier openings must be gone, or one press would send one edit per opening.
  ProfileScreen& screen = OpenProfile();
  Close();
  OpenProfile();
  Close();
  OpenProfile();
  ProfileEditScreen& edit = *screen.m_ProfileEditScreen.Get();
  edit.m_EnterEditButton->Click();
  Input(screen).SetText("Thistle");
  // Both counts are taken before the press and compared as differences, because the two earlier
  // openings and closings may already have raised them.
  const int exitsBefore = screen.m_Animator.Count("EditExit");
  const int fillsBefore = screen.m_ChampionsLeagueScreen->Fills();
  edit.m_SaveEditButton->Click();
  ASSERT_EQ(scene.profiles.edits.size(), 1u);
  // Answer(true) writes the new name into the profile before it runs the callback, so a listener
  // that refills the panel from the profile already finds "Thistle".
  scene.profiles.Answer(true);
  EXPECT_EQ(screen.m_Animator.Count("EditExit") - exitsBefore, 1);
  EXPECT_EQ(screen.m_ChampionsLeagueScreen->Fills() - fillsBefore, 1);
  EXPECT_EQ(Input(screen).GetText(), "Thistle");
}

TEST_F(Profiles, ARefusedEditPutsTheCurrentNameBack) {
  ProfileScreen& screen = OpenProfile();
  screen.m_ProfileEditScreen->EnterEdit();
  Input(screen).SetText("Thistle");
  screen.m_ProfileEditScreen->ExitEdit();
  // On a refusal the fake leaves the profile untouched, so the current name is still "Bramble"
  // while the field holds the typed "Thistle". The callback's `false` is the panel's only sign to
  // restore the text.
  scene.profiles.Answer(false);
  EXPECT_EQ(Input(screen).GetText(), "Bramble");
}

TEST_F(Profiles, WithoutAchievementsTheLeaderboardOpens) {
  ProfileScreen& screen = OpenProfile();
  EXPECT_EQ(screen.m_CurrentTab, ProfileScreenTabs::Leaderboard);
  EXPECT_EQ(screen.m_Animator.Count("ShowLeaderboard"), 1);
  EXPECT_FALSE(screen.m_AchievementTab->TabButton()->Enabled()) << "the achievements tab is unavailable";
  EXPECT_TRUE(screen.m_ChampionsLeagueScreen->m_NoDataInfoText->ActiveSelf()) << "no league data";
}

// ---- direct attacks ----

rpc::ZyrPlayerData Opponent(bool allowed, int seconds = 0) {
  rpc::ZyrPlayerData data;
  // The id "rival-7" is what the tests expect in `attacked` and `asked`. Tests that need a second
  // player copy this data and change only UserId, so the id alone tells the two apart.
  data.PlayerData_ = rpc::PlayerData{"rival-7", "Quessa", "", "AvatarsGenericFemale_2", 0, 0, false, "DE"};
  data.CooldownData = rpc::ZyrPvpCooldownData{allowed, seconds};
  return data;
}

// The wallet covers one attack at the fake's default price of 1000 and leaves 500, so a payment
// taken, refused or repeated gives a different balance each time. The time format is set before
// any tooltip opens and makes the countdown read as plain numbers.
struct Tooltip : ::testing::Test {
  Tooltip() {
    scene.localization.Set("RemainingTime_HoursMinutesSeconds", "{0}:{1}:{2}");
    scene.coins.coins = 1500;
  }
  OpponentTooltip& Open(rpc::ZyrPlayerData data, bool showAttack = true, float anchorY = 300.0f) {
    scene.frame->Open<OpponentTooltipScreen>(
        std::make_shared<OpponentTooltipScreenProperties>(std::move(data), engine::Vector2{0, anchorY}, showAttack));
    // The step runs 6 frames and also uses up 0.1 s of a cooldown, so a tooltip opened with 3
    // seconds has 2.9 left when it is returned.
    scene.Step(0.1f);
    // The tooltip is fetched after each opening instead of being kept, since the screen can use a
    // top or a bottom template.
    OpponentTooltip* tooltip = scene.frame->GetScreen<OpponentTooltipScreen>()->Tooltip();
    EXPECT_NE(tooltip, nullptr);
    return *tooltip;
  }
  bool TooltipOpen() const { return scene.frame->IsOpen<OpponentTooltipScreen>(); }

  ScreensScene scene;
};

TEST_F(Tooltip, TheButtonsFollowTheCooldownTheFlagAndTheCoins) {
  struct Case {
    const char* name;
    bool allowed;
    bool showAttack;
    int coins;
    bool attackShown, attackPressable, blocker, cooldownShown;
  };
  // The second row sits one coin under the price of 1000, which fixes the comparison: 999 blocks
  // the button. The blocker stands for missing coins only, so on cooldown the attack button is
  // hidden but stays interactable, and without `showAttack` the cooldown button is hidden as well.
  const Case cases[] = {
      {"allowed, enough coins", true, true, 1500, true, true, false, false},
      {"allowed, 999 coins", true, true, 999, true, false, true, false},
      {"on cooldown", false, true, 1500, false, true, false, true},
      {"on cooldown, no attack from here", false, false, 1500, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.coins.coins = c.coins;
    // The 3 seconds are passed in the allowed rows too, which shows that the flag and not the
    // remaining time decides between the buttons. They also outlast the 0.1 s step in Open, so the
    // tooltip is still there for the checks.
    OpponentTooltip& tooltip = Open(Opponent(c.allowed, 3), c.showAttack);
    EXPECT_EQ(tooltip.m_CoinText->GetText(), "1000");
    EXPECT_EQ(tooltip.m_AttackWithCoinButton->GetGameObject().ActiveSelf(), c.attackShown);
    EXPECT_EQ(tooltip.m_AttackWithCoinButton->Interactable(), c.attackPressable);
    EXPECT_EQ(tooltip.m_AttackButtonBlocker->ActiveSelf(), c.blocker);
    EXPECT_EQ(tooltip.m_CooldownButton->ActiveSelf(), c.cooldownShown);
    scene.frame->Close<OpponentTooltipScreen>();
    scene.Step(0.1f);
  }
}

TEST_F(Tooltip, TheCooldownCountsDownAndClosesTheBubble) {
  // The second round hides the cooldown button, yet the timer must still run and close the
  // tooltip.
  for (bool showAttack : {true, false}) {
    SCOPED_TRACE(showAttack);
    OpponentTooltip& tooltip = Open(Opponent(false, 3), showAttack);
    // The text is copied, as the timer's own text changes with the next steps.
    const std::string first = tooltip.m_Timer->GetText();
    EXPECT_EQ(first, "0:0:2") << "2.9 s left";
    scene.Step(1.5f);
    EXPECT_TRUE(TooltipOpen());
    EXPECT_NE(tooltip.m_Timer->GetText(), first) << "the text follows the countdown";
    // Opening, first step and this one add up to 0.1 + 1.5 + 1.7 = 3.3 s, past the 3 s cooldown.
    // After the first step 1.4 s were left, which is why the tooltip was still open there.
    scene.Step(1.7f);
    EXPECT_FALSE(TooltipOpen()) << "closed when the countdown ended";
  }
}

TEST_F(Tooltip, AnAnchorExactlyHalfwayTakesTheBottomTemplate) {
  // With a height of 1920 the middle is 960. An anchor of 960 uses the bottom template and 961 the
  // top one, so the comparison has to be strictly greater.
  const std::pair<float, bool> cases[] = {{960.0f, false}, {961.0f, true}, {0.0f, false}, {1900.0f, true}};
  for (const auto& [y, top] : cases) {
    SCOPED_TRACE(y);
    // The height is set before Open because the template is chosen for that opening. Fixing it at
    // 1920 keeps the cases independent of the real window size.
    scene.frame->GetScreen<OpponentTooltipScreen>()->m_ScreenHeight = 1920.0f;
    Open(Opponent(true), true, y);
    EXPECT_EQ(scene.frame->GetScreen<OpponentTooltipScreen>()->UsedTopTemplate(), top);
    scene.frame->Close<OpponentTooltipScreen>();
    scene.Step(0.1f);
  }
}

TEST_F(Tooltip, ADirectAttackIsPaidBeforeItStarts) {
  OpponentTooltip& tooltip = Open(Opponent(true));
  tooltip.m_AttackWithCoinButton->Click();
  EXPECT_EQ(scene.coins.coins, 500);
  EXPECT_EQ(scene.pvp.attacked, std::vector<std::string>{"rival-7"});
  scene.Step(0.1f);
  EXPECT_FALSE(TooltipOpen());
}

TEST_F(Tooltip, ARefusedPaymentStartsNothingAndSpendsNothing) {
  struct Case {
    const char* name;
    bool refuse;
    int priceAtPress;
  };
  // The price read at the opening was 1000 for 1500 coins in both cases.
  const Case cases[] = {{"the balance refuses the payment", true, 1000},
                        {"the price went up while the bubble was open", false, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.coins.coins = 1500;
    // One scene serves both rows, so the refusal and the price left by the previous row are reset
    // before opening. Otherwise the button would not be pressable at the start.
    scene.coins.refuse = false;
    scene.pvp.directAttackCost = 1000;
    OpponentTooltip& tooltip = Open(Opponent(true));
    ASSERT_TRUE(tooltip.m_AttackWithCoinButton->Interactable());
    scene.coins.refuse = c.refuse;
    // The change comes after the opening and before the press. In the second row 1500 coins no
    // longer cover 2000, so the press must read the price again; using the one from the opening
    // would take 1000 and leave 500.
    scene.pvp.directAttackCost = c.priceAtPress;
    tooltip.m_AttackWithCoinButton->Click();
    EXPECT_EQ(scene.coins.coins, 1500);
    EXPECT_TRUE(scene.pvp.attacked.empty());
    scene.Step(0.1f);
    EXPECT_TRUE(TooltipOpen()) << "the bubble stays for another try";
    scene.frame->Close<OpponentTooltipScreen>();
    scene.Step(0.1f);
  }
}

TEST_F(Tooltip, TheProfileOfAnotherPlayerClosesAndOpensAgainForThisOne) {
  scene.frame->Open<OpponentProfileScreen>(std::make_shared<OpponentProfileScreenProperties>(Opponent(true), true));
  scene.Step(0.1f);
  rpc::ZyrPlayerData other = Opponent(true);
  other.PlayerData_->UserId = "rival-9";
  OpponentTooltip& tooltip = Open(other);
  tooltip.m_ProfileButton->Click();
  // Half a second, 30 frames, gives the first profile time to close and the second to open. The
  // block count is checked after that, because input blocked during the change must be released by
  // its end.
  scene.Step(0.5f);
  auto* profile = scene.frame->GetScreen<OpponentProfileScreen>();
  ASSERT_TRUE(scene.frame->IsOpen<OpponentProfileScreen>());
  EXPECT_EQ(profile->Properties->ZyrPlayerData.PlayerData_->UserId, "rival-9");
  EXPECT_EQ(scene.frame->BlockCount(), 0) << "input is given back";
}

TEST_F(Tooltip, ATapAsksTheServerAndOpensTheBubbleOnlyWithAnAnswer) {
  OpenOpponentTooltip(*scene.frame, scene.pvp, "rival-7", {0, 300}, true);
  ASSERT_EQ(scene.pvp.asked, std::vector<std::string>{"rival-7"});
  EXPECT_FALSE(TooltipOpen());
  // The fake holds the callback until the test calls it, so the check above sees the tooltip while
  // the request is still waiting. An empty optional stands for a request that failed.
  scene.pvp.playerDataAnswer(std::nullopt);
  scene.Step(0.1f);
  EXPECT_FALSE(TooltipOpen()) << "no answer, no bubble";
  OpenOpponentTooltip(*scene.frame, scene.pvp, "rival-7", {0, 300}, true);
  scene.pvp.playerDataAnswer(Opponent(true));
  scene.Step(0.1f);
  EXPECT_TRUE(TooltipOpen());
}

// Deriving from Tooltip reuses its 1500 coins, its time format and TooltipOpen(), which the league
// test needs when a row opens a tooltip above the profile.
struct OpponentProfile : Tooltip {
  OpponentProfileScreen& OpenProfile(rpc::ZyrPlayerData data) {
    auto* screen = scene.frame->Open<OpponentProfileScreen>(
        std::make_shared<OpponentProfileScreenProperties>(std::move(data), true));
    scene.Step(0.1f);
    return *screen;
  }
};

TEST_F(OpponentProfile, TenCoinsShowTheAttackButBlockIt) {
  scene.coins.coins = 10;
  OpponentProfileScreen& screen = OpenProfile(Opponent(true));
  EXPECT_TRUE(screen.m_AttackWithCoinButton->GetGameObject().ActiveSelf());
  EXPECT_FALSE(screen.m_AttackWithCoinButton->Interactable());
  EXPECT_TRUE(screen.m_AttackButtonBlocker->ActiveSelf());
  EXPECT_EQ(screen.m_CoinText->GetText(), "1000");
}

TEST_F(OpponentProfile, ACooldownShowsItsButtonAndClosesTheScreenAtZero) {
  OpponentProfileScreen& screen = OpenProfile(Opponent(false, 2));
  EXPECT_TRUE(screen.m_CooldownButton->ActiveSelf());
  EXPECT_FALSE(screen.m_AttackWithCoinButton->GetGameObject().ActiveSelf());
  // Together with the 0.1 s in OpenProfile this makes 2.3 s, just past the cooldown of 2 s.
  scene.Step(2.2f);
  EXPECT_FALSE(scene.frame->IsOpen<OpponentProfileScreen>());
}

TEST_F(OpponentProfile, ARefusedPaymentKeepsTheScreenAndStartsNothing) {
  OpponentProfileScreen& screen = OpenProfile(Opponent(true));
  scene.coins.refuse = true;
  screen.m_AttackWithCoinButton->Click();
  EXPECT_EQ(scene.coins.coins, 1500);
  EXPECT_TRUE(scene.pvp.attacked.empty());
  EXPECT_TRUE(scene.frame->IsOpen<OpponentProfileScreen>());
  scene.coins.refuse = false;
  // The second press uses the same open screen, so a refusal must leave the button working. The
  // balance goes 1500, 1500, 500, and only the paid press adds an attack.
  screen.m_AttackWithCoinButton->Click();
  EXPECT_EQ(scene.coins.coins, 500);
  EXPECT_EQ(scene.pvp.attacked.size(), 1u);
}

// The opponent's league in its profile: a tap on another row's avatar opens that player's
// tooltip (with the attack the profile offers); the owner's own row opens nothing.
TEST_F(OpponentProfile, ARivalRowOfTheLeagueOpensItsPlayersTooltip) {
  rpc::ZyrPlayerData data = Opponent(true);
  rpc::ZyrChampionsLeagueData league;
  league.AheadPlayers.push_back(rpc::PlayerData{"rival-3", "Orrin", "", "AvatarsGenericMale_1", 90, 3, false, "FR"});
  // The owner's entry goes between the players ahead and behind, which gives the row order Orrin,
  // Quessa, Tamsin checked below.
  league.PlayerData_ = *data.PlayerData_;
  league.BehindPlayers.push_back(rpc::PlayerData{"rival-5", "Tamsin", "", "AvatarsGenericFemale_4", 40, 5, false, "IT"});
  data.ChampionsLeagueData = league;
  // The user's own league data is in.
  events::LeaguePlayerData user;
  user.UserId = "me";
  scene.league.data.emplace().UserData = user;
  OpponentProfileScreen& screen = OpenProfile(data);
  scene.Step(0.1f);  // the rows bind their buttons on their first update
  ChampionsLeagueProfilePopup* panel = screen.m_ChampionsLeagueScreen.Get();
  ASSERT_NE(panel, nullptr);
  const std::vector<RivalUI*> rows = panel->RowWidgets();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->Profile().Name, "Orrin");
  EXPECT_FALSE(rows[1]->m_ShowTooltipOnClick) << "the profile's owner";
  EXPECT_TRUE(rows[2]->m_ShowTooltipOnClick);

  // The owner's row is tapped first, while `asked` is still empty, so a request sent by it could
  // not be mistaken for one from the other row.
  rows[1]->m_Button->Click();
  EXPECT_TRUE(scene.pvp.asked.empty());
  rows[0]->m_Button->Click();
  ASSERT_EQ(scene.pvp.asked, std::vector<std::string>{"rival-3"});
  // The fake looks nobody up, so the test has to build an answer that carries the id of the tapped
  // row.
  rpc::ZyrPlayerData orrin = Opponent(true);
  orrin.PlayerData_->UserId = "rival-3";
  scene.pvp.playerDataAnswer(orrin);
  scene.Step(0.1f);
  ASSERT_TRUE(TooltipOpen());
  const auto* tooltip = scene.frame->GetScreen<OpponentTooltipScreen>();
  EXPECT_EQ(tooltip->Properties->PlayerData.PlayerData_->UserId, "rival-3");
  EXPECT_TRUE(tooltip->Properties->ShowAttackButton);
}

}  // namespace
}  // namespace online
