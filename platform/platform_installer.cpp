/*
 * Wires the platform's services into the dependency containers, one function for the project and
 * one for the game scene. Most bindings are factories that look up their dependencies when they
 * run, so the order of the bindings matters little among them. The HasBinding and TryResolve
 * checks outside the factories run during installation and see just what was bound before.
 * Analytics depend on the recorder's factory having run, because it is what connects the publisher
 * facade to its recorder.
 */
#include "platform/platform_installer.h"

#include "platform/ad_display_conditions.h"

#include "engine/debug/build_kind.h"
#include "engine/device/low_memory_notice.h"
#include "engine/di/container.h"
#include "engine/io/data_path.h"
#include "engine/prefs/player_prefs.h"
#include "engine/time/time.h"
#include "engine/ui/ui_system.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "foundation/ui/ui_frame.h"
#include "game/progress/i_diorama_progress_data.h"
#include "game/progress/i_progression_manager.h"
#include "level/i_flow_difficulty.h"
#include "level/results/i_level_channel_events.h"
#include "level/states/i_level_rewards.h"
#include "platform/ad_display_conditions.h"
#include "platform/analytics/analytics_records.h"
#include "platform/analytics/gameplay_tracking.h"
#include "platform/channel/level_channel_events.h"
#include "platform/channel/traz_sdk.h"
#include "platform/channel/yavix_sdk.h"
#include "platform/desktop_advertising.h"
#include "platform/economy_tracking.h"
#include "platform/localization.h"
#include "platform/localization_debugger.h"
#include "platform/notifications/notification_facades.h"
#include "platform/quorin_zemba.h"
#include "platform/tarvik_zemba.h"

