// The level HUD's widgets: the bonus-level countdown, the round gauges, the charge pips, the
// earned-coins counter with its coin flight, and the other features' widgets the game screen
// shows and hides.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/hud/game_screen.h"
#include "level/hud/hud_widgets.h"
#include "level/i_true_pvp_manager.h"
#include "level/rewards/gameplay_rewards_manager.h"
#include "tests/level/generation/generation_fixture.h"

namespace level {
namespace {

// Fixture that gives a test its own frame loop, event dispatcher and rewards manager, so widgets
// live on real scene objects and are driven by whole frames, with no widget state carried into the
// next test. Console logging is switched off for the run.
class HudTest : public ::testing::Test {
 protected:
  HudTest() { engine::log::SetConsoleEnabled(false); }
  engine::ui::Text& MakeText(const char* name) {
    return loop.Scenes().CreateGameObject(name).AddComponent<engine::ui::Text>();
  }
  // At the default step of 0.05 s, Frames(40) plays two seconds of game time.
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) loop.Frame(dt);
  }
  // Before the loop: the widgets leave it when the loop's scenes go.
  game::GameEventsDispatcher events;
  // The null collaborators suffice because the tests here do no more than add coins to the manager
  // and reset it.
  GameplayRewardsManager rewards{nullptr, nullptr, nullptr, {}};
  engine::FrameLoop loop;
};

