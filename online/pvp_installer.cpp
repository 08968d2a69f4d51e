/*
 * Wires player-versus-player into the game scene's container. One remote item, read while
 * installing, picks the mode: server mode binds a working ITruePvpManager beside a null
 * IPvpManager, and local mode binds the reverse. Most services are given as factories that resolve
 * their dependencies when they run, so a binding may lean on one made further down. The small
 * helper classes at the top adapt the shared server connection to the PvP and profile interfaces,
 * and tie callbacks and borrowed pointers to the lifetime of objects the container owns.
 */
#include "online/pvp_installer.h"

#include <functional>
#include <optional>

#include "collection/i_armory_manager.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/time/time.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "foundation/clock/i_trusted_time.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/utils/random_source.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "game/rewards/i_rewards_manager.h"
#include "game/rewards/i_sequence_trigger.h"
#include "game/economy/i_stars_manager.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "foundation/clock/date_time_provider.h"
#include "online/attack_presentations_installer.h"
#include "online/emoji_configs.h"
#include "online/local_pvp.h"
#include "online/match_maker.h"
#include "online/nakama_server.h"
#include "online/player_profile_manager.h"
#include "online/player_shield_manager.h"
#include "online/pvp_screens.h"
#include "online/pvp_update_manager.h"
#include "online/rivals_generator.h"
#include "online/shield_reward_provider.h"
#include "online/shields_reward_provider.h"
#include "online/true_pvp_manager.h"

namespace online {

namespace {

using engine::di::Container;

// The PvP calls over the connection, and the sign-in that releases a sync asked for before it.
class ConnectedPvpServerApi final : public IPvpServerApi {
 public:
  // The API is given a function that fetches the client from the server instead of a client
  // pointer taken now. The function holds a reference to the server, which must therefore outlive
  // this object.
  explicit ConnectedPvpServerApi(NakamaServer& server)
      : m_Server(server), m_Api(server, [&server] { return server.Client(); }) {}
  std::string DeviceId() const override { return m_Api.DeviceId(); }
  bool IsInternetReachable() const override { return m_Api.IsInternetReachable(); }
  bool IsUserAuthenticated() const override { return m_Api.IsUserAuthenticated(); }
  void Sync(const rpc::ZyrPvpSyncReq& request, std::function<void(const rpc::ZyrPvpSyncResp&)> onSuccess,
            OnFail onFail) override {
    m_Api.Sync(request, std::move(onSuccess), std::move(onFail));
  }
  void GetPlayersData(const rpc::ZyrGetPlayersDataReq& request,
                      std::function<void(const rpc::ZyrGetPlayersDataResp&)> onSuccess, OnFail onFail) override {
    m_Api.GetPlayersData(request, std::move(onSuccess), std::move(onFail));
  }
  // The handler runs after each sign-in while this object lives.
  void OnSignedIn(std::function<void()> handler) {
    // There is a single subscription member, so a second call replaces the earlier handler instead
    // of adding to it.
    m_SignedIn = engine::ScopedSubscription<void()>(m_Server.OnUserAuthenticated, std::move(handler));
  }

 private:
  NakamaServer& m_Server;
  NakamaPvpServerApi m_Api;
  // Declared last, so it is destroyed first: the sign-in handler is released before m_Api goes
  // away.
  engine::ScopedSubscription<void()> m_SignedIn;
};

// The profile calls over the connection.
class ConnectedProfileServerApi final : public IProfileServerApi {
 public:
  // Keeps the server and not its client, because Client() can be null and is asked for again on
  // each call.
  explicit ConnectedProfileServerApi(NakamaServer& server) : m_Server(server) {}
  bool IsInternetReachable() const override { return m_Server.IsInternetReachable(); }
  void GetPlayerProfile(std::function<void(const rpc::GetPlayerProfileResp&)> onSuccess, OnFail onFail) override {
    if (rpc::NakamaHttpClient* client = m_Server.Client()) {
      client->GetPlayerProfile(std::move(onSuccess), std::move(onFail));
    } else {
      // Without a client the failure is delivered at once, inside this call. Callers must be ready
      // for onFail to run before GetPlayerProfile returns.
      onFail(std::make_exception_ptr(std::runtime_error("no game-server connection")));
    }
  }
  void UpdatePlayerProfile(const rpc::UpdatePlayerProfileReq& request,
                           std::function<void(const rpc::UpdatePlayerProfileResp&)> onSuccess,
                           OnFail onFail) override {
    if (rpc::NakamaHttpClient* client = m_Server.Client()) {
      client->UpdatePlayerProfile(request, std::move(onSuccess), std::move(onFail));
    } else {
      // As in GetPlayerProfile, a missing client calls onFail before this method returns, and the
      // request is dropped, not queued.
      onFail(std::make_exception_ptr(std::runtime_error("no game-server connection")));
    }
  }

