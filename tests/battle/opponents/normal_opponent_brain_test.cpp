#include <algorithm>
#include <deque>

#include <gtest/gtest.h>

#include "tests/battle/opponents/opponents_fixture.h"

namespace battle {
namespace {

using test_support::OpponentsFixture;
using test_support::PlainData;

class NormalOpponentBrainTest : public OpponentsFixture {
 protected:
  // Weighted draws (Range(1, sum + 1)) come from `draws`; every other draw is its minimum.
  void ScriptDraws(std::deque<int> d) {
    draws = std::move(d);
    random.range = [this](int min, int max) {
      if (min == 1 && max > 1 && !draws.empty()) {
        int v = draws.front();
        draws.pop_front();
        return v;
      }
      return min;
    };
  }
  std::deque<int> draws;
};

// The first shot comes at half a random wait and sends charge speed x that half wait x M.
TEST_F(NormalOpponentBrainTest, FirstShotAtHalfAWaitWithTheUnitsThePlayerCouldHaveCharged) {
  Opponent& a = MakeOpponent("A", 1);
  OpponentController& c = MakeController(PlainData(2.0f));
  Activate(c);
  NormalOpponentBrain& brain = *c.Brain();
  EXPECT_FLOAT_EQ(brain.LastShotCooldown(), 1.5f);
  EXPECT_FLOAT_EQ(brain.NextShotTime(), 1.5f);

  Frame(c, 1.5f);  // not earlier than now yet
  EXPECT_TRUE(crowd.fired.empty());
  Frame(c, 0.1f);
  // 10 units/s x 1.5 s x (1 x 1 x 2) = 30 units, one per salvo from the only base.
  EXPECT_EQ(crowd.fired.size(), 1u);
  EXPECT_EQ(brain.AssignedUnits(a), 29);
  EXPECT_FLOAT_EQ(brain.NextShotTime(), 1.6f + 0.1f * 30 + 3.0f);
  EXPECT_EQ(zombified, (std::vector<int>{1}));
  for (int i = 0; i < 40; ++i) Frame(c, 0.1f);
  EXPECT_EQ(crowd.Count(UnitType::NORMAL), 30);
  EXPECT_EQ(brain.AssignedUnits(a), 0);
}

TEST_F(NormalOpponentBrainTest, EachSalvoFiresAtMostOneUnitPerOpponent) {
  Opponent& a = MakeOpponent("A", 1);
  Opponent& b = MakeOpponent("B", 1);
  Opponent& d = MakeOpponent("D", 1);
  ScriptDraws({1, 1, 1, 2, 2, 3, 3});                       // 3, 2 and 2 units
  OpponentController& c = MakeController(PlainData(0.5f));  // 10 x 1.5 x 0.5 = 7 units
  Activate(c);
  Frame(c, 1.6f);
  EXPECT_EQ(crowd.fired.size(), 3u);
  Frame(c, 0.04f);
  EXPECT_EQ(crowd.fired.size(), 3u);  // salvos are a shot speed apart
  Frame(c, 0.07f);
  EXPECT_EQ(crowd.fired.size(), 6u);
  Frame(c, 0.1f);
  EXPECT_EQ(crowd.fired.size(), 7u);
  EXPECT_EQ(c.Brain()->AssignedUnits(a) + c.Brain()->AssignedUnits(b) + c.Brain()->AssignedUnits(d),
            0);
}

TEST_F(NormalOpponentBrainTest, ADisabledOpponentKeepsItsUnitsForWhenItIsActiveAgain) {
  Opponent& a = MakeOpponent("A", 1);
  Opponent& b = MakeOpponent("B", 1);
  ScriptDraws({1, 1, 1, 2, 2, 2, 2});
  OpponentController& c = MakeController(PlainData(0.5f));
  Activate(c);
  b.Disable();
  Frame(c, 1.6f);
  EXPECT_EQ(crowd.fired.size(), 1u);
  for (int i = 0; i < 5; ++i) Frame(c, 0.1f);
  EXPECT_EQ(crowd.fired.size(), 3u);
  EXPECT_EQ(c.Brain()->AssignedUnits(b), 4);
  b.Activate();
  for (int i = 0; i < 5; ++i) Frame(c, 0.1f);
  EXPECT_EQ(crowd.fired.size(), 7u);
  EXPECT_EQ(c.Brain()->AssignedUnits(a), 0);
}

// Giants: c = M / average x g, with g drawn in the wave's range (here always 1).
TEST_F(NormalOpponentBrainTest, GiantsOnlyAboveTheThreshold) {
  struct Case {
    float sizeFactor;
    int giants;
    int normals;
  };
  for (const Case& k : {Case{0.2f, 0, 3}, Case{0.21f, 1, 2}, Case{1.0f, 1, 14}}) {
    SCOPED_TRACE(k.sizeFactor);
    crowd.fired.clear();
    chunk = {};
    now = 0.0f;
    MakeOpponent("A", 1);
    OpponentData data = PlainData(1.0f);
    data.m_WavesCollection[0].m_Waves[0].m_MinMaxWaveSizeMultiplier = {k.sizeFactor, k.sizeFactor};
    data.m_WavesCollection[0].m_Waves[0].m_MinMaxGiants = {1, 2};
    OpponentController& c = MakeController(data);
    Activate(c);
    for (int i = 0; i < 30; ++i) Frame(c, 0.1f);
    c.DisableOpponents();
    EXPECT_EQ(crowd.Count(UnitType::GIANT), k.giants);
    // 10 x 1.5 x factor units in all, giants included.
    EXPECT_EQ(crowd.Count(UnitType::NORMAL), k.normals);
  }
}

// An average of 0 is refused in an asset; built by hand beside a chunk's own average it must
// not turn a shot into endless giants.
TEST_F(NormalOpponentBrainTest, AZeroAverageBuiltByHandGivesNoGiants) {
  MakeOpponent("A", 1);
  chunk.OverrideDefaultAverageMultiplier = true;
  chunk.OverrideAverageMultiplier = 1.0f;
  OpponentData data = PlainData(0.0f);
  data.m_WavesCollection[0].m_Waves[0].m_MinMaxGiants = {1, 2};
  OpponentController& c = MakeController(data);
  Activate(c);
  for (int i = 0; i < 30; ++i) Frame(c, 0.1f);
  EXPECT_EQ(crowd.Count(UnitType::GIANT), 0);
  EXPECT_EQ(crowd.Count(UnitType::NORMAL), 15);
}

TEST_F(NormalOpponentBrainTest, NoGiantsWhenTheOptionIsOff) {
  services.UseGiantEnemies = false;
  MakeOpponent("A", 1);
  OpponentData data = PlainData(1.0f);
  data.m_WavesCollection[0].m_Waves[0].m_MinMaxGiants = {3, 4};
  OpponentController& c = MakeController(data);
  Activate(c);
  for (int i = 0; i < 30; ++i) Frame(c, 0.1f);
  EXPECT_EQ(crowd.Count(UnitType::GIANT), 0);
  EXPECT_EQ(crowd.Count(UnitType::NORMAL), 15);
}

TEST_F(NormalOpponentBrainTest, AForcedShotFiresWhileInactiveAndStopsOnlyItsOwnSlot) {
  MakeOpponent("A", 1);
  OpponentController& c = MakeController(PlainData(1.0f));
  Activate(c);
  NormalOpponentBrain& brain = *c.Brain();
  UnitWaveData wave;
  wave.m_MinMaxWaveSizeMultiplier = {1.0f, 1.0f};
  wave.m_ShotSpeed = 0.1f;
  wave.m_MinMaxWaitTime = {1.0f, 1.0f};
  brain.Stop();
  brain.ForceShoot(wave);  // 10 x 1.5 x 1 = 15 units, cooldown now 1 s
  EXPECT_EQ(brain.ShootRoutineID(), 1);
  EXPECT_EQ(crowd.fired.size(), 1u);
  for (int i = 0; i < 3; ++i) Frame(c, 0.11f);
  EXPECT_EQ(crowd.fired.size(), 4u);  // forced: fires on while the brain is stopped

  brain.ForceShoot(wave);  // slot 1: the first routine in slot 0 keeps running
  EXPECT_EQ(brain.RunningRoutines(), 2);
  for (int k = 0; k < 4; ++k) brain.ForceShoot(wave);  // slots 2, 3, 4 and 0 again
  EXPECT_EQ(brain.ShootRoutineID(), 1);
  EXPECT_EQ(brain.RunningRoutines(), 5);  // only the routine of slot 0 was stopped
  brain.Clear();
  EXPECT_EQ(brain.RunningRoutines(), 0);
}

TEST_F(NormalOpponentBrainTest, TheBrainsOwnShotsNeverStopARoutine) {
  MakeOpponent("A", 1);
  OpponentData data = PlainData(4.0f);
  data.m_WavesCollection[0].m_Waves[0].m_ShotSpeed = 1.0f;  // 60 units, one a second
  data.m_WavesCollection[0].m_Waves[0].m_MinMaxWaitTime = {0.2f, 0.2f};
  OpponentController& c = MakeController(data);
  Activate(c);
  // The next shot comes after 60 x 1 s + 0.2 s: move the clock past it by hand.
  Frame(c, 0.2f);
  EXPECT_EQ(c.Brain()->RunningRoutines(), 1);
  now = c.Brain()->NextShotTime() + 0.01f;
  c.Update();
  EXPECT_GE(c.Brain()->RunningRoutines(), 1);
  for (int i = 0; i < 7; ++i) {
    now = c.Brain()->NextShotTime() + 0.01f;
    c.Update();
  }
  EXPECT_EQ(c.Brain()->ShootRoutineID(), 4);
  EXPECT_GE(c.Brain()->RunningRoutines(), 5);
}

// Routines are kept and reused once nothing holds them: more shots running at once than the
// brain makes routines ahead each keep their own count, so that every unit a shot assigned is
// fired and every routine ends (a routine reused while running would leave units or counts).
TEST_F(NormalOpponentBrainTest, ShotsBeyondTheRoutinesMadeAheadEachRunToTheirEnd) {
  Opponent& a = MakeOpponent("A", 1);
  OpponentData data = PlainData(4.0f);
  data.m_WavesCollection[0].m_Waves[0].m_ShotSpeed = 0.05f;
  data.m_WavesCollection[0].m_Waves[0].m_MinMaxWaitTime = {1.0f, 1.0f};
  OpponentController& c = MakeController(data);
  Activate(c);
  NormalOpponentBrain& brain = *c.Brain();
  int peak = 0;
  for (int i = 0; i < 40; ++i) {
    now = brain.NextShotTime() + 0.01f;  // a shot at every update, one salvo for the others
    c.Update();
    peak = std::max(peak, brain.RunningRoutines());
  }
  EXPECT_GT(peak, 4 * NormalOpponentBrain::kRoutineSlots);
  // Salvos a shot speed apart, all before the next shot is due.
  const float nextShot = brain.NextShotTime();
  while (brain.RunningRoutines() > 0 && now + 0.06f < nextShot) {
    now += 0.06f;
    c.Update();
  }
  EXPECT_EQ(brain.RunningRoutines(), 0);
  EXPECT_EQ(brain.AssignedUnits(a), 0);
  EXPECT_GT(crowd.fired.size(), 40u * 20u);
}

// The weighted pick is built afresh at each activation, from the priorities of that moment.
TEST_F(NormalOpponentBrainTest, EachActivationWeighsTheOpponentsAgain) {
  Opponent& a = MakeOpponent("A", 1, 10, ESpawnPriority::NONE);
  Opponent& b = MakeOpponent("B", 1, 10, ESpawnPriority::LOW);
  OpponentController& c = MakeController(PlainData(1.0f));
  Activate(c);
  Frame(c, 1.6f);
  EXPECT_EQ(c.Brain()->AssignedUnits(a), 0);
  EXPECT_EQ(c.Brain()->AssignedUnits(b), 14);
  c.DisableOpponents();

  a.SetSpawnPriority(ESpawnPriority::HIGH);
  b.SetSpawnPriority(ESpawnPriority::NONE);
  now = 0.0f;
  Activate(c);
  Frame(c, 1.6f);
  EXPECT_EQ(c.Brain()->AssignedUnits(a), 14);
  EXPECT_EQ(c.Brain()->AssignedUnits(b), 0);
}

TEST_F(NormalOpponentBrainTest, AZeroTotalWeightAssignsAndFiresNothing) {
  MakeOpponent("A", 1, 10, ESpawnPriority::NONE);
  MakeOpponent("B", 1, 10, ESpawnPriority::NONE);
  int weightedDraws = 0;
  random.range = [&](int min, int max) {
    if (min == 1) ++weightedDraws;
    return max > min ? max - 1 : min;
  };
  OpponentController& c = MakeController(PlainData(1.0f));
  Activate(c);
  for (int i = 0; i < 30; ++i) Frame(c, 0.1f);
  EXPECT_TRUE(crowd.fired.empty());
  EXPECT_EQ(weightedDraws, 0);
}

TEST_F(NormalOpponentBrainTest, UnitMultiplierAddsFlowAndCannonAndFollowsTheCrowdsRatio) {
  MakeOpponent("A", 1);
  OpponentData data = PlainData(1.0f);
  data.m_TimeBeforeDynamicMechanic = 5.0f;
  data.m_OverwhelmMechanic = {{1.0f, 0.5f}, {2.0f, 4.0f}};
  data.m_MinMaxSpawnModifierPerLevel = {{1.0f, 2.0f}, {0.0f, 6.0f}};  // level 3: 1.5
  int enemies = 30;
  services.UnitCount = [&](int team) { return team == 0 ? 10 : enemies; };
  OpponentController& c = MakeController(data);
  c.ActivateOpponents({1.5f, 2.0f, 0.5f}, nullptr, false);
  NormalOpponentBrain& brain = *c.Brain();
  // (1.5 + 0.5) x 1.5 x 2; the ratio of 3 is not applied before 5 s.
  EXPECT_FLOAT_EQ(brain.GetUnitMultiplier(), 6.0f);
  now = 6.0f;
  EXPECT_FLOAT_EQ(brain.GetUnitMultiplier(), 6.0f * 0.75f);
  enemies = 15;  // ratio 1.5: below the requirement's minimum
  EXPECT_FLOAT_EQ(brain.GetUnitMultiplier(), 6.0f);
}

TEST_F(NormalOpponentBrainTest, FatigueOverItsSpanAndAHandBuiltEmptySpan) {
  MakeOpponent("A", 1);
  OpponentData data = PlainData(1.0f);
  data.m_StartFatigueTime = 10.0f;
  data.m_EndFatigueTime = 20.0f;
  data.m_MinMaxFatigueEffect = {1.0f, 0.5f};
  OpponentData empty = data;
  empty.m_EndFatigueTime = 10.0f;  // never through an asset: refused there
  OpponentController& c = MakeController(data);
  Activate(c);
  now = 5.0f;
  EXPECT_FLOAT_EQ(c.Brain()->GetFatigueMultiplierPercent(), 1.0f);
  now = 15.0f;
  EXPECT_FLOAT_EQ(c.Brain()->GetFatigueMultiplierPercent(), 0.75f);
  now = 40.0f;
  EXPECT_FLOAT_EQ(c.Brain()->GetFatigueMultiplierPercent(), 0.5f);

  chunk = {};
  now = 0.0f;
  MakeOpponent("B", 1);
  OpponentController& d = MakeController(empty);
  Activate(d);
  for (float t : {10.0f, 12.0f}) {
    now = t;
    EXPECT_FLOAT_EQ(d.Brain()->GetFatigueMultiplierPercent(), 0.5f);
  }
}

TEST_F(NormalOpponentBrainTest, NoSuitableWaveCollectionIsLoggedAndTheFirstIsUsed) {
  MakeOpponent("A", 1);
  OpponentData data = PlainData(1.0f);
  data.m_WavesCollection[0].m_MinMaxLevel = {10, -1};
  OpponentController& c = MakeController(data);
  engine::log::Capture log;
  Activate(c);
  EXPECT_TRUE(log.Contains("Couldn't find a suitable WaveCollection!!"));
  Frame(c, 1.6f);
  EXPECT_EQ(crowd.fired.size(), 1u);
}

}  // namespace
}  // namespace battle
