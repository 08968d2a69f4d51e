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
#include "foundation/config/asset_loader.h"
#include "game/progress/i_progression_manager.h"
#include "game/progress/match.h"
#include "tests/support/fake_progression.h"
#include "tests/support/fresh_folder.h"

namespace battle {
namespace {

// The public id differs from the reference id on purpose. A card for mob 2 has id 102, so a lookup
// by the wrong one finds no configuration and falls back to mob 1, which changes the expected
// health.
struct Card : game::ICardData {
  Card(int ref, int level) : ref(ref), level(level) {}
  int Id() const override { return 100 + ref; }
  int ReferenceId() const override { return ref; }
  game::CardType Type() const override { return game::CardType::Mob; }
  int Level() const override { return level; }
  int MaxLevel() const override { return 50; }
  std::string CardNameKey() const override { return "mob"; }
  int ref, level;
};

// Holds a borrowed pointer to the selected card. It starts as null, which stands for no selection,
// and a test points it at a card that lives at least as long as the match set-up.
struct Armory : collection::IArmoryManager {
  const game::ICardData* GetSelectedCard(game::CardType type) const override {
    return type == game::CardType::Mob ? selected : nullptr;
  }
  bool IsCardTypeAvailable(game::CardType) const override { return true; }
  const game::ICardData* selected = nullptr;
};

// Builds a configuration whose health and health multiplier vary by test while the rest is fixed.
// Fields not assigned here keep the defaults of MobConfig, so a test that checks one of them must
// set it first.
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

// Each level above 1 multiplies the base value once more, so level n uses the multiplier n - 1
// times. Whole-number statistics are rounded at the end, with the halves chosen here to tell
// rounding to even from rounding up or down.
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
  // Pointer equality: the parameters share the configuration's visual definition instead of
  // getting a new one.
  EXPECT_EQ(l1.VisualDefinition, c.m_UnitVisualDefinition);
  EXPECT_EQ(c.GetMobParameters(0).Health, 100);  // level 1 or less: the base values

  const MobParameters l2 = c.GetMobParameters(2);
  EXPECT_EQ(l2.DamageToStructures, 4);
  EXPECT_EQ(l2.PushPower, 6);
  EXPECT_EQ(l2.GiantPushPower, 6);  // 5.5 -> 6

  const MobParameters l3 = c.GetMobParameters(3);
  EXPECT_EQ(l3.Level, 3);
  // Two steps above level 1: 100 * 1.5 * 1.5 = 225.
  EXPECT_EQ(l3.Health, 225);
  EXPECT_FLOAT_EQ(l3.SpeedModifier, 4.5f);  // modifiers stay unrounded
  EXPECT_EQ(l3.GiantPushPower, 8);          // 7.5625
  EXPECT_EQ(l3.DamageToUnits, 11);