 private:
  NakamaServer& m_Server;
};

// Gives the match maker the scene's PvP manager and rivals while the scene lives.
class MatchMakerPvpLink final {
 public:
  // A null match maker is accepted and makes both the constructor and the destructor do nothing.
  MatchMakerPvpLink(MatchMaker* matchMaker, ITruePvpManager& pvp, RivalsGenerator& rivals)
      : m_MatchMaker(matchMaker) {
    if (m_MatchMaker) m_MatchMaker->Attach(&rivals, &pvp);
  }
  // Withdraws the two pointers given in the constructor, so the match maker is not left pointing
  // at objects that go away with the scene.
  ~MatchMakerPvpLink() {
    if (m_MatchMaker) m_MatchMaker->Attach(nullptr, nullptr);
  }
  // A copy would detach the match maker in its own destructor while the first link was still meant
  // to hold, so copying is ruled out.
  MatchMakerPvpLink(const MatchMakerPvpLink&) = delete;
  MatchMakerPvpLink& operator=(const MatchMakerPvpLink&) = delete;

 private:
  MatchMaker* m_MatchMaker;
};

// The player is back home from a level (its rewards committed) when the main menu follows it:
// the level's result goes out, and the attack it played is done with. Where the main menu has
// its entry sequence, the revenged-attack presentation drops the attack data once it has pulled
// the avenged flag; without one it is dropped here.
class PvpReturnHome final {
 public:
  // Without a dispatcher nothing is subscribed and the object stays idle. The handler keeps a
  // reference to pvp, which must live as long as this object.
  PvpReturnHome(game::IGameEventsDispatcher* dispatcher, ITruePvpManager& pvp, bool presentationDropsAttack) {
    if (!dispatcher) return;
    m_Phases = engine::ScopedSubscription<void(game::GamePhase)>(
        dispatcher->OnGamePhaseChanged, [this, &pvp, presentationDropsAttack](game::GamePhase phase) {
          // Every phase other than MAIN_MENU counts as being in a level. For the phases MAIN_MENU,
          // a level phase, MAIN_MENU, MAIN_MENU, only the third one reports: the first finds
          // m_InLevel still false, and the fourth finds it false again.
          const bool home = phase == game::GamePhase::MAIN_MENU;
          if (home && m_InLevel && pvp.IsFeatureEnabled()) {
            pvp.OnReturnToHome();
            // Its result is reported: the next level is matched afresh, never as this attack
            // again.
            if (!presentationDropsAttack) pvp.ClearGameplayAttackData();
          }
          // Set after the test above, which needs the value left by the previous phase. It is also
          // updated while the feature is off, so the record of where the player was stays right.
          m_InLevel = !home;
        });
  }

