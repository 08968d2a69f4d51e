/*
 * Checks which levels are exotic or bonus levels, which chunks they play and how a finished level
 * moves the counters. The counters live in the player data: the tests set them there, the
 * progression manager advances them, and the exotic manager decides from them, while the
 * progression manager in turn depends on that decision to count a level as exotic. The bonus flag
 * is kept in the preferences instead. The later tests read settings from JSON, some of it from the
 * assets folder by relative path, so they must run from the directory that holds it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/di/container.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/config/asset_loader.h"
#include "foundation/save/player_data.h"
#include "foundation/utils/random_source.h"
#include "level/progression/bonus_level_manager.h"
#include "level/progression/exotic_level_manager.h"
#include "level/progression/progression_manager.h"

namespace {

struct Progression : ::testing::Test {
  Progression() : progression(player) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Exotic");
    // 3 is the number of levels required and false the forced flag; the tests change both later
    // through the public fields.
    exotic = &go.AddComponent<level::ExoticLevelManager>(
        progression, 3, std::vector<level::ChunkLink>{{"exotic_a"}, {"exotic_b"}}, false,
        &progression);
  }
  // Declared in order of dependence: progression is built on player, so player has to come first
  // and outlive it.
  foundation::PlayerData player;
  level::ProgressionManager progression;
  engine::FrameLoop loop;  // its scene objects go first
  level::ExoticLevelManager* exotic = nullptr;
};

TEST_F(Progression, ExoticLevelTable) {
  struct Row {
    int level, exoticPlayed;
    bool exotic;
  };
  // Levels count from 0, so with 3 required the candidates are 2, 5, 8 and 11. The number already
  // played matters as well: level 2 is exotic with 0 played but not with 1, while level 5 still is
  // with 1.
  const Row rows[] = {{0, 0, false}, {1, 0, false}, {2, 0, true},  {3, 0, false},
                      {5, 0, true},  {6, 0, false}, {4, 0, false}, {5, 1, true},
                      {2, 1, false}, {8, 1, true},  {8, 2, true},  {11, 2, true}};
  for (const Row& row : rows) {
    player.SetExoticLevel(row.exoticPlayed);
    EXPECT_EQ(exotic->IsExoticLevel(row.level), row.exotic)
        << "level " << row.level << " with " << row.exoticPlayed << " played";
  }
  exotic->m_LevelsRequiredBeforeUnlock = 0;
  EXPECT_FALSE(exotic->IsExoticLevel(2));
  // The forced flag outranks the count: even level 0 is exotic while the required number is 0.
  exotic->m_IsForced = true;
  EXPECT_TRUE(exotic->IsExoticLevel(0));
  // With nothing to play an exotic level would have no chunks: every level is a normal one.
  exotic->m_ExoticLevelChunkLinks.clear();
  EXPECT_FALSE(exotic->IsExoticLevel(0));
  exotic->m_IsForced = false;
  exotic->m_LevelsRequiredBeforeUnlock = 3;
  EXPECT_FALSE(exotic->IsExoticLevel(2));
}

TEST_F(Progression, ExoticChunksCycleThroughTheRotation) {
  std::vector<std::string> names;
  for (int played = 0; played < 3; ++played) {
    // The number played picks the link by its remainder: with two links, 0 gives the first, 1 the
    // second and 2 the first again.
    player.SetExoticLevel(played);
    names.push_back(exotic->GetExoticLevelDesignChunks().at(0).m_Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"exotic_a", "exotic_b", "exotic_a"}));
}

TEST_F(Progression, IncreaseLevel) {
  EXPECT_TRUE(progression.IsFTUE());
  EXPECT_EQ(progression.Level(), 0);
  // A lost level still ends IsFTUE, while the level number stays where it was.
  progression.IncreaseLevel(/*isBonusLevel=*/false, /*increaseNormal=*/false);  // lost
  EXPECT_FALSE(progression.IsFTUE());
  EXPECT_EQ(progression.Level(), 0);

  // Levels 0 and 1 are ordinary ones, so these two wins leave the exotic counter at 0 and lead to
  // level 2, the first exotic one.
  progression.IncreaseLevel(false, true);
  progression.IncreaseLevel(false, true);
  EXPECT_EQ(progression.Level(), 2);
  EXPECT_EQ(progression.ExoticLevel(), 0);
  progression.IncreaseLevel(false, false);  // the exotic third level, lost: counted anyway
  EXPECT_EQ(progression.ExoticLevel(), 1);
  EXPECT_EQ(progression.Level(), 2);
  // The index is the level less the exotic levels played: 2 - 1 = 1.
  EXPECT_EQ(progression.ProgressionIndex(), 1);

  // A bonus level moves its own counter and nothing else, even with increaseNormal set.
  progression.IncreaseLevel(/*isBonusLevel=*/true, true);
  EXPECT_EQ(progression.BonusLevel(), 1);
  EXPECT_EQ(progression.Level(), 2);
  EXPECT_EQ(progression.ExoticLevel(), 1);

  // 2 - 5 would be negative; the index stops at 0.
  player.SetExoticLevel(5);
  EXPECT_EQ(progression.ProgressionIndex(), 0);
}

