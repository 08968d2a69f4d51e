// The home screen's play button (one press per visit, one "fight" event) and the progress
// widget chosen by priority.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "home/home_screen.h"
#include "level/i_true_pvp_manager.h"

namespace home {
namespace {

// Flattens every event to one line, the name and then key=value, such as "Game game_action=fight",
// so one vector comparison checks count, order and content together.
struct DotEvents : game::IHomeDotEvents {
  void DoEvent(const std::string& name, const std::string& key, const std::string& value) override {
    events.push_back(name + " " + key + "=" + value);
  }
  std::vector<std::string> events;
};

TEST(PlayButtonSelector, OnePressPerVisitStartsOneLevel) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  DotEvents dots;
  engine::GameObject& go = loop.Scenes().CreateGameObject("PlayButtonSelector");
  engine::GameObject& normal = go.CreateChild("Normal");
  engine::GameObject& bonus = go.CreateChild("Bonus");
  auto& selector = go.AddComponent<PlayButtonSelector>();
  selector.m_NormalPlayButton = engine::Handle<engine::GameObject>(&normal);
  selector.m_BonusLevelPlayButton = engine::Handle<engine::GameObject>(&bonus);
  selector.m_DotEvents = &dots;
  bool bonusPending = false;
  // The flag is a function over a captured local, so changing bonusPending later changes the
  // selector's answer without setting the selector up again.
  selector.m_BonusLevelFlag = [&] { return bonusPending; };
  int levels = 0;
  selector.SetDependencies([&] { ++levels; });
  // Both presses fall in the same visit: the second must add neither a level nor an event.
  selector.OnPlayButtonPressed();
  selector.OnPlayButtonPressed();
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(dots.events, std::vector<std::string>{"Game game_action=fight"});
  // Back on the home side, with a bonus level pending.
  bonusPending = true;
  // Off and on again is how a new visit looks to the selector: it accepts a press again and picks
  // the button anew. The flag has to be set before this.
  go.SetActive(false);
  go.SetActive(true);
  EXPECT_FALSE(normal.ActiveSelf());
  EXPECT_TRUE(bonus.ActiveSelf());
  selector.OnPlayButtonPressed();
  EXPECT_EQ(levels, 2);
  // The bonus press reports an event too, one for each level started.
  EXPECT_EQ(dots.events.size(), 2u);
}

// The answer is a plain field, so a test can change it between requests. Setting it notifies
// nobody; the test calls RequestToBeShown itself.
struct ProgressWidget : HomeScreenProgressWidgetBase {
  bool ShouldShowWidget() const override { return wants; }
  bool wants = false;
};

class ProgressWidgetsTest : public ::testing::Test {
 protected:
  ProgressWidgetsTest() {
    engine::log::SetConsoleEnabled(false);
    root = &loop.Scenes().CreateGameObject("ProgressWidgets");
    // Kept off while the widgets are wired. Each test sets `wants` first and then activates the
    // root, so the first choice already sees those answers.
    root->SetActive(false);
    low = &root->CreateChild("Low").AddComponent<ProgressWidget>();
    high = &root->CreateChild("High").AddComponent<ProgressWidget>();
    auto& selector = root->AddComponent<HomeScreenProgressWidgetSelector>();
    // Listed lowest first: the selector orders them.
    selector.m_ProgressWidgets = {{engine::Handle<HomeScreenProgressWidgetBase>(low), 1},
                                  {engine::Handle<HomeScreenProgressWidgetBase>(high), 5}};
  }
  // Reads the widget's own switch, not whether its parents are active, so it shows what the
  // selector did even when the root is off.
  bool Shown(ProgressWidget* w) const { return w->GetGameObject().ActiveSelf(); }

  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  ProgressWidget* low = nullptr;
  ProgressWidget* high = nullptr;
};

TEST_F(ProgressWidgetsTest, TheHigherPriorityWidgetKeepsThePlace) {
  low->wants = high->wants = true;
  root->SetActive(true);
  EXPECT_TRUE(Shown(high));
  EXPECT_FALSE(Shown(low));
  // A request from priority 1 does not displace priority 5 while the higher widget still wants the
  // place.
  low->RequestToBeShown();
  EXPECT_TRUE(Shown(high));
  EXPECT_FALSE(Shown(low));
}

TEST_F(ProgressWidgetsTest, ALaterRequestOfTheHigherWidgetTakesThePlaceBack) {
  low->wants = true;
  root->SetActive(true);
  EXPECT_TRUE(Shown(low));
  EXPECT_FALSE(Shown(high));
  low->RequestToBeShown();
  EXPECT_TRUE(Shown(low));
  // Set before the request, so the request comes from a widget that should show; its 5 then beats
  // the 1 in place.
  high->wants = true;
  high->RequestToBeShown();
  EXPECT_TRUE(Shown(high));
  EXPECT_FALSE(Shown(low));
  // Checked through the widget's own switch: the selector turns its widget off, rather than
  // leaving it merely hidden by the inactive root.
  root->SetActive(false);
  EXPECT_FALSE(Shown(high));
}

}  // namespace
}  // namespace home