 private:
  // Starts false so that reaching the main menu for the first time is not taken for a return from
  // a level.
  bool m_InLevel = false;
  // The handler captures this, so the subscription has to end with the object.
  engine::ScopedSubscription<void(game::GamePhase)> m_Phases;
};

// Reads the names of the chunks attack levels may use, in the asset's order. A null loader, a
// missing asset, or an m_ChunkLinks that is absent or not an array logs one error and gives an
// empty list, so PvP still starts.
std::vector<level::ChunkLink> ReadAttackChunks(const foundation::AssetLoader* assets) {
  std::vector<level::ChunkLink> links;
  const auto json = assets ? assets->Load("PvpAttackChunksCategory") : std::nullopt;
  if (!json || !json->contains("m_ChunkLinks") || !(*json)["m_ChunkLinks"].is_array()) {
    engine::log::Error("PvP: the attack chunk category has no chunk links; attack levels get no chunk");
    return links;
  }
  for (const auto& link : (*json)["m_ChunkLinks"]) {
    // A malformed entry is skipped without a log line: from {"m_Name":"A"}, {"m_Name":3} and "B"
    // only the link A results. The contains checks matter because operator[] on a const nlohmann
    // object must not be given a missing key, and get would throw for a value that is not a
    // string.
    if (link.is_object() && link.contains("m_Name") && link["m_Name"].is_string()) {
      links.push_back({link["m_Name"].get<std::string>()});
    }
  }
  return links;
}

// The champions league's current league, read at each use (the league's data comes from the
// server after this scene is installed); none while no league data is cached.
std::function<std::optional<int>()> CurrentLeague(Container& c) {
  // The returned function keeps this plain pointer, so it must not be called once the container is
  // gone.
  Container* container = &c;
  return [container]() -> std::optional<int> {
    const auto& league = container->Resolve<events::IChampionsLeagueManager>();
    if (!league.IsDataReady()) return std::nullopt;
    const events::ChampionsLeagueData* data = league.GetCachedData();
    if (!data) return std::nullopt;
    return data->LeagueData.LeagueId;
  };
}

// Built with the scene: shields given as rewards reach the shield manager from then on.
struct ShieldsRewardRegistration {};

}  // namespace

// The remote config reader is resolved right here, so it has to be bound before this installer
// runs. What the factories ask for is needed only when they run.
void PvpInstaller::InstallBindings(Container& c) {
  const auto& remote = c.Resolve<foundation::IRemoteConfigReader>();
  c.Bind<AvatarSpriteService>();
  c.Bind<ConnectedProfileServerApi>().FromMethod(
      [](Container& c) -> std::unique_ptr<ConnectedProfileServerApi> {
        // If the bound INakamaServer is another implementation, this factory yields null. Code
        // that needs the adapter makes the same cast first and resolves it only on success.
        auto* server = dynamic_cast<NakamaServer*>(&c.Resolve<INakamaServer>());
        return server ? std::make_unique<ConnectedProfileServerApi>(*server) : nullptr;
      });
  // Copied into a local so that the factory owns its string and does not depend on the installer
  // still existing when it runs.
  const std::string userId = m_AnalyticsUserId;
  c.Bind<IPlayerProfileManager, PlayerProfileManager>()
      .FromMethod([userId](Container& c) {
        // Repeats the test made in the adapter's factory, so the adapter is resolved only when
        // there is one. Otherwise the profile manager gets a null server.
        const bool connected = dynamic_cast<NakamaServer*>(&c.Resolve<INakamaServer>()) != nullptr;
        const auto* time = &c.Resolve<engine::Time>();
        return std::make_unique<PlayerProfileManager>(
            connected ? &c.Resolve<ConnectedProfileServerApi>() : nullptr,
            c.Resolve<engine::prefs::IPlayerPrefs>(), c.TryResolve<foundation::ILocalization>(),
            c.Resolve<AvatarSpriteService>(), userId, [time] { return time->UnscaledTime(); });
      })
      .NonLazy();
  // A default-made instance, whose override flag starts false, so the remote item's values apply
  // unless the flag is set.
  c.BindInstance<PvpUpdateCheatConfig>(std::make_unique<PvpUpdateCheatConfig>());
  // The tuning item is read when the manager is built. Fields the item leaves out keep the
  // struct's own defaults, not the designer asset's: a missing CollectShieldChance is 0.4, not
  // 0.25.
  c.Bind<IPvpUpdateManager, PvpUpdateManager>().FromMethod([](Container& c) {
    return std::make_unique<PvpUpdateManager>(
        c.Resolve<foundation::IRemoteConfigReader>().GetItemOrDefault<PvpUpdateConfig>(),
        c.Resolve<PvpUpdateCheatConfig>());
  });
  c.Bind<IPlayerShieldManager, PlayerShieldManager>().FromMethod([](Container& c) {
    return std::make_unique<PlayerShieldManager>(c.Resolve<engine::prefs::IPlayerPrefs>(),
                                                 &c.Resolve<IMatchMaker>(),
                                                 &c.Resolve<foundation::IEconomyTracking>());
  });
  // The marker object carries nothing; the work is the AddProvider call in its factory. Nothing
  // here resolves the marker, so NonLazy is what makes the registration happen.
  c.Bind<ShieldsRewardRegistration>()
      .FromMethod([](Container& c) {
        c.Resolve<game::IRewardsManager>().AddProvider(
            std::make_unique<ShieldsRewardProvider>(c.Resolve<IPlayerShieldManager>()));
        return std::make_unique<ShieldsRewardRegistration>();
      })
      .NonLazy();
  // Not to be confused with ShieldsRewardProvider above, which is handed to the rewards manager.
  // This one takes the shared tuning, a random source and the end-of-level rewards collector.
  c.Bind<ShieldRewardProvider>()
      .FromMethod([](Container& c) {
        return std::make_unique<ShieldRewardProvider>(
            c.Resolve<IPvpUpdateManager>(), c.Resolve<foundation::IRandomSource>(),
            &c.Resolve<level::IEndLevelSequenceRewardsCollector>());
      })
      .NonLazy();
  c.Bind<RivalsGenerator>().FromMethod([](Container& c) {
    const auto asset = c.Resolve<foundation::AssetLoader>().Load("RivalsGenerator");
    RivalsGenerator::Dependencies deps;
    deps.DioramaProgress = &c.Resolve<home::IDioramaProgress>();
    deps.PvpUpdateManager = &c.Resolve<IPvpUpdateManager>();
    deps.Shields = &c.Resolve<IPlayerShieldManager>();
    deps.Armory = &c.Resolve<collection::IArmoryManager>();
    deps.LeagueId = CurrentLeague(c);
    // A missing asset gives an empty pool, and the generator is still built.
    return std::make_unique<RivalsGenerator>(asset ? RivalsGenerator::ReadPool(*asset)
                                                   : std::vector<RivalsGenerator::RivalsPoolData>{},
                                             std::move(deps), c.Resolve<foundation::IRandomSource>(),
                                             c.Resolve<engine::prefs::IPlayerPrefs>());
  });

  // The simulated attacks of local mode: made in both modes, driven only in local mode.
  c.Bind<IReceivedAttacksProvider, LocalReceivedAttacksProvider>().FromMethod([](Container& c) {
    return std::make_unique<LocalReceivedAttacksProvider>(
        c.Resolve<IPvpUpdateManager>(), c.Resolve<RivalsGenerator>(), c.Resolve<IPlayerShieldManager>(),
        c.Resolve<home::IDioramaProgress>(), c.Resolve<foundation::IDateTimeProvider>(),
        c.Resolve<engine::prefs::IPlayerPrefs>(), c.Resolve<foundation::IRandomSource>());
  });

  // The mode holds for the whole run of this scene: a later change of the item waits for the
  // next installation.
  const TruePvpConfig config = remote.GetItemOrDefault<TruePvpConfig>();
  // Both branches bind ITruePvpManager, level::ITruePvpManager and IPvpManager, so the bindings
  // after them can resolve these without knowing the mode. A new interface has to be bound in
  // both.
  if (config.Enabled) {
    c.Bind<ConnectedPvpServerApi>().FromMethod(
        [](Container& c) -> std::unique_ptr<ConnectedPvpServerApi> {
          auto* server = dynamic_cast<NakamaServer*>(&c.Resolve<INakamaServer>());
          if (!server) return nullptr;
          return std::make_unique<ConnectedPvpServerApi>(*server);
        });
    const std::string configurationId = m_ConfigurationId;
    c.Bind<ITruePvpManager, level::ITruePvpManager, TruePvpManager>()
        .FromMethod([config, configurationId](Container& c) {
          const auto& assets = c.Resolve<foundation::AssetLoader>();
          TruePvpManager::Dependencies deps;
          // Stays null when the server is not a NakamaServer. The manager is then built without a
          // server, and the sign-in hook below is skipped.
          auto* api = dynamic_cast<NakamaServer*>(&c.Resolve<INakamaServer>())
                          ? &c.Resolve<ConnectedPvpServerApi>()
                          : nullptr;
          deps.Server = api;
          deps.Prefs = &c.Resolve<engine::prefs::IPlayerPrefs>();
          deps.Shields = &c.Resolve<IPlayerShieldManager>();
          deps.Stars = &c.Resolve<game::IStarsManager>();
          deps.Diorama = &c.Resolve<home::IDioramaManager>();
          deps.Resources = &c.Resolve<home::IDioramaResourceCollection>();
          deps.Progress = &c.Resolve<home::IDioramaProgress>();
          deps.Armory = &c.Resolve<collection::IArmoryManager>();
          deps.Rivals = &c.Resolve<RivalsGenerator>();
          deps.Random = &c.Resolve<foundation::IRandomSource>();
          deps.Avatars = &c.Resolve<AvatarSpriteService>();
          // Captured by value: the manager keeps the prices and multipliers that came with the
          // item that chose the mode, even if the remote item changes later.
          deps.Config = [config] { return config; };
          deps.ConfigurationId = [configurationId] { return configurationId; };
          deps.LeagueId = CurrentLeague(c);
          // Read once, when the manager is built, unlike the league above, which is looked up at
          // each use.
          deps.HighestEmojiId = c.Resolve<EmojiConfigs>().GetMaxId();
          const auto* trusted = &c.Resolve<foundation::ITrustedTime>();
          // Two separate clocks go in, the trusted timestamp and the engine's unscaled seconds.
          // Their values must not be mixed.
          deps.NowUnix = [trusted] { return trusted->Timestamp(); };
          const auto* time = &c.Resolve<engine::Time>();
          deps.Seconds = [time] { return time->UnscaledTime(); };
          auto manager =
              std::make_unique<TruePvpManager>(ReadAttackChunks(&assets), std::move(deps));
          if (api) {
            // The manager is about to be handed to the container, but moving a unique_ptr leaves
            // the object at the same address, so the raw pointer stays valid. The handler lives in
            // the API object, so no sign-in may reach it after the manager is destroyed.
            TruePvpManager* raw = manager.get();
            api->OnSignedIn([raw] { raw->NotifySignedIn(); });
          }
          return manager;
        })
        .NonLazy();
    // PvpManager, which takes the simulated attacks provider, is bound only in the other branch,
    // so this mode does not run both kinds of attack.
    c.Bind<IPvpManager, NullPvpManager>().To<NullPvpManager>();
    engine::log::Info("PvP: server mode");
  } else {
    c.Bind<ITruePvpManager, level::ITruePvpManager, NullTruePvpManager>().To<NullTruePvpManager>();
    c.Bind<IPvpManager, PvpManager>().FromMethod([](Container& c) {
      return std::make_unique<PvpManager>(c.Resolve<IReceivedAttacksProvider>(), c.Resolve<IPlayerShieldManager>(),
                                          c.Resolve<home::IDioramaManager>());
    });
  }
  // The last argument is settled when the object is built: with an IMainMenuSequenceManager in the
  // container the presentation drops the attack data, and without one PvpReturnHome does. Exactly
  // one of them must do it.
  c.Bind<PvpReturnHome>()
      .FromMethod([](Container& c) {
        return std::make_unique<PvpReturnHome>(
            &c.Resolve<game::IGameEventsDispatcher>(), c.Resolve<ITruePvpManager>(),
            c.TryResolve<game::IMainMenuSequenceManager>() != nullptr);
      })
      .NonLazy();
  InstallAttackPresentations(c);
  InstallPvpScreens(c);
  // Built eagerly because nothing here resolves it. If the bound IMatchMaker is not a MatchMaker
  // the cast gives null and the link does nothing. In local mode it passes on the null PvP manager
  // together with the real rivals generator.
  c.Bind<MatchMakerPvpLink>()
      .FromMethod([](Container& c) {
        return std::make_unique<MatchMakerPvpLink>(
            dynamic_cast<MatchMaker*>(&c.Resolve<IMatchMaker>()), c.Resolve<ITruePvpManager>(),
            c.Resolve<RivalsGenerator>());
      })
      .NonLazy();
}

}  // namespace online
