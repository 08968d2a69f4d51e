// The home side's entry: the main-menu state's first entry without a camera transition, the
// entry sequence's passes in their order, lists that grow while a pass walks them, and a hidden
// main menu starting its sequence over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "home/home_screen.h"
#include "home/main_menu_screen.h"
#include "home/main_menu_sequence_manager.h"
#include "home/main_menu_state.h"
#include "home/nav_bar.h"
#include "game/screens/i_camera_manager.h"
#include "tests/support/flat_camera.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "engine/di/container.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "home/i_nav_bar_feature.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_fixture.h"

namespace home {
namespace {

using Log = std::vector<std::string>;

// One presentation that logs its start and end and lasts `frames` frames.
struct LoggedTrigger : game::IBreakablePreMainMenuSequenceTrigger {
  LoggedTrigger(std::string n, Log& l) : name(std::move(n)), log(&l) {}
  bool ShouldTriggerSequence() const override { return due; }
  bool ShouldShowHomeScreen() const override { return showHome; }
  bool ShouldBreakSequenceAfterComplete() const override { return breakAfter; }
  // onPlay runs before the first yield, while the manager is still walking the list this trigger
  // is in. With `frames` at 0 the routine ends without waiting for a frame. A "play" line with no
  // matching "end" means the routine was stopped midway.
  engine::Routine TriggerSequence() override {
    log->push_back("play " + name);
    if (onPlay) onPlay();
    for (int i = 0; i < frames; ++i) co_yield nullptr;
    log->push_back("end " + name);
  }
  std::string name;
  Log* log;
  bool due = true;
  bool showHome = true;
  bool breakAfter = false;
  int frames = 0;
  std::function<void()> onPlay;
};

// Writes into the same log as the triggers, so a test can check where the navigation calls fall
// between presentations.
struct LoggedNavigation : game::IMainMenuNavigation {
  explicit LoggedNavigation(Log& l) : log(&l) {}
  void SetNavScreensVisibility(bool visible) override { log->push_back(visible ? "nav on" : "nav off"); }
  void HideEverything() override { log->push_back("hide everything"); }
  void ShowHomeScreen() override { log->push_back("show home"); }
  Log* log;
};

// Empty on purpose: it only lends StartCoroutine to the sequence, which is not run by a screen
// here.
struct RoutineHost : engine::Component {};

class SequenceTest : public ::testing::Test {
 protected:
  SequenceTest() {
    engine::log::SetConsoleEnabled(false);
    host = &loop.Scenes().CreateGameObject("Host").AddComponent<RoutineHost>();
  }
  // Starts one entry and runs it for ten frames. The longest entry in these tests waits three
  // frames in all, so the sequence has finished on return; a longer presentation would need more
  // frames here.
  void Enter() {
    host->StartCoroutine(sequences.RunEnterMainMenuSequence(navigation));
    for (int i = 0; i < 10; ++i) loop.Frame(1.0f / 60.0f);
  }
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }

