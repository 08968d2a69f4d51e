#include "app/installers.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "app/shop_level_bridge.h"
#include "season/season_event_manager.h"
#include "app/piggy_race_wiring.h"
#include "app/profile_achievements_panel.h"
#include "app/attack_presentation_world.h"
#include "app/task_registration.h"
#include "battle/bridge/mobs_installer.h"
#include "battle/champions/champions_installer.h"
#include "battle/defence/i_player_defence.h"
#include "battle/opponents/opponent_components.h"
#include "battle/triggers/trigger_components.h"
#include "collection/armory_booster_pack_controller.h"
#include "collection/armory_installer.h"
#include "collection/armory_screens_installer.h"
#include "collection/i_armory_manager.h"
#include "collection/serializable_armory.h"
#include "collection/shop_installer.h"
#include "collection/tasks/armory_task_cards.h"
#include "devtools/game_reload_manager.h"
#include "app/base_resource_pickup.h"
#include "app/enemy_base_flag.h"
#include "app/cheats_installer.h"
#include "app/legacy_cannon_inventory.h"
#include "devtools/cheats_manager.h"
#include "engine/debug/build_kind.h"
#include "engine/debug/debug_console.h"
#include "engine/audio/audio_middleware.h"
#include "engine/haptics/haptics.h"
#include "engine/io/data_path.h"
#include "engine/net/http.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "events/duel/mob_wars_data.h"
#include "events/events_installer.h"
#include "events/i_piggy_race_manager.h"
#include "events/piggy_race/piggy_race_data.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/clock/trusted_time.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/cheat_configuration.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/flow/loading_screen.h"
#include "foundation/incremental/incremental_data.h"
#include "foundation/log/game_log.h"
#include "foundation/save/data_manager.h"
#include "foundation/save/player_data.h"
#include "foundation/settings/audio_manager.h"
#include "foundation/settings/player_settings_manager.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/task_factory.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/utils/random_source.h"
#include "game/economy/currency_manager.h"
#include "home/diorama_installer.h"
#include "home/diorama_manager.h"
#include "home/diorama_progress_data.h"
#include "home/diorama_tracking.h"
#include "home/diorama_world_installer.h"
#include "game/rewards/i_reward_config.h"
#include "home/i_diorama_progress.h"
#include "home/rewards_emitter.h"
#include "game/rewards/rewards_manager.h"
#include "game/rewards/rewards_config_factory.h"
#include "home/rival_base_placement.h"
#include "game/economy/stars_manager.h"
#include "level/cameras/camera_manager.h"
#include "level/cannon/cannon_installer.h"
#include "level/flow_difficulty.h"
#include "game/progress/game_events_dispatcher.h"
#include "level/i_gameplay_rewards_manager.h"
#include "level/generation/level_generation_installer.h"
#include "level/generation/level_templates.h"
#include "level/i_level_generator.h"
#include "level/i_level_manager.h"
#include "level/level_manager_installer.h"
#include "level/progression/bonus_level_manager.h"
#include "level/progression/progression_manager.h"
#include "level/results/level_results_installer.h"
#include "level/rewards/i_end_level_sequence_rewards_collector.h"
#include "level/transit/transit_installer.h"
#include "online/i_player_shield_manager.h"
#include "online/i_nakama_server.h"
#include "online/pvp_installer.h"
#include "online/server_connection_installer.h"
#include "online/storage/i_cooldown_clock.h"
#include "online/storage/nakama_data_handler.h"
#include "online/storage/nakama_storage.h"
#include "foundation/localization/i_localization.h"
#include "platform/desktop_advertising.h"
#include "platform/economy_tracking.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "platform/platform_installer.h"
#include "platform/quorin_zemba.h"
#include "foundation/store/i_store.h"
#include "platform/store/store_installer.h"
#include "season/achievements_record.h"
#include "season/daily_rv_limit_manager.h"
#include "season/i_mission_manager.h"
#include "season/mission_factory.h"
#include "season/missions_config.h"
#include "season/seasons_data.h"
#include "season/i_seasons_manager.h"
#include "season/season_installer.h"
#include "season/i_seasons_events_communicator.h"

