// One level from the play button to the way home: the phases and sub-phases it goes through,
// what is committed on the way out, and how each way out is told apart.

#include <gtest/gtest.h>

#include "tests/level/states/states_fixture.h"

namespace level {
namespace {

using test_support::StatesFixture;
using P = game::GamePhase;
using S = game::GameSubPhase;

// Drives whole levels through GameplayState and compares what the fixture recorded: phases,
// sub-phases and a log of calls to the services around it. A test makes the state, enters it, then
// acts for the player and the screens by invoking the participants' events and the callbacks the
// screens were given. RunSeconds lets timed steps such as transits and countdowns pass. Leaving
// the state commits or drops the rewards, so several tests clear the log just before OnExit to see
// that step alone.
class GameplayStateTest : public StatesFixture {
 protected:
  // Touch, every opponent falls, and the cannon is carried to the next chunk.
  void WinChunkAndArrive() {
    participants.TouchAndDefeatAll();
    RunSeconds(5.0f);
  }
};

TEST_F(GameplayStateTest, TwoChunkLevelRunsTransitPlayTransitPlayEndSequenceThenSuccess) {
  GameplayState& gameplay = MakeState({"Plain", "Plain"});
  gameplay.OnEnter();
  WinChunkAndArrive();
  participants.TouchAndDefeatAll();
  ASSERT_TRUE(screens.sequenceEnds) << "the last chunk of a normal level ends with the sequence";
  // The end sequence finishes only when its screen says so; success follows from this call, not
  // from the last defeat.
  screens.sequenceEnds();

  EXPECT_EQ(phases, (std::vector<P>{P::MATCHMAKING, P::GAME, P::SUCCESS}));
  // Read in pairs: transition and play for the first chunk, the same for the second, then the
  // celebration of the end sequence and NONE once the level is won.
  EXPECT_EQ(subPhases, (std::vector<S>{S::ROUND_TRANSITION, S::ROUND_PLAY, S::ROUND_TRANSITION,
                                       S::ROUND_PLAY, S::ROUND_CELEBRATION, S::NONE}));
  EXPECT_EQ(gameplay.GetGamePlayData().EndGameReason, EndGameReason::Success);
  EXPECT_EQ(gameplay.CurrentInnerState(), &gameplay.SuccessState());
  EXPECT_TRUE(Logged("match 1 rivals"));
  EXPECT_TRUE(Logged("increase level bonus=false normal=true"));
  // The test level is 003 and the counter is raised before the flow difficulty is told, so the
  // number here is 4.
  EXPECT_TRUE(Logged("flow level 4 success=true bonus=false"));

  screens.result.OnHomeButtonPressed();
  EXPECT_TRUE(Logged("gameplay finished"));
  log.clear();
  gameplay.OnExit();
  // The completed level is still reported as 003 although the counter has moved on to 4. The
  // comparison is exact, so rewards have to be committed before they are reset.
  EXPECT_EQ(log, (test_support::CallLog{"game finished Success 0 rewarded=true",
                                        "level complete 0 003", "commit rewards",
                                        "commit kills 0", "reset rewards", "center true"}));
  // The exit puts the reason back to GoHome, which is also what a level left before its end
  // reports.
  EXPECT_EQ(gameplay.GetGamePlayData().EndGameReason, EndGameReason::GoHome);
  EXPECT_EQ(gameplay.GetLevelGenerator(), nullptr);
}

TEST_F(GameplayStateTest, PlayingStateEntryAndExitRunInOrder) {
  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  const int game = IndexOf("phase 1");
  // A missing entry gives -1, and the iterator below would then lie before the start of the log,
  // so the test must stop here.
  ASSERT_GE(game, 0);
  test_support::CallLog entry(log.begin() + game, log.end());
  // Starting at phase 1 leaves out matchmaking. Input comes on last, once opponents, carrier and
  // mobs are set up.
  EXPECT_EQ(entry, (test_support::CallLog{"phase 1", "open game screen", "init opponents",
                                          "reinit carrier", "set up mobs 100/90", "center true",
                                          "center false", "death theatrics true", "input true"}));
  log.clear();
  participants.OnLineCrossed.Invoke();
  // Long enough for the pre-failure moment to run out and the failure screen to hand over its
  // callback.
  RunSeconds(2.5f);
  ASSERT_TRUE(screens.failureContinue);
  screens.failureContinue();
  // The whole log is compared, so an extra call fails as surely as a missing one. Time is stopped,
  // slowed to 0.2 and eased back to 1 before the failure screen opens, and the units are cleared
  // again when the playing state is left.
  EXPECT_EQ(log, (test_support::CallLog{
                     // chunk play left for the pre-failure moment
                     "disable opponents", "freeze shot true", "input false",
                     "death theatrics false", "close game screen", "time scale 0 over 0",
                     "time scale 0.2 over 0", "time scale 1 over 0.3", "clear units",
                     "open failure screen",
                     // the playing state left for the failure state
                     "close game screen", "clear units", "deinit opponents",
                     "rewards level end bonus=false", "increase level bonus=false normal=true",
                     "flow level 4 success=false bonus=false", "phase 3",
                     "open lose screen coins=0"}));
  EXPECT_EQ(gameplay.GetGamePlayData().EndGameReason, EndGameReason::Fail);
}

TEST_F(GameplayStateTest, FirstTimeLevelSkipsMatchmakingAndReinitialisesTheCarrierBeforeRelease) {
  // Set before the level is entered, because entry is where matchmaking is either started or
  // skipped.
  stateProgression.ftue = true;
  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  EXPECT_EQ(gameplay.CurrentInnerState(), &gameplay.PlayingState());
  EXPECT_EQ(phases, (std::vector<P>{P::GAME}));
  EXPECT_FALSE(Logged("match 1 rivals"));
  EXPECT_FALSE(Logged("reinit carrier")) << "a first-time player keeps the carrier's cannon";

  log.clear();
  gameplay.OnExit();
  EXPECT_LT(IndexOf("reinit carrier"), IndexOf("center true"));
  // A missing entry gives -1, which would pass the order check above, so its presence is checked
  // as well.
  EXPECT_GE(IndexOf("reinit carrier"), 0);
}

TEST_F(GameplayStateTest, MatchmakingMakesOneRivalNoneInABonusLevelTwoInAMultiFactionLevel) {
  struct Case {
    std::string chunk;
    bool bonus;
    std::string expected;
  };
  for (const Case& c : {Case{"Plain", false, "match 1 rivals"}, Case{"Bonus", true, "match 0 rivals"},
                        Case{"Multi", false, "match 2 rivals"}}) {
    log.clear();
    // The cases share one level manager, so its configuration is emptied before the next level is
    // made.
    levelManager.config = {};
    GameplayState& gameplay = MakeState({c.chunk}, c.bonus);
    gameplay.OnEnter();
    EXPECT_TRUE(Logged(c.expected)) << c.chunk;
    gameplay.OnExit();
  }
}

// A level torn down before it ended (a reload, the scene going away) must not count as a win.
TEST_F(GameplayStateTest, LevelLeftBeforeItEndedCommitsNothingAndIsReportedAsFailed) {
  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  log.clear();
  gameplay.OnExit();
  EXPECT_FALSE(Logged("commit rewards"));
  EXPECT_TRUE(Logged("reset rewards"));
  EXPECT_TRUE(Logged("game finished GoHome 0 rewarded=false"));
  EXPECT_TRUE(Logged("level failed 0 003"));
  // The level counter advances as for any ending in a linear sequence; flow difficulty is
  // left alone because the level was not played out.
  EXPECT_TRUE(Logged("increase level bonus=false normal=true"));
  // The entry's text carries the outcome, so both forms are looked for to show that neither was
  // sent.
  EXPECT_EQ(IndexOf("flow level 4 success=true bonus=false"), -1);
  EXPECT_EQ(IndexOf("flow level 4 success=false bonus=false"), -1);
}

TEST_F(GameplayStateTest, GoingHomeFreezesTheChunkSoALaterWinOrLossChangesNothing) {
  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  // The touch is sent by itself instead of through TouchAndDefeatAll, because the win has to
  // arrive later, after the way home was chosen.
  participants.OnInputDown.Invoke();
  ASSERT_TRUE(participants.defeatedAll);
  ASSERT_TRUE(screens.home);
  screens.home();
  EXPECT_TRUE(Logged("gameplay finished"));
  EXPECT_TRUE(Logged("input false")) << "input goes off at once";

  // The loading screen is up; the level is still there and things still happen.
  participants.defeatedAll();
  participants.OnLineCrossed.Invoke();
  // In a chunk still being played this would add a kill and a coin; here the kill count has to
  // stay at 0.
  participants.OnEnemyUnitDie.Invoke();
  // Outlasts the pre-failure moment, so a loss that had been accepted would show up in the checks
  // below.
  RunSeconds(3.0f);
  EXPECT_EQ(gameplay.GetGamePlayData().EndGameReason, EndGameReason::GoHome);
  EXPECT_EQ(gameplay.GetGamePlayData().KillCount, 0);
  EXPECT_EQ(gameplay.CurrentInnerState(), &gameplay.PlayingState());
  // Neither SUCCESS nor the failure phase has been added: the late win and the late loss both went
  // nowhere.
  EXPECT_EQ(phases, (std::vector<P>{P::MATCHMAKING, P::GAME}));

  log.clear();
  gameplay.OnExit();
  EXPECT_FALSE(Logged("commit rewards"));
}

TEST_F(GameplayStateTest, PowerUpsPopupOpensBeforeArrivalButNeverAfterTheLevelWasLeft) {
  // Three chunks, so that the second win also leads to a transit; with two it would start the end
  // sequence and no popup could be due.
  GameplayState& gameplay = MakeState({"Plain", "Plain", "Plain"});
  gameplay.OnEnter();
  participants.TouchAndDefeatAll();
  RunSeconds(5.0f);
  EXPECT_TRUE(Logged("open power-ups")) << "a transit between chunks offers the popup";

  log.clear();
  participants.TouchAndDefeatAll();
  ASSERT_EQ(subPhases.back(), S::ROUND_TRANSITION);
  // Pressed while the cannon travels and before the popup is due, so the wait already begun must
  // come to nothing.
  screens.home();
  RunSeconds(5.0f);
  EXPECT_FALSE(Logged("open power-ups"));
  gameplay.OnExit();
}

TEST_F(GameplayStateTest, PowerUpsPopupWaitingWhenTheLevelIsTornDownNeverOpens) {
  GameplayState& gameplay = MakeState({"Plain", "Plain"});
  gameplay.OnEnter();
  participants.TouchAndDefeatAll();
  ASSERT_EQ(subPhases.back(), S::ROUND_TRANSITION);
  // The level is left with the popup's delay still running. The log is cleared only afterwards,
  // and the five seconds go past the moment it would have opened.
  gameplay.OnExit();
  log.clear();
  RunSeconds(5.0f);
  EXPECT_FALSE(Logged("open power-ups"));
}

TEST_F(GameplayStateTest, BonusLevelCountsDownAfterTheFirstTouchThenWins) {
  bonusLevels.duration = 3;
  std::vector<int> ticks;
  // Subscribed before the level is entered so that a countdown starting too early would be caught.
  dispatcher.OnBonusLevelTimerUpdated.Add([&](int s) { ticks.push_back(s); });
  GameplayState& gameplay = MakeState({"Bonus"}, /*bonus=*/true);
  gameplay.OnEnter();
  // Longer than the whole countdown of 3, so a timer that did not wait for the touch would have
  // run out by now.
  RunSeconds(4.0f);
  EXPECT_TRUE(ticks.empty()) << "the countdown waits for the first touch";

  participants.OnInputDown.Invoke();
  // After the touch, 2.5 seconds leave the countdown of 3 unfinished; one more makes 3.5 and wins
  // the level. The ticks are 3, 2 and 1, with no report of 0.
  RunSeconds(2.5f);
  EXPECT_EQ(phases.back(), P::GAME);
  RunSeconds(1.0f);
  EXPECT_EQ(ticks, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(phases.back(), P::SUCCESS);
  // Both values of the flag are looked for, as a bonus level must not activate its opponents in
  // either way.
  EXPECT_FALSE(Logged("activate opponents stay=false"));
  EXPECT_FALSE(Logged("activate opponents stay=true"));
  EXPECT_EQ(subPhases, (std::vector<S>{S::ROUND_TRANSITION, S::ROUND_PLAY, S::NONE}))
      << "a bonus level is won without the end-of-level sequence";
  EXPECT_TRUE(Logged("reset bonus flag"));
  EXPECT_TRUE(Logged("increase level bonus=true normal=true"));
  gameplay.OnExit();
}

TEST_F(GameplayStateTest, ProgressionTextIsZeroPaddedToThreeDigits) {
  struct Case {
    int level;
    int bonusLevel;
    bool bonus;
    const char* text;
  };
  // Padding sets a least width and cuts nothing: 12 gives 012 and 1234 stays whole. A bonus level
  // takes its own counter, so 5 and 7 give BONUS:007.
  for (const Case& c : {Case{12, 0, false, "012"}, Case{1234, 0, false, "1234"},
                        Case{0, 0, false, "000"}, Case{5, 7, true, "BONUS:007"}}) {
    log.clear();
    levelManager.config = {};
    stateProgression.level = c.level;
    stateProgression.bonusLevel = c.bonusLevel;
    GameplayState& gameplay = MakeState({c.bonus ? "Bonus" : "Plain"}, c.bonus);
    gameplay.OnEnter();
    EXPECT_EQ(gameplay.GetProgressionEventLevel(), c.text);
    EXPECT_TRUE(Logged(std::string("level start ") + c.text));
    gameplay.OnExit();
  }
}

TEST_F(GameplayStateTest, DeveloperShortcutsWinOrLoseTheChunkOnlyWhileItIsPlayed) {
  GameplayState& gameplay = MakeState({"Plain", "Plain"});
  gameplay.OnEnter();
  // One shortcut wins the chunk and one loses it. They are registered when chunk play starts and
  // removed when it is left, so the second chunk needs them registered anew.
  ASSERT_EQ(cheats.shortcuts.size(), 2u);
  EXPECT_TRUE(cheats.Press(ChunkPlayingState::kBypassChunkKey));
  EXPECT_EQ(subPhases.back(), S::ROUND_TRANSITION);
  EXPECT_TRUE(cheats.shortcuts.empty()) << "no shortcut while the cannon travels";
  RunSeconds(5.0f);
  EXPECT_TRUE(cheats.Press(ChunkPlayingState::kLoseChunkKey));
  // The losing shortcut takes the same way as a crossed line, through the pre-failure moment and
  // not straight to the lose screen.
  EXPECT_EQ(gameplay.PlayingState().CurrentChunkState(), &gameplay.PlayingState().PreFailure());
  gameplay.OnExit();
}

// At shutdown the scene may destroy the generator before the game flow leaves the level.
TEST_F(GameplayStateTest, LevelLeftAfterItsGeneratorWasDestroyedEndsWithoutTouchingIt) {
  GameplayState& gameplay = MakeState({"Bonus"}, /*bonus=*/true);
  gameplay.OnEnter();
  engine::Destroy(&gameplay.GetLevelGenerator()->GetGameObject());
  // One frame is run so that the destruction has been carried out before the level is left.
  loop.RunFrames(1, test_support::kDt);
  log.clear();
  gameplay.OnExit();
  EXPECT_TRUE(Logged("reset rewards"));
  // The bonus flag still has to be right although the generator is gone, so it cannot be read from
  // there at this point.
  EXPECT_TRUE(Logged("rewards level end bonus=true"));
  EXPECT_TRUE(Logged("increase level bonus=true normal=true"));
}

// A scene that could not build the level must not move the player's level counters.
TEST_F(GameplayStateTest, LevelThatWasNeverBuiltLeavesTheCountersAlone) {
  // Created before entry so that the message about the missing generator is caught.
  engine::log::Capture capture;
  levelManager.config.LevelChunks = {{"Plain"}};
  GameplayState gameplay(container);  // no generator in the scene
  gameplay.SetTransitions([] {});
  gameplay.OnEnter();
  gameplay.OnExit();
  EXPECT_TRUE(capture.Contains("no LevelGenerator"));
  // Compare a level that was built and then left early: that one does advance the counter.
  EXPECT_FALSE(Logged("increase level bonus=false normal=true"));
  EXPECT_TRUE(Logged("reset rewards"));
}

TEST_F(GameplayStateTest, EveryEnemyDeathAddsAKillAndACoin) {
  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  participants.OnInputDown.Invoke();
  // Each death is worth one kill and one coin, so four of them give 4 and 4. The touch above comes
  // first, as it does when a chunk is really played.
  for (int i = 0; i < 4; ++i) participants.OnEnemyUnitDie.Invoke();
  EXPECT_EQ(gameplay.GetGamePlayData().KillCount, 4);
  EXPECT_EQ(rewards.earned, 4);
  gameplay.OnExit();
}

}  // namespace
}  // namespace level
