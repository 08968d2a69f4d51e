/*
 * Checks how EnemyUnitGuide picks one of its weighted directions for a touching unit and writes
 * out a travel vector and a target id. Make loads the directions from JSON into an inactive object
 * that has a child base owned by team 1, then activates it and runs a frame. The seeded generator
 * makes the draws repeatable.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle/structures/attackable.h"
#include "battle/triggers/unit_guide.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/utils/random_source.h"

namespace battle {
namespace {

class UnitGuideTest : public ::testing::Test {
 protected:
  EnemyUnitGuide& Make(const nlohmann::json& directions) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Guide");
    go.SetActive(false);
    base = &go.CreateChild("Base").AddComponent<Attackable>();
    base->SetMaxLife(2);
    base->Init();
    base->SetTeamID(1);
    auto& guide = go.AddComponent<EnemyUnitGuide>();
    guide.Load({{"m_Directions", directions}});
    guide.SetRandom(&random);
    go.SetActive(true);
    loop.Frame(0.02f);
    return guide;
  }
  engine::FrameLoop loop;
  foundation::StdRandomSource random{11};
  Attackable* base = nullptr;
};

TEST_F(UnitGuideTest, WeightsSplitTheUnitsWithASeededGenerator) {
  EnemyUnitGuide& guide = Make(nlohmann::json::array(
      {{{"m_Chances", 1}, {"m_Vector", {1, 0, 0}}}, {{"m_Chances", 3}, {"m_Vector", {-1, 0, 0}}}}));
  int first = 0;
  constexpr int kUnits = 8000;
  for (int i = 0; i < kUnits; ++i) {
    Vector3 d;
    // Starts at -1, so the 0 expected below must have been written by the call.
    int target = -1;
    guide.OnUnitTouched(0, d, target);
    first += d.x > 0.0f;
    EXPECT_EQ(target, 0);
  }
  // The first direction holds 1 of 1 + 3 chances, or 0.25. Over 8000 draws the standard deviation
  // is about 0.005, so 0.02 leaves roughly four of them.
  EXPECT_NEAR(first / double(kUnits), 0.25, 0.02);
}

TEST_F(UnitGuideTest, AnAttackableThatIsGoneOrOwnIsSkippedUnlessEveryDirectionIs) {
  const nlohmann::json directions = nlohmann::json::array(
      {{{"m_Chances", 5}, {"m_Type", 2}, {"m_AttackableTarget", "Base"}},
       {{"m_Chances", 1}, {"m_Vector", {0, 0, 1}}}});
  EnemyUnitGuide& guide = Make(directions);
  // Team 1 owns the base: always the vector.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(guide.PickDirection(1), &guide.m_Directions[1]);
  base->Die();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(guide.PickDirection(0), &guide.m_Directions[1]);

  // Make points base at the new guide's child, so the Die call below hits the target of this
  // second guide.
  EnemyUnitGuide& only = Make(nlohmann::json::array(
      {{{"m_Chances", 5}, {"m_Type", 2}, {"m_AttackableTarget", "Base"}}}));
  base->Die();
  EXPECT_EQ(only.PickDirection(0), &only.m_Directions[0]) << "all ignored: the first one";
}

TEST_F(UnitGuideTest, AGuideWithoutDirectionsIsRefusedAndLeavesUnitsAlone) {
  engine::log::Capture log;
  EnemyUnitGuide& guide = Make(nlohmann::json::array());
  EXPECT_TRUE(log.Contains("m_Directions must list at least one direction"));
  // Both outputs start with nonzero values to show that the call resets them.
  Vector3 d{5.0f, 5.0f, 5.0f};
  int target = 9;
  guide.OnUnitTouched(0, d, target);
  EXPECT_EQ(d.x, 0.0f);
  EXPECT_EQ(target, 0);
  EXPECT_TRUE(log.Contains("Failed to find a UnitGuideBridge Component on Guide"));
}

}  // namespace
}  // namespace battle
