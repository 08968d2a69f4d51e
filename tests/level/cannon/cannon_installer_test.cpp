/*
 * Resolves the cannon services from a container holding the real installers and asset folder, then
 * drives a spawner and a player with them. A card cannon taken from the manager goes to the
 * spawner, which shows its visual and hands that visual's shot to the player, where the tests read
 * speed, capacity and fired units. The first-time flag on the fake progression switches the choice
 * to the legacy cannon, but the player takes it up only when it is reinitialized.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cannon_fixture.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/config/asset_loader.h"
#include "level/cannon/cannon.h"
#include "level/cannon/cannon_installer.h"
#include "level/cannon/cannon_spawner.h"
#include "level/cannon/character.h"
#include "level/cannon/shoot.h"
#include "level/generation/level_generation_installer.h"
#include "support/fake_progression.h"

namespace {

using level::test_support::CannonFixture;

// The game scene's cannon bindings over the shipped assets: a card cannon is shown from its
// authored visual, whose shot fires from its authored fire points at the card's charge speed.
struct CannonInstallerTest : ::testing::Test, CannonFixture {
  CannonInstallerTest() {
    container.BindInstance<foundation::AssetLoader>(std::make_unique<foundation::AssetLoader>("assets"));
    container.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
    container.BindInstance<engine::SceneManager>(loop.Scenes());
    container.BindInstance<game::IProgressionManager>(progression);
    container.BindInstance<level::GameInput>(*input);
    container.Install<level::LevelGenerationInstaller>();
    container.Install<level::CannonInstaller>();
  }
  engine::prefs::MemoryPlayerPrefs prefs;
  test_support::FakeProgression progression;
  // Declared last, so it is destroyed before the preferences, the progression and the frame loop
  // of the base fixture that were bound into it.
  engine::di::Container container;
};

TEST_F(CannonInstallerTest, ACardCannonIsShownFromItsAuthoredVisual) {
  engine::log::Capture log;
  engine::GameObject& root = loop.Scenes().CreateGameObject("Player");
  // The object stays inactive until the spawner and the crowd are set, so activation finds them in
  // place.
  root.SetActive(false);
  auto& player = root.AddComponent<level::Player>();
  auto& spawner = root.AddComponent<level::CannonSpawner>();
  spawner.SetDependencies(&container.Resolve<level::CannonFactory>(),
                          &container.Resolve<level::ICannonManager>());
  player.SetCannonSpawner(&spawner);
  player.SetCrowdController(&crowd);
  root.SetActive(true);

  auto& cannons = container.Resolve<level::ICannonManager>();
  // Level 1 is the bare base rate, so level 3 adds two increments: 1.2 + 0.24 = 1.44.
  spawner.EquipCannon(cannons.GetCannon(1, 3));  // the twin cannon: 1.2 + 0.12 * 2 per second
  level::Shoot* shot = player.GetShoot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(spawner.CurrentCannon()->GetGameObject().Name(), "Cannon_Twin");
  EXPECT_FLOAT_EQ(shot->m_DefaultChargeSpeed, 1.44f);
  EXPECT_EQ(shot->GetMagazineCapacity(), 2);
  EXPECT_EQ(shot->FirePoints().size(), 2u);
  // The magazine starts full, so the volley below needs no frames to charge.
  EXPECT_EQ(shot->CurrentCharge, 2);

  shot->FireAllUnits();
  ASSERT_EQ(crowd.units.size(), 2u);
  // Equal x positions would mean that both units left from the same fire point.
  EXPECT_NE(crowd.units[0].position.x, crowd.units[1].position.x);

  // The first-time flow plays with the legacy cannon, whose shot keeps its authored speed.
  progression.ftue = true;
  player.ReInitialize();
  EXPECT_EQ(spawner.CurrentCannon()->GetGameObject().Name(), "Cannon_Basic");
  EXPECT_FLOAT_EQ(player.GetShoot()->m_DefaultChargeSpeed, 2.0f);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  EXPECT_EQ(log.Count(engine::log::Level::Warning), 0u);
}

// The legacy cannon's shot reads its own upgradable speed, whose first step is the designer
// speed; a card cannon in the same visual still charges at the card's speed.
TEST_F(CannonInstallerTest, TheLegacyShotChargesAtItsOwnUpgradableSpeed) {
  engine::GameObject& root = loop.Scenes().CreateGameObject("Player");
  root.SetActive(false);
  auto& player = root.AddComponent<level::Player>();
  auto& spawner = root.AddComponent<level::CannonSpawner>();
  spawner.SetDependencies(&container.Resolve<level::CannonFactory>(),
                          &container.Resolve<level::ICannonManager>());
  player.SetCannonSpawner(&spawner);
  player.SetCrowdController(&crowd);
  root.SetActive(true);
  foundation::IncrementalData* speed = container.Resolve<level::NewChargeSpeed>().Value.get();
  ASSERT_NE(speed, nullptr);
  EXPECT_FLOAT_EQ(speed->GetCurrentValue(), 2.0f);

  progression.ftue = true;
  // Set before the reset, because the new shot takes its speed from the current step: three steps
  // raise 2.0 to 2.3.
  speed->SetStep(3);
  player.ReInitialize();
  ASSERT_NE(dynamic_cast<level::Shoot_Incremental*>(player.GetShoot()), nullptr);
  EXPECT_FLOAT_EQ(player.GetShoot()->m_DefaultChargeSpeed, 2.3f);

  // The flag is cleared first, otherwise the equipped card would stay hidden behind the legacy
  // cannon.
  progression.ftue = false;
  spawner.EquipCannon(container.Resolve<level::ICannonManager>().GetCannon(0, 1));
  EXPECT_EQ(spawner.CurrentCannon()->GetGameObject().Name(), "Cannon_Basic");
  // The expected speed comes from a second cannon of the same id and level, so retuning the asset
  // does not break this check.
  EXPECT_FLOAT_EQ(player.GetShoot()->m_DefaultChargeSpeed,
                  container.Resolve<level::ICannonManager>().GetCannon(0, 1)->ChargeSpeed());
}

TEST(CannonInstallerAssetTest, WithoutTheAssetEveryCannonIsTheBasicOne) {
  engine::di::Container container;
  // No asset loader is bound here. The capture starts after the install and still sees the
  // message, so the asset is looked for on resolving or later.
  container.Install<level::CannonInstaller>();
  engine::log::Capture log;
  auto& cannons = container.Resolve<level::ICannonManager>();
  EXPECT_EQ(cannons.GetCannon(0, 1)->CannonVisualTemplate(), "Cannon_Basic");
  EXPECT_TRUE(log.Contains("The CannonConfigs asset is missing or unusable"));
}

}  // namespace
