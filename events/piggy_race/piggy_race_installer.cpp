/*
 * Reads the race's switches and settings once and binds all the race needs into the scene's
 * container. The configurations are built at once, because the choices made while binding depend
 * on them; the notifications, the server transport and the manager are factories that look up
 * their parts when they run. Two switches shape the result: the race switch picks the running
 * manager or the null one, and the backend switch is handed to the running manager, which also
 * needs the transport before it places a race on the server.
 */
#include "events/piggy_race/piggy_race_installer.h"

#include <chrono>
#include <memory>

#include "engine/debug/build_kind.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/time/time.h"
#include "events/champions_league/champions_league_remote_config.h"
#include "events/piggy_race/null_piggy_race_manager.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "events/piggy_race/piggy_race_cheat_configuration.h"
#include "events/piggy_race/piggy_race_manager.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/notifications/i_local_notifications.h"
#include "foundation/save/data_manager.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/economy/i_currency_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "home/i_diorama_manager.h"
#include "online/i_nakama_server.h"
#include "online/i_player_profile_manager.h"

namespace events {

namespace {

using engine::di::Container;

// Where the scene has no notification manager (tools), notifications go nowhere.
class NoLocalNotifications final : public foundation::ILocalNotifications {
 public:
  void Schedule(const foundation::LocalNotification&) override {}
  void Cancel(int) override {}
};

// The override asset of that name, or a new one (flag off) where the scene has no assets or
// the asset is missing or broken (logged by the loader).
template <class T>
std::unique_ptr<T> LoadOverrideAsset(Container& c) {
  // A scene without a loader, a missing asset and one that fails to load all end at the default
  // object, so callers get a non-null pointer and need no check.
  const auto* assets = c.TryResolve<foundation::AssetLoader>();
  if (assets && assets->Exists(T::kAssetName)) {
    if (auto json = assets->Load(T::kAssetName)) return std::make_unique<T>(T::FromJson(*json));
  }
  return std::make_unique<T>();
}

}  // namespace

void PiggyRaceInstaller::InstallBindings(Container& c) {
  const auto& remote = c.Resolve<foundation::IRemoteConfigReader>();
  auto config = std::make_unique<PiggyRaceConfiguration>(PiggyRaceConfiguration::FromRemote(remote));
  auto ownedCheat = LoadOverrideAsset<PiggyRaceCheatConfiguration>(c);
  // Taken before the pointer moves into the container. Moving a unique_ptr leaves the object where
  // it is, so the reference still serves the log line below, provided the container keeps the
  // instance.
  const PiggyRaceCheatConfiguration& cheat = *ownedCheat;
  c.BindInstance<PiggyRaceCheatConfiguration>(std::move(ownedCheat));
  auto provider = std::make_unique<PiggyRaceConfigurationProvider>(cheat, *config);
  // Kept as a plain bool because provider is empty once it has been bound, while the choice of
  // manager further down still needs the answer.
  const bool enabled = provider->IsEventEnabled();
  if (cheat.m_ShouldOverrideQuorinTune) {
    engine::log::Info("Piggy race: {} by its override asset", enabled ? "on" : "off");
  } else {
    engine::log::Info("Piggy race: {}", enabled ? "on" : "off by its remote switch");
  }
  c.BindInstance<PiggyRaceConfiguration>(std::move(config));
  c.BindInstance<PiggyRaceConfigurationProvider>(std::move(provider));
  // Bound with the core records by the program; here for a container of its own.
  if (!c.HasBinding<PiggyRaceData>()) {
    // NonLazy builds the record without waiting for someone to resolve it, so it joins the save
    // even in a scene where nothing asks for the race.
    c.Bind<PiggyRaceData>()
        .FromMethod([](Container& c) {
          auto record = std::make_unique<PiggyRaceData>();
          if (auto* data = c.TryResolve<foundation::DataManager>()) data->AddDataToSystem(*record);
          return record;
        })
        .NonLazy();
  }
  c.Bind<PiggyRaceNotifications>().FromMethod([](Container& c) {
    foundation::ILocalNotifications* notifications = c.TryResolve<foundation::ILocalNotifications>();
    if (!notifications) {
      // Static, because PiggyRaceNotifications is given a reference that must outlive this factory
      // call; a local object would be gone on return.
      static NoLocalNotifications none;
      notifications = &none;
    }
    return std::make_unique<PiggyRaceNotifications>(*notifications,
                                                    c.Resolve<engine::prefs::IPlayerPrefs>(),
                                                    c.TryResolve<foundation::ILocalization>());
  });
  auto backendCheat = LoadOverrideAsset<PiggyRaceBackendCheatConfiguration>(c);
  auto backendSettings = std::make_unique<PiggyRaceBackendConfigurationProvider>(
      *backendCheat, remote.GetItemOrDefault<PiggyRaceBackendConfiguration>(), engine::debug::IsDeveloperBuild());
  const bool backendEnabled = backendSettings->IsFeatureEnabled();
  c.BindInstance<PiggyRaceBackendCheatConfiguration>(std::move(backendCheat));
  c.BindInstance<PiggyRaceBackendConfigurationProvider>(std::move(backendSettings));
  if (enabled) {
    engine::log::Info("Piggy race: new races run {}",
                      backendEnabled ? "on the game server" : "on the device");
  }
  // The server race's transport, when the scene has a game server.
  if (c.HasBinding<online::INakamaServer>()) {
    c.Bind<IPiggyRaceBackendManager>().FromMethod(
        [](Container& c) -> std::unique_ptr<IPiggyRaceBackendManager> {
          // Read when the transport is built and copied into the callback below, so the transport
          // keeps one id for its whole life even if the remote configuration is read again.
          const std::string configId = c.Resolve<foundation::IRemoteConfigReader>()
                                           .GetItemOrDefault<QuorinTuneConfiguration>()
                                           .ConfigurationId;
          // Captured by reference below, so the provider must live as long as the transport; the
          // container holds it as a bound instance.
          const auto& settings = c.Resolve<PiggyRaceBackendConfigurationProvider>();
          return std::make_unique<PiggyRaceBackendManager>(
              c.Resolve<online::INakamaServer>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
              [configId] { return configId; },
              [] { return PiggyRaceBackendManager::DeviceUtcOffsetHours(); },
              [&settings] { return settings.DebugConfig(); });
        });
  }
  if (enabled) {
    // The flag is captured by value because the factory may run after InstallBindings has returned
    // and its locals are gone. Both interfaces lead to the one manager.
    c.Bind<IPiggyRaceEventManager, IPiggyRaceManager>().FromMethod(
        [backendEnabled](Container& c) -> std::unique_ptr<IPiggyRaceEventManager> {
          // May be null: a scene without a clock yields frames of 0 seconds, and the cooldown in
          // TickPlayerInEvent then does not advance. Parts fetched with TryResolve below are
          // optional in the same way, those fetched with Resolve are required.
          engine::Time* time = c.TryResolve<engine::Time>();
          return std::make_unique<PiggyRaceManager>(PiggyRaceManager::Dependencies{
              c.Resolve<PiggyRaceData>(), c.Resolve<PiggyRaceConfigurationProvider>(),
              c.Resolve<PiggyRaceNotifications>(), c.Resolve<foundation::IDateTimeProvider>(),
              c.Resolve<IPiggyRaceRivalPool>(), c.Resolve<game::ICurrencyManager>(),
              c.Resolve<home::IDioramaManager>(), c.Resolve<game::IRewardsManager>(),
              c.TryResolve<online::IPlayerProfileManager>(),
              &c.Resolve<foundation::ITrackingManager>(),
              &c.Resolve<foundation::IEconomyTracking>(),
              c.TryResolve<IPiggyRaceBackendManager>(), backendEnabled,
              [time] { return time ? time->DeltaTime() : 0.0f; },
              static_cast<std::uint32_t>(
                  std::chrono::steady_clock::now().time_since_epoch().count())});
        });
  } else {
    // The same two interfaces are bound with the race off, so their users can resolve them without
    // asking about the switch first.
    c.Bind<IPiggyRaceEventManager, IPiggyRaceManager>().FromMethod(
        [](Container& c) -> std::unique_ptr<IPiggyRaceEventManager> {
          return std::make_unique<NullPiggyRaceManager>(c.Resolve<PiggyRaceNotifications>());
        });
  }
}

}  // namespace events