namespace home {
namespace {

// Hands out a pointer to its own attack, or null when none is pending, so a test edits the field
// and the widget sees it at its next activation.
struct Pvp : level::ITruePvpManager {
  bool IsFeatureEnabled() const override { return enabled; }
  const level::TruePvpGameplayAttackData* GameplayAttackData() const override {
    return pending ? &attack : nullptr;
  }
  std::vector<level::ChunkLink> GetAttackChunks() override { return {}; }
  bool enabled = true;
  bool pending = true;
  level::TruePvpGameplayAttackData attack;
};

TEST(BattleTypeWidget, ShowsTheRootOfThePendingAttackAndKeepsItWithoutOne) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  Pvp pvp;
  engine::GameObject& go = loop.Scenes().CreateGameObject("BattleType");
  go.SetActive(false);
  auto& widget = go.AddComponent<BattleTypeWidget>();
  widget.m_TruePvpManager = &pvp;
  // One index serves roots, names and Case::shown: 0 is Revenge and 3 is Normal. Reordering one
  // means reordering them all.
  engine::GameObject* roots[4];
  const char* names[4] = {"Revenge", "CounterAttack", "DirectAttack", "Normal"};
  for (int i = 0; i < 4; ++i) roots[i] = &go.CreateChild(names[i]);
  widget.m_RevengeRoot = engine::Handle<engine::GameObject>(roots[0]);
  widget.m_CounterAttackRoot = engine::Handle<engine::GameObject>(roots[1]);
  widget.m_DirectAttackRoot = engine::Handle<engine::GameObject>(roots[2]);
  widget.m_NormalBattleRoot = engine::Handle<engine::GameObject>(roots[3]);
  struct Case {
    level::TruePvpAttackType type;
    int shown;
  };
  using T = level::TruePvpAttackType;
  // RandomBattle has to stay last: the checks after this loop expect its root, index 3, to be the
  // one left showing.
  for (const Case& c : {Case{T::Revenge, 0}, Case{T::CounterAttack, 1}, Case{T::DirectAttack, 2},
                        Case{T::RandomBattle, 3}}) {
    pvp.attack.AttackType = c.type;
    go.SetActive(true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(roots[i]->ActiveSelf(), i == c.shown) << names[i];
    go.SetActive(false);
  }
  // No attack pending, or PvP off: the last look stays.
  for (bool enabled : {true, false}) {
    // The first pass has PvP on with a null attack, the second has it off as well. Neither may
    // touch the roots.
    pvp.enabled = enabled;
    pvp.pending = false;
    go.SetActive(true);
    EXPECT_TRUE(roots[3]->ActiveSelf());
    EXPECT_FALSE(roots[0]->ActiveSelf());
    go.SetActive(false);
  }
}

// Play goes through the deck strip (which hands the decks to matchmaking first), from the
// button and from outside the interface alike; the strip runs the action itself.
TEST(HomeScreen, PlayGoesThroughTheDeckStrip) {
  engine::log::SetConsoleEnabled(false);
  struct Strip : game::IHomeDeckStrip {
    void SetDependencies(std::function<void()> play) override { action = std::move(play); }
    // Counts the press even when no action has been set, so a missing hand-over would show as
    // presses without levels.
    void OnPlayButtonPressed() override {
      ++presses;
      if (action) action();
    }
    std::function<void()> action;
    int presses = 0;
  };
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("HomeScreen");
  auto& selector = go.CreateChild("Play").AddComponent<PlayButtonSelector>();
  auto& home = go.AddComponent<HomeScreen>();
  home.m_PlayButtonSelector = engine::Handle<PlayButtonSelector>(&selector);
  Strip strip;
  home.m_DeckStrip = &strip;
  int levels = 0;
  home.SetDependencies([&] { ++levels; });
  // One press gives one strip press and one level; a screen that also ran the action itself would
  // give two levels.
  selector.OnPlayButtonPressed();
  EXPECT_EQ(strip.presses, 1);
  EXPECT_EQ(levels, 1);
  // The selector has already used its press for this visit, yet this starts a second level,
  // because the once-per-visit rule does not apply to this route.
  home.GoPlay();
  EXPECT_EQ(strip.presses, 2);
  EXPECT_EQ(levels, 2);
}

}  // namespace
}  // namespace home