TEST_F(Progression, WithoutExoticRulesNoLevelIsExotic) {
  exotic->GetGameObject().SetActive(false);
  // The fixture's exotic pointer is stale once the object is destroyed and must not be used below.
  // Progression has dropped its own pointer after the next frame.
  loop.Scenes().Destroy(&exotic->GetGameObject());
  loop.Frame(0.016f);
  EXPECT_EQ(progression.GetExoticLevelManager(), nullptr);
  // Level 2 with none played would be exotic if the manager still existed; without it, the win
  // counts as an ordinary one.
  player.SetLevel(2);
  progression.IncreaseLevel(false, true);
  EXPECT_EQ(progression.ExoticLevel(), 0);
}

TEST(BonusLevel, FlagLivesInThePreferences) {
  engine::prefs::MemoryPlayerPrefs prefs;
  level::BonusLevelConfiguration config;
  // More chunks than links: the draw has to repeat a link to reach 3.
  config.m_BonusLevelChunkCount = 3;
  config.m_BonusLevelChunkLinks = {{"bonus_a"}, {"bonus_b"}};
  foundation::StdRandomSource random(7);
  level::BonusLevelManager bonus(prefs, config, random);
  EXPECT_FALSE(bonus.BonusLevelFlag());
  bonus.SetBonusLevelFlag(true);
  // The flag is stored as an integer under this key, 1 for set and 0 after the reset, so other
  // readers of the preferences depend on both the name and the values.
  EXPECT_EQ(prefs.GetInt("BonusLevel"), 1);
  EXPECT_TRUE(bonus.BonusLevelFlag());
  EXPECT_EQ(bonus.GetBonusLevelDesignChunks().size(), 3u);
  EXPECT_EQ(bonus.BonusLevelDuration(), 30);
  bonus.ResetBonusLevelFlag();
  EXPECT_EQ(prefs.GetInt("BonusLevel"), 0);
}

}  // namespace