namespace app {

using engine::di::Container;

namespace {

// The designer asset of the cannon's charge-speed upgrade.
constexpr const char* kChargeSpeedUpgradeAsset = "ArmoryChargeSpeedPercentage";

// A pack paid on the end-of-level bar goes to the booster-pack controller.
class BoosterPackRewardProvider final : public game::BaseRewardProvider<game::CardsPackRewardConfig> {
 public:
  explicit BoosterPackRewardProvider(collection::IArmoryBoosterPackController& packs) : m_Packs(packs) {}

 protected:
  void GiveReward(const game::CardsPackRewardConfig& config, game::EGameLocation,
                  int rewardMultiplier) override {
    for (int i = 0; i < config.Amount() * rewardMultiplier; ++i) {
      m_Packs.GiftBoosterPack(collection::BoosterPackSource::EndLevelSequence);
    }
  }

 private:
  collection::IArmoryBoosterPackController& m_Packs;
};

// The collection's end-of-level pack drop, offered on the end-of-level bar.
class BoosterPackBarRewards final : public level::IEndLevelSequenceRewardProvider {
 public:
  BoosterPackBarRewards(collection::EndLevelSequenceBoosterPackRewardProvider* drops,
                        collection::IArmoryBoosterPackController* packs,
                        level::IEndLevelSequenceRewardsCollector* collector,
                        game::IRewardsManager* rewards)
      : m_Drops(drops), m_Collector(collector) {
    if (!m_Drops || !m_Collector) return;
    m_Collector->AddRewardProvider(*this);
    if (packs && rewards) rewards->AddProvider(std::make_unique<BoosterPackRewardProvider>(*packs));
  }
  ~BoosterPackBarRewards() override {
    if (m_Drops && m_Collector) m_Collector->RemoveRewardProvider(*this);
  }
  BoosterPackBarRewards(const BoosterPackBarRewards&) = delete;
  BoosterPackBarRewards& operator=(const BoosterPackBarRewards&) = delete;

  void AddRewardsForLevel(std::vector<level::CollectableReward>& rewards) override {
    std::vector<collection::CardsPackRewardConfig> packs;
    m_Drops->AddRewardsForLevel(packs);
    for (const collection::CardsPackRewardConfig& pack : packs) {
      rewards.push_back({std::make_shared<game::CardsPackRewardConfig>(pack.Amount), 0.0f});
    }
  }

