// The champion's statistics by card level, the match's ally champion from the selected card,
// and the ultimate's progress from champion kills.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "battle/champions/champion_config.h"
#include "battle/champions/champion_templates.h"
#include "battle/champions/champions_manager.h"
#include "collection/i_armory_manager.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "game/progress/match.h"

namespace battle {
namespace {

// Sets just the type and the unlock level, the two values the HasUltimate checks depend on; the
// remaining fields keep their defaults.
ChampionSkillVisualDefinition Skill(ChampionSkillType type, int unlockLevel) {
  ChampionSkillVisualDefinition s;
  s.m_Type = type;
  s.m_UnlockLevel = unlockLevel;
  return s;
}

// Both template names carry the id, so a test can read from the result which configuration was
// picked: Champion(1) yields "Champion1" and "Ultimate1". The health and push factors are exact in
// binary, so the grown whole numbers can be compared for equality.
ChampionConfig Champion(int id) {
  ChampionConfig c;
  c.Id = id;
  c.m_TemplateLink = "Champion" + std::to_string(id);
  c.m_UltimateTemplate = "Ultimate" + std::to_string(id);
  c.BaseHealth = 100;
  c.HealthMultiplier = 1.5f;
  c.BasePushPower = 10;
  c.PushPowerMultiplier = 2.0f;
  c.BaseSpeedModifier = 1.0f;
  c.SpeedModifierMultiplier = 1.1f;
  // Level 5 is the boundary the ultimate tests approach from both sides, at 4 and at 5.
  c.m_Skills = {Skill(ChampionSkillType::Primary, 1), Skill(ChampionSkillType::Ultimate, 5)};
  return c;
}

// The fields stay writable behind the const interface, so a test sets them before asking for the
// match setup. The id and the reference id are separate on purpose: a test that changes just the
// reference shows which of the two selects the champion.
struct Card final : game::ICardData {
  int id = 0, reference = 0, level = 1;
  int Id() const override { return id; }
  int ReferenceId() const override { return reference; }
  int Level() const override { return level; }
  int MaxLevel() const override { return 50; }
  game::CardType Type() const override { return game::CardType::Champion; }
  bool IsUnlocked() const override { return true; }
  std::string CardNameKey() const override { return "champion"; }
};

// Switching championsAvailable off changes three answers at once: no selected card, the champion
// type unavailable, and no ultimates. The selected card is a pointer to the member, so it is valid
// as long as the armory lives and shows later changes to the card.
struct Armory final : collection::IArmoryManager {
  bool championsAvailable = true;
  bool ultimates = true;
  Card card;
  const game::ICardData* GetSelectedCard(game::CardType type) const override {
    return type == game::CardType::Champion && championsAvailable ? &card : nullptr;
  }
  bool IsCardTypeAvailable(game::CardType type) const override {
    // Other card types stay available whatever the switch says, although GetSelectedCard has a
    // card for the champion type alone.
    return type != game::CardType::Champion || championsAvailable;
  }
  bool CanChampionsUseUltimate() const override { return championsAvailable && ultimates; }
};

// 77 and 400 match none of the champion's own numbers, so finding them in a result proves that
// they came from the ally mob's parameters.
GameplayMobsConfiguration Mobs() {
  GameplayMobsConfiguration mobs;
  mobs.AllyMobParameters.Health = 77;
  mobs.AllyMobParameters.GiantHealthIncrease = 400;
  return mobs;
}

// The multiplier is applied level - 1 times to the base value: level 3 gives 100 × 1.5 × 1.5 = 225
// health and 10 × 2 × 2 = 40 push power.
TEST(ChampionConfigTest, StatisticsGrowOncePerLevelAboveOne) {
  const ChampionConfig config = Champion(0);
  struct Case {
    int level;
    std::int32_t health;
    std::int32_t pushPower;
  };
  // Level 0 gets the same statistics as level 1 instead of being divided down, yet the reported
  // Level stays 0 as it was passed in.
  for (const Case& c : {Case{0, 100, 10}, Case{1, 100, 10}, Case{2, 150, 20}, Case{3, 225, 40}}) {
    SCOPED_TRACE(c.level);
    const ChampionParameters p = config.GetChampionParameters(c.level);
    EXPECT_EQ(p.Level, c.level);
    EXPECT_EQ(p.Health, c.health);
    EXPECT_EQ(p.PushPower, c.pushPower);
    // It kills whatever it fights and hurts structures only with its attack.
    EXPECT_EQ(p.DamageToUnits, 9999);
    EXPECT_EQ(p.DamageToStructures, 0);
    EXPECT_EQ(p.GiantHealthIncrease, 0);
    EXPECT_EQ(p.TemplateLink, "Champion0");
    EXPECT_FALSE(p.IsGiant);
  }
  // Speed follows the same rule, 1.0 × 1.1 × 1.1 = 1.21, but 1.1 has no exact float form, so this
  // comparison allows for rounding.
  EXPECT_FLOAT_EQ(config.GetChampionParameters(3).SpeedModifier, 1.1f * 1.1f);
}

// The unlock level is inclusive: 4 is too low and 5 is enough. The flag depends on a skill of the
// Ultimate type, so a champion with just primary and passive skills has none even at level 50.
TEST(ChampionConfigTest, UltimateFromItsUnlockLevel) {
  ChampionConfig config = Champion(0);
  EXPECT_FALSE(config.GetChampionParameters(4).HasUltimate);
  EXPECT_TRUE(config.GetChampionParameters(5).HasUltimate);
  config.m_Skills = {Skill(ChampionSkillType::Primary, 1), Skill(ChampionSkillType::Passive, 1)};
  EXPECT_FALSE(config.GetChampionParameters(50).HasUltimate);
}

// Linear adds the factor for each level above one, 10 + 3 × 2 = 16 at level 4, while exponential
// multiplies by it, 10 × 2 × 2 × 2 = 80. Level 0 again counts as the base.
TEST(ChampionConfigTest, SkillNumbersByProgression) {
  ChampionSkillVisualDefinition s;
  s.m_BaseNumber = 10.0f;
  s.m_IncrementFactor = 2.0f;
  struct Case {
    ChampionProgressionType type;
    int level;
    float expected;
  };
  for (const Case& c : {Case{ChampionProgressionType::Linear, 1, 10.0f},
                        Case{ChampionProgressionType::Linear, 4, 16.0f},
                        Case{ChampionProgressionType::Exponential, 0, 10.0f},
                        Case{ChampionProgressionType::Exponential, 1, 10.0f},
                        Case{ChampionProgressionType::Exponential, 4, 80.0f}}) {
    s.m_ProgressionType = c.type;
    EXPECT_FLOAT_EQ(s.StatForLevel(c.level), c.expected) << c.level;
  }
  // 7 lies outside the progression types tested above. An unknown progression must throw, as a
  // quietly returned base number would hide bad data.
  s.m_ProgressionType = static_cast<ChampionProgressionType>(7);
  EXPECT_THROW(s.StatForLevel(2), std::out_of_range);
}

// The manager is built from the configs and the armory, so both have to be declared before it:
// members are initialised in declaration order.
class ChampionsManagerTest : public ::testing::Test {
 protected:
  ChampionsManagerTest() { engine::log::SetConsoleEnabled(false); }
  ChampionsConfigs configs{std::vector<ChampionConfig>{Champion(0), Champion(1)}};
  Armory armory;
  ChampionsManager manager{configs, &armory};
  game::Match match;
};

TEST_F(ChampionsManagerTest, AllyChampionIsTheSelectedCardAtItsLevel) {
  // The card's id stays 0 while its reference becomes 1, so a lookup by id would give "Champion0"
  // and fail here.
  armory.card.reference = 1;
  armory.card.level = 5;
  const GameplayChampionsConfiguration c = manager.SetupChampionsConfigForMatch(match, Mobs());
  EXPECT_EQ(c.AllyChampionParameters.TemplateLink, "Champion1");
  EXPECT_EQ(c.AllyChampionParameters.Level, 5);
  EXPECT_TRUE(c.AllyChampionParameters.HasUltimate);
  EXPECT_FALSE(c.AllyChampionParameters.IsGiant);
  // The setup is also kept inside the manager, so later readers get the same parameters without
  // the returned copy.
  EXPECT_EQ(manager.CurrentConfig().AllyChampionParameters.UltimateTemplate, "Ultimate1");
}

// The mob's numbers land in the nested GiantParameters, while the champion's own level, health and
// template stay at their empty defaults. Code that reads these parameters therefore has to look at
// IsGiant first.
TEST_F(ChampionsManagerTest, WithoutChampionsAGiantTakesThePlace) {
  armory.championsAvailable = false;
  const ChampionParameters p =
      manager.SetupChampionsConfigForMatch(match, Mobs()).AllyChampionParameters;
  EXPECT_TRUE(p.IsGiant);
  EXPECT_EQ(p.GiantParameters.Health, 77);
  EXPECT_EQ(p.GiantParameters.GiantHealthIncrease, 400);
  EXPECT_EQ(p.Level, 0);
  EXPECT_EQ(p.Health, 0);
  EXPECT_TRUE(p.TemplateLink.empty());
  EXPECT_FALSE(p.HasUltimate);
  EXPECT_FALSE(manager.AreUltimatesEnabled());
}

// Each kill adds 1/40 = 0.025, so 39 kills stop at 0.975 and the fortieth fills the bar.
TEST_F(ChampionsManagerTest, FortyKillsMakeTheUltimateReady) {
  std::vector<float> seen;
  manager.OnUltimateProgressed.Add([&seen](float p) { seen.push_back(p); });
  for (int i = 0; i < 39; ++i) manager.OnUnitKilledByChampion();
  EXPECT_FALSE(manager.IsUltimateReady());
  EXPECT_LT(manager.UltimateProgress(), 1.0f);
  manager.OnUnitKilledByChampion();
  EXPECT_TRUE(manager.IsUltimateReady());
  // An exact comparison: the fortieth kill must land on 1 itself, not on a sum of fortieths that
  // falls slightly short.
  EXPECT_EQ(manager.UltimateProgress(), 1.0f);
  // A full bar still hears every kill, at 1.
  manager.OnUnitKilledByChampion();
  // 39 + 1 + 1 kills make 41 events, so index 39 holds the fortieth kill and index 40 the one
  // beyond a full bar.
  ASSERT_EQ(seen.size(), 41u);
  EXPECT_FLOAT_EQ(seen[0], 0.025f);
  EXPECT_EQ(seen[39], 1.0f);
  EXPECT_EQ(seen[40], 1.0f);

  manager.OnUltimateUsed();
  EXPECT_FALSE(manager.IsUltimateReady());
  EXPECT_EQ(manager.UltimateProgress(), 0.0f);
  EXPECT_EQ(seen.size(), 41u);  // no event for the reset
}

TEST(ChampionsAssetTest, AuthoredChampionsLoadWithTheirTemplates) {
  // The capture starts before the first load, so errors logged while reading either asset are
  // counted at the end.
  engine::log::Capture log;
  foundation::AssetLoader assets("assets");
  std::optional<nlohmann::json> json = assets.Load(ChampionsConfigs::kAsset);
  ASSERT_TRUE(json);
  std::optional<ChampionsConfigs> configs = ChampionsConfigs::FromJson(*json);
  ASSERT_TRUE(configs);
  ASSERT_EQ(configs->Configs().size(), 3u);  // one per champion card (reference ids 0, 1, 2)
  std::optional<nlohmann::json> templatesJson = assets.Load(ChampionTemplates::kAsset);
  ASSERT_TRUE(templatesJson);
  std::optional<ChampionTemplates> templates = ChampionTemplates::FromJson(*templatesJson);
  ASSERT_TRUE(templates);
  for (int id = 0; id < 3; ++id) {
    const ChampionConfig* c = configs->GetConfig(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Id, id);
    const ChampionParameters p = c->GetChampionParameters(1);
    // A giant's health sits in GiantParameters, so the checks on the champion's own health and
    // templates below don't apply to it.
    if (c->m_IsGiant) {
      EXPECT_GT(p.GiantParameters.Health, 0) << id;
      continue;
    }
    EXPECT_GT(p.Health, 0) << id;
    EXPECT_TRUE(templates->HasChampion(c->m_TemplateLink)) << id;
    EXPECT_NE(templates->Ultimate(c->m_UltimateTemplate), nullptr) << id;
  }
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

// Entries are judged one by one: a bad one is dropped without spoiling the others, and of the six
// here just the first survives. The zero multiplier is refused because health would fall to 100 ×
// 0 = 0 at level 2.
TEST(ChampionsAssetTest, UnusableEntriesAreLeftOut) {
  engine::log::Capture log;
  const nlohmann::json data = {
      {"m_DefaultChampion", 9},
      {"Configs",
       {{{"Id", 0}, {"BaseHealth", 100}},
        {{"Id", 0}, {"BaseHealth", 100}},                 // id taken
        {{"Id", 1}, {"BaseHealth", 0}},                   // dies unborn
        {{"Id", 2}, {"BaseHealth", 100}, {"HealthMultiplier", 0}},
        {{"Id", 3}, {"m_IsGiant", true}},                 // a giant without its mob
        "not an object"}}};
  std::optional<ChampionsConfigs> configs = ChampionsConfigs::FromJson(data);
  ASSERT_TRUE(configs);
  ASSERT_EQ(configs->Configs().size(), 1u);
  // No kept entry has id 9, so the default falls back to 0, the id of the survivor.
  EXPECT_EQ(configs->m_DefaultChampion, 0);
  EXPECT_FALSE(ChampionsConfigs::FromJson(nlohmann::json::array()));
  // When no entry is usable the result is empty, not a set without champions, so a caller can tell
  // failure by the optional alone.
  EXPECT_FALSE(ChampionsConfigs::FromJson({{"Configs", {{{"Id", 1}, {"BaseHealth", -1}}}}}));
}

}  // namespace
}  // namespace battle
