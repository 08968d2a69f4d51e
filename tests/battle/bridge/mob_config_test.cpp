#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/bridge/mobs_installer.h"
#include "battle/bridge/mobs_manager.h"
#include "battle/bridge/unit_visual_definition.h"
#include "collection/armory_configuration.h"
#include "collection/armory_quorin_tune_override_loader.h"
#include "collection/armory_raw_configurations.h"
#include "collection/i_armory_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "level/i_progression_manager.h"
#include "online/match.h"
#include "tests/support/fake_progression.h"

namespace battle {
namespace {

struct Card : collection::ICardData {
  Card(int ref, int level) : ref(ref), level(level) {}
  int Id() const override { return 100 + ref; }
  int ReferenceId() const override { return ref; }
  collection::CardType Type() const override { return collection::CardType::Mob; }
  int Level() const override { return level; }
  int MaxLevel() const override { return 50; }
  std::string CardNameKey() const override { return "mob"; }
  int ref, level;
};

struct Armory : collection::IArmoryManager {
  const collection::ICardData* GetSelectedCard(collection::CardType type) const override {
    return type == collection::CardType::Mob ? selected : nullptr;
  }
  bool IsCardTypeAvailable(collection::CardType) const override { return true; }
  const collection::ICardData* selected = nullptr;
};

MobConfig Mob(int id, int health, float healthMultiplier) {
  MobConfig c;
  c.Id = id;
  c.ClassName = "mob" + std::to_string(id);
  c.BaseHealth = health;
  c.HealthMultiplier = healthMultiplier;
  c.BaseDamageToUnits = 11;
  c.DamageToUnitsMultiplier = 1.0f;
  c.BaseSpeedModifier = 2.0f;
  c.SpeedModifierMultiplier = 1.5f;
  c.BaseGiantPushPower = 4;
  c.GiantPushPowerMultiplier = 1.375f;  // 4 -> 5.5 -> 7.5625
  c.BaseCannonFireRateModifier = 1.0f;
  c.CannonFireRateModifierMultiplier = 1.0f;
  c.BaseEnemyFireRateModifier = 1.0f;
  c.EnemyFireRateModifierMultiplier = 1.0f;
  return c;
}

TEST(MobConfigTest, StatisticsByCardLevel) {
  MobConfig c = Mob(1, 100, 1.5f);
  c.m_UnitVisualDefinition = std::make_shared<UnitVisualDefinition>();
  c.BaseDamageToStructures = 9;
  c.DamageToStructuresMultiplier = 0.5f;  // 9 -> 4.5: half to even gives 4
  c.BasePushPower = 11;
  c.PushPowerMultiplier = 0.5f;  // 11 -> 5.5: half to even gives 6

  const MobParameters l1 = c.GetMobParameters(1);
  EXPECT_EQ(l1.Health, 100);
  EXPECT_FLOAT_EQ(l1.SpeedModifier, 2.0f);
  EXPECT_EQ(l1.GiantPushPower, 4);
  EXPECT_EQ(l1.VisualDefinition, c.m_UnitVisualDefinition);
  EXPECT_EQ(c.GetMobParameters(0).Health, 100);  // level 1 or less: the base values

  const MobParameters l2 = c.GetMobParameters(2);
  EXPECT_EQ(l2.DamageToStructures, 4);
  EXPECT_EQ(l2.PushPower, 6);
  EXPECT_EQ(l2.GiantPushPower, 6);  // 5.5 -> 6

  const MobParameters l3 = c.GetMobParameters(3);
  EXPECT_EQ(l3.Level, 3);
  EXPECT_EQ(l3.Health, 225);
  EXPECT_FLOAT_EQ(l3.SpeedModifier, 4.5f);  // modifiers stay unrounded
  EXPECT_EQ(l3.GiantPushPower, 8);          // 7.5625
  EXPECT_EQ(l3.DamageToUnits, 11);

  // A corrupt level neither stalls nor overflows: statistics saturate.
  engine::log::Capture log;
  const MobParameters huge = c.GetMobParameters(2000000000);
  EXPECT_EQ(huge.Health, 2147483647);
  EXPECT_TRUE(log.Contains("beyond"));
}

class MobsManagerTest : public ::testing::Test {
 protected:
  MobsManagerTest() {
    configs.Configs() = {Mob(1, 75, 1.0f), Mob(2, 125, 2.0f), Mob(3, 300, 1.0f)};
    configs.m_DefaultMob = 3;
  }
  MobsConfigs configs;
  Armory armory;
  test_support::FakeProgression progression{3};
  Card selected{2, 3};
  Card rivalCard{1, 2};
};

TEST_F(MobsManagerTest, MatchSetUpBySelectedCardAndFirstRival) {
  MobsManager manager(configs, armory, progression);
  armory.selected = &selected;
  online::Match match;
  match.Rivals.push_back({{std::make_shared<Card>(rivalCard)}, {"Rival", ""}});
  match.Rivals.push_back({{std::make_shared<Card>(2, 9)}, {"Second", ""}});

  GameplayMobsConfiguration m = manager.SetupMobConfigForMatch(match);
  EXPECT_EQ(m.AllyMobParameters.Health, 500);  // mob 2 at level 3: 125 * 2 * 2
  EXPECT_EQ(m.EnemyMobParameters.Health, 75);  // first rival's mob 1
  EXPECT_EQ(m.EnemyMobParameters.Level, 2);
  EXPECT_EQ(manager.CurrentConfigurations().AllyMobParameters.Health, 500);

  // No rival: the enemy is the default mob at level 1.
  m = manager.SetupMobConfigForMatch(online::Match{});
  EXPECT_EQ(m.EnemyMobParameters.Health, 300);
  EXPECT_EQ(m.EnemyMobParameters.Level, 1);

  // First-time play: the default mob at level 1 on both sides, whatever is selected.
  progression.ftue = true;
  m = manager.SetupMobConfigForMatch(match);
  EXPECT_EQ(m.AllyMobParameters.Health, 300);
  EXPECT_EQ(m.EnemyMobParameters.Health, 300);
  EXPECT_EQ(m.AllyMobParameters.Level, 1);
}

TEST_F(MobsManagerTest, UnknownIdAndMissingCardFallBackWithALog) {
  MobsManager manager(configs, armory, progression);
  engine::log::Capture log;
  EXPECT_EQ(manager.GetMobParameters(42, 1).Health, 75);  // the first configuration
  EXPECT_TRUE(log.Contains("Trying to get a config of a MobConfig that doesn't exist. Id: 42"));

  GameplayMobsConfiguration m = manager.SetupMobConfigForMatch(online::Match{});  // none selected
  EXPECT_EQ(m.AllyMobParameters.Health, 300);
  EXPECT_TRUE(log.Contains("No mob card is selected"));
}

TEST_F(MobsManagerTest, RemoteOverridesChangeOnlyTheirIds) {
  MobConfig before2 = configs.Configs()[1];
  // Mob 1 is tuned, id 99 names no configuration, mob 2 has no entry.
  std::string mob1 = "1";
  for (int pos = 1; pos <= 26; ++pos) mob1 += (pos >= 11 && pos % 2 == 1) ? ";40" : ";1.25";
  std::string mob99 = "99";
  for (int pos = 1; pos <= 26; ++pos) mob99 += (pos >= 11 && pos % 2 == 1) ? ";7" : ";1";
  collection::ArmoryRawConfigurations raw("0;1;0;1500;10;50$1;2$" + mob1 + "|" + mob99 + "$0;");
  auto manager = CreateMobsManager(configs, armory, progression,
                                   collection::MobArmoryQuorinTuneOverrideLoader(raw));

  const MobConfig& tuned = configs.Configs()[0];
  EXPECT_EQ(tuned.BaseHealth, 40);
  EXPECT_FLOAT_EQ(tuned.HealthMultiplier, 1.25f);
  EXPECT_EQ(tuned.ClassName, "mob1");  // label kept
  EXPECT_EQ(manager->GetMobParameters(1, 2).Health, 50);
  const MobConfig& untouched = configs.Configs()[1];
  EXPECT_EQ(untouched.BaseHealth, before2.BaseHealth);
  EXPECT_FLOAT_EQ(untouched.HealthMultiplier, before2.HealthMultiplier);
  EXPECT_EQ(configs.Configs()[2].BaseHealth, 300);
}

TEST_F(MobsManagerTest, MalformedMobSectionAppliesTheBuiltInSection) {
  engine::log::Capture log;
  collection::ArmoryRawConfigurations raw("0;1;0;1500;10;50$1;2$1;oops$0;");
  auto manager = CreateMobsManager(configs, armory, progression,
                                   collection::MobArmoryQuorinTuneOverrideLoader(raw));
  EXPECT_EQ(log.Count("Trying to load a mob configuration that is wrong formatted"), 1u);
  EXPECT_EQ(configs.Configs()[0].BaseHealth, 75);   // built-in mob 1
  EXPECT_EQ(configs.Configs()[1].BaseHealth, 125);  // built-in mob 2
  EXPECT_FLOAT_EQ(configs.Configs()[1].HealthMultiplier, 1.05f);
  EXPECT_EQ(configs.Configs()[2].BaseHealth, 120);  // built-in mob 3
}

TEST_F(MobsManagerTest, InstallerTunesTheConfigurationsOnceWhenTheManagerIsFirstNeeded) {
  engine::di::Container container;
  collection::ArmoryRawConfigurations raw(collection::DefaultArmoryTuningString());
  collection::MobArmoryQuorinTuneOverrideLoader tuning(raw);
  container.Bind<collection::IArmoryManager>().FromInstance(armory);
  container.Bind<level::IProgressionManager>().FromInstance(progression);
  container.Bind<collection::IMobQuorinTuneOverrides>().FromInstance(tuning);
  MobsInstaller(configs).InstallBindings(container);

  EXPECT_EQ(configs.Configs()[0].BaseHealth, 75);  // asset values until the manager is made
  configs.Configs()[0].BaseHealth = 1;
  IMobsManager& manager = container.Resolve<IMobsManager>();
  EXPECT_EQ(configs.Configs()[0].BaseHealth, 75);   // built-in mob 1
  EXPECT_EQ(configs.Configs()[2].BaseHealth, 120);  // built-in mob 3
  EXPECT_EQ(&container.Resolve<IMobsManager>(), &manager);
  EXPECT_EQ(&container.Resolve<MobsConfigs>(), &configs);
  EXPECT_EQ(manager.GetMobParameters(2, 1).Health, 125);
}

}  // namespace
}  // namespace battle
