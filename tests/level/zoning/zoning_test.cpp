/*
 * Tests how a level number selects a zoning and how the selected zoning is applied to the
 * environment, to materials and to buildings. The container tests work on parsed data alone. The
 * manager tests use a scene in which ZoningManager drives an EnvironmentManager and the elements
 * registered with it. Choosing a zoning and loading it are separate calls: SetZoning selects, and
 * Load applies the selection.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/settings/general_settings.h"
#include "level/visual/material_renderer.h"
#include "level/zoning/zoning.h"

namespace level {
namespace {

// Every name carries its index, so a test can tell from a material which zoning it came from. The
// remainder keeps the environment type within 0 to 5 for any count.
nlohmann::json Zonings(int count, int first = 3, int rate = 1) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"m_Name", "Z" + std::to_string(i)},
                    {"m_EnvironmentType", i % 6},
                    {"m_GroundMaterial", "Ground" + std::to_string(i)},
                    {"m_EnemyMaterial", "Enemy" + std::to_string(i)},
                    {"m_BuildingMaterials", {"Brick" + std::to_string(i)}}});
  }
  return {{"m_ZoningDatas", list}, {"m_FirstChangeZoningRate", first}, {"m_ChangeZoningRate", rate}};
}

TEST(ZoningContainerTest, ZoningByLevel) {
  auto c = ZoningDataContainer::FromJson(Zonings(4), "Z");
  ASSERT_TRUE(c);
  struct Case {
    int level, index;
  };
  // Levels below the first change at 3 use entry 0; after that the index is (level − 3) / 1 + 1,
  // wrapped by the count. Level 5 gives 3, and level 6 gives 4, which wraps to 0.
  for (const Case& k : {Case{0, 0}, Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{5, 3}, Case{6, 0}}) {
    EXPECT_EQ(c->GetCurrentZoningIndex(k.level), k.index) << k.level;
  }
  // Level 5 is on the last entry, so the next one wraps round to the first.
  EXPECT_EQ(c->GetNextZoningData(5).m_Name, "Z0");
  // Level 1 is one level into the first stretch of three.
  EXPECT_FLOAT_EQ(c->GetUnlockPercent(1), 1.0f / 3.0f);
  EXPECT_EQ(c->GetCurrentZoningChangeRate(1), 3);
  EXPECT_EQ(c->GetCurrentZoningChangeRate(7), 1);
  // First change at level 2, then every second level: level 3 gives (3 − 2) / 2 + 1 = 1 in whole
  // numbers, level 4 gives 2.
  auto slow = ZoningDataContainer::FromJson(Zonings(3, 2, 2), "Z");
  EXPECT_EQ(slow->GetCurrentZoningIndex(3), 1);
  EXPECT_EQ(slow->GetCurrentZoningIndex(4), 2);
}

TEST(ZoningContainerTest, ContainersThatWouldDivideByZeroAreRefused) {
  engine::log::Capture log;
  // The index is wrapped by the number of zonings, so an empty list has to be refused on loading.
  EXPECT_FALSE(ZoningDataContainer::FromJson(Zonings(0), "Z"));
  EXPECT_TRUE(log.Contains("no zoning is listed"));
  // The rate is a divisor, so 0 is refused, and a negative rate is refused along with it.
  EXPECT_FALSE(ZoningDataContainer::FromJson(Zonings(3, 3, 0), "Z"));
  EXPECT_FALSE(ZoningDataContainer::FromJson(Zonings(3, 3, -2), "Z"));
  EXPECT_TRUE(log.Contains("must be 1 or more"));
}

class ZoningManagerTest : public ::testing::Test {
 protected:
  ZoningManagerTest() {
    engine::GameObject& envObject = loop.Scenes().CreateGameObject("Environments");
    // Inactive until the environments and settings are in place, so the component does not wake
    // half set up. The zoning object below is handled the same way.
    envObject.SetActive(false);
    env = &envObject.AddComponent<EnvironmentManager>();
    // Types 0 to 2 are exactly those that the three zonings of the default container ask for.
    for (int t = 0; t < 3; ++t) {
      env->m_Environments.push_back(
          {static_cast<EnvironmentType>(t), &envObject.CreateChild("Env" + std::to_string(t))});
    }
    env->SetSettings(&settings);
    envObject.SetActive(true);
    engine::GameObject& go = loop.Scenes().CreateGameObject("Zoning");
    go.SetActive(false);
    manager = &go.AddComponent<ZoningManager>();
    manager->SetDefaultContainer(*ZoningDataContainer::FromJson(Zonings(3), "Z"));
    manager->SetEnvironmentManager(env);
    go.SetActive(true);
  }
  // Declared before the loop, so it outlives the scene objects that were given its address.
  foundation::GeneralSettings settings;
  engine::FrameLoop loop;
  EnvironmentManager* env = nullptr;
  ZoningManager* manager = nullptr;
};

TEST_F(ZoningManagerTest, BackgroundStaysWhenZoningIsOffWhileElementsStillChange) {
  engine::GameObject& ground = loop.Scenes().CreateGameObject("Ground");
  auto& renderer = ground.AddComponent<MaterialRenderer>();
  auto& element = ground.AddComponent<ZoningElement_MaterialChange>();
  element.m_ZoningType = ZoningType::ENEMY;
  element.m_RenderersToChange = {&renderer};
  manager->Register(element);
  manager->Register(element);  // once only

  manager->LoadAtIndex(1, false);
  // Zoning 1 has environment type 1, which is City.
  EXPECT_EQ(env->CurrentType(), EnvironmentType::City);
  EXPECT_EQ(renderer.m_Material, "Enemy1");
  settings.IsZoningEnabled = false;
  manager->LoadAtIndex(2, false);
  // Zoning 2 would bring type 2, but with zoning switched off the background keeps City while the
  // element's material still follows.
  EXPECT_EQ(env->CurrentType(), EnvironmentType::City);
  EXPECT_EQ(renderer.m_Material, "Enemy2");

  element.m_ZoningType = ZoningType::BUILDING;  // no material for that type
  manager->Load(false);
  // The material is cleared rather than left at Enemy2.
  EXPECT_EQ(renderer.m_Material, "");
}

TEST_F(ZoningManagerTest, BuildingsTakeTheFirstMaterialBeyondTheListAndGroundIsRestored) {
  engine::GameObject& go = loop.Scenes().CreateGameObject("Houses");
  auto& building = go.AddComponent<ZoningElement_Building>();
  std::vector<MaterialRenderer*> renderers;
  for (int i = 0; i < 3; ++i) {
    renderers.push_back(&go.CreateChild("H").AddComponent<MaterialRenderer>());
    building.m_BuildingRenderers.push_back({{renderers.back()}});
  }
  manager->Register(building);
  manager->Load(false);
  // The zoning lists a single building material, so the second and third building fall back on it.
  for (auto* r : renderers) EXPECT_EQ(r->m_Material, "Brick0");

  // A reference into the manager's own data, so the ground change and its restoration can be seen
  // through it.
  ZoningData& current = *manager->CurrentZoning();
  manager->ApplyGroundMaterial("Lava");
  EXPECT_EQ(current.m_GroundMaterial, "Lava");
  manager->SetZoning(current);  // the same zoning again keeps what it remembered
  // Had the second SetZoning remembered the ground afresh, Lava would count as the original and
  // come back here.
  manager->RestoreGround();
  EXPECT_EQ(current.m_GroundMaterial, "Ground0");
}

TEST_F(ZoningManagerTest, AZoningIsChosenByNameAndAnUnknownNameChangesNothing) {
  manager->LoadAtIndex(0, false);
  EXPECT_TRUE(manager->SetZoning("Z2"));
  // Load applies the zoning chosen by name and does not pick another, so the environment becomes
  // that of type 2, Desert.
  manager->Load(false);
  ASSERT_NE(manager->CurrentZoning(), nullptr);
  EXPECT_EQ(manager->CurrentZoning()->m_Name, "Z2");
  EXPECT_EQ(env->CurrentType(), EnvironmentType::Desert);
  // A name the zonings lack (a base of another theme) leaves the current one.
  EXPECT_FALSE(manager->SetZoning("Zoning_Meadow"));
  EXPECT_FALSE(manager->SetZoning(""));
  EXPECT_EQ(manager->CurrentZoning()->m_Name, "Z2");
  // Chosen from outside, the zoning is not replaced by the player's level's.
  EXPECT_TRUE(manager->SetZoning("Z1"));
  // Would choose by level, but leaves a zoning that was set by name in place.
  manager->SetZoningOfPlayerLevel();
  EXPECT_EQ(manager->CurrentZoning()->m_Name, "Z1");
}

}  // namespace
}  // namespace level
