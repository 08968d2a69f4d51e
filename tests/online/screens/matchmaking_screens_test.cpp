// The matchmaking screens over time: when the match is made and when the level goes on, with
// the decks handed over from the home screen flying in meanwhile, and the versus screen of an
// attack on a chosen player.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "collection/decks.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_clips.h"
#include "online/matchmaking_screens.h"
#include "online/opponent_tooltip.h"
#include "online/rival_ui.h"
#include "online/rival_ui_setup.h"
#include "screens_fixture.h"

namespace online {
namespace {

using test_support::ScreensScene;

struct Matchmaking : ::testing::Test {
  Matchmaking() {
    presentation = &scene.container.Resolve<IMatchmakingPresentation>();
    screens = dynamic_cast<MatchmakingScreens*>(presentation);
  }
  // Presents a level of `mode`; the times (from now) at which the match was made and at which
  // the level went on.
  std::pair<float, float> Present(game::GameMode mode, bool bonus, int rivals = 1) {
    const float start = scene.now;
    float built = -1.0f;
    float done = -1.0f;
    presentation->Present(
        bonus,
        [&] {
          built = scene.now - start;
          scene.matchMaker.CreateMatch(mode, rivals);
        },
        [&] { done = scene.now - start; });
    scene.Until([&] { return done >= 0.0f; });
    presentation->Hide();
    scene.Step(0.5f);
    return {built, done};
  }
  // The home screen's strip hands the decks of `types` over, as play does.
  void HandOver(std::vector<game::CardType> types) {
    engine::GameObject& strip = scene.loop.Scenes().CreateGameObject("Strip");
    auto& decks = strip.AddComponent<collection::DecksController>();
    scene.container.InjectGameObject(strip);
    collection::DeckFrontCards handed;
    float x = -300.0f;
    for (game::CardType type : types) {
      handed[type] = {scene.armory.GetSelectedCard(type), {x, -600.0f, 0.0f}};
      x += 300.0f;
    }
    ASSERT_TRUE(decks.m_SetupDeck) << "the strip found no receiver of its decks";
    decks.m_SetupDeck(handed);
  }

