#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/log.h"
#include "foundation/config/remote_config_items.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"

namespace {

using platform::QuorinZemba;
using platform::RemoteConfigStore;

TEST(RemoteConfigStore, ItemsFromTextReachTheFoundationThroughTheFacade) {
  engine::log::Capture capture;
  const auto store = RemoteConfigStore::FromText(
      R"({"RemoteConfig": {"useAutoQuality": true}, "HapticConfiguration": {"IsVibrationAllowed": "no"}})");
  EXPECT_EQ(store.Count(), 2u);
  QuorinZemba quorin(store);
  const foundation::IRemoteConfigReader& reader = quorin;
  const auto config = reader.GetItemOrDefault<foundation::RemoteConfig>();
  EXPECT_TRUE(config.useAutoQuality);
  EXPECT_FALSE(config.audioEnabled);
  EXPECT_TRUE(reader.GetItemOrDefault<foundation::HapticConfiguration>().IsVibrationAllowed);
  EXPECT_TRUE(reader.GetItemOrDefault<foundation::HapticConfiguration>().IsVibrationAllowed);
  EXPECT_EQ(capture.Count("HapticConfiguration does not parse"), 1u);
}

TEST(RemoteConfigStore, BrokenOrMissingFilesGiveNoItems) {
  engine::log::Capture capture;
  for (const char* text : {"{oops", "[1, 2]", "\"RemoteConfig\""}) {
    const auto broken = RemoteConfigStore::FromText(text);
    EXPECT_EQ(broken.Count(), 0u) << text;
    EXPECT_FALSE(QuorinZemba(broken).GetItem<foundation::RemoteConfig>().has_value()) << text;
  }
  EXPECT_EQ(capture.Count("does not parse, coded defaults are used"), 3u);
  EXPECT_EQ(RemoteConfigStore::FromFile("/nonexistent/remote.json").Count(), 0u);

  const auto dir = std::filesystem::temp_directory_path() / "velmora_remote_config_test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "remote.json";
  std::ofstream(file) << R"({"RemoteConfig": {"audioEnabled": true}})";
  const auto fromFile = RemoteConfigStore::FromFile(file);
  EXPECT_TRUE(QuorinZemba(fromFile).GetItemOrDefault<foundation::RemoteConfig>().audioEnabled);
  std::filesystem::remove_all(dir);
}

TEST(QuorinZembaStandIn, PrivacySettingsCloseAtOnceAndBannerRequestsAreCounted) {
  RemoteConfigStore store;
  QuorinZemba quorin(store);
  int closed = 0;
  quorin.ShowGDPRSettings([&] { ++closed; });
  quorin.ShowGDPRSettings({});
  EXPECT_EQ(closed, 1);
  foundation::IBannerAdvert& banner = quorin;
  banner.HideBanner();
  EXPECT_EQ(quorin.BannerHideRequests(), 1);
}

}  // namespace
