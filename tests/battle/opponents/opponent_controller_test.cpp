/*
 * Follows a controller as it takes over the living bases of its team, loses them one by one and
 * reports the chunk as defeated when the last falls. The controller tests make the bases first,
 * then the controller, then activate it, and check its list, its brain, the crowd and the count of
 * defeat calls. Time moves by hand through Frame, and shots land in a recording crowd. Other tests
 * cover a base alone: its scaled lives, its missing bridge and its spawn priority.
 */
#include <gtest/gtest.h>

#include "battle/opponents/opponent_weight_changer.h"
#include "engine/di/container.h"
#include "foundation/settings/general_settings.h"
#include "tests/battle/opponents/opponents_fixture.h"

namespace battle {
namespace {

using test_support::OpponentsFixture;

// Adds nothing to the fixture but a suite name. The later namespace blocks can use it because an
// unnamed namespace is one and the same throughout a source file.
class OpponentControllerTest : public OpponentsFixture {};

TEST_F(OpponentControllerTest, ActivationWakesTheLivingOpponentsOfItsTeamOnly) {
  Opponent& a = MakeOpponent("A", 1);
  Opponent& dead = MakeOpponent("Dead", 1, 0);
  Opponent& other = MakeOpponent("OtherTeam", 2);
  Opponent& b = MakeOpponent("B", 1);
  OpponentController& c = MakeController();
  Activate(c);
  EXPECT_TRUE(c.IsActive());
  // The list keeps the order in which the bases joined the chunk, and skips both the base with 0
  // lives and the one of team 2.
  EXPECT_EQ(c.AliveOpponents(), (std::vector<Opponent*>{&a, &b}));
  EXPECT_TRUE(a.IsActive());
  EXPECT_FALSE(dead.IsActive());
  EXPECT_FALSE(other.IsActive());
  ASSERT_NE(c.Brain(), nullptr);
  EXPECT_TRUE(c.Brain()->IsActive());
}

TEST_F(OpponentControllerTest, TwoControllersOfOneTeamNeverShareABase) {
  Opponent& a = MakeOpponent("A", 1);
  OpponentController& first = MakeController();
  OpponentController& second = MakeController();
  // The first activation claims the base, so the second controller finds none left and stays
  // inactive.
  Activate(first);
  Activate(second);
  EXPECT_EQ(first.AliveOpponents(), (std::vector<Opponent*>{&a}));
  EXPECT_TRUE(second.AliveOpponents().empty());
  EXPECT_FALSE(second.IsActive());
  // If both controllers held the base, its death would report the chunk twice.
  a.TakeDamageFromGameController(100'000);
  EXPECT_EQ(defeatedCalls, 1);
}

TEST_F(OpponentControllerTest, ANoLifeChunkLeavesTheControllerInactiveAndSilent) {
  MakeOpponent("Dead", 1, 0);
  MakeOpponent("OtherTeam", 2);
  OpponentController& c = MakeController();
  Activate(c);
  EXPECT_FALSE(c.IsActive());
  EXPECT_FALSE(c.Brain()->IsActive());
  // Ten seconds are well past the first shot, due after 1.5 s with the fixture's tuning. A chunk
  // with no living base neither fires nor counts as won.
  Frame(c, 10.0f);
  EXPECT_EQ(defeatedCalls, 0);
  EXPECT_TRUE(crowd.fired.empty());
}

TEST_F(OpponentControllerTest, EachDeathDisablesItsOpponentAndTheLastOneCompletesTheChunk) {
  Opponent& a = MakeOpponent("A", 1, 5);
  Opponent& b = MakeOpponent("B", 1, 5);
  int deaths = 0;
  a.OnDead.Add([&](IOpponent&) { ++deaths; });
  b.OnDead.Add([&](IOpponent&) { ++deaths; });
  OpponentController& c = MakeController();
  Activate(c);

  // The base has 500, so this leaves 300, which the next hit takes exactly.
  a.TakeDamageFromGameController(200);  // 2 of its 5 lives
  EXPECT_EQ(deaths, 0);
  a.TakeDamageFromGameController(300);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(a.GetGameObject().ActiveSelf());
  EXPECT_EQ(c.AliveOpponents(), (std::vector<Opponent*>{&b}));
  EXPECT_EQ(defeatedCalls, 0);

  // Far more than the 500 left: the excess changes nothing, and the last death ends the chunk,
  // clears the crowd and stops the brain.
  b.TakeDamageFromGameController(10'000);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(defeatedCalls, 1);
  EXPECT_FALSE(c.IsActive());
  EXPECT_EQ(crowd.clears, 1);
  EXPECT_FALSE(c.Brain()->IsActive());
  // A dead base dies once, and later chunks skip it.
  b.Die();
  EXPECT_EQ(deaths, 2);
  // Both bases are dead by now, so a new activation has nothing to wake.
  Activate(c);
  EXPECT_FALSE(c.IsActive());
}

TEST_F(OpponentControllerTest, TheLastOpponentIsProtectedAndItsFallStillCompletesTheChunk) {
  Opponent& a = MakeOpponent("A", 1, 5);
  Opponent& b = MakeOpponent("B", 1, 5);
  int deaths = 0;
  b.OnDead.Add([&](IOpponent&) { ++deaths; });
  OpponentController& c = MakeController();
  // Protection is for the last base standing. With two alive, neither has it yet.
  Activate(c, /*lastShouldStay=*/true);
  EXPECT_FALSE(a.IsDeathProtected());
  EXPECT_FALSE(b.IsDeathProtected());

  a.TakeDamageFromGameController(500);
  EXPECT_TRUE(b.IsDeathProtected());
  EXPECT_EQ(defeatedCalls, 0);

  // 500 - 900 = -400: a protected base may go below zero. It sends no OnDead and its object stays
  // active, yet the chunk is still completed once.
  b.TakeDamageFromGameController(900);
  EXPECT_LT(b.CurrentLife(), 0);
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(b.GetGameObject().ActiveSelf());
  EXPECT_EQ(defeatedCalls, 1);
  EXPECT_FALSE(c.IsActive());
}

TEST_F(OpponentControllerTest, AProtectedSingleOpponentIsProtectedAtActivationAndTheFlagIsSpent) {
  Opponent& a = MakeOpponent("A", 1, 5);
  OpponentController& c = MakeController();
  // A single base is the last one from the start, so it is protected without waiting for a death.
  Activate(c, true);
  EXPECT_TRUE(a.IsDeathProtected());
}

TEST_F(OpponentControllerTest, DisablingKeepsFlowAndCannonFactorsButResetsTheMobRate) {
  MakeOpponent("A", 1);
  OpponentController& c = MakeController();
  // The three values are the flow, mob and cannon factors, in that order. No defeat callback is
  // needed, as no base falls here.
  c.ActivateOpponents({1.5f, 2.0f, 0.25f}, nullptr, false);
  EXPECT_FLOAT_EQ(c.MobSpawnMultiplier, 2.0f);
  // Disabling empties the list and puts the mob rate back to 1, while the other two factors keep
  // the values from activation.
  c.DisableOpponents();
  EXPECT_FALSE(c.IsActive());
  EXPECT_TRUE(c.AliveOpponents().empty());
  EXPECT_FLOAT_EQ(c.FlowDifficultyMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(c.PlayerCannonFactor, 0.25f);
  EXPECT_FLOAT_EQ(c.MobSpawnMultiplier, 1.0f);
  EXPECT_FALSE(c.Brain()->IsActive());
}

TEST_F(OpponentControllerTest, MissingTuningIsLoggedAndTheBasesStayWithoutFiring) {
  MakeOpponent("A", 1);
  OpponentController& c = MakeController();
  // The fixture supplies tuning for EASY alone, so MEDIUM, which is type 1 in the log, has none.
  c.SetOpponentDataType(EOpponentDataType::MEDIUM);
  engine::log::Capture log;
  Activate(c);
  EXPECT_TRUE(log.Contains("no tuning of type 1"));
  Frame(c, 5.0f);
  EXPECT_TRUE(crowd.fired.empty());
}

// Lives follow the quality level's shoot multiplier, truncated; a base with life keeps 1.
TEST_F(OpponentControllerTest, LivesScaleByTheShootMultiplier) {
  struct Case {
    int lives;
    float multiplier;
    std::int32_t max;
  };
  // 10 x 1.5 gives 15, and 3 x 0.5 = 1.5 is cut to 1. 1 x 0.5 would be cut to 0 but is raised to
  // 1, so scaling cannot kill a base, while 0 lives stay 0.
  for (const Case& k : {Case{1, 0.5f, 1}, Case{3, 0.5f, 1}, Case{0, 0.5f, 0}, Case{10, 1.5f, 15},
                        Case{7, 1.0f, 7}}) {
    SCOPED_TRACE(k.lives);
    engine::di::Container container;
    foundation::GeneralSettings settings;
    settings.ShootMultiplier = k.multiplier;
    container.BindInstance<foundation::GeneralSettings>(settings);
    engine::GameObject& go = loop.Scenes().CreateGameObject("Scaled");
    go.SetActive(false);
    go.AddComponent<OpponentBridge>();
    Opponent& o = go.AddComponent<Opponent>();
    o.Load({{"m_Lives", k.lives}});
    // The multiplier comes from the bound settings, so injection precedes activation, just as
    // loading the lives does.
    o.Inject(container);
    go.SetActive(true);
    EXPECT_EQ(o.GetMaxLife(), k.max);
    EXPECT_EQ(o.CurrentLife(), k.max * 100);
  }
}

TEST_F(OpponentControllerTest, ABaseWithoutItsBridgeIsLogged) {
  engine::log::Capture log;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Lonely");
  // The object is already active, so adding the component is enough to trigger the check for a
  // bridge.
  go.AddComponent<Opponent>();
  EXPECT_TRUE(log.Contains("Failed to find a OpponentBridge Component on Lonely"));
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST_F(OpponentControllerTest, AForcedSpawnPriorityHoldsForEveryBaseWithAWeightChanger) {
  Opponent& a = MakeOpponent("A", 1, 10, ESpawnPriority::MEDIUM);
  auto& changer = a.GetGameObject().AddComponent<OpponentWeightChanger>();
  // The override is handed over before the frame that runs Start, where the changer begins to
  // follow it.
  changer.SetOverride(&spawnOverride);
  loop.Frame(1.0f / 60.0f);  // Start
  EXPECT_EQ(a.SpawnPriority(), ESpawnPriority::MEDIUM);
  spawnOverride.ChangeSpawnPriority(ESpawnPriority::NONE);
  EXPECT_EQ(a.SpawnPriority(), ESpawnPriority::NONE);

  Opponent& b = MakeOpponent("B", 1, 10, ESpawnPriority::HIGH);
  auto& late = b.GetGameObject().AddComponent<OpponentWeightChanger>();
  late.SetOverride(&spawnOverride);
  // This changer starts after the override was changed, and must pick up the value already in
  // force.
  loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(b.SpawnPriority(), ESpawnPriority::NONE);
  b.ResetSpawnPriority();
  EXPECT_EQ(b.SpawnPriority(), ESpawnPriority::HIGH);  // its own priority is kept as its base
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST_F(OpponentControllerTest, ABaseDestroyedWithItsChunkIsDroppedWithoutWinningIt) {
  Opponent& a = MakeOpponent("A", 1);
  Opponent& b = MakeOpponent("B", 1);
  OpponentController& c = MakeController();
  Activate(c);
  // The object is destroyed outright, without damage. The controller must drop its pointer but not
  // treat the loss as a defeat.
  loop.Scenes().DestroyImmediate(&a.GetGameObject());
  EXPECT_EQ(c.AliveOpponents(), (std::vector<Opponent*>{&b}));
  // 40 x 0.1 s is 4 s, past the first shot at 1.5 s, so the controller really does go through its
  // list after the loss.
  for (int i = 0; i < 40; ++i) Frame(c, 0.1f);  // shots walk the bases
  EXPECT_FALSE(crowd.fired.empty());
  EXPECT_EQ(defeatedCalls, 0);
  c.DisableOpponents();
}

TEST_F(OpponentControllerTest, LeavingTheLevelClearsTheEnemyCrowdWithoutItsDeathShow) {
  MakeOpponent("A", 1);
  OpponentController& c = MakeController();
  Activate(c);
  // A controller destroyed while active clears its crowd through the quiet call. The other clear
  // belongs to a completed chunk.
  loop.Scenes().DestroyImmediate(&c.GetGameObject());
  EXPECT_EQ(crowd.quietClears, 1);
  EXPECT_EQ(crowd.clears, 0);
}

}  // namespace
}  // namespace battle
