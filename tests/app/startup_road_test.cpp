#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_flow_manager.h"
#include "app/game_host.h"
#include "app/initial_state.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/clock/trusted_time.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/flow/loading_screen.h"
#include "foundation/local/save_manager.h"
#include "foundation/save/data_manager.h"
#include "foundation/save/player_data.h"
#include "engine/io/file_system.h"
#include "events/duel/mob_wars_data.h"
#include "events/piggy_race/piggy_race_data.h"
#include "season/achievements_record.h"
#include "season/seasons_data.h"
#include "foundation/settings/performance_adapter.h"
#include "foundation/ui/built_in_transitions.h"
#include "foundation/ui/ui_frame.h"
#include "home/main_menu_screen.h"
#include "home/main_menu_state.h"
#include "level/gameplay_state.h"
#include "platform/channel/traz_sdk.h"
#include "platform/channel/yavix_sdk.h"
#include "platform/economy_tracking.h"

namespace {

// A folder of this run's own (two runs on one machine never share one); left for the system's
// temp cleaning, like the test framework's own files.
std::string FreshDataDir(const std::string& name) {
  std::string pattern =
      (std::filesystem::path(::testing::TempDir()) / ("velmora_app_" + name + "_XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "no temp folder for " << name;
  return pattern;
}

// A remote-configuration file with the given text, beside the test's data folders.
std::string RemoteConfigFile(const std::string& name, const std::string& text) {
  auto file = std::filesystem::path(FreshDataDir("config_" + name)) / "remote_config.json";
  std::ofstream(file) << text;
  return file.string();
}

struct GameRun {
  explicit GameRun(const std::string& name, app::StandInSettings standIns = {})
      : GameRun(Options(FreshDataDir(name)), standIns) {}
  GameRun(app::GameOptions options, app::StandInSettings standIns) : host(options, standIns) {
    EXPECT_TRUE(host.Boot());
  }
  static app::GameOptions Options(const std::string& dataDir,
                                  const std::string& configFile = "no-such-remote-config.json") {
    app::GameOptions options;
    options.dataDir = dataDir;
    options.configFile = configFile;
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

// Back from a level the loading screen must be gone: left open, its layer's background
// blocker covered the main menu and took every press.
TEST(GameFlow, BackFromALevelTheMainMenuTakesPresses) {
  GameRun run("menu_press");
  run.Frames(120);
  ASSERT_NE(run.Flow(), nullptr);
  ASSERT_EQ(run.Flow()->CurrentState(), run.Flow()->GetGameplayState());
  run.Flow()->GetGameplayState()->FinishGameplay();
  run.Frames(120);
  ASSERT_EQ(run.Flow()->CurrentState(), run.Flow()->GetMainMenuState());

  auto& frame = run.host.GameScene()->Resolve<foundation::UIFrame>();
  ASSERT_TRUE(frame.IsOpen<home::MainMenuScreen>());
  EXPECT_FALSE(frame.IsOpen<foundation::LoadingScreen>());
  auto* loading = frame.GetScreen<foundation::LoadingScreen>();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->GetState(), foundation::ScreenState::Closed);

  // A full-screen button on the menu, pressed in the middle of the screen.
  auto* menu = frame.GetScreen<home::MainMenuScreen>();
  engine::GameObject& target = menu->GetGameObject().CreateChild("PressTarget");
  engine::ui::EnsureRectTransform(target).Stretch();
  target.AddComponent<engine::ui::Image>().SetRaycastTarget(true);
  int presses = 0;
  target.AddComponent<engine::ui::Button>().onClick.Add([&] { ++presses; });
  run.Frames(1);
  auto& ui = run.host.Project().Resolve<engine::ui::UISystem>();
  ui.Click(ui.ScreenSize() * 0.5f);
  run.Frames(1);
  EXPECT_EQ(presses, 1);
}

// The economy tracking hears a new player's starting coins, once; a returning player's
// record is loaded, not seeded.
TEST(GameServices, NewPlayerCoinSeedingIsTrackedOnce) {
  const std::string dir = FreshDataDir("seeding");
  {
    GameRun run(GameRun::Options(dir), {});
    run.Frames(120);
    const auto& sent = run.host.Project().Resolve<platform::EconomyTracking>().Transactions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].placement, "seeding");
    EXPECT_EQ(sent[0].item, "coins");
    EXPECT_EQ(sent[0].amount, foundation::PlayerData::kStartingCoins);
  }
  GameRun again(GameRun::Options(dir), {});
  again.Frames(120);
  EXPECT_TRUE(again.host.Project().Resolve<platform::EconomyTracking>().Transactions().empty());
}

// The time server's host is a setting: remote configuration, overridden by the environment.
TEST(GameServices, TrustedTimeHostIsASetting) {
  const char* variable = foundation::TrustedTimeSettings::kHostVariable;
  ASSERT_EQ(std::getenv(variable), nullptr);
  {
    GameRun run("time_default");
    EXPECT_EQ(run.host.Project().Resolve<foundation::TrustedTime>().Settings().ServerEndpoint(),
              "https://localhost:7350/v2/server_time");
  }
  const std::string config =
      RemoteConfigFile("time_host", R"({"TrustedTime": {"host": "time.remote.test"}})");
  {
    GameRun run(GameRun::Options(FreshDataDir("time_remote"), config), {});
    EXPECT_EQ(run.host.Project().Resolve<foundation::TrustedTime>().Settings().host,
              "time.remote.test");
  }
  setenv(variable, "time.env.test", 1);
  GameRun run(GameRun::Options(FreshDataDir("time_env"), config), {});
  unsetenv(variable);
  EXPECT_EQ(run.host.Project().Resolve<foundation::TrustedTime>().Settings().host,
            "time.env.test");
}

// The local value stores are process-wide: reached from the game scene, kept on the device
// across runs.
TEST(GameServices, LocalSaveStoresKeepTheirValuesAcrossRuns) {
  const std::string dir = FreshDataDir("local_stores");
  {
    GameRun run(GameRun::Options(dir), {});
    run.Frames(120);
    ASSERT_NE(run.host.GameScene(), nullptr);
    run.host.GameScene()->Resolve<foundation::SaveManager>().Set("drops", 7);
    run.host.GameScene()->Resolve<foundation::JsonSaveManager>().Set(
        "seen", std::vector<int>{1, 2});
    EXPECT_EQ(&run.host.GameScene()->Resolve<foundation::SaveManager>(),
              &run.host.Project().Resolve<foundation::SaveManager>());
  }
  GameRun again(GameRun::Options(dir), {});
  EXPECT_EQ(again.host.Project().Resolve<foundation::SaveManager>().Get("drops", 0), 7);
  EXPECT_EQ(again.host.Project().Resolve<foundation::JsonSaveManager>().Get(
                "seen", std::vector<int>{}),
            (std::vector<int>{1, 2}));
}

// A log-out forgets the account's records and reloads the game; what the player earns after it
// is saved like before (through the real reload, the records' subscriptions taken up again).
TEST(GameServices, SavingGoesOnAfterALogOutAndItsReload) {
  const std::string dir = FreshDataDir("logout");
  {
    GameRun run(GameRun::Options(dir), {});
    run.Frames(120);
    auto& project = run.host.Project();
    auto& data = project.Resolve<foundation::DataManager>();
    auto& player = project.Resolve<foundation::PlayerData>();
    // The features' records are loaded with the core records before the main menu: the
    // program binds them with the player's, and the game scene's features find them there.
    ASSERT_NE(run.host.GameScene(), nullptr);
    EXPECT_TRUE(data.IsStoredCopyKnown(project.Resolve<season::AchievementsRecord>()));
    EXPECT_TRUE(data.IsStoredCopyKnown(project.Resolve<events::MobWarsData>()));
    EXPECT_TRUE(data.IsStoredCopyKnown(project.Resolve<events::PiggyRaceData>()));
    EXPECT_TRUE(data.IsStoredCopyKnown(project.Resolve<season::SeasonsData>()));
    EXPECT_EQ(&run.host.GameScene()->Resolve<events::PiggyRaceData>(),
              &project.Resolve<events::PiggyRaceData>());
    // What the account manager's log-out does.
    data.ClearData();
    run.host.Project().Resolve<foundation::IGameReloadManager>().Reload();
    run.Frames(120);
    ASSERT_EQ(run.log.Count("Buying Paper Bags"), 2u);
    ASSERT_TRUE(data.IsStoredCopyKnown(player));
    player.SetCoins(4321);
    EXPECT_TRUE(data.IsDirty(player));
    run.Frames(2);
    EXPECT_FALSE(data.IsDirty(player));
  }
  GameRun again(GameRun::Options(dir), {});
  again.Frames(60);
  EXPECT_EQ(again.host.Project().Resolve<foundation::PlayerData>().Coins(), 4321);
}

// FIFOs where the game's files belong in its data folder would hold the start for ever; each is
// refused as unreadable with an error, and the game starts. The event log is opened as the
// records are: a link at its name is refused, never followed.
TEST(GameServices, SpecialFilesAndLinksInTheDataFolderAreRefused) {
  const std::string dir = FreshDataDir("special_files");
  for (const char* name : {"credentials.json", "device_identity.json", "desktop_store.json"}) {
    const std::filesystem::path file = std::filesystem::path(dir) / name;
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
  }
  const std::string outside = FreshDataDir("events_target") + "/elsewhere.txt";
  ASSERT_TRUE(engine::io::WriteFileAtomic(outside, "keep"));
  std::filesystem::create_symlink(outside, std::filesystem::path(dir) / "events.jsonl");
  ::alarm(240);  // a start that hangs fails here instead of holding the suite
  GameRun run(GameRun::Options(dir), {});
  run.Frames(60);
  ::alarm(0);
  EXPECT_NE(run.host.GameScene(), nullptr);
  EXPECT_GE(run.log.Count("not a regular file"), 2u);
  EXPECT_TRUE(run.log.Contains("cannot be opened (it is a link)"));
  EXPECT_EQ(engine::io::ReadFile(outside), "keep");
}

// The quality level is applied at start: assessed from the device only when the remote
// configuration asks for it, with its authored row of settings (the weakest level doubles the
// shot's strength and turns particles, zoning and vertical sync off at 30 frames a second).
TEST(GameServices, QualityLevelIsAppliedAtStart) {
  foundation::DeviceInfo strong{8000, 8, 2400, 8000, true, 60};
  foundation::DeviceInfo weak{};
  struct Case {
    const char* name;
    bool autoQuality;
    foundation::DeviceInfo device;
    int level;
    float shootMultiplier;
    bool particles;
    bool zoning;
    int targetFps;
    int vSync;
  };
  const Case cases[] = {
      {"auto, strong", true, strong, 0, 1.0f, true, true, 60, 1},
      {"auto, weak", true, weak, 3, 2.0f, false, false, 30, 0},
      {"fixed, weak", false, weak, 0, 1.0f, true, true, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string config = RemoteConfigFile(
        "quality", std::string(R"({"RemoteConfig": {"useAutoQuality": )") +
                       (c.autoQuality ? "true" : "false") + "}}");
    app::StandInSettings standIns;
    standIns.device = c.device;
    GameRun run(GameRun::Options(FreshDataDir("quality"), config), standIns);
    const auto& quality = run.host.Project().Resolve<foundation::EngineQualitySettings>();
    EXPECT_EQ(quality.qualityLevel, c.level);
    EXPECT_TRUE(quality.applyExpensiveChanges);
    EXPECT_EQ(quality.targetFrameRate, c.targetFps);
    EXPECT_EQ(quality.vSyncCount, c.vSync);
    const auto& general = run.host.Project().Resolve<foundation::GeneralSettings>();
    EXPECT_FLOAT_EQ(general.ShootMultiplier, c.shootMultiplier);
    EXPECT_EQ(general.GameplayParticles, c.particles);
    EXPECT_EQ(general.IsZoningEnabled, c.zoning);
  }
}

// Screen transitions find the game's tween manager: a fade runs over frames instead of
// completing at once with an error.
TEST(GameServices, TweenedScreenTransitionRunsOnTheGameTweens) {
  GameRun run("tweens");
  run.Frames(120);
  ASSERT_NE(run.host.GameScene(), nullptr);
  engine::GameObject& screen = run.host.Loop().Scenes().CreateGameObject("FadingScreen");
  auto& group = screen.AddComponent<engine::ui::CanvasGroup>();
  auto& fade = screen.AddComponent<foundation::SimpleFadeTransition>();
  run.host.GameScene()->InjectGameObject(screen);
  ASSERT_NE(fade.TweenManager(), nullptr);

  int done = 0;
  run.log.Clear();
  fade.AnimateOpen(screen.GetTransform(), [&] { ++done; });
  EXPECT_EQ(done, 0);
  run.Frames(3);
  EXPECT_EQ(done, 0);
  EXPECT_GT(group.Alpha(), 0.0f);
  EXPECT_LT(group.Alpha(), 1.0f);
  run.Frames(20);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
  EXPECT_FALSE(run.log.Contains("has no tween manager"));
}

}  // namespace