// Minutes carry no leading zero while seconds are padded to two digits: 61 is 1 * 60 + 1, so
// "1:01". A negative time is clamped to "0:00".
TEST(BonusLevelTimeTest, SecondsShowAsMinutesAndTwoDigitSeconds) {
  const std::pair<int, const char*> cases[] = {
      {61, "1:01"}, {5, "0:05"}, {30, "0:30"}, {0, "0:00"}, {600, "10:00"}, {-3, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatBonusLevelTime(seconds), text) << seconds;
}

TEST_F(HudTest, TheCountdownShowsTheDurationThenEachSecondLeft) {
  engine::ui::Text& text = MakeText("Timer");
  auto& timer = text.GetGameObject().AddComponent<BonusLevelTimerDisplay>();
  timer.m_Timer = engine::Handle<engine::ui::Text>(&text);
  timer.m_Duration = 45;
  timer.SetDispatcher(&events);
  // The component joined an active object before its fields were set, so the object is switched
  // off and on again to have the widget enabled with its text, duration and dispatcher in place.
  text.GetGameObject().SetActive(false);
  text.GetGameObject().SetActive(true);
  EXPECT_EQ(text.GetText(), "0:45");
  // 61 is more than the duration of 45 and still shows, so the event's value is displayed as it
  // comes, not capped by the duration.
  events.OnBonusLevelTimerUpdated.Invoke(61);
  EXPECT_EQ(text.GetText(), "1:01");
}

TEST_F(HudTest, RoundGaugesShowOnePerChunkAndFillTheRoundEntered) {
  engine::GameObject& root = loop.Scenes().CreateGameObject("Rounds");
  auto& rounds = root.AddComponent<RoundDisplay>();
  rounds.m_RoundText = engine::Handle<engine::ui::Text>(&MakeText("RoundText"));
  // Delay and fill together take 0.3 s, which is six frames of 0.05 s. One frame therefore ends
  // inside the delay, and ten more end well after the fill is complete.
  rounds.m_FillDelay = 0.1f;
  rounds.m_FillDuration = 0.2f;
  std::vector<engine::ui::Image*> fills;
  // Five gauges are more than either round count used below, so the visible count also proves that
  // the surplus ones are hidden.
  for (int i = 0; i < 5; ++i) {
    auto& fill = root.CreateChild("Gauge").AddComponent<engine::ui::Image>();
    fills.push_back(&fill);
    // A gauge entry pairs the object that is shown or hidden with the image whose fill amount is
    // animated; here both are on the same object.
    rounds.m_Gauges.push_back({engine::Handle<engine::GameObject>(&fill.GetGameObject()),
                               engine::Handle<engine::ui::Image>(&fill)});
  }
  rounds.Initialise();
  // The total of 3 stands before EnterRound is first called and does not come from the number of
  // gauges, which is five.
  EXPECT_EQ(rounds.Text(), "Round 0/3");

  rounds.EnterRound(2, 3);  // one chunk won: the second gauge fills
  EXPECT_EQ(rounds.VisibleGauges(), 3);
  // The text keeps the previous round until the fill has run, then moves on to "Round 2/3".
  EXPECT_EQ(rounds.Text(), "Round 1/3");
  Frames(1);  // within the delay
  EXPECT_FLOAT_EQ(fills[1]->FillAmount(), 0.0f);
  Frames(10);
  EXPECT_FLOAT_EQ(fills[1]->FillAmount(), 1.0f);
  // The round just entered gets the validated colour at index 1, the round number less one, while
  // the gauge before it has the plain fill colour.
  EXPECT_EQ(fills[1]->GetColor(), rounds.m_ValidatedColor);
  EXPECT_EQ(fills[0]->GetColor(), rounds.m_FillColor);
  EXPECT_EQ(rounds.Text(), "Round 2/3");

  // Going from three rounds to one on the same display checks that gauges shown earlier are hidden
  // again.
  rounds.EnterRound(0, 1);  // a level of one chunk
  EXPECT_EQ(rounds.VisibleGauges(), 1);
}

TEST_F(HudTest, ChargePipsFollowTheWholeChargeAndColourAFullMagazine) {
  engine::GameObject& root = loop.Scenes().CreateGameObject("Charges");
  auto& display = root.AddComponent<ChargeDisplay>();
  // A single pip is supplied for a magazine of three, so the display has to make up the number
  // itself, as PipCount confirms.
  display.m_Charge = engine::Handle<engine::ui::Image>(
      &root.CreateChild("Pip").AddComponent<engine::ui::Image>());
  struct Case {
    float charge;
    int visible;
    bool full;
  };
  // The cases run in order on one display. Going from 3.0 to 2.9 must drop a pip and also take
  // back the full colour, because a charge of 2.9 counts as two whole pips.
  for (const Case c : {Case{2.0f, 2, false}, Case{3.0f, 3, true}, Case{2.9f, 2, false},
                       Case{0.0f, 0, false}}) {
    display.ShowCharges(c.charge, 3);
    EXPECT_EQ(display.PipCount(), 3);
    EXPECT_EQ(display.VisiblePips(), c.visible) << "charge " << c.charge;
    EXPECT_TRUE(display.AllPipsColoured(c.full ? display.m_FullyChargedColor
                                               : display.m_ChargingColor))
        << "charge " << c.charge;
  }
  // This call passes the charge alone, so it relies on the magazine of three set by the
  // ShowCharges calls before it.
  display.OnChargeUpdated(2.9f);
  EXPECT_EQ(display.VisiblePips(), 2);
  display.ShowCharges(1.0f, 0);  // no magazine: no pips at all
  EXPECT_FALSE(root.ActiveSelf());
}

// Adds an earned-coins display on top of the shared fixture. Both pointers refer to components
// owned by the loop's scene, so they must not be used once the loop is gone.
class EarnedCoinsTest : public HudTest {
 protected:
  EarnedCoinsTest() {
    engine::ui::Text& text = MakeText("Coins");
    coinsText = &text;
    display = &text.GetGameObject().AddComponent<EarnedCoinsDisplay>();
    display->m_Text = engine::Handle<engine::ui::Text>(&text);
    display->SetRewards(&rewards);
    // The text is written during a frame, not when coins change, so one frame passes here and a
    // test starts from a settled "0".
    loop.Frame(0.05f);
  }
  engine::ui::Text* coinsText = nullptr;
  EarnedCoinsDisplay* display = nullptr;
};

// Two additions in the same frame lead to a single rewrite with their sum, 12 + 30 = 42. The reset
// afterwards checks that the counter follows a drop as well as a gain.
TEST_F(EarnedCoinsTest, TheTextFollowsTheEarnedCoinsOnceAFrame) {
  rewards.AddCoins(12);
  rewards.AddCoins(30);
  EXPECT_EQ(coinsText->GetText(), "0");  // rewritten at the end of the frame
  loop.Frame(0.05f);
  EXPECT_EQ(coinsText->GetText(), "42");
  rewards.ResetRewards();
  loop.Frame(0.05f);
  EXPECT_EQ(coinsText->GetText(), "0");
}

TEST_F(EarnedCoinsTest, FlyingCoinsLandOneByOneAndFinishOnce) {
  int finished = 0;
  // Of the 250 coins, the 50 that fly make 5 per burst. The callback counts its calls so that
  // finishing once per burst would be noticed.
  display->AddCoins(250, {}, [&] { ++finished; });
  loop.Frame(0.05f);
  // 50 fly in 10 bursts; the other 200 show at once.
  EXPECT_GE(display->ShownCoins(), 200);
  // Being below 250 shows that the flight is still under way after one frame. A range is checked
  // because some bursts may already have landed.
  EXPECT_LT(display->ShownCoins(), 250);
  // Two seconds is long enough for the ten bursts to land.
  Frames(40);
  EXPECT_EQ(display->ShownCoins(), 250);
  EXPECT_EQ(coinsText->GetText(), "250");
  EXPECT_EQ(finished, 1);
}

// With fewer than ten coins, a burst could not be given a whole coin (9 / 10 is 0 in integers), so
// there is no flight and the callback runs inside AddCoins itself.
TEST_F(EarnedCoinsTest, FewerCoinsThanBurstsShowAndFinishAtOnce) {
  for (int coins : {0, 1, 9}) {
    int finished = 0;
    // The display keeps its total between cases, going 0, 1, 10, so the check compares against the
    // value read just before the call.
    const int before = display->ShownCoins();
    display->AddCoins(coins, {}, [&] { ++finished; });
    EXPECT_EQ(finished, 1) << coins << " coins";
    EXPECT_EQ(display->ShownCoins(), before + coins);
    EXPECT_EQ(display->CoinsFlying(), 0);
  }
}

// Starting a new flight settles the old one inside the second AddCoins call: its remaining coins
// are credited and its callback runs before the call returns.
TEST_F(EarnedCoinsTest, ASecondFlightFinishesTheFirstAtOnce) {
  int first = 0;
  int second = 0;
  display->AddCoins(100, {}, [&] { ++first; });
  loop.Frame(0.05f);
  display->AddCoins(20, {}, [&] { ++second; });
  EXPECT_EQ(first, 1);
  // Exactly 100 means the first flight is fully counted and none of the 20 new coins is counted
  // yet.
  EXPECT_EQ(display->ShownCoins(), 100);
  Frames(40);
  EXPECT_EQ(display->ShownCoins(), 120);
  EXPECT_EQ(second, 1);
}

TEST_F(HudTest, TheGameScreenShowsTheCountdownOnlyInABonusLevelAndGaugesBetweenChunks) {
  engine::di::Container container;
  container.BindInstance<game::IGameEventsDispatcher>(events);
  engine::GameObject& go = loop.Scenes().CreateGameObject("GameScreen");
  // The object stays inactive while the component is added, so that injection and InitScreen come
  // before the screen is opened.
  go.SetActive(false);
  auto& screen = go.AddComponent<GameScreen>();
  screen.Inject(container);
  screen.InitScreen();
  int home = 0;
  // The screen gets a callback that reads this variable on demand, so changing it later in the
  // test reaches a screen that is already open.
  GameScreenRounds rounds{1, 3, false};
  // Countdown and coins exclude one another, so both level kinds are opened in turn, and
  // UpdateHudVisibility(false) has to hide whichever is showing.
  for (bool bonus : {false, true}) {
    screen.Open(std::make_shared<GameScreenProperties>([&] { ++home; }, bonus, [&] { return rounds; }),
                nullptr);
    EXPECT_EQ(screen.CountdownShown(), bonus);
    EXPECT_EQ(screen.CoinsShown(), !bonus);
    screen.UpdateHudVisibility(false);
    EXPECT_FALSE(screen.CountdownShown());
    EXPECT_FALSE(screen.CoinsShown());
    screen.Close(nullptr);
  }
  screen.Open(std::make_shared<GameScreenProperties>([&] { ++home; }, false, [&] { return rounds; }),
              nullptr);
  RoundDisplay& gauges = *screen.GetRoundDisplay();
  EXPECT_FALSE(gauges.GetGameObject().ActiveSelf());
  events.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_TRANSITION);
  EXPECT_TRUE(gauges.GetGameObject().ActiveSelf());
  EXPECT_EQ(gauges.VisibleGauges(), 3);
  // Round 1 is being entered, so the text starts from the count before it, 0 of 3.
  EXPECT_EQ(gauges.Text(), "Round 0/3");
  events.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_PLAY);
  EXPECT_FALSE(gauges.GetGameObject().ActiveSelf());
  rounds.Hidden = true;  // a first-time player's level
  events.TriggerOnGameSubPhaseChanged(game::GameSubPhase::ROUND_TRANSITION);
  EXPECT_FALSE(gauges.GetGameObject().ActiveSelf());
  // The screen was opened three times with callbacks that share this counter. A count of 1 shows
  // that the home action runs once and does not pile up over openings.
  screen.OnHome();
  EXPECT_EQ(home, 1);
  screen.Close(nullptr);
}

