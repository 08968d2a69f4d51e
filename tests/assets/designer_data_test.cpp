// The authored assets as the game loads them: every file parses, and the level data the game
// plays is whole (the checks LevelDatas makes as it loads are the ones a designer must meet).

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/bridge/mobs_configs.h"
#include "collection/card_config.h"
#include "engine/json/json.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "level/cannon/cannon.h"
#include "level/level_datas.h"
#include "level/level_manager_config.h"

namespace {

namespace fs = std::filesystem;

// Tests run from the project folder.
const char* const kAssets = "assets";

std::vector<fs::path> AssetFiles(const char* extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      files.push_back(entry.path());
    }
  }
  return files;
}

TEST(DesignerData, EveryAssetParsesAndNamesAreUnique) {
  const std::vector<fs::path> files = AssetFiles(".json");
  ASSERT_FALSE(files.empty());
  std::map<std::string, fs::path> byName;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    EXPECT_TRUE(engine::json::TryParse(text.str(), &error)) << file << ": " << error;
    auto [it, inserted] = byName.emplace(file.stem().string(), file);
    EXPECT_TRUE(inserted) << file << " has the name of " << it->second;
  }
}

TEST(DesignerData, LevelDataAssetsAreWhole) {
  foundation::AssetLoader assets(kAssets);
  int checked = 0;
  for (const fs::path& file : AssetFiles(".json")) {
    const std::string name = file.stem().string();
    if (!name.starts_with("LevelDatas_")) continue;
    SCOPED_TRACE(name);
    ++checked;
    engine::log::Capture log;
    // Refused, with the reason logged, when a sequence covers no level, a category has no
    // links, or a link names no chunk asset.
    std::optional<level::LevelDatas> datas = level::LevelDatas::Load(assets, name);
    ASSERT_TRUE(datas) << ::testing::PrintToString(log.Texts());
    for (const level::ProgressionSequence& sequence : datas->m_Sequences) {
      EXPECT_GE(sequence.m_NumLevels, 1);
      ASSERT_FALSE(sequence.m_Categories.empty());
      for (const level::ChunkCategory& category : sequence.m_Categories) {
        ASSERT_FALSE(category.ChunkLinks().empty());
        for (const level::ChunkLink& link : category.ChunkLinks()) {
          EXPECT_TRUE(assets.Exists(link.m_Name)) << link.m_Name;
        }
      }
    }
  }
  EXPECT_GE(checked, 1);
}

TEST(DesignerData, LevelManagerConfigLoadsItsLevelDataWithoutErrors) {
  foundation::AssetLoader assets(kAssets);
  engine::log::Capture log;
  const level::LevelManagerConfig config = level::LevelManagerConfig::Load(assets);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u) << ::testing::PrintToString(log.Texts());
  ASSERT_TRUE(config.m_LevelDatas);
  EXPECT_EQ(config.m_LevelDatas->m_Name, "LevelDatas_FixedProgression");
  EXPECT_EQ(config.m_MaxLastSpawnedChunksCount, 30);
  EXPECT_EQ(config.m_LastSpawnedChunksClearCount, 6);
  EXPECT_FALSE(config.m_UseDebugChunks);
  // The first levels are a fixed rotation, later ones are drawn.
  EXPECT_NE(config.m_LevelDatas->m_Sequences.front().m_Mode,
            level::ProgressionSequenceMode::Random);
  EXPECT_EQ(config.m_LevelDatas->m_Sequences.back().m_Mode,
            level::ProgressionSequenceMode::Random);
}

}  // namespace

// A card stands for a cannon or a mob by its configuration's id: a card whose id names no
// configuration would play the first one instead (with an error at every level).
TEST(DesignerData, EveryCannonAndMobCardNamesAConfiguration) {
  foundation::AssetLoader assets(kAssets);
  engine::log::Capture log;
  const std::optional<nlohmann::json> cardsJson = assets.Load(collection::ArmoryCardsConfig::kAsset);
  const std::optional<nlohmann::json> cannonsJson = assets.Load(level::CannonConfigs::kAsset);
  const std::optional<nlohmann::json> mobsJson = assets.Load(battle::MobsConfigs::kAsset);
  ASSERT_TRUE(cardsJson && cannonsJson && mobsJson);
  const auto cards = collection::ArmoryCardsConfig::FromJson(*cardsJson);
  const auto cannons = level::CannonConfigs::FromJson(*cannonsJson);
  const auto mobs = battle::MobsConfigs::FromJson(*mobsJson);
  ASSERT_TRUE(cards && cannons && mobs);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u) << ::testing::PrintToString(log.Texts());
  auto has = [](const auto& configs, int id) {
    for (const auto& c : configs) {
      if (c.Id == id) return true;
    }
    return false;
  };
  for (const collection::CardConfig& card : cards->CannonConfigs()) {
    EXPECT_TRUE(has(cannons->Configs(), card.m_ReferenceId)) << "cannon card " << card.Id;
  }
  for (const collection::CardConfig& card : cards->MobConfigs()) {
    EXPECT_TRUE(has(mobs->Configs(), card.m_ReferenceId)) << "mob card " << card.Id;
  }
}
