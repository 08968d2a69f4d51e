/*
 * Registers the channel's services in the container, most of them with a factory that resolves
 * what it needs and passes it to the constructor. The chain runs from the callback to the native
 * bridge, the Android interface, SDKManager and finally the YavixSdk facade, which also takes the
 * toast, archive and network. The config reader, time, preferences and HTTP transport are resolved
 * but not bound here, so the container must get them elsewhere.
 */
#include "platform/channel/channel_installer.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"
#include "platform/desktop_advertising.h"
#include "engine/net/http.h"
#include "engine/prefs/player_prefs.h"
#include "engine/time/time.h"
#include "platform/channel/client_events.h"
#include "platform/channel/cloud_archive.h"
#include "platform/channel/custom_toast.h"
#include "platform/channel/traz_sdk.h"
#include "platform/channel/u8_sdk.h"
#include "platform/channel/yavix_sdk.h"

namespace platform {

using engine::di::Container;

void InstallChannel(Container& c, ChannelSettings settings) {
  c.Bind<U8SDKInterface>();
  c.Bind<U8SDKCallback>().FromMethod(
      [](Container& c) { return std::make_unique<U8SDKCallback>(c.Resolve<U8SDKInterface>()); });
  // The bridge settings are copied into the lambda because the settings parameter ends with this
  // function. The lambda is mutable so that it can adjust its copy.
  c.Bind<INativeBridge, DesktopNativeBridge>().FromMethod(
      [bridge = settings.bridge](Container& c) mutable {
        // The stand-in's videos answer as the remote item DesktopAdvertising says, so a run can
        // try the failure paths without a rebuild.
        const auto config = c.Resolve<foundation::IRemoteConfigReader>()
                                .GetItemOrDefault<DesktopAdvertisingConfig>();
        // Keeps at least one frame between request and answer: 0 or -3 becomes 1, 30 stays 30.
        bridge.videoAnswerFrames = config.AnswerFrames < 1 ? 1 : config.AnswerFrames;
        // Can only switch the flag on. A false leaves the value from the settings.
        if (config.InterstitialReady) bridge.intersFlag = true;
        // "watch" and unknown texts change nothing, so the flags from the settings then hold.
        if (config.RewardedVideo == "fail") {
          bridge.videoWatched = false;
        } else if (config.RewardedVideo == "unavailable") {
          bridge.videoFlag = false;
        } else if (config.RewardedVideo != "watch") {
          engine::log::Error(
              "DesktopAdvertising: '{}' is not an answer (watch, fail, "
              "unavailable); videos are watched",
              config.RewardedVideo);
        }
        return std::make_unique<DesktopNativeBridge>(c.Resolve<U8SDKCallback>(),
                                                     c.Resolve<engine::Time>(), bridge);
      });
  c.Bind<SDKInterfaceAndroid>().FromMethod([](Container& c) {
    return std::make_unique<SDKInterfaceAndroid>(c.Resolve<INativeBridge>());
  });
  c.Bind<ClientEventManager>();
  c.Bind<SDKManager>().FromMethod([](Container& c) {
    auto manager = std::make_unique<SDKManager>(c.Resolve<SDKInterfaceAndroid>(),
                                                c.Resolve<U8SDKCallback>());
    // Connected inside the factory, so whoever resolves the manager gets it with its event bus
    // already set.
    manager->SetClientEvents(&c.Resolve<ClientEventManager>());
    return manager;
  });
  c.Bind<CustomToast>().FromMethod(
      [](Container& c) { return std::make_unique<CustomToast>(&c.Resolve<engine::Time>()); });
  c.Bind<LocalHostCloudArchiveServer>().FromMethod([](Container& c) {
    return std::make_unique<LocalHostCloudArchiveServer>(c.Resolve<engine::prefs::IPlayerPrefs>());
  });
  c.Bind<YHttpClient>().FromMethod([](Container& c) {
    return std::make_unique<YHttpClient>(c.Resolve<engine::net::IHttpTransport>());
  });
  // The network calls ask the facade for the channel; the facade is bound after them.
  c.Bind<YavixNetwork>().FromMethod([endpoints = settings.endpoints](Container& c) {
    // Resolving the facade directly in this factory would go in a circle, since the facade's
    // factory resolves YavixNetwork. The inner lambda puts it off until a channel name is asked
    // for. It keeps a pointer, so the container must outlive the network object.
    Container* container = &c;
    return std::make_unique<YavixNetwork>(c.Resolve<YHttpClient>(), endpoints, [container] {
      return container->Resolve<YavixSdk>().GetChannelName();
    });
  });
  c.Bind<YavixSdk>().FromMethod([](Container& c) {
    return std::make_unique<YavixSdk>(c.Resolve<U8SDKInterface>(), c.Resolve<U8SDKCallback>(),
                                      c.Resolve<SDKManager>(), &c.Resolve<CustomToast>(),
                                      &c.Resolve<LocalHostCloudArchiveServer>(),
                                      &c.Resolve<YavixNetwork>());
  });
  c.Bind<TrazSDKInstance>();
}

}  // namespace platform
