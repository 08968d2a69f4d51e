// The PvP installer in server mode prices attacks by the champions league's current league,
// read at each ask: the league's data may come from the server after the scene was installed.

#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/utils/random_source.h"
#include "game/rewards/rewards_manager.h"
#include "online/i_true_pvp_manager.h"
#include "online/pvp_installer.h"
#include "tests/support/fake_economy.h"
#include "tests/support/fake_league.h"
#include "tests/support/no_economy_tracking.h"

namespace online {
namespace {

using CachedLeague = test_support::FakeLeague;

TEST(PvpInstaller, AttackPricesFollowTheChampionsLeaguesCurrentLeague) {
  engine::log::SetConsoleEnabled(false);
  engine::di::Container c;
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::InMemoryRemoteConfig remote;
  remote.SetItem("TruePvpConfig", {{"Enabled", true}});
  foundation::StdRandomSource random(1);
  CachedLeague league;
  c.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
  c.BindInstance<foundation::IRemoteConfigReader>(remote);
  c.BindInstance<foundation::IRandomSource>(random);
  c.BindInstance<events::IChampionsLeagueManager>(league);
  test_support::FakeRewards rewards;
  c.BindInstance<game::IRewardsManager>(rewards);
  test_support::NoEconomyTracking economyTracking;
  c.BindInstance<foundation::IEconomyTracking>(economyTracking);
  c.Install<PvpInstaller>("cfg-1", "user-1");
  c.Initialize();
  ITruePvpManager& pvp = c.Resolve<ITruePvpManager>();
  ASSERT_TRUE(pvp.IsFeatureEnabled());
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::Revenge), 700) << "no league data yet: league 0";

  events::ChampionsLeagueData data;
  data.LeagueData.LeagueId = 2;
  data.UserData = events::LeaguePlayerData{};
  league.data = data;
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::Revenge), 2100);
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::DirectAttack), 3000);
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::CounterAttack), 1500);
}

}  // namespace
}  // namespace online