// The tags are combinable flags, and a title shows when its tag is among those of the chunk, so a
// chunk with two tags shows two titles.
TEST_F(HudTest, SpecialLevelTitlesShowByAnyOfTheChunksTags) {
  auto& titles = loop.Scenes().CreateGameObject("Titles").AddComponent<SpecialLevelTitles>();
  engine::GameObject& boss = loop.Scenes().CreateGameObject("Boss");
  engine::GameObject& multi = loop.Scenes().CreateGameObject("Multi");
  titles.m_Data = {{ELDChunkTags::BOSS_CHUNK, engine::Handle<engine::GameObject>(&boss)},
                   {ELDChunkTags::MULTI_FACTION_CHUNK, engine::Handle<engine::GameObject>(&multi)}};
  struct Case {
    ELDChunkTags tags;
    bool boss, multi;
  };
  // The same titles object serves all the cases, so the last one also checks that both titles from
  // the case before are hidden again.
  for (const Case c : {Case{ELDChunkTags::NONE, false, false},
                       Case{ELDChunkTags::BOSS_CHUNK, true, false},
                       Case{ELDChunkTags::BOSS_CHUNK | ELDChunkTags::MULTI_FACTION_CHUNK, true, true},
                       Case{ELDChunkTags::AI_CHUNK, false, false}}) {
    titles.Show(c.tags);
    EXPECT_EQ(boss.ActiveSelf(), c.boss) << ChunkTagsText(c.tags);
    EXPECT_EQ(multi.ActiveSelf(), c.multi) << ChunkTagsText(c.tags);
  }
  // A title is shown first so that Hide has something to take away.
  titles.Show(ELDChunkTags::BOSS_CHUNK);
  titles.Hide();
  EXPECT_EQ(titles.ShownTitles(), 0);
}