 private:
  collection::EndLevelSequenceBoosterPackRewardProvider* m_Drops;
  level::IEndLevelSequenceRewardsCollector* m_Collector;
};

template <class Record>
void BindCoreRecord(Container& c) {
  c.Bind<Record>()
      .FromMethod([](Container& c) {
        auto record = std::make_unique<Record>();
        c.Resolve<foundation::DataManager>().AddDataToSystem(*record);
        return record;
      })
      .NonLazy();
}

}  // namespace

void ServerAndDataInstaller::InstallBindings(Container& c) {
  // 1. Crash log, tracking, economy tracking and adverts.
  platform::InstallPlatformServices(c);
  // 2. Clock and reload.
  c.Bind<foundation::IDateTimeProvider, foundation::DateTimeProvider>()
      .To<foundation::DateTimeProvider>();
  // 3. Cheats: they act in developer builds only (the manager itself checks).
  c.Bind<devtools::ICheatsManager, devtools::CheatsManager>().FromMethod([](Container& c) {
    return std::make_unique<devtools::CheatsManager>(c.Resolve<engine::debug::DebugConsole>(),
                                                     engine::debug::IsDeveloperBuild());
  });
  c.Bind<foundation::IGameReloadManager, devtools::GameReloadManager>()
      .FromMethod([](Container& c) {
        return std::make_unique<devtools::GameReloadManager>(
            c.Resolve<engine::SceneManager>(), c.Resolve<devtools::ICheatsManager>());
      })
      .NonLazy();
  // 4. The server connection: the game server named by --server or the remote configuration,
  // else offline on the device.
  c.Install<online::ServerConnectionInstaller>();
  c.Bind<foundation::ITrustedTime, foundation::TrustedTime>()
      .FromMethod([](Container& c) {
        // The time server's host: the environment, else the remote configuration.
        const auto& sdk = c.Resolve<platform::QuorinZemba>();
        const std::string remoteHost = sdk.GetItemOrDefault<foundation::TrustedTimeConfig>().host;
        return std::make_unique<foundation::TrustedTime>(
            c.Resolve<engine::Time>(), c.Resolve<engine::net::IHttpTransport>(),
            foundation::TrustedTimeSettings::Resolve(
                remoteHost, std::getenv(foundation::TrustedTimeSettings::kHostVariable)));
      });
  c.Bind<online::INakamaStorage, online::NakamaStorage>()
      .FromMethod([](Container& c) {
        return std::make_unique<online::NakamaStorage>(c.Resolve<engine::io::DataPath>(),
                                                       c.Resolve<engine::prefs::IPlayerPrefs>(),
                                                       c.Resolve<online::ICooldownClock>());
      });
  // 5. The record registry and its storage handler.
  auto backup = [&c](int value) {
    home::DioramaProgressData::SetBackupValue(c.Resolve<engine::prefs::IPlayerPrefs>(), value);
  };
  c.Bind<foundation::DataManager>()
      .FromMethod(
          [backup](Container&) { return std::make_unique<foundation::DataManager>(backup); })
      .NonLazy();
  c.Bind<foundation::IDataHandler, online::NakamaDataHandler>()
      .FromMethod([backup](Container& c) {
        auto handler = std::make_unique<online::NakamaDataHandler>(
            c.Resolve<online::INakamaServer>(), c.Resolve<foundation::DataManager>(),
            c.Resolve<online::INakamaStorage>(), c.Resolve<engine::Time>(),
            c.Resolve<foundation::GameLog>(), backup);
        c.Resolve<foundation::DataManager>().SetDataManager(*handler);
        return handler;
      })
      .NonLazy();
  // 6. The player record and the services built on it. Registration order is load order.
  c.Bind<foundation::PlayerData>()
      .FromMethod([](Container& c) {
        // A new player's starting coins are reported to the economy tracking.
        auto record =
            std::make_unique<foundation::PlayerData>(&c.Resolve<foundation::IEconomyTracking>());
        c.Resolve<foundation::DataManager>().AddDataToSystem(*record);
        return record;
      })
      .NonLazy();
  c.Bind<game::IProgressionManager, level::ProgressionManager>()
      .FromMethod([](Container& c) {
        return std::make_unique<level::ProgressionManager>(c.Resolve<foundation::PlayerData>());
      });
  // The cannon's charge-speed upgrade, whose step the player record keeps as well.
  c.Bind<foundation::IncrementalDataServerPersisted>().FromMethod([](Container& c) {
    auto upgrade = std::make_unique<foundation::IncrementalDataServerPersisted>(
        c.Resolve<engine::prefs::IPlayerPrefs>(), c.TryResolve<foundation::IncrementalEvents>());
    upgrade->m_Key = foundation::IncrementalDataServerPersisted::ArmoryChargeSpeedPercentageKey;
    if (auto json = c.Resolve<foundation::AssetLoader>().Load(kChargeSpeedUpgradeAsset)) {
      upgrade->LoadFields(*json, kChargeSpeedUpgradeAsset);
    } else {
      engine::log::Error("The {} asset is missing: the charge-speed upgrade keeps its defaults",
                         kChargeSpeedUpgradeAsset);
    }
    upgrade->SetDependencies(c.Resolve<foundation::PlayerData>());
    return upgrade;
  });
  // The enemy strength's climb with consecutive wins: a device preference and a remote item.
  c.Bind<level::IFlowDifficulty, level::FlowDifficulty>()
      .FromMethod([](Container& c) {
        return std::make_unique<level::FlowDifficulty>(c.Resolve<engine::prefs::IPlayerPrefs>(),
                                                       c.Resolve<foundation::IRemoteConfigReader>());
      });
  // The coins and stars of the player record.
  c.Bind<game::ICurrencyManager, game::CurrencyManager>().FromMethod([](Container& c) {
    return std::make_unique<game::CurrencyManager>(c.Resolve<foundation::PlayerData>());
  });
  c.Bind<game::IStarsManager, game::ICHEATStarsManager, game::StarsManager>().FromMethod(
      [](Container& c) {
        return std::make_unique<game::StarsManager>(c.Resolve<foundation::PlayerData>(),
                                                    &c.Resolve<foundation::IEconomyTracking>());
      });
  // The base record; its index backup lives in the preferences.
  c.Bind<home::IErrorTracker, home::ErrorTracker>().FromMethod([](Container& c) {
    return std::make_unique<home::ErrorTracker>(&c.Resolve<foundation::ITrackingManager>());
  });
  c.Bind<home::DioramaProgressData, game::IDioramaProgressData>()
      .FromMethod([](Container& c) {
        auto record = std::make_unique<home::DioramaProgressData>(
            &c.Resolve<engine::prefs::IPlayerPrefs>(), &c.Resolve<home::IErrorTracker>());
        c.Resolve<foundation::DataManager>().AddDataToSystem(*record);
        return record;
      })
      .NonLazy();
  // 7. The card collection's record.
  c.Bind<collection::SerializableArmory>()
      .FromMethod([](Container& c) {
        auto record = std::make_unique<collection::SerializableArmory>();
        c.Resolve<foundation::DataManager>().AddDataToSystem(*record);
        return record;
      })
      .NonLazy();
  // The shop's records (inventory, skip tickets, granted transactions) and the store.
  c.Install<collection::ShopDataInstaller>();
  c.Install<platform::StoreInstaller>();
  // 8. The features' records: loaded with the others before the main menu, whether or not
  // their features are on (a stored season or race survives a start with it off), and kept
  // across reloads like the player's own.
  BindCoreRecord<season::AchievementsRecord>(c);
  BindCoreRecord<events::MobWarsData>(c);
  BindCoreRecord<events::PiggyRaceData>(c);
  BindCoreRecord<season::SeasonsData>(c);
  c.Bind<foundation::OneSignalFacade>();
}

void ManagerInstallers::InstallBindings(Container& c) {
  c.Bind<game::IGameEventsDispatcher, game::GameEventsDispatcher>()
      .To<game::GameEventsDispatcher>();
  c.Install<online::PvpInstaller>(c.Resolve<platform::QuorinZemba>().GetConfigurationId(),
                                  c.Resolve<platform::QuorinZemba>().GetUserId());
  c.Bind<foundation::ILoadingScreen, foundation::UILoadingScreen>()
      .FromMethod([](Container& c) {
        return std::make_unique<foundation::UILoadingScreen>(c.Resolve<foundation::UIFrame>());
      });
  c.Bind<game::ICameraManager, level::CameraManager>()
      .FromMethod([](Container& c) {
        return std::make_unique<level::CameraManager>(c.Resolve<foundation::ILoadingScreen>(),
                                                      c.Resolve<level::SceneCameras>());
      });
  c.Bind<level::BonusLevelConfiguration>().FromMethod([](Container& c) {
    auto config = std::make_unique<level::BonusLevelConfiguration>();
    if (auto json = c.Resolve<foundation::AssetLoader>().Load("BonusLevelConfiguration")) {
      *config = level::BonusLevelConfiguration::FromJson(*json);
    }
    return config;
  });
  c.Bind<level::IBonusLevelManager, level::BonusLevelManager>()
      .FromMethod([](Container& c) {
        return std::make_unique<level::BonusLevelManager>(
            c.Resolve<engine::prefs::IPlayerPrefs>(), c.Resolve<level::BonusLevelConfiguration>(),
            c.Resolve<foundation::IRandomSource>());
      });
  // Level selection and the generation of the chosen level from its chunk templates.
  if (!c.HasBinding<level::ILevelManager>()) c.Install<level::LevelManagerInstaller>();
  c.Install<level::LevelGenerationInstaller>();
  // The battle's components that chunk templates name: enemy bases (which give bricks as they
  // are hit and fly their rival's flag), the controllers of extra factions, AI players, trigger
  // shapes and the gates' bridges; and the rival's base that the last arena's template carries.
  c.Bind<level::LevelComponentRegistrars>().FromMethod([](Container&) {
    auto opponents = [](engine::ComponentRegistry& r) {
      battle::RegisterOpponentComponentsWith(r, [](engine::GameObject& go, battle::Opponent& base) {
        AddBaseResourcePickup(go, base);
        AddOpponentFlagTo(go, base);
      });
    };
    return std::make_unique<level::LevelComponentRegistrars>(level::LevelComponentRegistrars{
        {opponents, battle::RegisterTriggerComponents, home::RegisterRivalBaseComponents}});
  });
  // The base building; a completed base makes the next level a bonus level.
  c.Bind<home::IBonusLevelFlag>().FromMethod([](Container& c) {
    struct BonusLevelFlag final : home::IBonusLevelFlag {
      explicit BonusLevelFlag(level::IBonusLevelManager& m) : manager(m) {}
      void SetBonusLevelFlag(bool value) override { manager.SetBonusLevelFlag(value); }
      level::IBonusLevelManager& manager;
    };
    return std::make_unique<BonusLevelFlag>(c.Resolve<level::IBonusLevelManager>());
  });
  c.Install<home::DioramaInstaller>();
  c.Install<home::DioramaWorldInstaller>();
  // Rewards: the particle hub, the dispatcher (its providers made at initialisation) and the
  // stars that base building earns.
  c.Bind<game::IRewardsEmitter, home::RewardsEmitter>().To<home::RewardsEmitter>();
  c.Bind<game::IRewardsManager, game::RewardsManager>().FromMethod(
      [](Container& c) { return std::make_unique<game::RewardsManager>(&c); });
  c.Bind<game::DioramaStarsEventListener>().FromMethod([](Container& c) {
    return std::make_unique<game::DioramaStarsEventListener>(
        c.Resolve<game::IRewardsManager>(), &c.Resolve<game::IRewardsEmitter>(),
        &c.Resolve<game::ICameraManager>());
  });
  // The time scale of slow motion and the cannon's transport between chunks.
  c.Install<level::TransitInstaller>();
  // The first-time level's cannon comes from the legacy cannon inventory; the cannon
  // configurations, the cannon manager and the factory of cannon visuals.
  c.Bind<level::IOldCannonInventory, LegacyCannonInventory>().FromMethod([](Container& c) {
    const std::optional<nlohmann::json> asset =
        c.Resolve<foundation::AssetLoader>().Load("OldCannonInventory");
    if (!asset)
      engine::log::Error("The OldCannonInventory asset is missing: no legacy cannon is available");
    const nlohmann::json json = asset.value_or(nlohmann::json::object());
    const auto& store = c.Resolve<foundation::IStore>();
    return std::make_unique<LegacyCannonInventory>(std::make_unique<collection::OldCannonInventory>(
        collection::InventoryItemList::CannonItemsFromJson(json),
        json.value("m_CannonInventoryID", std::string()), c.Resolve<engine::prefs::IPlayerPrefs>(),
        store.IsIAPEnabled()));
  });
  c.Install<level::CannonInstaller>();
  // The card collection: the front cards the level plays with, duplicates, level-ups, packs.
  c.Install<collection::ArmoryInstaller>();
  c.Install<collection::ArmoryScreensInstaller>();
  // The shop: catalogue, skip tickets, purchases, power-ups and their link to the level.
  c.Install<collection::ShopInstaller>(
      [](const nlohmann::json& reward) -> std::shared_ptr<game::IRewardConfig> {
        return game::RewardsConfigFactory::FromJson(reward);
      });
  InstallShopLevelBridge(c);
  // The end of a level: its reward account, the end-of-level bar, the level screens. The bar
  // offers the collection's end-of-level booster pack, and a pack paid on the bar is gifted.
  // The daily cap on rewarded videos, when its remote switch is on; otherwise the level's
  // installer binds the limit that is never reached.
  const season::DailyRvLimitConfiguration dailyRvLimit = season::DailyRvLimitConfigurationInForce(
      foundation::LoadCheatConfiguration<season::DailyRvLimitCheatConfiguration>(
          &c.Resolve<foundation::AssetLoader>()),
      c.Resolve<platform::QuorinZemba>().GetItemOrDefault<season::DailyRvLimitConfiguration>());
  if (dailyRvLimit.m_IsFeatureEnabled) {
    c.Bind<level::IDailyRvLimitManager, season::DailyRvLimitManager>().FromMethod([dailyRvLimit](Container& c) {
      return std::make_unique<season::DailyRvLimitManager>(
          dailyRvLimit,
          c.Resolve<foundation::IDateTimeProvider>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
          &c.Resolve<foundation::ITrackingManager>());
    });
  }
  c.Install<level::LevelResultsInstaller>();
  InstallSceneCheats(c);
  c.Bind<BoosterPackBarRewards>()
      .FromMethod([](Container& c) {
        return std::make_unique<BoosterPackBarRewards>(
            &c.Resolve<collection::EndLevelSequenceBoosterPackRewardProvider>(),
            &c.Resolve<collection::IArmoryBoosterPackController>(),
            &c.Resolve<level::IEndLevelSequenceRewardsCollector>(),
            &c.Resolve<game::IRewardsManager>());
      })
      .NonLazy();
  // The mob configurations and the mob manager that makes each match's two sides.
  c.Install<battle::MobsInstaller>();
  // The champion configurations and the champions manager (the match's champion, the
  // ultimate's progress).
  c.Install<battle::ChampionsInstaller>();
  // The game-wide crossing event of the player's defence line, for the lines and the states
  // (the program binds it once for the whole run, so the level states that outlive the scene
  // hear the lines of every scene).
  if (!c.HasBinding<battle::PlayerLineEvents>()) c.Bind<battle::PlayerLineEvents>();
  c.Bind<foundation::IAudioManager, foundation::AudioManager>()
      .FromMethod([](Container& c) {
        return std::make_unique<foundation::AudioManager>(
            c.Resolve<engine::audio::AudioMiddleware>(), foundation::AudioManagerConfig{},
            c.Resolve<platform::QuorinZemba>());
      })
      .NonLazy();
  c.Bind<foundation::IPlayerSettingsManager, foundation::PlayerSettingsManager>()
      .FromMethod([](Container& c) {
        return std::make_unique<foundation::PlayerSettingsManager>(
            c.Resolve<engine::prefs::IPlayerPrefs>(), c.Resolve<foundation::IAudioManager>(),
            c.Resolve<engine::audio::AudioMiddleware>(), c.Resolve<engine::haptics::Haptics>(),
            c.Resolve<platform::QuorinZemba>(), c.Resolve<platform::QuorinZemba>(),
            /*isAndroid=*/false);
      });
  // The stand-alone daily missions (they stand still while the season pass is on): the designer
  // configuration chosen once, the timer of the 03:00 renewal, the manager.
  if (!c.HasBinding<season::IMissionManager>()) {
    c.Bind<season::MissionFactory>().FromMethod([](Container& c) {
      // Missions are drawn from a stream of their own, seeded by the date, so that the draw
      // does not shift the level's random draws.
      const auto day = std::chrono::floor<std::chrono::days>(
          c.Resolve<foundation::IDateTimeProvider>().Today());
      return std::make_unique<season::MissionFactory>(
          c.Resolve<foundation::ITaskFactory>(),
          std::make_unique<foundation::StdRandomSource>(
              static_cast<std::uint32_t>(day.time_since_epoch().count())),
          c.TryResolve<foundation::ILocalization>());
    });
    c.Bind<season::MissionTimer>().FromMethod([](Container& c) {
      return std::make_unique<season::MissionTimer>(c.Resolve<foundation::IDateTimeProvider>());
    });
    c.Bind<season::IMissionManager>().FromMethod([](Container& c) {
      season::MissionsConfigContainer configs;
      if (auto json = c.Resolve<foundation::AssetLoader>().Load("MissionsConfigContainer")) {
        configs = season::ReadMissionsConfigContainer(
            *json, [](const nlohmann::json& reward) -> std::shared_ptr<game::IRewardConfig> {
              return game::RewardsConfigFactory::FromJson(reward);
            });
      }
      const auto remote =
          c.Resolve<platform::QuorinZemba>().GetItemOrDefault<season::MissionsConfiguration>();
      return std::make_unique<season::MissionManager>(
          c.Resolve<season::ISeasonsManager>().IsFeatureEnabled(), c.Resolve<season::MissionFactory>(),
          c.Resolve<season::MissionTimer>(), season::GetMissionsConfig(configs, remote.ConfigID),
          c.Resolve<foundation::IDateTimeProvider>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
          c.Resolve<game::ICurrencyManager>(), &c.Resolve<foundation::ITrackingManager>(),
          &c.Resolve<foundation::IEconomyTracking>());
    });
  }
  season::InstallSeasonPass(c);
  InstallSeasonCheats(c);
  c.Install<season::SeasonInstaller>();
  // The profile screens' achievements tab shows the player's achievements.
  c.Bind<online::IProfileAchievementsPanel>().FromMethod([](Container& c) {
    return std::make_unique<ProfileAchievementsPanel>(c.Resolve<season::AchievementsManager>(), c);
  });
  // The competitive events: the champions league and the duel event.
  c.Install<events::EventsInstaller>();
  c.Install<PiggyRaceWiringInstaller>();
  c.Install<AttackPresentationWorldInstaller>();
}

void TasksInstaller::InstallBindings(Container& c) {
  c.Bind<foundation::IConditionFactory>()
      .FromMethod([](Container& c) {
        auto factory = std::make_unique<foundation::ConditionFactory>(
            c.Resolve<foundation::IDateTimeProvider>(), c.TryResolve<foundation::ILocalization>());
        RegisterTaskConditions(*factory, ResolveTaskEventSources(c),
                               c.Resolve<foundation::IRandomSource>(),
                               c.TryResolve<foundation::ILocalization>());
        return factory;
      });
  c.Bind<foundation::ICounterFactory>()
      .FromMethod([](Container& c) {
        auto factory = std::make_unique<foundation::CounterFactory>();
        RegisterTaskCounters(*factory, ResolveTaskEventSources(c));
        return factory;
      });
  c.Bind<foundation::ITaskCards>()
      .FromMethod([](Container& c) {
        return std::make_unique<collection::ArmoryTaskCards>(
            &c.Resolve<collection::IArmoryManager>());
      });
  c.Bind<foundation::ITaskFactory>()
      .FromMethod([](Container& c) {
        return std::make_unique<foundation::TaskFactory>(
            c.Resolve<foundation::ICounterFactory>(), c.Resolve<foundation::IConditionFactory>(),
            &c.Resolve<foundation::ITaskCards>(), c.Resolve<foundation::IRandomSource>(),
            c.TryResolve<foundation::ILocalization>());
      });
}

}  // namespace app
