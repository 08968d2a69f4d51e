#pragma once
// The distribution channel's services in the project container: the facade, the bridge with
// its desktop stand-in for the Java side, the toast, the cloud archive and the HTTP client.

#include "platform/channel/desktop_native_bridge.h"
#include "platform/channel/yavix_network.h"

namespace engine::di {
class Container;
}

namespace platform {

struct ChannelSettings {
  DesktopBridgeSettings bridge;
  ChannelEndpoints endpoints;
};

void InstallChannel(engine::di::Container& c, ChannelSettings settings);

}  // namespace platform
