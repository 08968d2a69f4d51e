/*
 * Checks how typed configuration classes are read from an in-memory remote store by item name.
 * GetItem reports an absent or unreadable item as empty, while GetItemOrDefault falls back to the
 * values coded in the class. Both tests share the pattern of storing JSON with SetItem and then
 * reading it back through the class.
 */
#include "foundation/config/i_remote_config_reader.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "foundation/config/remote_config_items.h"

namespace {

using foundation::HapticConfiguration;
using foundation::InMemoryRemoteConfig;
using foundation::RemoteConfig;

TEST(RemoteConfigReader, PresentFieldsWinMissingOnesKeepTheirCodedDefaults) {
  InMemoryRemoteConfig remote;
  EXPECT_FALSE(remote.GetItem<RemoteConfig>().has_value());
  EXPECT_TRUE(remote.GetItemOrDefault<HapticConfiguration>().IsVibrationAllowed);

  // The unknown name must not spoil the item: useAutoQuality is still taken, and the two fields
  // left out stay false.
  remote.SetItem("RemoteConfig", {{"useAutoQuality", true}, {"unknownField", 3}});
  const RemoteConfig config = remote.GetItemOrDefault<RemoteConfig>();
  EXPECT_TRUE(config.useAutoQuality);
  EXPECT_FALSE(config.audioEnabled);
  EXPECT_FALSE(config.disableBanner);
}

TEST(RemoteConfigReader, AnUnreadableItemGivesTheCodedDefaultsAndIsLoggedOncePerClass) {
  engine::log::Capture capture;
  InMemoryRemoteConfig remote;
  remote.SetItem("HapticConfiguration", {{"IsVibrationAllowed", "no"}});
  remote.SetItem("RemoteConfig", "not an object");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(remote.GetItemOrDefault<HapticConfiguration>().IsVibrationAllowed);
    EXPECT_FALSE(remote.GetItem<RemoteConfig>().has_value());
  }
  // Three rounds of failing reads give one message per class, so a bad item that is read often
  // cannot flood the log.
  EXPECT_EQ(capture.Count("Remote configuration item HapticConfiguration does not parse, coded "
                          "defaults are used"),
            1u);
  EXPECT_EQ(capture.Count("Remote configuration item RemoteConfig does not parse"), 1u);

  // A readable item afterwards is read again.
  remote.SetItem("HapticConfiguration", {{"IsVibrationAllowed", false}});
  EXPECT_FALSE(remote.GetItemOrDefault<HapticConfiguration>().IsVibrationAllowed);
}

}  // namespace