  // A corrupt level neither stalls nor overflows: statistics saturate.
  engine::log::Capture log;
  // With a factor of 1.5 the health passes the int limit after 42 steps, at level 43, so this
  // level is far outside the range. The result must be the largest int, not a wrapped negative
  // number, and must come back without two billion multiplications.
  const MobParameters huge = c.GetMobParameters(2000000000);
  EXPECT_EQ(huge.Health, 2147483647);
  EXPECT_TRUE(log.Contains("beyond"));
}

// The asset as designers write it: one entry per mob, its 26 numbers by name.
nlohmann::json MobEntry(int id, int health) {
  // Braced pairs that each start with a string make a JSON object, not an array.
  nlohmann::json e = {{"Id", id}, {"ClassName", "m" + std::to_string(id)}, {"ClassType", 2}};
  // These are the 18 modifiers and multipliers. They are all set because a zero modifier makes an
  // entry unusable, as a test below shows.
  for (const char* factor :
       {"BaseCannonFireRateModifier", "CannonFireRateModifierMultiplier",
        "BaseEnemyFireRateModifier", "EnemyFireRateModifierMultiplier", "BaseSpeedModifier",
        "SpeedModifierMultiplier", "BaseBoostDurationModifier", "BoostDurationModifierMultiplier",
        "BaseBoostSpeedModifier", "BoostSpeedModifierMultiplier", "HealthMultiplier",
        "DamageToUnitsMultiplier", "DamageToStructuresMultiplier", "PushPowerMultiplier",
        "GiantHealthIncreaseMultiplier", "GiantDamageIncreaseToUnitsMultiplier",
        "GiantPushPowerMultiplier", "GiantDamageToStructuresMultiplier"}) {
    e[factor] = 1.0;
  }
  // Two of the eight whole-number statistics are set. The others stay absent, and the entry still
  // loads.
  e["BaseHealth"] = health;
  e["BaseDamageToStructures"] = 50;
  return e;
}

// Each case pairs a good entry for mob 1 with one bad entry. The bad one is dropped and logged
// while the good one survives, so a single mistake doesn't cost the whole list.
TEST(MobsConfigsAssetTest, UnusableEntriesAreLeftOutWithALog) {
  struct Case {
    const char* what;
    nlohmann::json entry;
  };
  nlohmann::json noHealth = MobEntry(2, 0);
  nlohmann::json zeroFactor = MobEntry(3, 10);
  zeroFactor["BaseCannonFireRateModifier"] = 0.0;
  // Same id as the good entry but health 10, so the check for 80 below proves that the first of
  // two entries with one id is kept.
  nlohmann::json repeated = MobEntry(1, 10);
  nlohmann::json noId = MobEntry(4, 10);
  noId.erase("Id");
  const Case cases[] = {{"health 0", noHealth},
                        {"a zero modifier", zeroFactor},
                        {"a repeated id", repeated},
                        {"no id", noId},
                        {"not an object", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the expected message can't come from an earlier one.
    engine::log::Capture log;
    auto configs = MobsConfigs::FromJson(
        {{"m_DefaultMob", 1}, {"Configs", {MobEntry(1, 80), c.entry}}});
    ASSERT_TRUE(configs);
    // Must stop the test on failure, as the next lines index the first element.
    ASSERT_EQ(configs->Configs().size(), 1u);
    EXPECT_EQ(configs->Configs()[0].BaseHealth, 80);
    EXPECT_EQ(configs->Configs()[0].BaseDamageToStructures, 50);
    EXPECT_TRUE(log.Contains("left out"));
  }
}

TEST(MobsConfigsAssetTest, DefaultMobOutsideTheListIsTheFirstAndNoUsableEntryIsNoAsset) {
  engine::log::Capture log;
  auto configs =
      MobsConfigs::FromJson({{"m_DefaultMob", 9}, {"Configs", {MobEntry(4, 80), MobEntry(5, 90)}}});
  ASSERT_TRUE(configs);
  EXPECT_EQ(configs->m_DefaultMob, 4);
  EXPECT_TRUE(log.Contains("the default mob 9 is not in the list"));
  // Negative health is refused like zero. With no entry left the result is empty rather than a
  // configuration without mobs.
  EXPECT_FALSE(MobsConfigs::FromJson({{"Configs", {MobEntry(1, -5)}}}));
  EXPECT_FALSE(MobsConfigs::FromJson({{"Configs", 3}}));
}

TEST(MobsConfigsAssetTest, ShippedAssetMatchesTheBuiltInTuning) {
  // The path is relative, so the test has to run from the directory that holds the assets folder.
  foundation::AssetLoader assets("assets");
  std::optional<nlohmann::json> json = assets.Load(MobsConfigs::kAsset);
  ASSERT_TRUE(json);
  std::optional<MobsConfigs> configs = MobsConfigs::FromJson(*json);
  ASSERT_TRUE(configs);
  // Guards the loop below, which indexes seven configurations in both lists.
  ASSERT_EQ(configs->Configs().size(), 7u);
  // Tuning the asset with the built-in section changes nothing: the two say the same.
  MobsConfigs tuned = *configs;
  collection::ArmoryRawConfigurations raw(collection::DefaultArmoryTuningString());
  tuned.OverrideQT(collection::MobArmoryQuorinTuneOverrideLoader(raw).LoadMobOverrideParameters());
  for (std::size_t i = 0; i < 7; ++i) {
    // The cast limits the comparison to the base part of a configuration, the part that tuning can
    // override.
    EXPECT_EQ(static_cast<const collection::MobQuorinTuneOverrideParameters&>(tuned.Configs()[i]),
              static_cast<const collection::MobQuorinTuneOverrideParameters&>(configs->Configs()[i]))
        << "mob " << configs->Configs()[i].Id;
  }
  EXPECT_EQ(configs->DefaultMob()->BaseHealth, 100);
}

// An installer made without configurations asks the bound asset loader for them. When that yields
// nothing usable it logs and uses a built-in mob, so a match can still be set up. No card is
// selected and there is no rival, so both sides get that mob.
TEST(MobsConfigsAssetTest, InstallerWithoutTheAssetPlaysTheBuiltInMob) {
  engine::log::Capture log;
  engine::di::Container container;
  test_support::FakeProgression progression{1};
  container.Bind<game::IProgressionManager>().FromInstance(progression);
  Armory armory;
  container.Bind<collection::IArmoryManager>().FromInstance(armory);
  collection::ArmoryRawConfigurations raw(collection::DefaultArmoryTuningString());
  collection::MobArmoryQuorinTuneOverrideLoader tuning(raw);
  container.Bind<collection::IMobQuorinTuneOverrides>().FromInstance(tuning);
  foundation::AssetLoader noAssets(test_support::FreshFolder("mobs_no_assets").string());
  container.Bind<foundation::AssetLoader>().FromInstance(noAssets);
  MobsInstaller().InstallBindings(container);
  IMobsManager& manager = container.Resolve<IMobsManager>();
  EXPECT_TRUE(log.Contains("The MobsConfigs asset is missing or unusable"));
  const GameplayMobsConfiguration m = manager.SetupMobConfigForMatch(game::Match{});
  EXPECT_EQ(m.AllyMobParameters.Health, 100);
  EXPECT_EQ(m.EnemyMobParameters.DamageToStructures, 100);
}

// The three health values differ, so a health in the result names the mob it came from. The
// default is mob 3 rather than the first, which separates the two fallbacks: 300 means the default
// mob, 75 means the first configuration.
class MobsManagerTest : public ::testing::Test {
 protected:
  MobsManagerTest() {
    configs.Configs() = {Mob(1, 75, 1.0f), Mob(2, 125, 2.0f), Mob(3, 300, 1.0f)};
    configs.m_DefaultMob = 3;
  }
  MobsConfigs configs;
  Armory armory;
  test_support::FakeProgression progression{3};
  // Arguments are the reference id, then the level: mob 2 at level 3 for the player, mob 1 at
  // level 2 for the rival.
  Card selected{2, 3};
  Card rivalCard{1, 2};
};

TEST_F(MobsManagerTest, MatchSetUpBySelectedCardAndFirstRival) {
  MobsManager manager(configs, &armory, progression);
  armory.selected = &selected;
  game::Match match;
  auto rival = [](std::shared_ptr<Card> mob, std::string id) {
    game::StarRankDioramaProgressPlayerProfile r;
    r.GameplayArmoryData.MobCardData = std::move(mob);
    r.UserProfile.UserId = std::move(id);
    return r;
  };
  match.Rivals.push_back(rival(std::make_shared<Card>(rivalCard), "Rival"));
  // Mob 2 at level 9 would give 125 * 2^8 = 32000 health, so using the wrong rival can't go
  // unnoticed.
  match.Rivals.push_back(rival(std::make_shared<Card>(2, 9), "Second"));

  GameplayMobsConfiguration m = manager.SetupMobConfigForMatch(match);
  EXPECT_EQ(m.AllyMobParameters.Health, 500);  // mob 2 at level 3: 125 * 2 * 2
  EXPECT_EQ(m.EnemyMobParameters.Health, 75);  // first rival's mob 1
  EXPECT_EQ(m.EnemyMobParameters.Level, 2);
  // The manager keeps the result of the latest set-up for later readers.
  EXPECT_EQ(manager.CurrentConfigurations().AllyMobParameters.Health, 500);

  // No rival: the enemy is the default mob at level 1.
  m = manager.SetupMobConfigForMatch(game::Match{});
  EXPECT_EQ(m.EnemyMobParameters.Health, 300);
  EXPECT_EQ(m.EnemyMobParameters.Level, 1);

  // First-time play: the default mob at level 1 on both sides, whatever is selected.
  progression.ftue = true;
  // The flag changed after the manager was made, so the manager has to consult the progression at
  // set-up time. The match is the one that gave 500 and 75 above.
  m = manager.SetupMobConfigForMatch(match);
  EXPECT_EQ(m.AllyMobParameters.Health, 300);
  EXPECT_EQ(m.EnemyMobParameters.Health, 300);
  EXPECT_EQ(m.AllyMobParameters.Level, 1);
}

// The two fallbacks differ: an unknown id gives the first configuration, a missing card gives the
// default mob at level 1.
TEST_F(MobsManagerTest, UnknownIdAndMissingCardFallBackWithALog) {
  MobsManager manager(configs, &armory, progression);
  engine::log::Capture log;
  EXPECT_EQ(manager.GetMobParameters(42, 1).Health, 75);  // the first configuration
  EXPECT_TRUE(log.Contains("Trying to get a config of a MobConfig that doesn't exist. Id: 42"));

  GameplayMobsConfiguration m = manager.SetupMobConfigForMatch(game::Match{});  // none selected
  EXPECT_EQ(m.AllyMobParameters.Health, 300);
  EXPECT_TRUE(log.Contains("No mob card is selected"));
}

TEST_F(MobsManagerTest, RemoteOverridesChangeOnlyTheirIds) {
  // A copy taken before the overrides, since they are written into the configurations themselves.
  MobConfig before2 = configs.Configs()[1];
  // Mob 1 is tuned, id 99 names no configuration, mob 2 has no entry.
  std::string mob1 = "1";
  // After the id come 26 values. The odd positions from 11 to 25 are the eight whole-number
  // statistics and get 40, the rest are factors and get 1.25.
  for (int pos = 1; pos <= 26; ++pos) mob1 += (pos >= 11 && pos % 2 == 1) ? ";40" : ";1.25";
  std::string mob99 = "99";
  for (int pos = 1; pos <= 26; ++pos) mob99 += (pos >= 11 && pos % 2 == 1) ? ";7" : ";1";
  // Sections are separated by dollar signs and the mobs are the third. Within it a bar separates
  // mobs and a semicolon separates values.
  collection::ArmoryRawConfigurations raw("0;1;0;1500;10;50$1;2$" + mob1 + "|" + mob99 + "$0;");
  const collection::MobArmoryQuorinTuneOverrideLoader tuning(raw);
  auto manager = CreateMobsManager(configs, &armory, progression, &tuning);

  const MobConfig& tuned = configs.Configs()[0];
  EXPECT_EQ(tuned.BaseHealth, 40);
  EXPECT_FLOAT_EQ(tuned.HealthMultiplier, 1.25f);
  EXPECT_EQ(tuned.ClassName, "mob1");  // label kept
  // Tuned values feed the level formula: 40 * 1.25 = 50.
  EXPECT_EQ(manager->GetMobParameters(1, 2).Health, 50);
  const MobConfig& untouched = configs.Configs()[1];
  EXPECT_EQ(untouched.BaseHealth, before2.BaseHealth);
  EXPECT_FLOAT_EQ(untouched.HealthMultiplier, before2.HealthMultiplier);
  EXPECT_EQ(configs.Configs()[2].BaseHealth, 300);
}

// One malformed entry discards the whole mob section in favour of the built-in one, logged once.
// Mobs 1 and 2 have the same base health in both, so the proof lies in the multiplier going from
// 2.0 to 1.05 and mob 3 going from 300 to 120.
TEST_F(MobsManagerTest, MalformedMobSectionAppliesTheBuiltInSection) {
  engine::log::Capture log;
  collection::ArmoryRawConfigurations raw("0;1;0;1500;10;50$1;2$1;oops$0;");
  const collection::MobArmoryQuorinTuneOverrideLoader tuning(raw);
  auto manager = CreateMobsManager(configs, &armory, progression, &tuning);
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
  container.Bind<game::IProgressionManager>().FromInstance(progression);
  container.Bind<collection::IMobQuorinTuneOverrides>().FromInstance(tuning);
  // The installer is a temporary and is gone before anything is resolved, so its bindings must
  // work without it. It refers to the fixture's configurations, which have to stay alive.
  MobsInstaller(configs).InstallBindings(container);

  EXPECT_EQ(configs.Configs()[0].BaseHealth, 75);  // asset values until the manager is made
  // A marker value. The built-in health of mob 1 equals the fixture's 75, so without this the
  // check after Resolve couldn't tell whether tuning had run.
  configs.Configs()[0].BaseHealth = 1;
  IMobsManager& manager = container.Resolve<IMobsManager>();
  EXPECT_EQ(configs.Configs()[0].BaseHealth, 75);   // built-in mob 1
  EXPECT_EQ(configs.Configs()[2].BaseHealth, 120);  // built-in mob 3
  // A second request returns the same manager, and the container hands out the caller's own
  // configurations, not a copy.
  EXPECT_EQ(&container.Resolve<IMobsManager>(), &manager);
  EXPECT_EQ(&container.Resolve<MobsConfigs>(), &configs);
  EXPECT_EQ(manager.GetMobParameters(2, 1).Health, 125);
}

}  // namespace
}  // namespace battle
