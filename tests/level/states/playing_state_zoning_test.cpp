// The playing state loads the game scene's zoning when a level starts: the zoning of the
// player's level from the game's zonings asset, the background kept when zoning is off.

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/config/asset_loader.h"
#include "foundation/settings/general_settings.h"
#include "level/visual/material_renderer.h"
#include "level/zoning/zoning.h"
#include "level/zoning/zoning_scene.h"
#include "tests/level/states/states_fixture.h"

namespace level {
namespace {

class PlayingStateZoningTest : public test_support::StatesFixture {
 protected:
  PlayingStateZoningTest() {
    container.BindInstance<foundation::AssetLoader>(assetsFolder);
    container.BindInstance<foundation::GeneralSettings>(settings);
  }
  // The environment object of that name is the only one shown.
  bool OnlyShown(const std::string& name) {
    engine::GameObject* environments = loop.Scenes().Find("Environments");
    if (!environments) return false;
    bool only = true;
    const engine::Transform& root = environments->GetTransform();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
      const engine::GameObject& child = root.GetChild(i)->GetGameObject();
      only = only && (child.ActiveSelf() == (child.Name() == name));
    }
    return only;
  }
  foundation::AssetLoader assetsFolder{"assets"};
  foundation::GeneralSettings settings;
};

TEST_F(PlayingStateZoningTest, EnteringALevelLoadsTheZoningOfThePlayersLevel) {
  stateProgression.level = 3;  // past the first change: the second zoning
  engine::Scene& scene = loop.Scenes().GetActiveScene();
  ZoningManager* zoning = BuildZoning(scene, container);
  ASSERT_NE(zoning, nullptr);
  EXPECT_TRUE(OnlyShown("Water")) << "the default background until a level starts";
  EXPECT_FALSE(zoning->IsInit());

  GameplayState& gameplay = MakeState({"Plain"});
  gameplay.OnEnter();
  EXPECT_TRUE(zoning->IsInit());
  EXPECT_EQ(zoning->LoadCount(), 1);
  ASSERT_NE(zoning->CurrentZoning(), nullptr);
  EXPECT_EQ(zoning->CurrentZoning()->m_Name, "City");
  EXPECT_TRUE(OnlyShown("City"));

  // The scene stays for the next level, which plays in the zoning of its own level.
  gameplay.OnExit();
  stateProgression.level = 4;
  gameplay.OnEnter();
  EXPECT_EQ(zoning->LoadCount(), 2);
  EXPECT_EQ(zoning->CurrentZoning()->m_Name, "Desert");
  EXPECT_TRUE(OnlyShown("Desert"));

  // A zoning the match set from outside before the level wins over the level's own.
  gameplay.OnExit();
  zoning->SetZoning(zoning->CurrentZoningDataContainer()->GetZoningDataAtListIndex(5));
  gameplay.OnEnter();
  EXPECT_EQ(zoning->CurrentZoning()->m_Name, "Volcano");
  EXPECT_TRUE(OnlyShown("Volcano"));
}

TEST_F(PlayingStateZoningTest, WithZoningOffTheBackgroundStaysWhileTheGroundTakesItsMaterial) {
  stateProgression.level = 4;
  settings.IsZoningEnabled = false;
  engine::Scene& scene = loop.Scenes().GetActiveScene();
  ZoningManager* zoning = BuildZoning(scene, container);
  engine::GameObject& ground = scene.CreateGameObject("Ground");
  ground.SetActive(false);
  auto& renderer = ground.AddComponent<MaterialRenderer>();
  ground.AddComponent<ZoningElement_MaterialChange>().m_ZoningType = ZoningType::GROUND;
  container.InjectGameObject(ground);
  ground.SetActive(true);

  MakeState({"Plain"}).OnEnter();
  EXPECT_EQ(zoning->CurrentZoning()->m_Name, "Desert");
  EXPECT_TRUE(OnlyShown("Water"));
  EXPECT_EQ(renderer.m_Material, "Ground_Desert");
}

}  // namespace
}  // namespace level
