// The race in the container: the real race while the remote switch is on, the switched-off
// one otherwise, which cancels what an earlier game scheduled and answers its guards false.

#include <gtest/gtest.h>

#include <stdexcept>

#include "events/piggy_race/null_piggy_race_manager.h"
#include "events/piggy_race/piggy_race_installer.h"
#include "foundation/config/i_remote_config_reader.h"
#include "piggy_race_fixture.h"

namespace events {
namespace {

using namespace test_support;

struct InstalledRace {
  FakeClock clock;
  foundation::InMemoryRemoteConfig remote;
  engine::prefs::MemoryPlayerPrefs prefs;
  platform::GameNotificationsManager notifications;
  FakeRivalPool rivals;
  home::InMemoryCurrencyManager currency;
  FakeDiorama diorama;
  FakeRewards rewards;
  engine::di::Container c;

  explicit InstalledRace(bool enabled) {
    notifications.Initialize({});
    remote.SetItem("PiggyRaceConfiguration", {{"m_IsEventEnabled", enabled}});
    c.BindInstance<foundation::IRemoteConfigReader>(remote);
    c.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
    c.BindInstance<platform::ILocalNotifications>(notifications);
    c.BindInstance<foundation::IDateTimeProvider>(clock.provider);
    c.BindInstance<IPiggyRaceRivalPool>(rivals);
    c.BindInstance<home::ICurrencyManager>(currency);
    c.BindInstance<home::IDioramaManager>(diorama);
    c.BindInstance<home::IRewardsManager>(rewards);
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
  EXPECT_EQ(off.RemainingTime(), IEventManager::TimeSpan::max());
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
