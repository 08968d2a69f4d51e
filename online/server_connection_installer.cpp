/*
 * Reads the game server configuration once, at install time, and binds one of two sets of services
 * from it: a real connection with its manager, or offline versions of both. The credential store
 * is bound before that choice because both sets use it. Servers and managers are bound under
 * interface and concrete type alike, and their factories resolve what they need from the container
 * passed to them. Only the connected set also binds IGooglePlayGames.
 */
#include "online/server_connection_installer.h"

#include <cstdlib>

#include "engine/io/data_path.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/prefs/player_prefs.h"
#include "engine/time/time.h"
#include "foundation/clock/i_trusted_time.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/save/data_manager.h"
#include "online/auth/i_google_play_games.h"
#include "online/credential_store.h"
#include "online/nakama_server.h"
#include "online/nakama_server_manager.h"
#include "online/offline_nakama_server.h"
#include "online/offline_server_manager.h"
#include "online/storage/i_cooldown_clock.h"

namespace online {

namespace {

// An option instance in the container wins outright, even one with an empty url, which then means
// offline; the two sources are not mixed field by field. Without one, IRemoteConfigReader has to
// be resolvable while bindings are still being installed.
NakamaEnvironmentConfig ChosenEnvironment(engine::di::Container& c) {
  if (auto* option = c.TryResolve<NakamaEnvironmentConfig>()) return *option;
  return c.Resolve<foundation::IRemoteConfigReader>().GetItemOrDefault<NakamaEnvironmentConfig>();
}

}  // namespace

void ServerConnectionInstaller::InstallBindings(engine::di::Container& c) {
  using engine::di::Container;
  c.Bind<ICooldownClock, SteadyCooldownClock>().To<SteadyCooldownClock>();
  c.Bind<CredentialStore>().FromMethod([](Container& c) {
    const auto& data = c.Resolve<engine::io::DataPath>();
    return std::make_unique<CredentialStore>(
        data.Resolve(CredentialStore::FileName), c.Resolve<engine::prefs::IPlayerPrefs>(),
        std::vector<std::string>{NakamaServer::TokenKey, NakamaServer::LoginStateKey});
  });

  const NakamaEnvironmentConfig config = ChosenEnvironment(c);
  std::optional<rpc::ClientSettings> address;
  if (!config.url.empty()) {
    address = rpc::ClientSettings::FromUrl(config.url);
    // An empty url stays quiet, as no server was asked for. A url that is given but does not parse
    // is logged, and both cases end in the offline branch.
    if (!address) {
      engine::log::Error("[Nakama] The game server address '{}' is not http(s)://host:port; playing offline",
                         config.url);
    }
  }
  if (!address) {
    c.Bind<INakamaServer, OfflineNakamaServer>().FromMethod([](Container& c) {
      return std::make_unique<OfflineNakamaServer>(c.Resolve<CredentialStore>(),
                                                   c.Resolve<engine::io::DataPath>());
    });
    c.Bind<IServerManager, OfflineServerManager>().FromMethod([](Container& c) {
      return std::make_unique<OfflineServerManager>(c.Resolve<INakamaServer>(),
                                                    c.Resolve<engine::Time>());
    });
    return;
  }

  NakamaServerSettings settings;
  settings.environments.push_back({NakamaEnvironmentType::Local, address->scheme, address->host,
                                   address->port, config.serverKey});
  // Never below one second: 0 or -5 in the configuration becomes 1, while 15 stays 15.
  settings.timeout = std::chrono::seconds(std::max(1, config.timeoutSeconds));
  // settings is captured by copy, since the factory can run after this function's locals are gone.
  c.Bind<INakamaServer, NakamaServer>().FromMethod([settings](Container& c) {
    return std::make_unique<NakamaServer>(
        c.Resolve<CredentialStore>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
        &c.Resolve<engine::io::DataPath>(), c.Resolve<engine::net::IHttpTransport>(),
        c.Resolve<engine::Time>(), c.Resolve<foundation::ITrustedTime>(), settings);
  });
  c.Bind<IGooglePlayGames, LocalGooglePlayGames>().FromMethod([](Container&) {
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character.
    const char* player = std::getenv(kGooglePlayerVariable);
    return std::make_unique<LocalGooglePlayGames>(player && *player ? player : "local-player");
  });
  c.Bind<IServerManager, NakamaServerManager>().FromMethod([](Container& c) {
    return std::make_unique<NakamaServerManager>(
        c.Resolve<NakamaServer>(), c.Resolve<foundation::IGameReloadManager>(),
        c.Resolve<foundation::DataManager>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
        c.Resolve<IGooglePlayGames>(), std::function<std::string()>{},
        NakamaEnvironmentType::Local);
  });
  engine::log::Info("[Nakama] Game server: {}", address->BaseUri());
}

}  // namespace online
