// The channel's boot in the whole game: refused logins show their toast and are retried until
// the game scene comes in, a reload finds the player logged in and never hangs, and a level's
// analytics and economy events reach the data folder's event log as JSON lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fresh_folder.h"
#include "app/game_host.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "foundation/flow/i_game_reload_manager.h"
#include "foundation/save/player_data.h"
#include "platform/channel/custom_toast.h"
#include "platform/channel/desktop_native_bridge.h"
#include "platform/channel/traz_sdk.h"
#include "platform/platform_installer.h"

namespace {

struct ChannelRun {
  ChannelRun(const std::string& name, app::StandInSettings standIns = {})
      : dir(::test_support::FreshFolder("velmora_channel_" + name)),
        host(Options(dir), standIns) {
    engine::log::SetConsoleEnabled(false);
    EXPECT_TRUE(host.Boot());
  }
  static app::GameOptions Options(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    app::GameOptions options;
    options.dataDir = dir.string();
    options.configFile = "no-such-remote-config.json";
    return options;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
  }
  const std::vector<std::string>& Toasts() {
    return host.Project().Resolve<platform::CustomToast>().Shown();
  }

  engine::log::Capture log;
  std::filesystem::path dir;
  app::GameHost host;
};

TEST(ChannelBoot, TwoRefusedLoginsShowTwoToastsThenTheGameIsReady) {
  app::StandInSettings standIns;
  // Refused: the glue's login, FirstIn's own half a second later and the glue's first retry.
  standIns.failChannelLogins = 3;
  ChannelRun run("two_failures", standIns);
  run.Frames(60 * 5);
  EXPECT_EQ(run.Toasts(), (std::vector<std::string>{platform::TrazSDK::kLoginFailedToast,
                                                    platform::TrazSDK::kLoginFailedToast}));
  EXPECT_FALSE(run.log.Contains("All Ready"));
  run.Frames(60 * 2);
  EXPECT_EQ(run.Toasts().size(), 2u);
  EXPECT_EQ(run.log.Count("All Ready"), 1u);
  EXPECT_NE(run.host.GameScene(), nullptr);
}

// The loading has no UI frame: the refused login's toast is drawn on the boot scene's own
// canvas, over every other, and that canvas goes with the loading.
TEST(ChannelBoot, AToastDuringTheLoadingIsDrawnOnTheBootScenesCanvas) {
  app::StandInSettings standIns;
  standIns.failChannelLogins = 1;
  ChannelRun run("loading_toast", standIns);
  for (int i = 0; i < 60 * 3 && run.Toasts().empty(); ++i) run.Frames(1);
  ASSERT_EQ(run.Toasts().size(), 1u);
  run.Frames(20);  // grown and faded in
  ASSERT_EQ(run.host.GameScene(), nullptr);
  engine::GameObject* canvas = run.host.Loop().Scenes().Find("BootToastCanvas");
  ASSERT_NE(canvas, nullptr);
  engine::GameObject* strip = canvas->FindInChildren("Toast");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->ActiveInHierarchy());
  EXPECT_EQ(strip->FindInChildren("Text")->GetComponent<engine::ui::Text>()->GetText(),
            platform::TrazSDK::kLoginFailedToast);
  EXPECT_FLOAT_EQ(canvas->FindInChildren("ToastView")->GetComponent<engine::ui::CanvasGroup>()->Alpha(), 1.0f);
  const std::vector<engine::ui::Canvas*> drawn =
      run.host.Project().Resolve<engine::ui::UISystem>().CanvasesInDrawOrder();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), canvas->GetComponent<engine::ui::Canvas>());
  run.Frames(60 * 4);
  ASSERT_NE(run.host.GameScene(), nullptr);
  EXPECT_EQ(run.host.Loop().Scenes().Find("BootToastCanvas", true), nullptr);
}

TEST(ChannelBoot, AReloadFindsThePlayerLoggedInAndDoesNotHang) {
  ChannelRun run("reload");
  run.Frames(120);
  ASSERT_NE(run.host.GameScene(), nullptr);
  auto& bridge = run.host.Project().Resolve<platform::DesktopNativeBridge>();
  const int logins = bridge.LoginRequests();
  run.host.Project().Resolve<foundation::PlayerData>().SetIsFTUE(false);
  auto& reload = run.host.Project().Resolve<foundation::IGameReloadManager>();
  for (int i = 0; i < 2; ++i) {
    reload.Reload();
    run.Frames(90);
    EXPECT_EQ(run.log.Count("All Ready"), static_cast<std::size_t>(2 + i));
    EXPECT_NE(run.host.GameScene(), nullptr);
  }
  // The one channel facade kept its login: no new request reached the channel.
  EXPECT_EQ(bridge.LoginRequests(), logins);
  EXPECT_TRUE(run.Toasts().empty());
}

TEST(ChannelBoot, ALevelsEventsAreWrittenToTheEventLogAsJsonLines) {
  ChannelRun run("event_log");
  run.Frames(120);
  std::ifstream in(run.dir / platform::kEventLogFile);
  ASSERT_TRUE(in) << "no event log in the data folder";
  std::vector<std::string> kinds;
  std::string line;
  while (std::getline(in, line)) {
    const auto json = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(json.is_object()) << line;
    kinds.push_back(json.value("kind", "") + ":" + json.value("name", ""));
  }
  // A new player is seeded coins, and the first level has started.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "item_transaction:seeding"), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "game_started:game_started"), kinds.end());
}

}  // namespace
