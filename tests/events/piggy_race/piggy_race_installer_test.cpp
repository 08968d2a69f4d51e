// The race in the container: the real race while the remote switch is on, the switched-off
// one otherwise, which cancels what an earlier game scheduled and answers its guards false.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>

#include "engine/log/log.h"
#include "events/piggy_race/null_piggy_race_manager.h"
#include "events/piggy_race/piggy_race_installer.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "online/offline_nakama_server.h"
#include "piggy_race_fixture.h"
#include "support/no_economy_tracking.h"

namespace events {
namespace {

using namespace test_support;

struct InstalledRace {
  FakeClock clock;
  foundation::InMemoryRemoteConfig remote;
  engine::prefs::MemoryPlayerPrefs prefs;
  platform::GameNotificationsManager notifications;
  FakeRivalPool rivals;
  game::InMemoryCurrencyManager currency;
  FakeDiorama diorama;
  FakeRewards rewards;
  foundation::NullTrackingManager tracking;
  ::test_support::NoEconomyTracking economyTracking;
  engine::di::Container c;

  std::optional<foundation::AssetLoader> assets;

  // assetsFolder, when given, holds the scene's assets (the override assets among them);
  // serverRace is the remote switch of the server race.
  explicit InstalledRace(bool enabled, const std::filesystem::path& assetsFolder = {}, bool serverRace = false,
                         online::INakamaServer* server = nullptr) {
    notifications.Initialize({});
    remote.SetItem("PiggyRaceConfiguration", {{"m_IsEventEnabled", enabled}});
    remote.SetItem("PiggyRaceBackendConfiguration", {{"m_IsFeatureEnabled", serverRace}});
    if (!assetsFolder.empty()) {
      assets.emplace(assetsFolder.string());
      c.BindInstance<foundation::AssetLoader>(*assets);
    }
    if (server) c.BindInstance<online::INakamaServer>(*server);
    c.BindInstance<foundation::IRemoteConfigReader>(remote);
    c.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
    c.BindInstance<foundation::ILocalNotifications>(notifications);
    c.BindInstance<foundation::IDateTimeProvider>(clock.provider);
    c.BindInstance<IPiggyRaceRivalPool>(rivals);
    c.BindInstance<game::ICurrencyManager>(currency);
    c.BindInstance<home::IDioramaManager>(diorama);
    c.BindInstance<game::IRewardsManager>(rewards);
    c.BindInstance<foundation::ITrackingManager>(tracking);
    c.BindInstance<foundation::IEconomyTracking>(economyTracking);
    c.Install<PiggyRaceInstaller>();
  }
};

TEST(PiggyRaceInstaller, RemoteSwitchChoosesTheRace) {
  InstalledRace on(true);
  on.clock.Set(At(2024, 1, 4, 21));
  on.c.Initialize();
  auto& race = on.c.Resolve<IPiggyRaceEventManager>();
  EXPECT_NE(dynamic_cast<PiggyRaceManager*>(&race), nullptr);
  EXPECT_EQ(&on.c.Resolve<IPiggyRaceManager>(), static_cast<IPiggyRaceManager*>(&race));
  EXPECT_TRUE(race.IsAnticipationPeriod());
  on.c.Dispose();

  InstalledRace off(false);
  off.c.Initialize();
  EXPECT_NE(dynamic_cast<NullPiggyRaceManager*>(&off.c.Resolve<IPiggyRaceEventManager>()), nullptr);
  off.c.Dispose();
}


// The override assets of the scene take over while their flags are set: the race asset's switch
// over the remote one, and the server race's asset keeping the race on the device although the
// remote item asks for the server.
TEST(PiggyRaceInstaller, OverrideAssetsOfTheSceneTakeOver) {
  engine::log::SetConsoleEnabled(false);
  for (const bool backendAsset : {false, true}) {
    SCOPED_TRACE(backendAsset ? "with the server race's asset" : "with the race's asset only");
    const auto folder =
        std::filesystem::temp_directory_path() / ("velmora-piggy-assets-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "PiggyRaceCheatConfiguration.json")
        << R"({"m_ShouldOverrideQuorinTune": true, "m_IsEventEnabled": true, "m_EventStartDayOfWeek": 5,
              "m_EventStartHour": 20, "m_AnticipationTimeInHours": 24, "m_DurationInHours": 96,
              "m_NumberOfParticipants": 10, "m_SlotsPerTier": 4})";
    if (backendAsset) {
      std::ofstream(folder / "PiggyRaceBackendCheatConfiguration.json")
          << R"({"m_ShouldOverrideQuorinTune": true, "m_IsFeatureEnabled": false})";
    }
    {
      // A game server that is never reached: the race's server transport needs one to exist.
      engine::prefs::MemoryPlayerPrefs serverPrefs;
      online::OfflineNakamaServer server(serverPrefs);
      InstalledRace race(false, folder, true, &server);
      auto* manager = dynamic_cast<PiggyRaceManager*>(&race.c.Resolve<IPiggyRaceEventManager>());
      ASSERT_NE(manager, nullptr) << "the asset switched the race on";
      EXPECT_EQ(manager->UseBackend(), !backendAsset);
      EXPECT_FLOAT_EQ(manager->SlotsPerTierInverse(), 0.25f);
    }
    std::filesystem::remove_all(folder);
  }
}

TEST(NullPiggyRaceManager, CancelsEarlierNotificationsAndGuardsAnswerFalse) {
  RaceFixture f;
  f.notifications.ScheduleEventEnd(At(2024, 1, 9, 20));
  f.notifications.ScheduleEventStart(At(2024, 1, 5, 20));
  ASSERT_EQ(f.notificationsManager.Pending().size(), 2u);
  NullPiggyRaceManager off(f.notifications);
  EXPECT_TRUE(f.notificationsManager.Pending().empty());
  EXPECT_FALSE(off.ExistNonJoinedEvent());
  EXPECT_FALSE(off.ExistNonClaimedReward());
  EXPECT_FALSE(off.IsPlayerOnEvent());
  EXPECT_FALSE(off.HasPlayerProgressedTier());
  EXPECT_FALSE(off.UseBackend());
  EXPECT_EQ(off.RemainingTime(), foundation::IEventManager::TimeSpan::max());
  int raised = 0;
  auto sub = off.OnRaceCompleted.Add([&] { ++raised; });
  off.Tick();
  off.OnRaceCompleted.Remove(sub);
  EXPECT_EQ(raised, 0);
  EXPECT_THROW(off.IsInitialized(), std::logic_error);
  EXPECT_THROW(off.RaceResult(), std::logic_error);
  EXPECT_THROW(off.JoinEvent(), std::logic_error);
  EXPECT_THROW(off.ClaimEvent(), std::logic_error);
}

}  // namespace
}  // namespace events
