// How a level is settled when it ends, how the round is built, and the end-of-level pieces
// that must survive a level built without everything.

#include <gtest/gtest.h>

#include <cmath>

#include "battle/core/i_structure_bridges.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/diorama_obstacle.h"
#include "home/i_diorama_progress.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/platform.h"
#include "level/i_true_pvp_manager.h"
#include "level/states/round_manager.h"
#include "tests/level/states/states_fixture.h"

namespace level {
namespace {

using test_support::StatesFixture;

// Checks how an ended level is settled: which counters move, what the rewards become and how the
// rival base shapes the end sequence. The level tests reach the end by defeating the opponents, or
// by writing the end reason and leaving the playing state by hand. Two plain tests feed tables of
// numbers to static functions. The round tests need no scene: they build a RoundManager on fakes,
// where CreateRound has to come before UpdateRoundAfterMatchmaking.
class LevelEndTest : public StatesFixture {};

// The chunk's rival base told by its match whether the rival has a shield (the rival's data
// checked against no base configuration: logged, and of no matter here).
home::DioramaObstacle* GiveRivalBase(LevelChunk* chunk, bool shielded) {
  // A null result of the lookup stays null through the cast, as does a base of another type, so
  // the caller gets null and must check it.
  auto* base = dynamic_cast<home::DioramaObstacle*>(FindRivalBase(chunk));
  if (base) base->Init(game::DioramaProgressRivalData{}, shielded, nullptr, {});
  return base;
}

TEST_F(LevelEndTest, LevelCounterAndFlowDifficultyFollowTheSequenceModeAndTheOutcome) {
  struct Case {
    ProgressionSequenceMode mode;
    EndGameReason reason;
    int revives;
    bool increaseNormal;
    const char* flow;  // nullptr: flow difficulty not told
  };
  using M = ProgressionSequenceMode;
  using R = EndGameReason;
  // Linear and Random advance the counter whatever the outcome shown here, while LinearNoSkip does
  // so only for a success. The flow difficulty gets the counter after that step: starting at 3, a
  // loss in Linear reports 4 and in LinearNoSkip still 3. Going home reports nothing. A success
  // that needed a revive advances the counter but is told as success=false.
  const Case cases[] = {
      {M::Linear, R::Fail, 0, true, "flow level 4 success=false bonus=false"},
      {M::Random, R::GoHome, 0, true, nullptr},
      {M::LinearNoSkip, R::Fail, 0, false, "flow level 3 success=false bonus=false"},
      {M::LinearNoSkip, R::GoHome, 0, false, nullptr},
      {M::LinearNoSkip, R::Success, 0, true, "flow level 4 success=true bonus=false"},
      {M::Linear, R::Success, 1, true, "flow level 4 success=false bonus=false"},
  };
  for (const Case& c : cases) {
    log.clear();
    // An earlier case may have advanced the counter, and the expected numbers count from 3.
    stateProgression.level = 3;
    levelManager.mode = c.mode;
    levelManager.config = {};
    GameplayState& gameplay = MakeState({"Plain"});
    gameplay.OnEnter();
    gameplay.GetGamePlayData().EndGameReason = c.reason;
    gameplay.GetGamePlayData().ReviveCount = c.revives;
    // Leaving the playing state is what settles the level, so the reason and the revives written
    // above are enough and no chunk has to be played.
    gameplay.PlayingState().OnExit();
    const std::string label = std::string(ToString(c.reason)) + " mode " +
                              std::to_string(static_cast<int>(c.mode));
    EXPECT_TRUE(Logged(fmt::format("increase level bonus=false normal={}", c.increaseNormal)))
        << label;
    // Counting by prefix also catches an entry with the wrong level or outcome, and one that was
    // sent twice.
    int flowCalls = 0;
    for (const std::string& entry : log) flowCalls += entry.starts_with("flow level") ? 1 : 0;
    if (c.flow) {
      EXPECT_TRUE(Logged(c.flow)) << label;
      EXPECT_EQ(flowCalls, 1) << label;
    } else {
      EXPECT_EQ(flowCalls, 0) << label;
    }
    // Comes after the checks, so whatever this exit logs is not counted; the next case clears it.
    gameplay.OnExit();
  }
}

TEST(KillCountRescale, FactorIsScoreMultiplierOverShootMultiplierTruncated) {
  struct Case {
    int kills;
    float shoot;
    float score;
    int expected;
  };
  // NaN is neither below, above nor equal to zero, so a plain comparison with zero would not
  // recognise it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 10 kills at 2 / 4 give 5, and 7 at 1 / 2 give 3.5, cut to 3. A zero or NaN divisor and a
  // negative factor leave the count as it was, and so does 2000000000 times 4, which does not fit
  // an int.
  for (const Case& c : {Case{10, 4.0f, 2.0f, 5}, Case{7, 1.0f, 1.0f, 7}, Case{7, 2.0f, 1.0f, 3},
                        Case{10, 0.0f, 2.0f, 10}, Case{10, nan, 1.0f, 10},
                        Case{10, 1.0f, -1.0f, 10}, Case{2000000000, 1.0f, 4.0f, 2000000000}}) {
    EXPECT_EQ(GameplayPlayingState::RescaleKillCount(c.kills, c.shoot, c.score), c.expected)
        << c.kills << " " << c.shoot << " " << c.score;
  }
}

TEST(PowerUpsPopupDelay, OpensHalfASecondBeforeArrivalAndNeverWaitsANegativeTime) {
  struct Case {
    float transit;
    int ms;
  };
  // 2.0 seconds less 0.5 give 1500 ms, and 1.2344 gives 734.4, cut to 734. From 0.5 downwards the
  // result would be zero or negative and becomes 0. Infinity has no integer value, so it too gives
  // 0.
  for (const Case& c : {Case{2.0f, 1500}, Case{0.5f, 0}, Case{0.2f, 0}, Case{-3.0f, 0},
                        Case{std::numeric_limits<float>::infinity(), 0}, Case{1.2344f, 734}}) {
    EXPECT_EQ(ChunkTransitState::PopupDelayMilliseconds(c.transit), c.ms) << c.transit;
  }
}

// --- the rival base of the end-of-level sequence ---

TEST_F(LevelEndTest, EndSequenceWithoutARivalBaseRunsUnprotectedInTheNoDioramaMode) {
  nlohmann::json noHelper = test_support::TestPlatform();
  auto& stepBase = noHelper["children"][4];
  // Both the reference to the helper and a child of the step base are removed. Erase takes a key
  // on a JSON object and an index on an array.
  stepBase["components"][0].erase("m_DioramaStepBaseHelper");
  stepBase["children"].erase(3);
  // The edited platform must be in place before the level is made from it.
  assets["P"] = noHelper;
  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  participants.TouchAndDefeatAll();
  EXPECT_EQ(gameplay.PlayingState().EndSequence().RewardMode(), ERewardMode::NoDiorama);
  EXPECT_TRUE(Logged("open end sequence protected=false"));
  gameplay.OnExit();
}

TEST_F(LevelEndTest, EndSequenceBarAndProtectionFollowTheRivalBase) {
  struct Case {
    bool shielded;
    const char* init;
    const char* open;
  };
  // The shield changes two things together: the reward mode the bar is opened with and the
  // protected flag of the sequence's screen.
  for (const Case c : {Case{false, "init bar rewards Diorama", "open end sequence protected=false"},
                       Case{true, "init bar rewards DioramaShield",
                            "open end sequence protected=true"}}) {
    log.clear();
    GameplayState& gameplay = MakeState({"Plain"});
    gameplay.OnEnter();
    // Only possible once the level is entered and the chunk exists, and needed before the win,
    // because the sequence reads the shield when it opens.
    home::DioramaObstacle* base = GiveRivalBase(gameplay.GetLevelGenerator()->CurrentChunk(), c.shielded);
    ASSERT_NE(base, nullptr);
    participants.TouchAndDefeatAll();
    EXPECT_TRUE(Logged(c.init)) << c.init;
    EXPECT_TRUE(Logged(c.open)) << c.open;
    // The sequence made the base the target: the simulation's hits reach it through its bridge
    // (a shielded base counts none).
    auto* bridge = base->GetGameObject().GetComponent<battle::IObstacleBridge>();
    ASSERT_NE(bridge, nullptr);
    bridge->TakeDamageFromGameController(50);
    // The hit is given a frame to arrive before the stored damage is read.
    loop.RunFrames(1, test_support::kDt);
    EXPECT_EQ(base->StoredDamage(), c.shielded ? 0 : 50);
    ASSERT_TRUE(screens.sequenceEnds);
    screens.sequenceEnds();  // the screen hides, the level is won
    EXPECT_TRUE(Logged("deinit bar rewards"));
    EXPECT_TRUE(Logged("open success screen coins=0"));
    gameplay.OnExit();
    // The next case makes its level with the same level manager, so this one's chunks are taken
    // out first.
    levelManager.config.LevelChunks.clear();
  }
}

TEST_F(LevelEndTest, TheMinigameMultipliesTheRewardsAndSparesTheWayHomeItsAdvert) {
  for (bool watched : {false, true}) {
    log.clear();
    GameplayState& gameplay = MakeState({"Plain"});
    gameplay.OnEnter();
    participants.TouchAndDefeatAll();
    ASSERT_TRUE(screens.sequenceEnds);
    screens.sequenceEnds();
    ASSERT_TRUE(screens.result.OnHomeButtonPressed);
    // The multiplier has to be reported before the home button is pressed, as that press ends the
    // stay on the result screen.
    if (watched) screens.result.OnWatchedMiniGameRv(2.0f);
    screens.result.OnHomeButtonPressed();
    // Cleared so that the list holds only what the exit itself shows.
    adverts.interstitials.clear();
    gameplay.OnExit();  // the game flow leaves the level
    EXPECT_EQ(Logged("minigame reward x2"), watched);
    // An exact list: one interstitial named GoHome for a player who did not watch, and none for
    // one who did.
    EXPECT_EQ(adverts.interstitials,
              watched ? std::vector<std::string>{} : std::vector<std::string>{"GoHome"});
    levelManager.config.LevelChunks.clear();
  }
}

// A PvP attack as the level reads it: its type, and what a win of that type multiplies.
struct FakePvp : ITruePvpManager {
  bool IsFeatureEnabled() const override { return true; }
  const TruePvpGameplayAttackData* GameplayAttackData() const override {
    // Null stands for no attack in progress. Otherwise the pointer leads to this fake's own
    // member, so a type set by the test is what the level reads.
    return running ? &attack : nullptr;
  }
  std::vector<ChunkLink> GetAttackChunks() override { return {}; }
  int GetRewardMultiplier(TruePvpAttackType type) const override {
    return type == TruePvpAttackType::Revenge ? 3 : type == TruePvpAttackType::CounterAttack ? 2 : 1;
  }
  TruePvpGameplayAttackData attack;
  bool running = false;
};

struct CountedBricks : home::IDioramaResourceCollection {
  int CollectedResources() const override { return bricks; }
  void ApplyMultiplierToCollectedResources(float multiplier) override {
    // Rounds down, so 7 bricks times 1.5 would leave 10; the whole multipliers used below lose
    // nothing.
    bricks = static_cast<int>(std::floor(static_cast<float>(bricks) * multiplier));
  }
  int bricks = 0;
};

TEST_F(LevelEndTest, AWonRevengeOrCounterAttackMultipliesTheCollectedBricks) {
  FakePvp pvp;
  CountedBricks bricks;
  // Both are bound before the levels are made. The tests above play without them, so neither is
  // required to finish a level.
  container.BindInstance<ITruePvpManager>(pvp);
  container.BindInstance<home::IDioramaResourceCollection>(bricks);
  struct Case {
    bool running;
    TruePvpAttackType type;
    int shown;
    int multiplier;
  };
  // Seven bricks become 21 for a revenge and 14 for a counter attack, and stay 7 for a direct
  // attack. With no attack running there is no type to look up and the multiplier is 1.
  for (const Case c : {Case{true, TruePvpAttackType::Revenge, 21, 3},
                       Case{true, TruePvpAttackType::CounterAttack, 14, 2},
                       Case{true, TruePvpAttackType::DirectAttack, 7, 1},
                       Case{false, TruePvpAttackType::None, 7, 1}}) {
    pvp.running = c.running;
    pvp.attack.AttackType = c.type;
    // Set anew for each case, since the win before it has already multiplied the count in place.
    bricks.bricks = 7;
    GameplayState& gameplay = MakeState({"Plain"});
    gameplay.OnEnter();
    participants.TouchAndDefeatAll();
    ASSERT_TRUE(screens.sequenceEnds);
    screens.sequenceEnds();
    EXPECT_EQ(bricks.bricks, c.shown) << static_cast<int>(c.type);
    // The screen shows the amount after multiplication, with the multiplier beside it; multiplying
    // the two again would count it twice.
    EXPECT_EQ(screens.result.ResourcesReward, c.shown) << static_cast<int>(c.type);
    EXPECT_EQ(screens.result.BonusRewardMultiplier, c.multiplier) << static_cast<int>(c.type);
    gameplay.OnExit();
    levelManager.config.LevelChunks.clear();
  }
}

TEST_F(LevelEndTest, RivalBaseLookupToleratesEveryMissingLink) {
  EXPECT_EQ(FindRivalBase(nullptr), nullptr);
  EXPECT_EQ(RewardModeFor(nullptr), ERewardMode::NoDiorama);

  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  LevelChunk* chunk = gameplay.GetLevelGenerator()->CurrentChunk();
  ASSERT_NE(chunk, nullptr);
  // The authored base, then the same chunk once its step base is gone.
  if (home::IDioramaObstacle* base = FindRivalBase(chunk)) {
    EXPECT_EQ(RewardModeFor(base), ERewardMode::Diorama) << "no match has named a shield yet";
    // The base found earlier is kept and asked again, so the reward mode has to follow its present
    // shield and not an earlier answer.
    GiveRivalBase(chunk, true);
    EXPECT_EQ(RewardModeFor(base), ERewardMode::DioramaShield);
  }
  // First only the link to the helper is cut while the step base still exists; then the step base
  // itself is destroyed, and the lookup has to notice that too.
  chunk->GetStepBase()->m_DioramaStepBaseHelper = nullptr;
  EXPECT_EQ(FindRivalBase(chunk), nullptr);
  engine::Destroy(&chunk->GetStepBase()->GetGameObject());
  loop.RunFrames(1, test_support::kDt);
  EXPECT_EQ(FindRivalBase(chunk), nullptr);
  gameplay.OnExit();
}

TEST_F(LevelEndTest, PreFailureLeftEarlyPutsTimeBackAndOpensNoFailureScreen) {
  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  participants.OnLineCrossed.Invoke();
  // Half a second is inside the pre-failure moment, so time is still altered when the player goes
  // home.
  RunSeconds(0.5f);
  EXPECT_TRUE(gameplay.PlayingState().PreFailure().IsSequenceRunning());
  log.clear();
  screens.home();
  RunSeconds(3.0f);
  // Put back at once, over 0, unlike the 0.3 seconds it takes when the moment runs to its end.
  EXPECT_TRUE(Logged("time scale 1 over 0"));
  EXPECT_FALSE(Logged("open failure screen"));
  EXPECT_FALSE(gameplay.PlayingState().PreFailure().IsSequenceRunning());
  gameplay.OnExit();
}

// --- the round ---

struct FakeCannon : ICannon {
  int Id() const override { return id; }
  const std::string& CannonVisualTemplate() const override { return visual; }
  bool ShouldApplyChargeSpeed() const override { return true; }
  float ChargeSpeed() const override { return speed; }
  void ApplyChargeSpeedMultiplierModifier(float m) override { speed *= m; }
  int id = 0;
  std::string visual;
  float speed = 1.0f;
};

struct FakeCannons : ICannonManager {
  std::shared_ptr<ICannon> EquippedCannon() const override { return equipped; }
  void EquipCannon(std::shared_ptr<ICannon> cannon) override { equipped = std::move(cannon); }
  std::shared_ptr<ICannon> GetCannon(int id, int level) override {
    auto cannon = std::make_shared<FakeCannon>();
    // Packs both arguments into one number, so that a test can read from the id which card
    // reference and level were asked for.
    cannon->id = id * 100 + level;
    return cannon;
  }
  float GetCannonDifficultyAddition(int level, int maxLevel) const override {
    // Counts inside a const method, hence the mutable field. A division by a maximum level of 0
    // would not stop the program in floating point, so the count is what shows that the call was
    // avoided.
    ++additionCalls;
    return static_cast<float>(level) / static_cast<float>(maxLevel);
  }
  std::shared_ptr<ICannon> equipped;
  mutable int additionCalls = 0;
};

// The id and the reference id differ, so the cannon that results shows which of the two was used.
struct FakeCard : game::ICardData {
  int Id() const override { return 1; }
  int ReferenceId() const override { return 7; }
  game::CardType Type() const override { return game::CardType::Cannon; }
  int Level() const override { return level; }
  int MaxLevel() const override { return maxLevel; }
  std::string CardNameKey() const override { return "card"; }
  int level = 2;
  int maxLevel = 4;
};

struct FakeArmory : collection::IArmoryManager {
  const game::ICardData* GetSelectedCard(game::CardType) const override { return card; }
  bool IsCardTypeAvailable(game::CardType) const override { return card != nullptr; }
  const game::ICardData* card = nullptr;
};

class RoundManagerTest : public ::testing::Test {
 protected:
  RoundManagerTest() { engine::log::SetConsoleEnabled(false); }
  test_support::CallLog log;
  test_support::FakeLevelManager levels;
  FakeArmory armory;
  FakeCannons cannons;
  test_support::RecordingFlowDifficulty flow{log};
  test_support::RecordingMatchMaker matchMaker{log};
  // Declared last, because it is built with the addresses of the fakes above and must be destroyed
  // before them.
  RoundManager rounds{&levels, &armory, &cannons, nullptr, &flow, &matchMaker};
};

TEST_F(RoundManagerTest, SelectedCardGivesTheCannonAndItsDifficultyAddition) {
  FakeCard card;
  armory.card = &card;
  // Filled in before CreateRound, which takes the level's configuration into the round.
  levels.config.LevelChunks = {{"A"}, {"B"}};
  rounds.CreateRound();
  ASSERT_NE(rounds.CurrentRound(), nullptr);
  EXPECT_EQ(rounds.CurrentRound()->LevelConfig.LevelChunks.size(), 2u);
  rounds.UpdateRoundAfterMatchmaking();
  EXPECT_FLOAT_EQ(rounds.CurrentRound()->FlowDifficultyMultiplier, 1.5f);
  // Level 2 of 4 gives 0.5 from the fake's division.
  EXPECT_FLOAT_EQ(rounds.CurrentRound()->PlayerCannonDifficultyFactor, 0.5f);
  ASSERT_NE(rounds.CurrentRound()->CannonConfig, nullptr);
  // The card's reference id 7 and level 2 give 7 * 100 + 2 = 702; using its plain id of 1 would
  // give 102.
  EXPECT_EQ(rounds.CurrentRound()->CannonConfig->Id(), 702);
}

TEST_F(RoundManagerTest, WithoutASelectedCardTheEquippedCannonIsPlayed) {
  cannons.equipped = std::make_shared<FakeCannon>();
  rounds.CreateRound();
  rounds.UpdateRoundAfterMatchmaking();
  // Compares the pointers, so it must be the equipped cannon itself and not an equal copy.
  EXPECT_EQ(rounds.CurrentRound()->CannonConfig, cannons.equipped);
  EXPECT_FLOAT_EQ(rounds.CurrentRound()->PlayerCannonDifficultyFactor, 0.0f);
}

TEST_F(RoundManagerTest, CardWithAMaximumLevelOfZeroAddsNoDifficulty) {
  FakeCard card;
  card.maxLevel = 0;
  armory.card = &card;
  rounds.CreateRound();
  rounds.UpdateRoundAfterMatchmaking();
  // The manager must not even ask for the addition when the maximum is 0, yet the card still
  // decides the cannon.
  EXPECT_EQ(cannons.additionCalls, 0);
  EXPECT_FLOAT_EQ(rounds.CurrentRound()->PlayerCannonDifficultyFactor, 0.0f);
  EXPECT_NE(rounds.CurrentRound()->CannonConfig, nullptr);
}

TEST_F(RoundManagerTest, OverrideRoundIsReturnedUntouchedByTheUpdate) {
  auto cheat = std::make_unique<GameplayRoundConfig>();
  cheat->FlowDifficultyMultiplier = 9.0f;
  // Taken before the move below, which leaves the unique_ptr empty; ownership passes to the
  // manager and this pointer only serves to compare and read.
  GameplayRoundConfig* override = cheat.get();
  rounds.SetCheatRound(std::move(cheat));
  rounds.CreateRound();
  rounds.UpdateRoundAfterMatchmaking();
  EXPECT_EQ(rounds.CurrentRound(), override);
  EXPECT_FLOAT_EQ(override->FlowDifficultyMultiplier, 9.0f);
  // Removing the override brings back the ordinary round. Its 1.5 shows that the update filled
  // that round while the override was the one returned.
  rounds.SetCheatRound(nullptr);
  EXPECT_FLOAT_EQ(rounds.CurrentRound()->FlowDifficultyMultiplier, 1.5f);
}

TEST_F(RoundManagerTest, UpdateBeforeAnyRoundIsLoggedAndHarmless) {
  engine::log::Capture capture;
  // Called without CreateRound on purpose: the result is a log line and a round that is still
  // null, not one made on the spot.
  rounds.UpdateRoundAfterMatchmaking();
  EXPECT_EQ(rounds.CurrentRound(), nullptr);
  EXPECT_TRUE(capture.Contains("before it was created"));
}

}  // namespace
}  // namespace level
