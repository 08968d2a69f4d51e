#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_flow_manager.h"
#include "app/game_host.h"
#include "app/initial_state.h"
#include "engine/log/log.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/save/player_data.h"
#include "home/main_menu_state.h"
#include "level/gameplay_state.h"
#include "platform/channel/traz_sdk.h"
#include "platform/channel/yavix_sdk.h"

namespace {

std::string FreshDataDir(const std::string& name) {
  auto dir = std::filesystem::path(::testing::TempDir()) / ("velmora_app_" + name);
  std::filesystem::remove_all(dir);
  return dir.string();
}

struct GameRun {
  explicit GameRun(const std::string& name, app::StandInSettings standIns = {})
      : host(Options(name), standIns) {
    EXPECT_TRUE(host.Boot());
  }
  static app::GameOptions Options(const std::string& name) {
    app::GameOptions options;
    options.dataDir = FreshDataDir(name);
    options.configFile = "no-such-remote-config.json";
    return options;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
  }
  app::GameFlowManager* Flow() {
    return host.Loop().Scenes().FindObjectOfType<app::GameFlowManager>();
  }
  platform::TrazSDK* Channel() {
    return host.Loop().Scenes().FindObjectOfType<platform::TrazSDK>(true);
  }
  std::size_t LoadEvents() {
    std::size_t n = 0;
    for (const auto& e : host.Project().Resolve<platform::YavixSdk>().SentEvents()) {
      if (e.eventName == "Load") ++n;
    }
    return n;
  }

  engine::log::Capture log;
  app::GameHost host;
};

TEST(StartupRoad, GameSceneWaitsForTheChannelLoginRetriedEveryThreeSeconds) {
  app::StandInSettings standIns;
  // Refused: the glue's first login, FirstIn's own at 0.5 s, the glue's retry at 3 s.
  standIns.failChannelLogins = 3;
  GameRun run("login_retry", standIns);

  run.Frames(60);  // 1 s: records loaded, SDK ready, first login refused
  EXPECT_TRUE(run.log.Contains("Chickens full"));
  EXPECT_TRUE(run.log.Contains("Bear hibernation finished"));
  ASSERT_NE(run.Channel(), nullptr);
  EXPECT_EQ(run.Channel()->LoginAttempts(), 1);
  EXPECT_EQ(run.host.GameScene(), nullptr);

  run.Frames(60 * 3);  // 4 s: the retry at 3 s was refused too
  EXPECT_EQ(run.Channel()->LoginAttempts(), 2);
  EXPECT_FALSE(run.Channel()->initLogin);
  EXPECT_EQ(run.host.GameScene(), nullptr);
  EXPECT_FALSE(run.log.Contains("All Ready"));

  run.Frames(60 * 3);  // 7 s: the retry at 6 s went through, the game scene is in
  EXPECT_EQ(run.Channel()->LoginAttempts(), 3);
  EXPECT_TRUE(run.Channel()->initLogin);
  EXPECT_NE(run.host.GameScene(), nullptr);
  EXPECT_EQ(run.log.Count("All Ready"), 1u);
  EXPECT_EQ(run.LoadEvents(), 1u);
  // The load time runs from the first check step to the frame the game scene came in.
  EXPECT_GT(run.Channel()->loadTime, 6.0f);
}

TEST(StartupRoad, GameSceneWaitsForThePublisherSdk) {
  app::StandInSettings standIns;
  standIns.publisherSdkInitFrames = 240;
  GameRun run("sdk_wait", standIns);
  run.Frames(200);
  EXPECT_TRUE(run.log.Contains("Chickens full"));
  EXPECT_TRUE(run.Channel()->initLogin);
  EXPECT_EQ(run.host.GameScene(), nullptr);
  run.Frames(60);
  EXPECT_NE(run.host.GameScene(), nullptr);
  EXPECT_NE(run.Flow(), nullptr);
}

TEST(StartupRoad, NewPlayerPlaysFirstAndSafeReloadWorksOnlyInTheMainMenu) {
  GameRun run("reload");
  run.Frames(120);
  ASSERT_NE(run.Flow(), nullptr);
  EXPECT_EQ(run.Flow()->CurrentState(), run.Flow()->GetGameplayState());
  EXPECT_EQ(run.log.Count("Game flow enters MainMenuState"), 0u);

  auto& reload = run.host.Project().Resolve<foundation::IGameReloadManager>();
  reload.TrySafeReload();  // in gameplay: ignored
  run.Frames(5);
  EXPECT_EQ(run.log.Count("Buying Paper Bags"), 1u);

  // The player finished the first level; an unconditional reload restarts from the boot scene.
  run.host.Project().Resolve<foundation::PlayerData>().SetIsFTUE(false);
  reload.Reload();
  run.Frames(60);
  EXPECT_EQ(run.log.Count("Buying Paper Bags"), 2u);
  ASSERT_NE(run.Flow(), nullptr);
  EXPECT_EQ(run.Flow()->CurrentState(), run.Flow()->GetMainMenuState());
  EXPECT_TRUE(reload.IsSafeToReload());
  // The reload took the publisher SDK as ready without waiting for it.
  EXPECT_EQ(run.log.Count("Bear hibernation finished"), 1u);

  reload.TrySafeReload();  // in the main menu: reloads
  run.Frames(60);
  EXPECT_EQ(run.log.Count("Buying Paper Bags"), 3u);
  EXPECT_EQ(run.log.Count("All Ready"), 3u);
  EXPECT_EQ(run.LoadEvents(), 3u);  // once per run of the boot scene
  ASSERT_NE(run.Flow(), nullptr);
  EXPECT_EQ(run.Flow()->CurrentState(), run.Flow()->GetMainMenuState());
}

TEST(StartupRoad, LeavingGameplayWaitsForTheLoadingScreen) {
  GameRun run("leave_gameplay");
  run.Frames(120);
  ASSERT_NE(run.Flow(), nullptr);
  ASSERT_EQ(run.Flow()->CurrentState(), run.Flow()->GetGameplayState());
  run.Flow()->GetGameplayState()->FinishGameplay();
  run.Frames(2);  // the cover's show animation is still running
  EXPECT_EQ(run.Flow()->CurrentState(), run.Flow()->GetGameplayState());
  run.Frames(60);
  EXPECT_EQ(run.Flow()->CurrentState(), run.Flow()->GetMainMenuState());
}

}  // namespace
