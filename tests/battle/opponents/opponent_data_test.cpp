/*
 * Checks how opponent tuning is read from JSON and how the loaded values are then used. A bad
 * value does not stop the load: it is logged and replaced, and a wave collection without waves is
 * dropped. Other tests build the values by hand to check the force interpolation, the spawn
 * weights and the level ranges. The last one loads the authored asset and expects no error. Each
 * log capture is opened before the load, so that it receives the messages.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/opponents/opponent_data.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"

namespace battle {
namespace {

TEST(OpponentData, ReadsTheTuningAndDropsCollectionsWithoutWaves) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  // Ranges are written both as x/y objects and as two-element arrays, since the reader must accept
  // either form.
  const OpponentData d = OpponentData::FromJson(nlohmann::json::parse(R"({
    "m_HumanErrorOffset": 1.5, "m_AverageMultiplier": 3,
    "m_MinMaxSpawnModifierPerLevel": {"m_MinMaxForce": {"x": 1, "y": 2},
                                      "m_MinMaxRequirement": [0, 10]},
    "m_WavesCollection": [
      {"m_MinMaxLevel": {"x": 5, "y": -1},
       "m_Waves": [{"m_ShotSpeed": 0.2, "m_MinMaxWaitTime": [1, 2], "m_MinMaxGiants": [0, 3]}]},
      {"m_MinMaxLevel": [1, 4], "m_Waves": []}],
    "m_SpawnsWeights": {"m_LowSpawnWeight": 1, "m_MediumSpawnWeight": 3, "m_HighSpawnWeight": 9},
    "m_StartFatigueTime": 20, "m_EndFatigueTime": 60, "m_MinMaxFatigueEffect": [1, 0.5]})"),
                                                "Easy");
  EXPECT_FLOAT_EQ(d.m_HumanErrorOffset, 1.5f);
  EXPECT_FLOAT_EQ(d.m_AverageMultiplier, 3.0f);
  // 5 is halfway through the requirement range 0 to 10, so the force is halfway from 1 to 2.
  EXPECT_FLOAT_EQ(d.m_MinMaxSpawnModifierPerLevel.GetForce(5.0f), 1.5f);
  // Two collections are authored, but the second has an empty wave list. The log names it by its
  // index in the asset, 1.
  ASSERT_EQ(d.m_WavesCollection.size(), 1u);
  EXPECT_EQ(d.m_WavesCollection[0].m_MinMaxLevel, (std::pair{5, -1}));
  EXPECT_FLOAT_EQ(d.m_WavesCollection[0].m_Waves[0].m_ShotSpeed, 0.2f);
  EXPECT_EQ(d.m_WavesCollection[0].m_Waves[0].m_MinMaxGiants, (std::pair{0, 3}));
  EXPECT_EQ(d.m_SpawnsWeights.GetWeight(ESpawnPriority::HIGH), 9);
  EXPECT_FLOAT_EQ(d.m_EndFatigueTime, 60.0f);
  EXPECT_TRUE(log.Contains("wave collection 1 has no waves"));
}

// Values the brain divides by are refused as the asset loads: logged, default kept.
TEST(OpponentData, DivisorsThatCanBeZeroAreRefusedAtLoad) {
  engine::log::SetConsoleEnabled(false);
  struct Case {
    const char* json;
    const char* field;
  };
  // Each case breaks one rule, so one error naming one field is expected. For ranges the divisor
  // is the width: a fatigue from 5 to 5 lasts 0.
  const Case cases[] = {
      {R"({"m_AverageMultiplier": 0})", "m_AverageMultiplier"},
      {R"({"m_HumanErrorOffset": 0})", "m_HumanErrorOffset"},
      {R"({"m_StartFatigueTime": 5, "m_EndFatigueTime": 5})", "m_EndFatigueTime"},
      {R"({"m_OverwhelmMechanic": {"m_MinMaxRequirement": [2, 2]}})", "m_MinMaxRequirement"},
      {R"({"m_MinMaxSpawnModifierPerLevel": {"m_MinMaxRequirement": [4, 4]}})",
       "m_MinMaxRequirement"},
      {R"({"m_SpawnsWeights": {"m_LowSpawnWeight": -2}})", "m_LowSpawnWeight"},
  };
  const OpponentData defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new capture for each case starts the error count from zero again.
    engine::log::Capture log;
    const OpponentData d = OpponentData::FromJson(nlohmann::json::parse(c.json), "Bad");
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(c.field));
    // Every field is checked in every case, so refusing one value must not disturb the others.
    EXPECT_FLOAT_EQ(d.m_AverageMultiplier, defaults.m_AverageMultiplier);
    EXPECT_FLOAT_EQ(d.m_HumanErrorOffset, defaults.m_HumanErrorOffset);
    // Two values form this divisor, so the check asks that they differ and not which of them was
    // replaced.
    EXPECT_NE(d.m_EndFatigueTime, d.m_StartFatigueTime);
    EXPECT_NE(d.m_OverwhelmMechanic.m_MinMaxRequirement.first,
              d.m_OverwhelmMechanic.m_MinMaxRequirement.second);
    EXPECT_NE(d.m_MinMaxSpawnModifierPerLevel.m_MinMaxRequirement.first,
              d.m_MinMaxSpawnModifierPerLevel.m_MinMaxRequirement.second);
    EXPECT_GE(d.m_SpawnsWeights.m_LowSpawnWeight, 0);
  }
}

TEST(OpponentData, ForceAcrossTheRequirementRangeAndAnEmptyRangeBuiltByHand) {
  MinMaxValueBasedOnRequirement m;
  m.m_MinMaxForce = {2.0f, 4.0f};
  m.m_MinMaxRequirement = {1.0f, 3.0f};
  // Outside the range the force is held at its ends: 0 gives 2 and 9 gives 4. Inside, (2 - 1) / (3
  // - 1) = 0.5, which gives 2 + 0.5 x 2 = 3.
  EXPECT_FLOAT_EQ(m.GetForce(0.0f), 2.0f);
  EXPECT_FLOAT_EQ(m.GetForce(2.0f), 3.0f);
  EXPECT_FLOAT_EQ(m.GetForce(9.0f), 4.0f);
  // Not from an asset, so never validated: still a number either side of the step.
  m.m_MinMaxRequirement = {2.0f, 2.0f};
  // A range without width acts as a step: below 2 the force is the minimum, from 2 on the maximum.
  EXPECT_FLOAT_EQ(m.GetForce(1.0f), 2.0f);
  EXPECT_FLOAT_EQ(m.GetForce(2.0f), 4.0f);
  // The curve falls from 1 to 0, which swaps the two sides of the step: below it the curve gives 1
  // and so force 4, at it 0 and so force 2.
  m.m_Curve = engine::anim::AnimationCurve::Linear(0, 1, 1, 0);
  EXPECT_FLOAT_EQ(m.GetForce(1.0f), 4.0f);
  EXPECT_FLOAT_EQ(m.GetForce(2.0f), 2.0f);
}

TEST(OpponentData, WeightsByPriorityLevelRangesAndDataByType) {
  OpponentSpawnsWeights w{1, 2, 3};
  EXPECT_EQ(w.GetWeight(ESpawnPriority::LOW), 1);
  EXPECT_EQ(w.GetWeight(ESpawnPriority::MEDIUM), 2);
  EXPECT_EQ(w.GetWeight(ESpawnPriority::HIGH), 3);
  EXPECT_EQ(w.GetWeight(ESpawnPriority::NONE), 0);
  // A value outside the enum gets the low weight, unlike NONE, whose weight of 0 is deliberate.
  EXPECT_EQ(w.GetWeight(static_cast<ESpawnPriority>(7)), 1);

  // -1 leaves that end of the range open, and a set end is inclusive: {2, 4} takes in both 2 and
  // 4.
  UnitWaveDataCollection fromFive{{5, -1}, {}};
  UnitWaveDataCollection all{{-1, -1}, {}};
  UnitWaveDataCollection band{{2, 4}, {}};
  for (int level : {0, 1, 4, 5, 100}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(fromFive.IsInLevelRange(level), level >= 5);
    EXPECT_TRUE(all.IsInLevelRange(level));
    EXPECT_EQ(band.IsInLevelRange(level), level >= 2 && level <= 4);
  }

  engine::log::SetConsoleEnabled(false);
  // The first entry has no data and is passed over. Of the two that remain for type 1 the earlier
  // wins, so the average is 2 and not 3. The unknown type 9 does not spoil the rest.
  const OpponentDataCollection c = OpponentDataCollection::FromJson(
      nlohmann::json::parse(R"([{"m_Type": 1}, {"m_Type": 1, "m_Data": {"m_AverageMultiplier": 2}},
                               {"m_Type": 1, "m_Data": {"m_AverageMultiplier": 3}},
                               {"m_Type": 9, "m_Data": {}}])"),
      "Collection");
  ASSERT_NE(c.GetOpponentData(EOpponentDataType::MEDIUM), nullptr);
  EXPECT_FLOAT_EQ(c.GetOpponentData(EOpponentDataType::MEDIUM)->m_AverageMultiplier, 2.0f);
  EXPECT_EQ(c.GetOpponentData(EOpponentDataType::EASY), nullptr);
}

}  // namespace
}  // namespace battle

namespace battle {
namespace {

TEST(OpponentData, TheAuthoredCollectionLoadsCleanly) {
  engine::log::SetConsoleEnabled(false);
  // The path is relative, so the test has to run from the directory that holds assets.
  foundation::AssetLoader loader("assets");
  engine::log::Capture log;
  std::optional<nlohmann::json> json = loader.Load("OpponentDataCollection");
  ASSERT_TRUE(json);
  const OpponentDataCollection c =
      OpponentDataCollection::FromJson(*json, "OpponentDataCollection");
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u)
      << (log.Texts().empty() ? "" : log.Texts()[0]);
  const OpponentData* easy = c.GetOpponentData(EOpponentDataType::EASY);
  ASSERT_NE(easy, nullptr);
  EXPECT_EQ(easy->m_WavesCollection.size(), 2u);
  // Each level must fall in exactly one of the two collections. The neighbours 10 and 11 would
  // reveal a gap or an overlap between them.
  for (int level : {1, 10, 11, 200}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(
        std::count_if(easy->m_WavesCollection.begin(), easy->m_WavesCollection.end(),
                      [level](const UnitWaveDataCollection& w) { return w.IsInLevelRange(level); }),
        1);
  }
}

}  // namespace
}  // namespace battle