  ScreensScene scene;
  IMatchmakingPresentation* presentation = nullptr;
  MatchmakingScreens* screens = nullptr;
};

TEST_F(Matchmaking, TheMatchIsMadeAndTheLevelGoesOnAtTheScreensTimes) {
  // Way in: 0.2 s, then the 1 s search clip, which stops at its middle (0.7 s) until the last
  // deck has landed (decks start 0.5 s apart and fly 0.5 s each). Then 1 s of pretended
  // search, the 0.5 s show clip and 0.5 s more. A bonus level skips the search and waits one
  // frame instead.
  struct Case {
    const char* name;
    std::vector<game::CardType> decks;
    bool handTwice;
    bool bonus;
    float built;
    float done;
  };
  using game::CardType;
  const Case cases[] = {
      {"no decks", {}, false, false, 1.2f, 3.2f},
      {"cannon only: landed before the pause", {CardType::Cannon}, false, false, 1.2f, 3.2f},
      {"cannon and mob: the clip waits until 1 s", {CardType::Cannon, CardType::Mob}, false, false, 1.5f, 3.5f},
      {"three decks: the clip waits until 1.5 s", {CardType::Cannon, CardType::Mob, CardType::Champion}, false, false,
       2.0f, 4.0f},
      // Play pressed twice before a matchmaking (a first-time player's level has none): the
      // second hand-over replaces the first, whose decks never fly.
      {"handed over twice", {CardType::Cannon, CardType::Mob}, true, false, 1.5f, 3.5f},
      {"bonus level", {}, false, true, 0.2f + 1.0f / 60.0f, 0.2f + 1.0f / 60.0f + 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.decks.empty()) HandOver(c.decks);
    if (c.handTwice) HandOver(c.decks);
    const auto [built, done] = Present(c.bonus ? game::GameMode::Bonus : game::GameMode::Normal, c.bonus,
                                       c.bonus ? 0 : 1);
    EXPECT_NEAR(built, c.built, 0.05f);
    EXPECT_NEAR(done, c.done, 0.05f);
  }
}

TEST_F(Matchmaking, TheDecksHandedOverByTheStripFlyOnTheScreen) {
  HandOver({game::CardType::Cannon, game::CardType::Mob});
  MatchMakerUI& screen = *screens->GetMatchMakerUI();
  auto* decks = dynamic_cast<collection::MatchmakingAnimatedDecksContainer*>(screen.m_DecksContainer.Get());
  ASSERT_NE(decks, nullptr);
  EXPECT_EQ(decks->PendingCards(), 2);
  // The decks are the player's chosen front cards, and the champion deck stays hidden.
  auto* cannon = decks->m_DecksList[0].Get();
  auto* champion = decks->m_DecksList[2].Get();
  EXPECT_TRUE(cannon->GetGameObject().ActiveSelf());
  EXPECT_FALSE(champion->GetGameObject().ActiveSelf());
  bool done = false;
  presentation->Present(false, [&] { scene.matchMaker.CreateMatch(game::GameMode::Normal, 1); }, [&] { done = true; });
  scene.Step(0.8f);
  EXPECT_EQ(screen.AnimationSpeed(), 0.0f) << "the search clip waits for the mob deck";
  EXPECT_TRUE(cannon->IsMoving() == false && decks->PendingCards() == 1);
  scene.Until([&] { return done; });
  EXPECT_EQ(decks->PendingCards(), 0);
}

TEST_F(Matchmaking, EachModeShowsItsElementAndStateText) {
  struct Case {
    game::GameMode mode;
    int rivals;
    const char* text;
    float spacing;
  };
  const Case cases[] = {{game::GameMode::Normal, 1, "VS", -17.24f},
                        {game::GameMode::Multifaction, 2, "VS", -17.24f},
                        {game::GameMode::AI, 1, "LIVE BATTLE", 0.0f},
                        {game::GameMode::Boss, 1, "VS", -17.24f}};
  MatchMakerUI& screen = *screens->GetMatchMakerUI();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    bool done = false;
    presentation->Present(false, [&] { scene.matchMaker.CreateMatch(c.mode, c.rivals); }, [&] { done = true; });
    scene.Until([&] { return done; });
    EXPECT_EQ(screen.m_TextStateIndicator->GetText(), c.text);
    EXPECT_FLOAT_EQ(screen.StateTextSpacing(), c.spacing);
    EXPECT_EQ(screen.m_RivalVsOne->GetGameObject().ActiveSelf(), c.mode == game::GameMode::Normal);
    EXPECT_EQ(screen.m_RivalVsTwo->GetGameObject().ActiveSelf(), c.mode == game::GameMode::Multifaction);
    EXPECT_EQ(screen.m_RivalVsAi->GetGameObject().ActiveSelf(), c.mode == game::GameMode::AI);
    presentation->Hide();
    scene.Step(0.5f);
    EXPECT_FALSE(screen.GetGameObject().ActiveSelf()) << "hidden once the hide clip ended";
  }
}

TEST_F(Matchmaking, ARevengeShowsTheVersusScreenOnlyAndGoesOnAfterThreeSeconds) {
  scene.pvp.attack = TruePvpAttackType::Revenge;
  float built = -1.0f;
  float done = -1.0f;
  int calls = 0;
  presentation->Present(false, [&] {
    built = scene.now;
    scene.matchMaker.CreateMatch(game::GameMode::Normal, 1);
  }, [&] {
    done = scene.now;
    ++calls;
  });
  EXPECT_EQ(built, 0.0f) << "an attack's match is made at once";
  MatchMakerPvpAttackUI& versus = *screens->GetPvpAttackUI();
  EXPECT_TRUE(versus.IsShown());
  EXPECT_TRUE(versus.m_RevengeObj->ActiveSelf());
  EXPECT_FALSE(versus.m_DirectAttackObj->ActiveSelf());
  EXPECT_FALSE(versus.m_CounterAttackObj->ActiveSelf());
  EXPECT_FALSE(screens->GetMatchMakerUI()->GetGameObject().ActiveSelf()) << "the searching screen never shows";
  scene.Until([&] { return done >= 0.0f; });
  EXPECT_NEAR(done, 3.0f, 0.05f);
  // The callback is spent: another match on the same screen calls nothing again.
  presentation->Hide();
  scene.matchMaker.CreateMatch(game::GameMode::Normal, 1);
  scene.Step(3.5f);
  EXPECT_EQ(calls, 1);
}

// Each screen's hide is drawn: the searching screen fades away and the versus screen's content
// shrinks away on a clip of its own animator, and each is put away at its clip's end: an
// animator held still holds it. The next presentation shows the screen at rest.
TEST_F(Matchmaking, TheHideClipsMoveTheScreensAwayAndTheirEndsPutThemAway) {
  struct Case {
    const char* name;
    TruePvpAttackType attack;
  };
  const Case cases[] = {{"searching screen", TruePvpAttackType::None}, {"versus screen", TruePvpAttackType::Revenge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.pvp.attack = c.attack;
    const bool versus = c.attack != TruePvpAttackType::None;
    auto hidden = [&]() -> engine::GameObject& {
      return versus ? *screens->GetPvpAttackUI()->m_Content.Get() : screens->GetMatchMakerUI()->GetGameObject();
    };
    auto clips = [&] { return versus ? screens->GetPvpAttackUI()->Clips() : screens->GetMatchMakerUI()->Clips(); };
    for (int round = 0; round < 2; ++round) {
      bool done = false;
      presentation->Present(false, [&] { scene.matchMaker.CreateMatch(game::GameMode::Normal, 1); },
                            [&] { done = true; });
      scene.Until([&] { return done; });
      ASSERT_TRUE(done);
      engine::GameObject& object = hidden();
      EXPECT_EQ(object.GetTransform().LocalScale().x, 1.0f) << "shown again at rest";
      if (auto* group = object.GetComponent<engine::ui::CanvasGroup>()) {
        EXPECT_EQ(group->Alpha(), 1.0f);
      }
      presentation->Hide();
      scene.Step(0.1f);
      ASSERT_NE(clips(), nullptr);
      auto* group = object.GetComponent<engine::ui::CanvasGroup>();
      ASSERT_NE(group, nullptr);
      EXPECT_LT(group->Alpha(), 0.9f) << "the screen stood still as it hid";
      EXPECT_TRUE(object.ActiveSelf());
      clips()->GetAnimator()->SetSpeed(0.0f);
      scene.Step(1.0f);
      EXPECT_TRUE(object.ActiveSelf()) << "put away before its clip's end";
      clips()->GetAnimator()->SetSpeed(1.0f);
      scene.Step(0.3f);
      EXPECT_FALSE(object.ActiveSelf());
    }
  }
}

// The search clip swells the "searching" text and the show clip pops the state text in, each on
// the text's own animator, and the screen moves on at the clip's end (the match is made, the
// level goes on): an animator held still holds it.
TEST_F(Matchmaking, TheSearchAndShowClipsAreDrawnOnTheirTextsAndTheirEndsMoveTheScreenOn) {
  MatchMakerUI& screen = *screens->GetMatchMakerUI();
  struct Case {
    const char* trigger;
    foundation::UiClips* (MatchMakerUI::*clips)() const;
    engine::ui::Text* text;
  };
  const Case cases[] = {{"SearchMatchMaker", &MatchMakerUI::SearchClips, screen.m_TextSearchOpponent.Get()},
                        {"ShowMatchMaker", &MatchMakerUI::ShowClips, screen.m_TextStateIndicator.Get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    bool built = false;
    bool done = false;
    presentation->Present(false, [&] {
      built = true;
      scene.matchMaker.CreateMatch(game::GameMode::Normal, 1);
    }, [&] { done = true; });
    scene.Until([&] { return screen.LastTrigger() == c.trigger; });
    scene.Step(0.1f);
    foundation::UiClips* clips = (screen.*c.clips)();
    ASSERT_NE(clips, nullptr);
    ASSERT_NE(c.text, nullptr);
    EXPECT_EQ(&clips->GetGameObject(), &c.text->GetGameObject());
    EXPECT_EQ(clips->Current(), c.trigger);
    EXPECT_GT(std::abs(c.text->GetTransform().LocalScale().x - 1.0f), 0.01f) << "the text stood still";
    const bool searching = std::string(c.trigger) == "SearchMatchMaker";
    clips->GetAnimator()->SetSpeed(0.0f);
    scene.Step(3.0f);
    EXPECT_FALSE(searching ? built : done) << "moved on before the clip's end";
    clips->GetAnimator()->SetSpeed(1.0f);
    // 0.9 s of the search clip left; 0.4 s of the show clip and the 0.5 s after it.
    EXPECT_NEAR(scene.Until([&] { return searching ? built : done; }), 0.9f, 0.05f);
    scene.Until([&] { return done; });
    EXPECT_FLOAT_EQ(c.text->GetTransform().LocalScale().x, 1.0f) << "at rest after its clip";
    presentation->Hide();
    scene.Step(0.5f);
  }
}

// Without the texts the clips are drawn on, or with them hidden, the clips' times still pass
// and the screen keeps its times.
TEST_F(Matchmaking, TheClipsTimesPassWithoutTheirTexts) {
  MatchMakerUI& screen = *screens->GetMatchMakerUI();
  for (const bool removed : {true, false}) {
    SCOPED_TRACE(removed ? "no texts" : "hidden texts");
    if (removed) {
      screen.m_TextSearchOpponent = nullptr;
      screen.m_TextStateIndicator = nullptr;
    }
    for (engine::ui::Text* text : {screen.m_TextSearchOpponent.Get(), screen.m_TextStateIndicator.Get()}) {
      if (text) text->GetGameObject().SetActive(false);
    }
    const auto [built, done] = Present(game::GameMode::Normal, false);
    EXPECT_NEAR(built, 1.2f, 0.05f);
    EXPECT_NEAR(done, 3.2f, 0.05f);
    EXPECT_EQ(screen.SearchClips(), nullptr);
    EXPECT_EQ(screen.ShowClips(), nullptr);
  }
}

TEST_F(Matchmaking, AMatchThatNoScreenShowsStillLetsTheLevelGoOn) {
  // A match maker that raises no match (an unhandled mode) must not hold the level.
  bool done = false;
  presentation->Present(false, [] {}, [&] { done = true; });
  scene.Step(3.0f);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace online

namespace online {
namespace {

// A person taps the opponent's avatar while the match shows: the opponent's data is asked for,
// its tooltip opens (without the attack), and the level waits until the tooltip is closed. The
// player's own side of the versus screen opens nothing.
TEST_F(Matchmaking, ATappedOpponentOpensItsTooltipAndTheLevelWaitsUntilItCloses) {
  struct Case {
    bool versus;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.versus ? "versus screen" : "matchmaking screen");
    scene.pvp.asked.clear();
    if (c.versus) scene.pvp.attack = TruePvpAttackType::DirectAttack;
    bool done = false;
    presentation->Present(false, [&] { scene.matchMaker.CreateMatch(game::GameMode::Normal, 1); }, [&] { done = true; });
    // The match shows.
    scene.Until([&] { return screens->GetMatchMakerUI()->IsShown() || screens->GetPvpAttackUI()->IsShown(); });
    scene.Step(0.1f);
    RivalUISetup* side = c.versus ? screens->GetPvpAttackUI()->m_OpponentRivalUISetup.Get()
                                  : screens->GetMatchMakerUI()->m_RivalVsOne.Get();
    ASSERT_NE(side, nullptr);
    RivalUI* opponent = side->m_RivalUIList.at(0).Get();
    // The fake's opponents carry no account: this one is a server player's.
    game::UserProfile rival = opponent->Profile();
    rival.UserId = "rival-1";
    opponent->RefreshUI(rival, -1);
    // The avatar itself is the button: a press lands on what is drawn.
    EXPECT_EQ(&opponent->m_Button->GetGameObject(), &opponent->m_RivalAvatar->GetGameObject());
    opponent->m_Button->Click();
    ASSERT_EQ(scene.pvp.asked, std::vector<std::string>{"rival-1"});
    rpc::ZyrPlayerData data;
    data.PlayerData_ = rpc::PlayerData{};
    data.PlayerData_->UserId = scene.pvp.asked.front();
    scene.pvp.playerDataAnswer(data);
    scene.Step(0.2f);
    ASSERT_TRUE(scene.frame->IsOpen<OpponentTooltipScreen>());
    EXPECT_FALSE(scene.frame->GetScreen<OpponentTooltipScreen>()->Properties->ShowAttackButton);
    scene.Step(5.0f);
    EXPECT_FALSE(done) << "the level waits while the player looks at the opponent";
    scene.frame->Close<OpponentTooltipScreen>();
    scene.Until([&] { return done; }, 2.0f);
    EXPECT_TRUE(done);
    presentation->Hide();
    scene.Step(0.5f);
    scene.pvp.attack.reset();
  }
  RivalUI* player = screens->GetPvpAttackUI()->m_PlayerRivalUISetup->m_RivalUIList.at(0).Get();
  EXPECT_FALSE(player->m_ShowTooltipOnClick) << "the player's own side";
}

}  // namespace
}  // namespace online