  engine::FrameLoop loop;
  Log log;
  // Takes a reference to the log, so the log must stay declared before it.
  LoggedNavigation navigation{log};
  MainMenuSequenceManager sequences{[this] { log.push_back("achievements"); }};
  RoutineHost* host = nullptr;
};

TEST_F(SequenceTest, EntryRunsThePassesInOrder) {
  LoggedTrigger hidden("hidden", log), notDue("not due", log), shown("shown", log);
  LoggedTrigger breaking("breaking", log), skipped("skipped", log), update("update", log);
  // A presentation that does not want the home screen is played between "nav off" and "nav on".
  // Its two frames show that "nav on" waits for it to end.
  hidden.showHome = false;
  hidden.frames = 2;
  notDue.due = false;
  // Ends the breakable pass, so the trigger added after it never plays. The update pass is not
  // affected by the break.
  breaking.breakAfter = true;
  update.frames = 1;
  sequences.AddPreMainMenuSequence(&hidden);
  sequences.AddPreMainMenuSequence(&notDue);
  sequences.AddPreMainMenuSequence(&shown);
  sequences.AddBreakablePreMainMenuSequence(&breaking);
  sequences.AddBreakablePreMainMenuSequence(&skipped);
  sequences.AddMainMenuUpdateSequence(&update);
  Enter();
  // The trigger that is not due leaves no line at all. Home is shown after the whole first pass
  // and before the breakable one, and the achievements check closes the entry.
  EXPECT_EQ(log, (Log{"hide everything", "nav off", "play hidden", "end hidden", "nav on",
                      "play shown", "end shown", "show home", "nav on", "play breaking",
                      "end breaking", "play update", "end update", "achievements"}));
}

TEST_F(SequenceTest, NothingDueStillShowsHomeAndChecksAchievements) {
  LoggedTrigger idle("idle", log);
  idle.due = false;
  sequences.AddPreMainMenuSequence(&idle);
  sequences.AddMainMenuUpdateSequence(&idle);
  Enter();
  // With nothing to play, the navigation screens are not switched at all: no "nav" line appears,
  // only the fixed steps of the entry.
  EXPECT_EQ(log, (Log{"hide everything", "show home", "achievements"}));
}

TEST_F(SequenceTest, TriggersAppendedDuringAPassPlayFromTheNextEntry) {
  // Enough appended entries to move each list's storage while it is walked.
  std::vector<std::unique_ptr<LoggedTrigger>> late;
  // Sixteen for each of the three lists. They are held by pointer because the manager keeps the
  // addresses it is given, which must not move as this vector grows.
  for (int i = 0; i < 3 * 16; ++i) late.push_back(std::make_unique<LoggedTrigger>("late", log));
  LoggedTrigger pre("pre", log), breakable("breakable", log), update("update", log);
  LoggedTrigger after("after", log);
  // Appends to the very list being walked, from inside its first trigger.
  pre.onPlay = [&] {
    for (int i = 0; i < 16; ++i) sequences.AddPreMainMenuSequence(late[i].get());
  };
  breakable.onPlay = [&] {
    for (int i = 16; i < 32; ++i) sequences.AddBreakablePreMainMenuSequence(late[i].get());
  };
  update.onPlay = [&] {
    for (int i = 32; i < 48; ++i) sequences.AddMainMenuUpdateSequence(late[i].get());
  };
  sequences.AddPreMainMenuSequence(&pre);
  sequences.AddBreakablePreMainMenuSequence(&breakable);
  sequences.AddMainMenuUpdateSequence(&update);
  // Walked after the appending ones.
  sequences.AddPreMainMenuSequence(&after);
  sequences.AddBreakablePreMainMenuSequence(&after);
  sequences.AddMainMenuUpdateSequence(&after);
  Enter();
  // The same trigger sits in all three lists, so three plays mean that each walk went on past the
  // append and reached the entry behind it.
  EXPECT_EQ(Count("play after"), 3);
  // The new entries are in the lists by now, but each pass stops at the entries it began with.
  EXPECT_EQ(Count("play late"), 0);
  EXPECT_EQ(Count("achievements"), 1);
  // Without this the second entry would append the same 48 triggers again.
  pre.onPlay = breakable.onPlay = update.onPlay = nullptr;
  log.clear();
  Enter();
  // The log was cleared, so this counts the second entry alone: 3 lists of 16.
  EXPECT_EQ(Count("play late"), 48);
  EXPECT_EQ(Count("achievements"), 1);
}

// The main-menu state over a bus, a camera and a reload switch that record what they are told.
struct ReloadSwitch : foundation::IGameReloadManager {
  bool IsSafeToReload() const override { return safe; }
  void SetIsSafeToReload(bool value) override { safe = value; }
  void TrySafeReload() override {}
  void Reload() override {}
  // Starts false, so a true after OnEnter can only come from the state.
  bool safe = false;
};

// Only the phase is kept: what SetPhase stores, CurrentPhase returns, so a test can plant the
// phase the state finds on entry and read back the one it sets.
struct Events : game::IGameEventsDispatcher {
  void SetPhase(game::GamePhase p) override { phase = p; }
  void TriggerOnStartChunk(game::PlayedChunk*) override {}
  void TriggerOnGameSubPhaseChanged(game::GameSubPhase) override {}
  void TriggerOnBonusLevelTimerUpdated(int) override {}
  void TriggerOnCompletedChunk(game::PlayedChunk*) override {}
  game::GamePhase CurrentPhase() const override { return phase; }
  game::GamePhase phase = game::GamePhase::NONE;
};

// Keeps each switch to the base for the test to finish.
struct Camera : ::test_support::FlatCamera {
  // Holds the callback instead of calling it, so a transition lasts until the test runs the stored
  // callback, even after the state has been left.
  void TransitionToDiorama(Callback done) override { transitions.push_back(std::move(done)); }
  std::vector<Callback> transitions;
};

TEST(MainMenuState, OnlyTheFirstEntryShowsTheMenuWithoutACameraTransition) {
  // The phase found on entry decides the path. NONE means no game came before: no transition, and
  // the menu is shown during OnEnter. After SUCCESS or FAILURE one transition is requested and
  // nothing is shown until it ends.
  struct Case {
    game::GamePhase phaseBefore;
    int transitions;
    int shownAtOnce;
  };
  for (const Case& c : {Case{game::GamePhase::NONE, 0, 1}, Case{game::GamePhase::SUCCESS, 1, 0},
                        Case{game::GamePhase::FAILURE, 1, 0}}) {
    ReloadSwitch reload;
    Events events;
    events.phase = c.phaseBefore;
    Camera camera;
    // A new state for each case, since its shown count adds up over entries.
    MainMenuState state(reload, events, &camera, nullptr);
    state.OnEnter();
    EXPECT_TRUE(reload.safe);
    EXPECT_EQ(static_cast<int>(camera.transitions.size()), c.transitions);
    EXPECT_EQ(state.MainMenuShownCount(), c.shownAtOnce);
    // Does nothing for NONE, whose count is already 1; in the other cases it takes the count from
    // 0 to 1. Either way the menu is shown exactly once.
    for (auto& done : camera.transitions) done();
    EXPECT_EQ(state.MainMenuShownCount(), 1);
    EXPECT_EQ(events.phase, game::GamePhase::MAIN_MENU);
    state.OnExit();
    // Reloading is allowed only between entering and leaving the menu.
    EXPECT_FALSE(reload.safe);
  }
}

TEST(MainMenuState, ATransitionEndingAfterTheStateWasLeftShowsNothing) {
  ReloadSwitch reload;
  Events events;
  events.phase = game::GamePhase::SUCCESS;
  Camera camera;
  MainMenuState state(reload, events, &camera, nullptr);
  state.OnEnter();
  state.OnExit();
  // at() throws if no transition was requested, which fails the test instead of reading past the
  // end. The late callback must be ignored: the count stays 0 and the phase stays SUCCESS, so a
  // game begun in the meantime would not be pulled back to the menu phase.
  camera.transitions.at(0)();
  EXPECT_EQ(state.MainMenuShownCount(), 0);
  EXPECT_EQ(events.phase, game::GamePhase::SUCCESS);
}

TEST(MainMenuScreen, HideStopsTheSequenceAndShowStartsItOver) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  Log log;
  engine::GameObject& go = loop.Scenes().CreateGameObject("MainMenuScreen");
  auto& screen = go.AddComponent<MainMenuScreen>();
  screen.OnCreated();
  LoggedTrigger longOne("long", log);
  // Far longer than the single frame run before Hide, so the presentation is cut off midway.
  longOne.frames = 100;
  longOne.showHome = false;
  screen.SequenceManager().AddPreMainMenuSequence(&longOne);
  int played = 0;
  screen.Show([&] { ++played; });
  loop.Frame(1.0f / 60.0f);
  engine::GameObject& navScreens = screen.NavBarScreens()->GetGameObject();
  EXPECT_FALSE(navScreens.ActiveSelf());  // the presentation plays with the screens hidden
  screen.Hide();
  EXPECT_FALSE(go.ActiveSelf());
  // Twice the length of the presentation: had Hide only paused the view, "end long" would be in
  // the log by now.
  for (int i = 0; i < 200; ++i) loop.Frame(1.0f / 60.0f);
  screen.Show([&] { ++played; });
  // No frame has run since the second Show, so its "play long" proves that Show starts the
  // sequence at once, and from the beginning.
  EXPECT_EQ(log, (Log{"play long", "play long"}));
  // Ten frames more than the presentation needs, leaving room for the steps after it.
  for (int i = 0; i < 110; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(log.back(), "end long");
  EXPECT_TRUE(navScreens.ActiveSelf());
  ASSERT_NE(screen.GetHomeScreen(), nullptr);
  EXPECT_TRUE(screen.GetHomeScreen()->GetGameObject().ActiveInHierarchy());
  // Both calls to Show passed a callback on the same counter, so a result of 1 means they do not
  // pile up.
  screen.OnPlayButton();
  EXPECT_EQ(played, 1);
}

class MainMenuClickTest : public test_support::UIFixture {};

TEST_F(MainMenuClickTest, AClickOnPlayStartsOneLevel) {
  engine::log::SetConsoleEnabled(false);
  engine::GameObject& canvas = MakeCanvas("Canvas");
  engine::GameObject& go = canvas.CreateChild("MainMenuScreen");
  go.AddComponent<engine::ui::RectTransform>();
  auto& screen = go.AddComponent<MainMenuScreen>();
  screen.OnCreated();
  int levels = 0;
  screen.Show([&] { ++levels; });
  // No trigger is registered, so one frame is enough for the entry to reach the home screen.
  loop.Frame(1.0f / 60.0f);
  engine::ui::Button* play = screen.GetHomeScreen()->m_PlayButtonSelector->ActivePlayButton();
  ASSERT_NE(play, nullptr);
  // Taken once, before the first click, so both clicks land on the same point whatever the first
  // one changes.
  const engine::Vector2 at =
      play->GetGameObject().GetComponent<engine::ui::RectTransform>()->WorldRect().Center();
  // Two clicks in a row with no frame between them; the button's one press per visit must absorb
  // the second.
  ui.Click(at);
  ui.Click(at);
  loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(levels, 1);
}

// With the two features' buttons the bar holds five: each button fits its slot, so no
// neighbour covers another's label.
TEST_F(MainMenuClickTest, FiveBarButtonsEachFitTheirSlot) {
  engine::log::SetConsoleEnabled(false);
  // Supplies only what the bar needs to lay out a button: a type, a label and visibility. It has
  // no screen, and attaching a button does nothing.
  struct Feature : INavBarFeature {
    Feature(game::ENavBarButton type, std::string label) : type(type), label(std::move(label)) {}
    game::ENavBarButton ButtonType() const override { return type; }
    std::string ButtonLabel() const override { return label; }
    bool IsVisible() const override { return true; }
    game::INavBarScreen* CreateScreen(engine::GameObject&) override { return nullptr; }
    void AttachButton(engine::GameObject&, INavBarButtonView&) override {}
    void OnScreenShown() override {}
    game::ENavBarButton type;
    std::string label;
  };
  struct Features : INavBarFeatures {
    std::vector<INavBarFeature*> NavBarFeatures() override { return {&missions, &season}; }
    Feature missions{game::ENavBarButton::Missions, "Missions"};
    Feature season{game::ENavBarButton::SeasonScreen, "Season"};
  } features;
  engine::di::Container container;
  // The order matters: bind, then Inject, then OnCreated, because the bar already holds the
  // features' buttons when OnCreated returns.
  container.Bind<INavBarFeatures>().FromInstance(static_cast<INavBarFeatures&>(features));
  engine::GameObject& canvas = MakeCanvas("Canvas");
  engine::GameObject& go = canvas.CreateChild("MainMenuScreen");
  go.AddComponent<engine::ui::RectTransform>();
  auto& screen = go.AddComponent<MainMenuScreen>();
  screen.Inject(container);
  screen.OnCreated();
  NavBarController* bar = screen.NavBarScreens()->m_NavBarController.Get();
  ASSERT_NE(bar, nullptr);
  // Two from the features and three of the bar's own. An ASSERT, as the widths below mean little
  // with another count.
  ASSERT_EQ(bar->m_NavBarButtons.size(), 5u);
  // The left end of a space 1080 wide centred on zero; the right end, 540, is checked after the
  // loop.
  float previousRight = -540.0f;
  for (const auto& handle : bar->m_NavBarButtons) {
    engine::GameObject& button = handle->GetGameObject();
    auto* rect = button.GetComponent<engine::ui::RectTransform>();
    // Positions are read as button centres. A button at -432 and 216 wide, for example, would span
    // -540 to -324, and the next could start no further left than -324.
    const float left = rect->AnchoredPosition().x - rect->SizeDelta().x / 2.0f;
    // Relies on the list running from left to right; touching edges are allowed, overlap is not.
    EXPECT_GE(left, previousRight) << button.Name();
    previousRight = left + rect->SizeDelta().x;
    auto* label = button.FindInChildren("Label")->GetComponent<engine::ui::RectTransform>();
    EXPECT_LE(label->SizeDelta().x, rect->SizeDelta().x) << button.Name();
  }
  EXPECT_LE(previousRight, 540.0f);
}

}  // namespace
}  // namespace home