namespace platform {

using engine::di::Container;

void InstallPlatformServices(Container& c) {
  // Besides building the recorder, this factory completes the facade. Until it has run,
  // QuorinZemba has no recorder and drops events, which is why factories below resolve
  // AnalyticsRecorder and discard the result. AdDisplayConditions is bound further down, which
  // works because it is looked up when the factory runs.
  c.Bind<AnalyticsRecorder>().FromMethod([](Container& c) {
    auto recorder = std::make_unique<AnalyticsRecorder>(
        c.Resolve<engine::io::DataPath>().Resolve(kEventLogFile));
    // The publisher facade is bound before this installer runs; it reports here from now on.
    auto& quorin = c.Resolve<QuorinZemba>();
    // The facade gets a bare pointer, while ownership goes to the container with the returned
    // unique_ptr. The recorder must therefore live as long as the facade may send events.
    quorin.SetAnalytics(recorder.get());
    quorin.SetPreferences(&c.Resolve<engine::prefs::IPlayerPrefs>());
    quorin.SetChannelGlue(&c.Resolve<TrazSDKInstance>());
    quorin.SetDisplayConditions(&c.Resolve<AdDisplayConditions>());
    return recorder;
  });
  c.Bind<foundation::ICrashLogManager>().To<foundation::NullCrashLogManager>();
  c.Bind<FireBaseCrashLogManager>();
  c.Bind<foundation::ITrackingManager, TrackingManager>().FromMethod([](Container& c) {
    // Resolved for its side effect: it attaches the recorder to the facade before the tracking
    // manager can send its first event.
    c.Resolve<AnalyticsRecorder>();
    auto tracking = std::make_unique<TrackingManager>(c.Resolve<QuorinZemba>());
    // The engine's low-memory notification, each time it fires.
    c.Resolve<engine::LowMemoryNotice>().OnLowMemory.Add(
        [manager = tracking.get()] { manager->OnLowMemory(); });
    return tracking;
  });
  c.Bind<foundation::IEconomyTracking, EconomyTracking>().FromMethod([](Container& c) {
    c.Resolve<AnalyticsRecorder>();
    auto tracking = std::make_unique<EconomyTracking>(&c.Resolve<QuorinZemba>());
    // The two progress services are looked up when they are asked for, not now, since this
    // installer goes before the player's records. The lambdas keep a pointer to the container,
    // which must outlive the tracking service.
    Container* container = &c;
    tracking->SetDioramaProgressData(
        [container] { return &container->Resolve<game::IDioramaProgressData>(); });
    tracking->SetProgressionManager(
        [container] { return &container->Resolve<game::IProgressionManager>(); });
    return tracking;
  });
  c.Bind<TarvikEventHandler>().FromMethod([](Container& c) {
    c.Resolve<AnalyticsRecorder>();
    return std::make_unique<TarvikEventHandler>(c.Resolve<QuorinZemba>(),
                                                c.Resolve<engine::prefs::IPlayerPrefs>());
  });
  // Adverts: game code -> publisher facade -> channel glue -> channel SDK. The desktop stand-in
  // of the channel answers videos as its remote item says.
  c.Bind<TarvikZemba>().FromMethod([](Container& c) {
    return std::make_unique<TarvikZemba>(c.Resolve<QuorinZemba>(), c.Resolve<engine::Time>(),
                                         c.Resolve<foundation::IRemoteConfigReader>());
  });
  // The pacing settings are looked up once, when this object is built, with the type's defaults if
  // the remote configuration has no such item.
  c.Bind<IAdDisplayConditions, AdDisplayConditions>().FromMethod([](Container& c) {
    return std::make_unique<AdDisplayConditions>(
        &c.Resolve<engine::Time>(),
        c.Resolve<foundation::IRemoteConfigReader>().GetItemOrDefault<InterstitialConditionsConfig>());
  });
  c.Bind<foundation::IAdvertising, ChannelAdvertising>().FromMethod([](Container& c) {
    // Resolved first so that the recorder is attached before an advert can lead to an analytics
    // event.
    c.Resolve<AnalyticsRecorder>();
    return std::make_unique<ChannelAdvertising>(c.Resolve<QuorinZemba>(), c.Resolve<TarvikZemba>());
  });
  // The sheet's keyboard debugger, in developer builds only.
  if (engine::debug::IsDeveloperBuild() && c.HasBinding<engine::ui::UISystem>()) {
    if (auto* sheet = dynamic_cast<Localization*>(c.TryResolve<foundation::ILocalization>())) {
      c.BindInstance<LocalizationDebugger>(
          std::make_unique<LocalizationDebugger>(*sheet, c.Resolve<engine::ui::UISystem>()));
    }
  }
  c.Bind<foundation::ILocalNotifications, GameNotificationsManager>().FromMethod([](Container&) {
    auto manager = std::make_unique<GameNotificationsManager>();
    // Initialized before it is handed out, because Schedule ignores what arrives earlier.
    manager->Initialize({});
    return manager;
  });
}

void InstallGameSceneServices(Container& c) {
  c.Bind<level::IGameplayTracking, GameplayTracking>().FromMethod([](Container& c) {
    Container* scene = &c;
    GameplayTrackingSources s;
    // Each source resolves its service at the moment the value is read, so the tracking sees the
    // current value and can be built before those services. The scene container must outlive the
    // tracking that holds these lambdas.
    s.dioramaIndex = [scene] {
      return scene->Resolve<game::IDioramaProgressData>().DioramaIndex();
    };
    s.dioramaType = [scene] { return scene->Resolve<game::IDioramaProgressData>().DioramaType(); };
    s.flowMultiplier = [scene] { return scene->Resolve<level::IFlowDifficulty>().GetMultiplier(); };
    s.chargeSpeedLevel = [scene] {
      return scene->Resolve<game::IProgressionManager>().ChargeSpeedPercentageLevel();
    };
    s.rewardCoins = [scene] { return scene->Resolve<level::ILevelRewards>().EarnedCoins(); };
    // Neither tracking service is bound in this function; both come from InstallPlatformServices,
    // whose bindings must be reachable from this container. Resolving them also attaches the
    // analytics recorder.
    auto tracking = std::make_unique<GameplayTracking>(
        c.Resolve<TrackingManager>(), c.Resolve<TarvikEventHandler>(), std::move(s));
    tracking->SetChannelGlue(&c.Resolve<TrazSDKInstance>());
    return tracking;
  });
  c.Bind<level::ILevelChannelEvents, LevelChannelEvents>().FromMethod([](Container& c) {
    return std::make_unique<LevelChannelEvents>(&c.Resolve<YavixSdk>(),
                                                &c.Resolve<TrazSDKInstance>());
  });
  // The back key's one owner is the UI frame: a press no popup took asks the channel's exit.
  if (c.HasBinding<foundation::UIFrame>() && c.HasBinding<YavixSdk>()) {
    // Nothing here asks for ExitBtnChecker, so NonLazy makes the container build it unprompted;
    // otherwise the back key could go unanswered. Both dependencies must be bound before this
    // function runs for the check above to see them.
    c.Bind<ExitBtnChecker>()
        .FromMethod([](Container& c) {
          return std::make_unique<ExitBtnChecker>(c.Resolve<foundation::UIFrame>(),
                                                  c.Resolve<YavixSdk>());
        })
        .NonLazy();
  }
}

}  // namespace platform