// The bricks counter and the battle type belong to other features: the screen makes them
// through the bound makers, shows the bricks beside the coins, and shows the battle type only
// on a level-design chunk of a PvP attack that is neither a bonus nor a boss level.
class GameScreenWidgetsTest : public test_support::GenerationFixture {
 protected:
  // Stub with separate switches for the feature and for a running attack, so a test can turn off
  // one condition at a time. The attack data it returns points into the stub and is null when no
  // attack is running.
  struct Pvp : ITruePvpManager {
    bool IsFeatureEnabled() const override { return enabled; }
    const TruePvpGameplayAttackData* GameplayAttackData() const override {
      return attacking ? &attack : nullptr;
    }
    std::vector<ChunkLink> GetAttackChunks() override { return {}; }
    bool enabled = true;
    bool attacking = true;
    TruePvpGameplayAttackData attack{TruePvpAttackType::Revenge};
  };

  // The manager and the widget makers are bound before Inject, and InitScreen follows it, because
  // the screen obtains its makers from the container.
  GameScreen& MakeScreen() {
    container.BindInstance<ITruePvpManager>(pvp);
    auto widgets = std::make_unique<GameScreenWidgets>();
    // The makers create their widget as a child of the screen's object and return a plain pointer,
    // so the scene owns the widget, not the caller.
    widgets->CollectedResources = [](engine::GameObject& screen) { return &screen.CreateChild("Bricks"); };
    widgets->BattleType = [](engine::GameObject& screen) { return &screen.CreateChild("BattleType"); };
    container.BindInstance<GameScreenWidgets>(std::move(widgets));
    engine::GameObject& go = loop.Scenes().CreateGameObject("GameScreen");
    go.SetActive(false);
    auto& screen = go.AddComponent<GameScreen>();
    screen.Inject(container);
    screen.InitScreen();
    return screen;
  }

