// The look of a level played against a rival comes from the rival's base: every base of the
// shipped descriptor names a zoning the levels have, so no rival's level falls back to a random
// look for a name nobody wrote.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "home/diorama_progression_descriptor.h"
#include "level/zoning/zoning.h"
#include "level/zoning/zoning_scene.h"

namespace {

TEST(RivalZoning, EveryBaseOfTheDescriptorNamesALevelZoning) {
  engine::log::Capture log;
  const foundation::AssetLoader assets{"assets"};
  const home::DioramaProgressionDescriptor descriptor =
      home::DioramaProgressionDescriptor::Load(assets, home::DioramaProgressionDescriptor::kAssetName);
  const std::optional<nlohmann::json> json = assets.Load(level::kZoningsAsset);
  ASSERT_TRUE(json);
  const std::optional<level::ZoningDataContainer> zonings =
      level::ZoningDataContainer::FromJson(*json, level::kZoningsAsset);
  ASSERT_TRUE(zonings);
  std::set<std::string> names;
  for (const level::ZoningData& zoning : zonings->m_ZoningDatas) names.insert(zoning.m_Name);
  ASSERT_GT(descriptor.DioramaCount(), 0);
  std::set<std::string> used;
  for (int i = 0; i < descriptor.DioramaCount(); ++i) {
    const std::string& zoning = descriptor.GetZoningData(i);
    EXPECT_TRUE(names.count(zoning)) << "base " << i << " names the zoning '" << zoning << "'";
    used.insert(zoning);
  }
  // The bases do not all play in one look.
  EXPECT_GT(used.size(), 3u);
  EXPECT_FALSE(log.Contains("no base descriptor"));
}

}  // namespace
