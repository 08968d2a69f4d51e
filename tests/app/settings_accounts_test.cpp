// The settings popup's account buttons in the running game against the local game server:
// the scripted player links the Play Games identity from the settings popup; a person then logs
// out from the same popup (its confirmation), the game starts over on a new anonymous account,
// and the scripted player logs in again: the identity's account is found, the merge popup asks,
// the identity's progress is kept and the game reloads with it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <functional>
#include <string>

#include "app/game_host.h"
#include "autoplay/hand.h"
#include "engine/log/log.h"
#include "engine/input/pointer_source.h"
#include "engine/ui/ui_system.h"
#include "foundation/save/player_data.h"
#include "foundation/ui/ui_frame.h"
#include "home/generic_popups.h"
#include "game/economy/i_currency_manager.h"
#include "home/settings_login_buttons.h"
#include "home/settings_popup.h"
#include "online/i_server_manager.h"
#include "online/storage/i_nakama_storage.h"
#include "server/local_server.h"
#include "support/fresh_folder.h"

namespace {

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_Name(name) {
    if (const char* old = std::getenv(name)) m_Old = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (m_Old.empty()) {
      unsetenv(m_Name);
    } else {
      setenv(m_Name, m_Old.c_str(), 1);
    }
  }

 private:
  const char* m_Name;
  std::string m_Old;
};

class SettingsAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    server::ServerSettings settings;
    settings.port = 0;
    settings.workerThreads = 8;
    m_Server = std::make_unique<server::LocalServer>(settings);
    ASSERT_TRUE(m_Server->Start());
  }

  // Frames until `done`, at most `limit`.
  bool RunUntil(app::GameHost& host, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      host.Loop().Frame(app::GameHost::kFixedFrameDt);
    }
    return done();
  }

  std::unique_ptr<server::LocalServer> m_Server;
};

foundation::UIFrame* Frame(app::GameHost& host) {
  return host.GameScene() ? host.GameScene()->TryResolve<foundation::UIFrame>() : nullptr;
}

TEST_F(SettingsAccounts, LinkLogOutAndLogInAgainKeepTheIdentitysProgress) {
  ScopedEnvironment player("VELMORA_GOOGLE_PLAYER", "settings-test-player");
  const auto dir = ::test_support::FreshFolder("velmora_settings_accounts");
  app::GameOptions options;
  options.dataDir = dir.string();
  options.configFile = "no-such-remote-config.json";
  options.seed = 1;
  options.autoplay = true;
  // A run of frames: the scripted player plays a level only when the game starts one itself
  // (a new player's first level) and never presses play again.
  options.frames = 1000000;
  options.serverUrl = "http://127.0.0.1:" + std::to_string(m_Server->Port());
  engine::log::Capture log;
  app::GameHost host(options, {});
  ASSERT_TRUE(host.Boot());
  online::IServerManager& server = host.Project().Resolve<online::IServerManager>();

  // The first level, then the settings at home: the identity is linked. The shop's free coins
  // are the scripted player's last step at home; a second later it is back on the home screen.
  ASSERT_TRUE(RunUntil(host, [&] { return log.Contains("Autoplay: free coins taken for a rewarded video in the shop"); },
                       20000));
  for (int i = 0; i < 60; ++i) host.Loop().Frame(app::GameHost::kFixedFrameDt);
  EXPECT_TRUE(log.Contains("Autoplay: settings opened from the home screen"));
  EXPECT_TRUE(log.Contains("Autoplay: vibration switched off and on again in the settings"));
  ASSERT_TRUE(log.Contains("Autoplay: the Google identity linked from the settings popup"));
  EXPECT_TRUE(log.Contains("Autoplay: settings closed"));
  ASSERT_NE(server.AccountManager(), nullptr);
  EXPECT_TRUE(server.AccountManager()->IsLoggedIn(online::ELoginType::Google));
  const std::string linkedUser = server.UserId();
  ASSERT_FALSE(linkedUser.empty());

  // Progress of the linked account that a new account would not have, sent to the server.
  auto* coins = host.GameScene()->TryResolve<game::ICurrencyManager>();
  ASSERT_NE(coins, nullptr);
  coins->AddCoins(777);
  const std::int32_t keptCoins = coins->Coins();
  const int keptLevel = host.GameScene()->Resolve<foundation::PlayerData>().Level();
  auto& storage = host.Project().Resolve<online::INakamaStorage>();
  // The mirror writes a record at most every 14 s of the clock: frames at about 60 a second.
  ASSERT_TRUE(RunUntil(host, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    return !storage.IsCloudWritePending(foundation::PlayerData::kTypeName);
  }, 2400));

  // A person logs out from the settings popup, through its confirmation.
  autoplay::Hand hand(host.Project().Resolve<engine::ui::UISystem>(),
                      host.Project().TryResolve<engine::PointerSource>());
  auto tapWhenShown = [&](auto&& element, int limit = 600) {
    return RunUntil(host, [&] {
      hand.Forget();
      return hand.Tap(element());
    }, limit);
  };
  ASSERT_TRUE(tapWhenShown([] { return "SettingsButton"; }));
  ASSERT_TRUE(tapWhenShown([&]() -> const engine::Component* {
    foundation::UIFrame* frame = Frame(host);
    auto* popup = frame ? frame->GetScreen<home::SettingsPopup>() : nullptr;
    auto* google = popup ? popup->GetGameObject().GetComponentInChildren<home::GoogleLoginButton>() : nullptr;
    // Its log-out look, as the linked identity shows it.
    return google && google->m_LogOut.Get() && google->m_LogOut->ActiveSelf() ? google : nullptr;
  }));
  log.Clear();
  ASSERT_TRUE(tapWhenShown([] { return "OkButton"; }));

  // The game starts over on a new anonymous account, plays its first level, and the scripted
  // player logs in again: the identity's account asks to be kept, and is.
  ASSERT_TRUE(RunUntil(host, [&] { return log.Contains("Autoplay: the linked account's progress kept in the merge popup"); },
                       20000));
  EXPECT_TRUE(log.Contains("Reloading the game from the boot scene"));
  EXPECT_TRUE(log.Contains("Settings: merge popup opened"));
  EXPECT_TRUE(log.Contains("Autoplay: Google log-in pressed in the settings"));
  const std::size_t reloads = log.Count("Reloading the game from the boot scene");
  ASSERT_TRUE(RunUntil(host, [&] { return log.Count("Reloading the game from the boot scene") > reloads; }, 2000));
  // Back home on the kept account, before anything is played on it.
  log.Clear();
  ASSERT_TRUE(RunUntil(host, [&] { return log.Contains("Home: main menu shown"); }, 3000));
  EXPECT_EQ(server.UserId(), linkedUser);
  EXPECT_TRUE(server.AccountManager()->IsLoggedIn(online::ELoginType::Google));
  auto* coinsAfter = host.GameScene()->TryResolve<game::ICurrencyManager>();
  ASSERT_NE(coinsAfter, nullptr);
  EXPECT_EQ(coinsAfter->Coins(), keptCoins);
  EXPECT_EQ(host.GameScene()->Resolve<foundation::PlayerData>().Level(), keptLevel);
  for (const engine::log::Line& line : log.Lines()) {
    if (line.level >= engine::log::Level::Error && line.text.find("Trusted Time") == std::string::npos &&
        line.text.find("Autoplay: stuck on") == std::string::npos) {
      ADD_FAILURE() << line.text;
    }
  }
}

}  // namespace
