#pragma once
// The channel layer as the game builds it, on a frame loop of its own: the facade, the bridge
// with its desktop stand-in, the toast and the cloud archive, over in-memory preferences, a
// remote configuration whose stand-in videos answer at the next frame, and a fake HTTP
// transport. Frames run at 60 per second.

#include <memory>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/net/fake_http_transport.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/time/frame_loop.h"
#include "foundation/config/i_remote_config_reader.h"
#include "platform/channel/channel_installer.h"
#include "platform/channel/custom_toast.h"
#include "platform/channel/desktop_native_bridge.h"
#include "platform/channel/u8_sdk.h"
#include "platform/channel/yavix_sdk.h"

namespace platform::test_support {

class ChannelWorld {
 public:
  explicit ChannelWorld(ChannelSettings settings = {}) {
    engine::log::SetConsoleEnabled(false);
    container.BindInstance<engine::Time>(loop.GetTime());
    container.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
    container.BindInstance<engine::net::IHttpTransport>(http);
    remote.SetItem("DesktopAdvertising", {{"AnswerFrames", 1}});
    container.BindInstance<foundation::IRemoteConfigReader>(remote);
    container.BindInstance<engine::SceneManager>(loop.Scenes());
    InstallChannel(container, std::move(settings));
    container.Initialize();
    loop.OnTick.Add([this] {
      http.Poll();
      container.Tick();
    });
  }
  ~ChannelWorld() { container.Dispose(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(1.0f / 60.0f);
  }
  YavixSdk& Sdk() { return container.Resolve<YavixSdk>(); }
  DesktopNativeBridge& Bridge() { return container.Resolve<DesktopNativeBridge>(); }
  U8SDKCallback& Receiver() { return container.Resolve<U8SDKCallback>(); }
  U8SDKInterface& Slots() { return container.Resolve<U8SDKInterface>(); }
  SDKManager& Manager() { return container.Resolve<SDKManager>(); }
  CustomToast& Toast() { return container.Resolve<CustomToast>(); }

  engine::log::Capture log;
  engine::FrameLoop loop;
  engine::prefs::MemoryPlayerPrefs prefs;
  engine::net::FakeHttpTransport http;
  foundation::InMemoryRemoteConfig remote;
  engine::di::Container container;
};

}  // namespace platform::test_support