namespace level {
namespace {

TEST(BonusLevelConfigurationAsset, ReadsItsChunksAndKeepsDefaultsForBadFields) {
  // Each field is judged on its own: the text duration leaves 30, a count of 0 ends up as 1, and
  // the number and the empty name are left out of the links while the good one stays.
  const auto config = BonusLevelConfiguration::FromJson(nlohmann::json::parse(
      R"({"m_BonusLevelDuration": "long", "m_BonusLevelChunkCount": 0,
          "m_BonusLevelChunkLinks": ["LD_Bonus_01", 7, ""]})"));
  EXPECT_EQ(config.m_BonusLevelDuration, 30);
  EXPECT_EQ(config.m_BonusLevelChunkCount, 1);
  EXPECT_EQ(config.m_BonusLevelChunkLinks, (std::vector<ChunkLink>{{"LD_Bonus_01"}}));
  EXPECT_TRUE(BonusLevelConfiguration::FromJson(nlohmann::json::array()).m_BonusLevelChunkLinks.empty());
}

TEST(ExoticLevelAsset, AComponentWithoutLinksTakesTheShippedRotationAndDrawsItsLevels) {
  foundation::PlayerData player;
  ProgressionManager progression(player);
  engine::FrameLoop loop;
  engine::di::Container container;
  container.BindInstance<foundation::AssetLoader>(std::make_unique<foundation::AssetLoader>("assets"));
  // One object bound under two types, so that it can be resolved by its interface or by its class.
  container.BindInstance<game::IProgressionManager>(progression);
  container.BindInstance<ProgressionManager>(progression);
  // As the game scene makes it: injected before it wakes.
  engine::GameObject& go = loop.Scenes().CreateGameObject("ExoticLevelManager");
  go.SetActive(false);
  auto& exotic = go.AddComponent<ExoticLevelManager>();
  container.InjectGameObject(go);
  go.SetActive(true);
  ASSERT_GE(exotic.m_ExoticLevelChunkLinks.size(), 2u);
  EXPECT_EQ(exotic.m_LevelsRequiredBeforeUnlock, 3);
  for (const ChunkLink& link : exotic.m_ExoticLevelChunkLinks) {
    EXPECT_TRUE(container.Resolve<foundation::AssetLoader>().Exists(link.m_Name)) << link.m_Name;
  }
  // The third level is the first exotic one; the sixth plays the rotation's next chunk.
  std::vector<std::string> drawn;
  // Six wins cover levels 0 to 5, with exotic ones at 2 and 5. The chunk must be drawn before
  // IncreaseLevel, which moves the counters that both the decision and the rotation read.
  for (int level = 0; level < 6; ++level) {
    if (exotic.IsExoticLevel()) drawn.push_back(exotic.GetExoticLevelDesignChunks().at(0).m_Name);
    progression.IncreaseLevel(false, true);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{exotic.m_ExoticLevelChunkLinks[0].m_Name,
                                             exotic.m_ExoticLevelChunkLinks[1].m_Name}));
  EXPECT_EQ(progression.ExoticLevel(), 2);
  // Six levels less two exotic ones leave 4.
  EXPECT_EQ(progression.ProgressionIndex(), 4) << "exotic levels take no sequence index";
}

TEST(ExoticLevelAsset, BadFieldsAreLoggedAndKeepTheirValues) {
  ExoticLevelManager exotic;
  // The number 1 is not taken as true: m_IsForced needs a real boolean and stays false.
  exotic.LoadSettings(nlohmann::json::parse(
      R"({"m_LevelsRequiredBeforeUnlock": "three", "m_IsForced": 1,
          "m_ExoticLevelChunkLinks": ["LD_AI_01", 4, ""]})"));
  EXPECT_EQ(exotic.m_LevelsRequiredBeforeUnlock, 3);
  EXPECT_FALSE(exotic.m_IsForced);
  EXPECT_EQ(exotic.m_ExoticLevelChunkLinks, (std::vector<ChunkLink>{{"LD_AI_01"}}));
  // Settings that are not an object change nothing, so the one link read before is still there.
  exotic.LoadSettings(nlohmann::json::array());
  EXPECT_EQ(exotic.m_ExoticLevelChunkLinks.size(), 1u);
}

TEST(BonusLevelConfigurationAsset, TheShippedAssetNamesAChunk) {
  std::ifstream in("assets/levels/BonusLevelConfiguration.json");
  ASSERT_TRUE(in);
  const auto config = BonusLevelConfiguration::FromJson(nlohmann::json::parse(in));
  EXPECT_FALSE(config.m_BonusLevelChunkLinks.empty());
}

}  // namespace
}  // namespace level
