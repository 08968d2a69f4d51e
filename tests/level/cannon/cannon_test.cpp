/*
 * Checks the cannon rules from the numbers up to the scene: configurations turn a card level into
 * a charge speed, the manager builds cannons from them and chooses between the card and the legacy
 * cannon, and the spawner shows the chosen one and passes its shot to the player. Configurations
 * are built in code except where JSON loading is the subject. The spawner tests replace authored
 * templates with a small visual built on request, so they need no assets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "cannon_fixture.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/incremental/incremental_data.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/cannon/cannon.h"
#include "level/cannon/cannon_spawner.h"
#include "level/cannon/character.h"
#include "support/fake_progression.h"

namespace {

using level::Cannon;
using level::CannonConfig;
using level::CannonConfigs;
using level::CannonManager;
using level::test_support::CannonFixture;

// Fields not set here keep their defaults, among them the magazine capacity.
CannonConfig Config(int id, float base, float increment) {
  CannonConfig c;
  c.Id = id;
  c.CannonTemplate = "Cannon_" + std::to_string(id);
  c.BaseFireRate = base;
  c.FireRateIncrementPerLevel = increment;
  return c;
}

// The speed is base + increment * (level - 1) + upgrade * base. The upgrade is a share of the base
// rate alone, not of the rate already raised by levels.
TEST(CannonConfigTest, TheChargeSpeedGrowsWithTheCardLevelTheUpgradeAndTheTuning) {
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::IncrementalData upgrade(prefs);
  upgrade.m_Key = "ArmoryChargeSpeedPercentage";
  upgrade.m_BaseValue = 0.1f;
  upgrade.m_ValueIncrementationPerStep = 0.05f;

  CannonConfigs configs({Config(1, 2.0f, 0.5f), Config(3, 2.0f, 0.5f), Config(4, 1.0f, 0.25f)});
  configs.SetFireRatePercentageIncrementalData(&upgrade);
  struct Case {
    int id, level;
    float speed;
  };
  // For cannon 1 at level 5 this is 2 + 4 * 0.5 + 0.1 * 2 = 4.2; applying the upgrade to the
  // levelled rate would give 4.4. Cannon 4 at level 3 gives 1 + 0.5 + 0.1 = 1.6.
  for (const Case& c : {Case{1, 1, 2.2f}, Case{1, 5, 4.2f}, Case{4, 3, 1.6f}}) {
    EXPECT_FLOAT_EQ(configs.GetConfig(c.id)->ChargeSpeed(c.level), c.speed)
        << "cannon " << c.id << " level " << c.level;
  }
  // The configurations keep reading the upgrade object, so a new step shows at once: 0.1 + 2 *
  // 0.05 = 0.2, and 2 + 0.4 = 2.4.
  upgrade.SetStep(2);  // the upgrade now adds 0.2 of the base rate
  EXPECT_FLOAT_EQ(configs.GetConfig(1)->ChargeSpeed(1), 2.4f);

  // The remote tuning gives cannon 3 a 20 % of its base rate per level; the others keep theirs.
  configs.OverrideQT({{3, 20.0f}, {9, 50.0f}});
  EXPECT_FLOAT_EQ(configs.GetConfig(3)->FireRateIncrementPerLevel, 0.4f);
  EXPECT_FLOAT_EQ(configs.GetConfig(1)->FireRateIncrementPerLevel, 0.5f);
  EXPECT_FLOAT_EQ(configs.GetConfig(4)->FireRateIncrementPerLevel, 0.25f);

  // This configuration stands outside the set, so no upgrade applies: 2.0 * 1.5 * 3 units = 9.
  CannonConfig shown = Config(5, 2.0f, 0.0f);
  shown.MagazineCapacity = 3;
  shown.UniqueChargeSpeedMult = 1.5f;
  EXPECT_FLOAT_EQ(shown.AmountOfUnitsPerSecond(1), 9.0f);
}

TEST(CannonConfigTest, TheDifficultyAdditionIsTheShareOfTheMaximumLevel) {
  CannonConfigs configs({Config(1, 2.0f, 0.5f)});
  configs.SetCannonDifficultyAdditionAtMaxCannonLevel(0.3f);
  EXPECT_FLOAT_EQ(configs.CannonDifficultyAddition(5, 10), 0.15f);
  EXPECT_FLOAT_EQ(configs.CannonDifficultyAddition(3, 4), 0.225f) << "a float division";
  engine::log::Capture log;
  // A maximum level of zero gives no addition and one error instead of a division by zero.
  EXPECT_EQ(configs.CannonDifficultyAddition(3, 0), 0.0f);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
}

TEST(CannonConfigTest, TheAssetKeepsItsUsableEntriesOnly) {
  const auto data = nlohmann::json::parse(R"({
    "m_CannonDifficultyAdditionAtMaxCannonLevel": 0.4,
    "Configs": [
      {"Id": 0, "CannonTemplate": "Cannon_Basic", "BaseFireRate": 2, "FireRateIncrementPerLevel": 0.25},
      {"Id": 0, "CannonTemplate": "Cannon_Twin", "BaseFireRate": 3},
      {"Id": 2, "CannonTemplate": "Cannon_Fast", "BaseFireRate": 0},
      {"Id": 3, "BaseFireRate": 1},
      {"Id": 4, "CannonTemplate": "Cannon_Slow", "BaseFireRate": "fast", "MagazineCapacity": 2.5},
      "nonsense"
    ]})");
  engine::log::Capture log;
  std::optional<CannonConfigs> configs = CannonConfigs::FromJson(data);
  ASSERT_TRUE(configs);
  std::vector<int> ids;
  for (const CannonConfig& c : configs->Configs()) ids.push_back(c.Id);
  EXPECT_EQ(ids, (std::vector<int>{0, 4}));
  EXPECT_FLOAT_EQ(configs->GetConfig(4)->BaseFireRate, 1.0f) << "a mistyped field keeps its default";
  EXPECT_EQ(configs->GetConfig(4)->MagazineCapacity, 1);
  EXPECT_FLOAT_EQ(configs->CannonDifficultyAddition(10, 10), 0.4f);
  // One error each for the repeated id, the zero rate, the missing template and the entry that is
  // not an object, plus two for the mistyped fields of id 4, which is still kept.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 6u);

  // An empty list and a root that is not an object both give no result, so a caller gets either at
  // least one usable entry or nothing.
  EXPECT_FALSE(CannonConfigs::FromJson(nlohmann::json::parse(R"({"Configs": []})")));
  EXPECT_FALSE(CannonConfigs::FromJson(nlohmann::json::array()));
}

TEST(CannonConfigTest, TheShippedAssetLoads) {
  std::ifstream in("assets/levels/cannons/CannonConfigs.json");
  ASSERT_TRUE(in) << "run from the project folder";
  engine::log::Capture log;
  std::optional<CannonConfigs> configs = CannonConfigs::FromJson(nlohmann::json::parse(in));
  ASSERT_TRUE(configs);
  // Rejected entries and mistyped fields log errors without failing the load, so the count is what
  // catches a damaged entry in the asset.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

struct CannonManagerTest : ::testing::Test {
  CannonManagerTest() {
    // This runs after the manager member has been constructed, so the manager sees the value only
    // if it refers to these configurations rather than holding a copy.
    configs.SetCannonDifficultyAdditionAtMaxCannonLevel(0.3f);
  }
  CannonConfigs configs{{Config(1, 2.0f, 0.5f), Config(2, 3.0f, 1.0f)}};
  std::shared_ptr<level::CannonItem> legacy = std::make_shared<level::CannonItem>(7, "Cannon_Old");
  level::OldCannonInventory inventory{legacy};
  test_support::FakeProgression progression;
  game::GameEventsDispatcher bus;
  CannonManager manager{&inventory, configs, &progression, &bus};
};

TEST_F(CannonManagerTest, EachCannonIsNewSoARoundModifierStaysWithItsRound) {
  std::shared_ptr<level::ICannon> a = manager.GetCannon(2, 3);
  a->ApplyChargeSpeedMultiplierModifier(2.0f);
  // Level 3 of cannon 2 is 3 + 2 * 1 = 5, doubled to 10. The next cannon asked for must be back at
  // 5.
  EXPECT_FLOAT_EQ(a->ChargeSpeed(), 10.0f);
  EXPECT_FLOAT_EQ(manager.GetCannon(2, 3)->ChargeSpeed(), 5.0f);
  EXPECT_EQ(a->CannonVisualTemplate(), "Cannon_2");
  EXPECT_FLOAT_EQ(manager.GetCannonDifficultyAddition(5, 10), 0.15f);

  engine::log::Capture log;
  std::shared_ptr<level::ICannon> unknown = manager.GetCannon(42, 1);
  EXPECT_EQ(unknown->Id(), 1) << "an unknown id builds the first configuration's cannon";
  EXPECT_TRUE(log.Contains("doesn't exist"));
  legacy->ApplyChargeSpeedMultiplierModifier(2.0f);
  EXPECT_TRUE(log.Contains("not supported for old cannons"));
  // The legacy item refuses the multiplier with a log message and stays at its own 2.5.
  EXPECT_FLOAT_EQ(legacy->ChargeSpeed(), 2.5f);
}

// The first-time flag is cleared as the first level ends; what that level still does with its
// cannon afterwards (its release resets the carrier) keeps the legacy cannon it started with.
TEST_F(CannonManagerTest, TheFirstTimeFlagIsTheOneTheLevelStartedWith) {
  std::shared_ptr<level::ICannon> card = manager.GetCannon(1, 1);
  manager.EquipCannon(card);
  progression.ftue = true;
  // The card stays equipped underneath; the flag only decides which cannon is returned.
  EXPECT_EQ(manager.EquippedCannon(), legacy);

  // Entering GAME fixes the flag for the level, and SUCCESS still counts as part of it.
  // MATCHMAKING ends that, and the flag is read live again.
  bus.SetPhase(game::GamePhase::GAME);
  progression.ftue = false;  // the level is won
  bus.SetPhase(game::GamePhase::SUCCESS);
  EXPECT_EQ(manager.EquippedCannon(), legacy);

  bus.SetPhase(game::GamePhase::MATCHMAKING);  // the next level
  EXPECT_EQ(manager.EquippedCannon(), card);
  bus.SetPhase(game::GamePhase::GAME);
  progression.ftue = true;  // changes inside a level are not seen
  EXPECT_EQ(manager.EquippedCannon(), card);
  bus.SetPhase(game::GamePhase::MAIN_MENU);
  EXPECT_EQ(manager.EquippedCannon(), legacy) << "outside a level the flag is read as it is";
}

// A cannon visual as the templates lay it out: the visual at the root, the barrel with its shot.
struct SpawnerTest : ::testing::Test, CannonFixture {
  SpawnerTest() {
    engine::GameObject& root = loop.Scenes().CreateGameObject("Player");
    root.SetActive(false);
    player = &root.AddComponent<level::Player>();
    spawner = &root.AddComponent<level::CannonSpawner>();
    spawner->SetDependencies(&factory, &manager);
    player->SetCannonSpawner(spawner);
    player->SetCrowdController(&crowd);
    // Two events are recorded: one reports a change of cannon, the other each time a shot is
    // handed over, even for the same cannon.
    spawner->OnCannonSpawned.Add([this](const level::ICannon& c) { shown.push_back(c.Id()); });
    spawner->onSpawnCannon.Add([this](level::Shoot&) { ++spawns; });
    root.SetActive(true);
  }
  engine::GameObject* MakeVisual(const std::string& name, engine::Transform& parent) {
    // Stands in for a template that cannot be made; the null is not counted in made.
    if (name == "Broken") return nullptr;
    engine::GameObject& go = parent.GetGameObject().CreateChild(name);
    // Left inactive so that its shot gets its speed and fire point before it wakes; the spawner
    // activates it when it is shown.
    go.SetActive(false);
    go.AddComponent<level::CannonVisual>();
    engine::GameObject& barrel = go.CreateChild("Barrel");
    auto& shot = barrel.AddComponent<level::Shoot>();
    shot.m_DefaultChargeSpeed = 1.25f;  // the template's own speed
    barrel.CreateChild("FirePoint");
    ++made;
    return &go;
  }

  CannonConfigs configs{{Config(1, 2.0f, 0.5f), Config(2, 3.0f, 1.0f)}};
  std::shared_ptr<level::CannonItem> legacy = std::make_shared<level::CannonItem>(7, "Cannon_Old");
  level::OldCannonInventory inventory{legacy};
  test_support::FakeProgression progression;
  // Without a dispatcher the manager sees no phases, so changes to the flag take effect at once in
  // these tests.
  CannonManager manager{&inventory, configs, &progression};
  level::CannonFactory factory{
      [this](const std::string& n, engine::Transform& p) { return MakeVisual(n, p); },
      "Cannon_Default", 0};
  level::Player* player = nullptr;
  level::CannonSpawner* spawner = nullptr;
  std::vector<int> shown;
  int spawns = 0;
  int made = 0;
};

TEST_F(SpawnerTest, EquippingShowsTheCannonWithItsChargeSpeedAndHandsItsShotToTheCarrier) {
  spawner->EquipCannon(manager.GetCannon(2, 3));
  level::Shoot* shot = player->GetShoot();
  ASSERT_NE(shot, nullptr);
  // The card's 3 + 2 * 1 = 5 replaces the template's 1.25.
  EXPECT_FLOAT_EQ(shot->m_DefaultChargeSpeed, 5.0f);
  EXPECT_EQ(shot->GetCrowdController(), &crowd);
  EXPECT_EQ(spawner->CurrentCannon()->GetGameObject().Name(), "Cannon_2");
  EXPECT_TRUE(spawner->CurrentCannon()->GetGameObject().ActiveInHierarchy());

  spawner->SpawnEquippedCanon();  // the same cannon again
  // Spawning the same cannon again hands over the shot a second time but does not report a new
  // cannon.
  EXPECT_EQ(spawns, 2);
  EXPECT_EQ(shown, (std::vector<int>{2}));

  spawner->EquipCannon(manager.GetCannon(1, 1));
  spawner->EquipCannon(manager.GetCannon(2, 1));
  EXPECT_EQ(shown, (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(made, 3) << "the default and one visual per cannon id, kept";
  // The visual of cannon 2 is reused from its level 3 showing, so the speed must be written again:
  // level 1 is 3.0, not the earlier 5.0.
  EXPECT_FLOAT_EQ(player->GetShoot()->m_DefaultChargeSpeed, 3.0f);
}

TEST_F(SpawnerTest, TheLegacyCannonOfTheFirstTimeFlowKeepsItsShotsOwnSpeed) {
  progression.ftue = true;
  // The reset makes the spawner fetch the equipped cannon again, now the legacy one, and leaves
  // the shot's speed as the template set it.
  player->ReInitialize();
  ASSERT_NE(player->GetShoot(), nullptr);
  EXPECT_EQ(spawner->CurrentCannon()->GetGameObject().Name(), "Cannon_Old");
  EXPECT_FLOAT_EQ(player->GetShoot()->m_DefaultChargeSpeed, 1.25f);
}

TEST_F(SpawnerTest, AResetWithNoCannonEquippedKeepsTheCurrentShot) {
  spawner->EquipCannon(manager.GetCannon(1, 1));
  level::Shoot* shot = player->GetShoot();
  // With nothing equipped the reset has no cannon to show, so it logs and leaves the shot and the
  // visual alone.
  manager.EquipCannon(nullptr);
  engine::log::Capture log;
  player->ReInitialize();
  EXPECT_EQ(player->GetShoot(), shot);
  EXPECT_EQ(shown, (std::vector<int>{1}));
  EXPECT_TRUE(log.Contains("no cannon is equipped"));
}

TEST_F(SpawnerTest, AVisualThatCannotBeMadeLeavesTheShownCannon) {
  spawner->EquipCannon(manager.GetCannon(1, 1));
  level::Shoot* shot = player->GetShoot();
  engine::log::Capture log;
  // The visual is made before anything is swapped, so a failure keeps the old shot and reports no
  // new cannon.
  spawner->SpawnCannon(level::Cannon(9, "Broken", 1.0f));
  EXPECT_EQ(player->GetShoot(), shot);
  EXPECT_EQ(shown, (std::vector<int>{1}));
  EXPECT_TRUE(log.Contains("could not be made"));
}

}  // namespace