  Pvp pvp;
};

TEST_F(GameScreenWidgetsTest, BricksShowBesideTheCoinsAndTheBattleTypeOnlyInAnAttack) {
  assets["Normal"] = test_support::TestChunk(nlohmann::json::array());
  assets["Boss"] = test_support::TestChunk({"BOSS_CHUNK"});
  LevelGenerator& generator = MakeGenerator();
  GameScreen& screen = MakeScreen();
  ASSERT_NE(screen.GetCollectedResources(), nullptr);
  struct Case {
    const char* name;
    const char* chunk;  // null: no level-design chunk is being played
    bool bonus, enabled, attacking, battleType;
  };
  // The first case meets all the conditions, and the others change one input of it, so a battle
  // type that wrongly shows points to the one condition that was ignored.
  for (const Case& c : {Case{"attack", "Normal", false, true, true, true},
                        Case{"no attack", "Normal", false, true, false, false},
                        Case{"PvP off", "Normal", false, false, true, false},
                        Case{"bonus level", "Normal", true, true, true, false},
                        Case{"boss level", "Boss", false, true, true, false},
                        Case{"no chunk", nullptr, false, true, true, false}}) {
    SCOPED_TRACE(c.name);
    // A level is generated even for the case without a chunk; the current chunk id of -1 is what
    // then tells the screen that no chunk is being played.
    generator.GenerateLevel({{c.chunk ? c.chunk : "Normal"}}, c.bonus);
    generator.SetCurrentChunkID(c.chunk ? 0 : -1);
    pvp.enabled = c.enabled;
    pvp.attacking = c.attacking;
    screen.Open(std::make_shared<GameScreenProperties>([] {}, c.bonus), nullptr);
    EXPECT_EQ(screen.BattleTypeShown(), c.battleType);
    // The bricks depend on the bonus flag alone, so they show in the PvP-off and no-chunk cases
    // too.
    EXPECT_EQ(screen.CollectedResourcesShown(), !c.bonus);
    screen.UpdateHudVisibility(false);
    EXPECT_FALSE(screen.CollectedResourcesShown());
    EXPECT_FALSE(screen.CoinsShown());
    screen.Close(nullptr);
  }
}

}  // namespace
}  // namespace level
