// A collaborator the game cannot work without, missing from the composition root, refuses the
// start with one error naming it and who asked, instead of a game that plays on and quietly
// drops what the collaborator would have done (a level's coins, a base's stars).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_flow_manager.h"
#include "app/game_host.h"
#include "battle/defence/player_nickname.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "foundation/tasks/counter_factory.h"
#include "game/economy/i_currency_manager.h"
#include "game/economy/i_stars_manager.h"
#include "game/progress/i_progression_manager.h"
#include "level/generation/level_generator.h"
#include "level/i_gameplay_rewards_manager.h"
#include "tests/support/fresh_folder.h"

namespace {

struct RemovedBinding {
  const char* name;
  std::string type;
  std::function<void(engine::di::Container&)> remove;
};

TEST(RequiredBindings, AMissingRequiredBindingRefusesTheStartNamingIt) {
  const RemovedBinding cases[] = {
      {"coins", engine::di::TypeName<game::ICurrencyManager>(),
       [](engine::di::Container& c) { c.Unbind<game::ICurrencyManager>(); }},
      {"stars", engine::di::TypeName<game::IStarsManager>(),
       [](engine::di::Container& c) { c.Unbind<game::IStarsManager>(); }},
      {"progression", engine::di::TypeName<game::IProgressionManager>(),
       [](engine::di::Container& c) { c.Unbind<game::IProgressionManager>(); }},
      // Asked for as the game scene's battle is built.
      {"name tags", engine::di::TypeName<battle::NameTagSettings>(),
       [](engine::di::Container& c) { c.Unbind<battle::NameTagSettings>(); }},
  };
  for (const RemovedBinding& removed : cases) {
    SCOPED_TRACE(removed.name);
    engine::log::Capture log;
    app::GameOptions options;
    options.dataDir = test_support::FreshFolder(std::string("required_") + removed.name).string();
    options.configFile = "no-such-remote-config.json";
    options.seed = 1;
    app::StandInSettings standIns;
    standIns.beforeProjectStarts = removed.remove;
    app::GameHost host(options, standIns);
    // Refused at boot, or once the scenes that need it are built: either way before a level
    // is played.
    if (host.Boot()) {
      for (int i = 0; i < 600 && host.StartError().empty(); ++i) {
        host.Loop().Frame(app::GameHost::kFixedFrameDt);
      }
      EXPECT_TRUE(host.Loop().QuitRequested());
    }
    EXPECT_EQ(host.StartError().rfind("no binding for " + removed.type + ", required by ", 0), 0u)
        << host.StartError();
    EXPECT_EQ(log.Count("the game cannot start"), 1u);
  }
}

// The task counters used to be made with no level generator (nothing bound one), so a bonus
// level's kills counted for the kill tasks; they now ask the game scene's generator.
TEST(RequiredBindings, TheKillTasksSkipTheScenesBonusLevel) {
  app::GameOptions options;
  options.dataDir = test_support::FreshFolder("required_bonus_kills").string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  app::GameHost host(options, app::StandInSettings{});
  ASSERT_TRUE(host.Boot());
  for (int i = 0; i < 600 && !host.GameScene(); ++i)
    host.Loop().Frame(app::GameHost::kFixedFrameDt);
  ASSERT_NE(host.GameScene(), nullptr) << host.StartError();
  engine::di::Container& scene = *host.GameScene();
  auto* generator = host.Loop().Scenes().FindObjectOfType<level::LevelGenerator>();
  ASSERT_NE(generator, nullptr);
  ASSERT_FALSE(generator->IsBonusLevel());

  std::unique_ptr<foundation::ICounter> kills =
      scene.Resolve<foundation::ICounterFactory>().CreateCounter(
          foundation::CounterType::KillEnemies, -1, foundation::TaskCardType::None, {});
  kills->SetCanProgress([] { return true; });
  auto& rewards = scene.Resolve<level::IGameplayRewardsManager>();
  rewards.OnDeadEnemiesCommitted.Invoke(5);
  EXPECT_EQ(kills->Count(), 5);
  generator->GenerateLevel({{"LD_Bonus_01"}}, /*isBonusLevel=*/true);
  rewards.OnDeadEnemiesCommitted.Invoke(7);
  EXPECT_EQ(kills->Count(), 5);
}

}  // namespace
