// The PvP installer in server mode prices attacks by the champions league's current league,
// read at each ask: the league's data may come from the server after the scene was installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/time/time.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "foundation/clock/i_trusted_time.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/utils/random_source.h"
#include "game/progress/game_events_dispatcher.h"
#include "game/rewards/rewards_manager.h"
#include "level/rewards/i_end_level_sequence_rewards_collector.h"
#include "online/i_attack_presentation_world.h"
#include "online/i_true_pvp_manager.h"
#include "online/match_maker.h"
#include "online/offline_nakama_server.h"
#include "online/pvp/pvp_fakes.h"
#include "online/pvp_installer.h"
#include "tests/support/fake_economy.h"
#include "tests/support/fake_league.h"
#include "tests/support/no_economy_tracking.h"

namespace online {
namespace {

using CachedLeague = ::test_support::FakeLeague;

// The same instant as the starting `now` of `PvpWorld`, so timestamps from the shared fakes fit
// here too.
struct FixedTrustedTime final : foundation::ITrustedTime {
  std::int64_t Timestamp() const override { return 1'700'000'000; }
};

// Adding a provider has no effect here, so a shield reward provider registered by the installed
// code is never asked for rewards.
struct NoEndLevelRewards final : level::IEndLevelSequenceRewardsCollector {
  bool CanCollectRewardsFromLevel() const override { return false; }
  float Progress() const override { return 0.0f; }
  const std::vector<level::CollectableReward>& Rewards() const override { return rewards; }
  void InitRewards(level::ERewardMode) override {}
  void DeInitRewards() override {}
  void AddRewardProvider(level::IEndLevelSequenceRewardProvider&) override {}
  void RemoveRewardProvider(level::IEndLevelSequenceRewardProvider&) override {}
  bool UpdateProgress(int) override { return false; }
  std::vector<level::CollectableReward> rewards;
};

// A home world that is not there: the attack presentations have nothing to present on.
struct NoAttackWorld final : IAttackPresentationWorld {
  // Answering false tells callers not to start a presentation. The animation methods below drop
  // their completion callbacks, so code that started one anyway would wait for an end that does
  // not come.
  bool IsAvailable() const override { return false; }
  void InitializePvpFlags() override {}
  void AnimateReceivedAttacks(std::vector<NewReceivedAttack>, AttackCallback, std::function<void()>) override {}
  std::optional<engine::Vector3> PrepareRevengedAttackAnimation(const AvengedAttackFlagData&) override {
    return std::nullopt;
  }
  void AnimateRevengedAttack(const AvengedAttackFlagData&, std::function<void()>) override {}
  void ContinueAfterPvpAnimation() override {}
  void SetAttackedCameraMode() override {}
  void SetHomeScreenCameraMode() override {}
};

// What the game scene gives server PvP besides the league: the preferences, the remote switch,
// the offline server, the clocks, the match maker, the designer data, the rewards, the chunk
// events, the end of a level, the base, the armory and the home world. Made before the
// container, gone after it.
struct ServerPvpCollaborators {
  // Set in the constructor, so the switch is on before anything bound to the container can read
  // it. The test asserts the enabled feature before it looks at prices.
  ServerPvpCollaborators() { remote.SetItem("TruePvpConfig", {{"Enabled", true}}); }
  // The interface is named in each call because it is the type under which the installed code
  // asks; binding by the concrete type would leave that request unanswered. The league is left out
  // so that the test can bind its own and change it later.
  void BindTo(engine::di::Container& c) {
    c.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
    c.BindInstance<foundation::IRemoteConfigReader>(remote);
    c.BindInstance<foundation::IRandomSource>(random);
    c.BindInstance<game::IRewardsManager>(rewards);
    c.BindInstance<foundation::IEconomyTracking>(economyTracking);
    c.BindInstance<INakamaServer>(server);
    c.BindInstance<engine::Time>(time);
    c.BindInstance<foundation::ITrustedTime>(trustedTime);
    c.BindInstance<IMatchMaker>(matchMaker);
    c.BindInstance<foundation::AssetLoader>(assets);
    c.BindInstance<game::IGameEventsDispatcher>(events);
    c.BindInstance<level::IEndLevelSequenceRewardsCollector>(endLevel);
    c.BindInstance<game::IStarsManager>(stars);
    c.BindInstance<home::IDioramaManager>(diorama);
    c.BindInstance<home::IDioramaResourceCollection>(resources);
    c.BindInstance<home::IDioramaProgress>(progress);
    c.BindInstance<collection::IArmoryManager>(armory);
    c.BindInstance<IAttackPresentationWorld>(world);
  }

  // `prefs` and `random` come before `server` and `matchMaker`, whose initialisers take them;
  // members are constructed in the order of declaration, whatever the order of use.
  engine::prefs::MemoryPlayerPrefs prefs;
  foundation::InMemoryRemoteConfig remote;
  foundation::StdRandomSource random{1};
  ::test_support::FakeRewards rewards;
  ::test_support::NoEconomyTracking economyTracking;
  OfflineNakamaServer server{prefs};
  engine::Time time;
  FixedTrustedTime trustedTime;
  MatchMaker matchMaker{&random};
  foundation::AssetLoader assets{"assets"};
  game::GameEventsDispatcher events;
  NoEndLevelRewards endLevel;
  test_support::FakeStars stars;
  test_support::FakeDiorama diorama;
  test_support::FakeResources resources;
  test_support::FakeProgress progress;
  test_support::FakeArmory armory;
  NoAttackWorld world;
};

TEST(PvpInstaller, AttackPricesFollowTheChampionsLeaguesCurrentLeague) {
  engine::log::SetConsoleEnabled(false);
  // Locals are destroyed in reverse order, so the container goes before the scene and the league
  // it refers to. Moving `c` above them would leave it with dead instances.
  ServerPvpCollaborators scene;
  CachedLeague league;
  engine::di::Container c;
  scene.BindTo(c);
  c.BindInstance<events::IChampionsLeagueManager>(league);
  // Installing makes the bindings and comes after the collaborators are bound; initialising and
  // resolving follow. The first argument is the configuration id, without which the feature stays
  // off.
  c.Install<PvpInstaller>("cfg-1", "user-1");
  c.Initialize();
  ITruePvpManager& pvp = c.Resolve<ITruePvpManager>();
  ASSERT_TRUE(pvp.IsFeatureEnabled());
  // The price grows as 700 x (league + 1): 700 for league 0, and 700 x 3 = 2100 for league 2
  // below.
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::Revenge), 700) << "no league data yet: league 0";

  events::ChampionsLeagueData data;
  data.LeagueData.LeagueId = 2;
  data.UserData = events::LeaguePlayerData{};
  // The manager resolved above is kept and asked again. A league id read once at installation
  // would still give 700 here.
  league.data = data;
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::Revenge), 2100);
  // The same factor of 3 applies to the other kinds: 1000 x 3 for a direct attack and 500 x 3 for
  // a counter attack.
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::DirectAttack), 3000);
  EXPECT_EQ(pvp.GetAttackCost(TruePvpAttackType::CounterAttack), 1500);
}

}  // namespace
}  // namespace online
