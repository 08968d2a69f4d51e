#include "app/game_host.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/armory_screens.h"
#include "app/settings_screens.h"
#include "app/toast_view.h"
#include "app/battle_scene.h"
#include "app/game_flow_manager.h"
#include "app/game_screen_widgets.h"
#include "app/game_sounds.h"
#include "app/installers.h"
#include "app/preload.h"
#include "app/scene_context.h"
#include "app/screen_transitions.h"
#include "app/world_effects.h"
#include "app/world_renderer.h"
#include "autoplay/flow.h"
#include "autoplay/hand.h"
#include "autoplay/level_player.h"
#include "collection/shop_installer.h"
#include "engine/anim/tween_manager.h"
#include "engine/audio/audio_middleware.h"
#include "engine/audio/mixer_player.h"
#include "engine/haptics/haptics.h"
#include "engine/device/low_memory_notice.h"
#include "engine/device/url_opener.h"
#include "engine/input/pointer_source.h"
#include "engine/io/data_path.h"
#include "engine/log/log.h"
#include "engine/net/curl_http_transport.h"
#include "engine/prefs/sqlite_player_prefs.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_url_opener.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_art.h"
#include "engine/render/ui_painter.h"
#include "engine/render/window.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "app/cheats_installer.h"
#include "devtools/scene_cheats.h"
#include "engine/debug/build_kind.h"
#include "engine/debug/debug_console.h"
#include "engine/render/debug_console_view.h"
#include "foundation/config/asset_loader.h"
#include "foundation/flow/game_loading_screen.h"
#include "foundation/flow/loading_screen.h"
#include "foundation/local/save_manager.h"
#include "foundation/log/game_log.h"
#include "foundation/save/data_manager.h"
#include "foundation/settings/audio_manager.h"
#include "foundation/settings/general_settings.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_installer.h"
#include "foundation/utils/random_source.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/home_screen.h"
#include "game/screens/i_nav_bar_screen.h"
#include "home/main_menu_screen.h"
#include "home/main_menu_sequence_manager.h"
#include "home/construction_road_presentations.h"
#include "events/piggy_race/piggy_race_status_popup.h"
#include "events/piggy_race/piggy_race_ui.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "home/diorama_animation_sequence_controller.h"
#include "home/diorama_tutorial_popup.h"
#include "platform/channel/custom_toast.h"
#include "home/diorama_viewer_screen.h"
#include "home/diorama_world_controller.h"
#include "home/diorama_world_installer.h"
#include "level/cameras/camera_manager.h"
#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/game_controller_bridge.h"
#include "battle/defence/i_player_defence.h"
#include "battle/defence/player_nickname.h"
#include "level/cannon/cannon_scene.h"
#include "level/cannon/character.h"
#include "level/cannon/player_carrier_controls.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/level_generator.h"
#include "level/hud/game_screen.h"
#include "game/progress/i_progression_manager.h"
#include "level/results/end_level_sequence_screen.h"
#include "level/results/result_screens.h"
#include "level/progression/exotic_level_manager.h"
#include "level/states/scene_chunk_participants.h"
#include "level/progression_ab_tests.h"
#include "online/match_maker.h"
#include "online/server_connection_installer.h"
#include "platform/channel/channel_installer.h"
#include "platform/channel/traz_sdk.h"
#include "platform/channel/u8_sdk.h"
#include "platform/channel/yavix_sdk.h"
#include "platform/localization.h"
#include "platform/platform_installer.h"
#include "platform/quorin_zemba.h"
#include "platform/quorin_zemba_behaviour.h"
#include "platform/remote_config_store.h"
#include "season/achievement_screens.h"
#include "season/achievements_manager.h"

#ifndef VELMORA_ASSETS_DIR
#define VELMORA_ASSETS_DIR "assets"
#endif

namespace app {

namespace {

// The debug console's panel under the scripted player's finger: the hand's screen points (y up)
// are the window's points turned over (y down).
class ConsoleOverlay final : public autoplay::Overlay {
 public:
  ConsoleOverlay(engine::render::DebugConsoleView& view, const engine::debug::DebugConsole& console,
                 const engine::ui::UISystem& ui)
      : m_View(view), m_Console(console), m_Ui(ui) {}

  bool TakesPress(engine::Vector2 at) const override {
    const engine::Vector2 p = ToWindow(at);
    return m_View.Covers(p.x, p.y);
  }
  void Down(engine::Vector2 at) override {
    const engine::Vector2 p = ToWindow(at);
    m_View.FingerDown(p.x, p.y);
  }
  void Up(engine::Vector2 at) override {
    const engine::Vector2 p = ToWindow(at);
    m_View.FingerUp(p.x, p.y);
  }
  void PressToggleKey() override { m_View.PressToggleKey(); }
  bool IsOpen() const override { return m_Console.IsPanelOpen(); }
  long DrawnFrames() const override { return m_View.DrawnFrames(); }
  std::vector<Control> Controls() const override {
    std::vector<Control> controls;
    for (const engine::render::DrawnConsoleControl& c : m_View.Drawn()) {
      controls.push_back({c.command, ToWindow({c.x + c.width / 2, c.y + c.height / 2})});
    }
    return controls;
  }

 private:
  // Its own inverse: turning y over twice gives it back.
  engine::Vector2 ToWindow(engine::Vector2 at) const { return {at.x, m_Ui.ScreenSize().y - at.y}; }

  engine::render::DebugConsoleView& m_View;
  const engine::debug::DebugConsole& m_Console;
  const engine::ui::UISystem& m_Ui;
};

// The scene's level generator for what is made before it: the task counters, made with the
// missions as the scene's services start, ask it whether the level played is a bonus level.
class SceneLevelGenerator final : public level::ILevelGenerator {
 public:
  void Attach(level::LevelGenerator& generator) { m_Generator = generator; }
  bool IsBonusLevel() const override {
    const level::LevelGenerator* generator = m_Generator.Get();
    return generator && generator->IsBonusLevel();
  }

 private:
  engine::Handle<level::LevelGenerator> m_Generator;
};

// The publisher SDK's initialisation as level code waits for it.
class SdkInitialization final : public level::IPublisherSdkInitialization {
 public:
  explicit SdkInitialization(platform::QuorinZembaBehaviour& sdk) : m_Sdk(sdk) {}
  engine::EventToken SubscribeOnInitFinishedEvent(std::function<void()> callback) override {
    return m_Sdk.SubscribeOnInitFinishedEvent(std::move(callback));
  }
  void UnSubscribeOnInitFinishedEvent(engine::EventToken token) override {
    m_Sdk.UnSubscribeOnInitFinishedEvent(token);
  }

 private:
  platform::QuorinZembaBehaviour& m_Sdk;
};

// The home side's dot events go to the channel SDK.
class HomeDotEvents final : public game::IHomeDotEvents {
 public:
  explicit HomeDotEvents(platform::YavixSdk& sdk) : m_Sdk(sdk) {}
  void DoEvent(const std::string& eventName, const std::string& key,
               const std::string& value) override {
    m_Sdk.DoEventMultiple(eventName, {key, value});
  }

 private:
  platform::YavixSdk& m_Sdk;
};

bool ParseCount(const std::string& text, std::int64_t& out) {
  if (text.empty() || text.size() > 18) return false;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// "WxH" with both sides in a sensible range of window pixels.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  std::int64_t w = 0;
  std::int64_t h = 0;
  if (!ParseCount(text.substr(0, x), w) || !ParseCount(text.substr(x + 1), h)) return false;
  if (w < 90 || h < 90 || w > 8192 || h > 8192) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// What this machine tells about itself; what it cannot tell stays 0 (meets no threshold).
foundation::DeviceInfo HostDeviceInfo() {
  foundation::DeviceInfo device;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) {
    device.systemMemorySize =
        static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  }
  device.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  return device;
}

// The whole text of an optional designer file; empty when there is none.
// The time one frame of a window's loop may take: the target frame rate's, else 60 a second.
double FrameSeconds(const foundation::EngineQualitySettings& quality) {
  return 1.0 / (quality.targetFrameRate > 0 ? quality.targetFrameRate : 60);
}

std::string ReadOptionalText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string Usage() {
  return "usage: velmora [--headless] [--frames N] [--data-dir DIR] [--config FILE] [--seed N]\n"
         "               [--autoplay [lose]] [--levels N] [--screenshot FILE] [--window WxH]\n"
         "               [--font FILE] [--server URL] [--console CMD] [--console-file FILE]\n"
         "               [--log-level LEVEL]\n"
         "  --headless       run without a window (without a display the game runs headless)\n"
         "  --frames N       run N frames at a fixed 60 Hz, then quit\n"
         "  --data-dir DIR   the persistent data folder (default: data)\n"
         "  --config FILE    the remote-configuration file (default: assets/remote_config.json)\n"
         "  --seed N         seed every random draw of the run (0 to 4294967295)\n"
         "  --autoplay       a scripted player plays the levels ('lose': it never fires);\n"
         "                   headless and without --frames, the run ends back home after the\n"
         "                   last level, once the next one has started\n"
         "  --levels N       the number of levels a headless scripted run plays (default 1)\n"
         "  --screenshot FILE  write a PNG of the last frame before quitting\n"
         "  --window WxH     the window's size in pixels (default: a phone's portrait fitting\n"
         "                   the screen)\n"
         "  --font FILE      the TrueType font of the texts (default: the system's DejaVu Sans)\n"
         "  --server URL     the game server, http(s)://host:port (default: the remote\n"
         "                   configuration's, else the game plays offline)\n"
         "  --console CMD    a debug-console command, 'Container.Button' or\n"
         "                   'Container.Value=text' (repeatable; developer builds)\n"
         "  --console-file FILE  debug-console commands, one per line\n"
         "  --log-level LEVEL  the lowest level logged: debug, info (default), warning, error\n"
         "                   or off; debug adds every save and other per-frame detail\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  // The program shows a window unless told not to (or there is no display).
  r.options.headless = false;
  auto fail = [&r](std::string message) {
    r.ok = false;
    r.error = std::move(message);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      if (auto eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    auto value = [&](std::string& out) -> bool {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };

    if (name == "--headless") {
      if (inlineValue) return fail("option --headless takes no value");
      r.options.headless = true;
    } else if (name == "--help" || name == "-h") {
      r.options.showHelp = true;
    } else if (name == "--frames") {
      std::string v;
      if (!value(v)) return fail("option --frames needs a number of frames");
      std::int64_t n = 0;
      if (!ParseCount(v, n)) return fail("option --frames: '" + v + "' is not a frame count");
      r.options.frames = n;
    } else if (name == "--data-dir") {
      std::string v;
      if (!value(v) || v.empty()) return fail("option --data-dir needs a folder");
      r.options.dataDir = v;
    } else if (name == "--config") {
      std::string v;
      if (!value(v) || v.empty()) return fail("option --config needs a file");
      r.options.configFile = v;
      r.options.configGiven = true;
    } else if (name == "--seed") {
      std::string v;
      if (!value(v)) return fail("option --seed needs a number");
      std::int64_t n = 0;
      if (!ParseCount(v, n) || n > 0xFFFFFFFFll) {
        return fail("option --seed: '" + v + "' is not a seed (0 to 4294967295)");
      }
      r.options.seed = static_cast<std::uint32_t>(n);
    } else if (name == "--autoplay") {
      // An optional mode: "--autoplay", "--autoplay lose", "--autoplay=win".
      std::string mode = inlineValue.value_or("win");
      if (!inlineValue && i + 1 < args.size() && (args[i + 1] == "lose" || args[i + 1] == "win")) {
        mode = args[++i];
      }
      if (mode != "win" && mode != "lose") {
        return fail("option --autoplay: '" + mode + "' is not a mode (win or lose)");
      }
      r.options.autoplay = true;
      r.options.autoplayLose = mode == "lose";
    } else if (name == "--levels") {
      std::string v;
      if (!value(v)) return fail("option --levels needs a number of levels");
      std::int64_t n = 0;
      if (!ParseCount(v, n) || n < 1 || n > 1000) {
        return fail("option --levels: '" + v + "' is not a number of levels (1 to 1000)");
      }
      r.options.levels = static_cast<int>(n);
    } else if (name == "--server") {
      std::string v;
      if (!value(v) || v.empty()) return fail("option --server needs an address");
      r.options.serverUrl = v;
    } else if (name == "--console") {
      std::string v;
      if (!value(v) || v.empty()) return fail("option --console needs a command");
      r.options.consoleCommands.push_back(v);
    } else if (name == "--console-file") {
      std::string v;
      if (!value(v) || v.empty()) return fail("option --console-file needs a file");
      r.options.consoleFile = v;
    } else if (name == "--screenshot") {
      std::string v;
      if (!value(v) || v.empty()) return fail("option --screenshot needs a file");
      r.options.screenshot = v;
    } else if (name == "--window") {
      std::string v;
      if (!value(v)) return fail("option --window needs a size (WxH)");
      if (!ParseWindowSize(v, r.options.windowWidth, r.options.windowHeight)) {
        return fail("option --window: '" + v + "' is not a size (WxH, 90 to 8192 pixels)");
      }
    } else if (name == "--font") {
      std::string v;
      if (!value(v) || v.empty()) return fail("option --font needs a file");
      r.options.fontFile = v;
    } else if (name == "--log-level") {
      std::string v;
      if (!value(v)) return fail("option --log-level needs a level");
      static constexpr std::pair<const char*, engine::log::Level> kLevels[] = {
          {"debug", engine::log::Level::Debug},     {"info", engine::log::Level::Info},
          {"warning", engine::log::Level::Warning}, {"error", engine::log::Level::Error},
          {"off", engine::log::Level::Off}};
      const auto* level = std::find_if(std::begin(kLevels), std::end(kLevels),
                                       [&](const auto& l) { return v == l.first; });
      if (level == std::end(kLevels)) {
        return fail("option --log-level: '" + v +
                    "' is not a level (debug, info, warning, error or off)");
      }
      r.options.logLevel = level->second;
    } else {
      return fail("unknown option '" + args[i] + "'");
    }
  }
  if (r.options.dataDir.empty()) {
    r.options.dataDir = engine::io::DataPath::DefaultRoot("velmora").string();
  }
  r.ok = true;
  return r;
}

GameHost::GameHost(GameOptions options, StandInSettings standIns)
    : m_Options(std::move(options)),
      m_StandIns(standIns),
      m_Project(std::make_unique<engine::di::Container>()) {}

GameHost::~GameHost() {
  if (m_SoundPlayer && m_Project) {
    if (auto* audio = m_Project->TryResolve<engine::audio::AudioMiddleware>()) audio->SetPlayer(nullptr);
  }
  if (m_UISystem) m_UISystem->OnScreenChanged.Remove(m_ScreenToken);
  m_Loop.OnTick.Remove(m_TickToken);
  m_Loop.OnLateTick.Remove(m_LateTickToken);
  if (m_UISystem) m_UISystem->Detach();
  if (m_Tweens) m_Tweens->Detach();
  // The scenes go with the loop (after this body); the game scene's container after them, then
  // the process-wide one, whose disposal writes what is still pending.
}

bool GameHost::Boot() {
  std::error_code ec;
  std::filesystem::create_directories(m_Options.dataDir, ec);
  if (ec || !std::filesystem::is_directory(m_Options.dataDir)) {
    engine::log::Error("velmora: cannot use data folder '{}': {}", m_Options.dataDir,
                       ec ? ec.message() : std::string("not a folder"));
    return false;
  }
  if (m_Options.configGiven && !std::filesystem::is_regular_file(m_Options.configFile)) {
    engine::log::Error("velmora: remote-configuration file '{}' not found", m_Options.configFile);
    return false;
  }
  m_Loop.GetTime().SetFixedDeltaTime(kFixedFrameDt);
  if (!m_Options.headless) OpenWindow();
  PrepareConsoleScript();
  try {
    InstallProject();
  } catch (const engine::di::ContainerError& e) {
    RefuseStart(e.what());
    return false;
  }
  if (!CheckRequiredBindings(*m_Project)) return false;
  if (m_Window) OpenSound();
  RegisterScenes();
  m_Loop.Scenes().LoadScene(kBootSceneIndex);
  engine::log::Info("velmora: starting{} with data folder '{}'",
                    m_Options.headless ? " headless" : "", m_Options.dataDir);
  return true;
}

void GameHost::PrepareConsoleScript() {
  std::vector<std::string> commands = m_Options.consoleCommands;
  if (!m_Options.consoleFile.empty()) {
    if (auto lines = engine::debug::ConsoleScript::ReadFile(m_Options.consoleFile)) {
      commands.insert(commands.end(), lines->begin(), lines->end());
    } else {
      engine::log::Error("velmora: cannot read the console commands of '{}'", m_Options.consoleFile);
    }
  }
  // The console's own options: a script can open the panel (a screenshot then shows it).
  auto panel = std::make_shared<engine::debug::OptionContainer>("Console");
  panel->Button("Open", [this] { m_Console.OpenPanel(); })
      .Button("Close", [this] { m_Console.ClosePanel(); });
  m_Console.AddOptionContainer(std::move(panel));
  if (commands.empty()) return;
  if (!engine::debug::IsDeveloperBuild()) {
    engine::log::Error("velmora: the debug console exists only in developer builds; {} command(s) "
                       "not run", commands.size());
    return;
  }
  m_ConsoleScript = std::make_unique<engine::debug::ConsoleScript>(std::move(commands));
}

std::string GameHost::AssetPath(const std::string& relative) const {
  std::filesystem::path local = std::filesystem::path("assets") / relative;
  if (std::filesystem::exists(local)) return local.string();
  return (std::filesystem::path(VELMORA_ASSETS_DIR) / relative).string();
}

void GameHost::InstallProject() {
  using engine::di::Container;
  Container& c = *m_Project;
  // What the engine gives every feature.
  c.BindInstance<engine::SceneManager>(m_Loop.Scenes());
  c.BindInstance<engine::debug::DebugConsole>(m_Console);
  c.BindInstance<engine::Time>(m_Loop.GetTime());
  c.BindInstance<engine::io::DataPath>(std::make_unique<engine::io::DataPath>(m_Options.dataDir));
  c.Bind<engine::prefs::IPlayerPrefs>()
      .FromMethod([](Container& c) {
        return engine::prefs::SqlitePlayerPrefs::InDataFolder(c.Resolve<engine::io::DataPath>());
      });
  c.Bind<engine::net::IHttpTransport>().FromMethod([](Container&) {
    auto transport = std::make_unique<engine::net::CurlHttpTransport>();
    // The local game server over TLS has a self-signed certificate: trusted only when named.
    if (const char* ca = std::getenv(kServerCaFileVariable); ca && *ca) {
      engine::log::Info("HTTPS peers are checked against the certificates of '{}'", ca);
      transport->SetCaFile(ca);
    }
    return transport;
  });
  c.Bind<engine::audio::AudioMiddleware>();
  c.Bind<engine::haptics::Haptics>();
  // Links go to the system's browser only from a window's run; headless runs and tests log them.
  c.Bind<engine::IUrlOpener>().FromMethod([this](Container&) -> std::unique_ptr<engine::IUrlOpener> {
    if (m_Window) return std::make_unique<engine::render::SdlUrlOpener>();
    return std::make_unique<engine::LoggingUrlOpener>();
  });
  // The device pointer: a window's mouse or, in a scripted run, the built-in player.
  c.Bind<engine::PointerSource>();
  const std::uint32_t seed = m_Options.seed ? *m_Options.seed : std::random_device{}();
  engine::log::Info("Random seed {}", seed);
  c.BindInstance<foundation::IRandomSource>(std::make_unique<foundation::StdRandomSource>(seed));
  c.BindInstance<engine::TaskScheduler>(m_Loop.Tasks());
  c.Bind<online::IMatchMaker>().FromMethod([](Container& c) {
    return std::make_unique<online::MatchMaker>(&c.Resolve<foundation::IRandomSource>());
  });
  // The crossing event of the player's defence line: the lines of each game scene raise it,
  // the chunk parties below hear it.
  c.Bind<battle::PlayerLineEvents>();
  // The names over the carriers: one set for the whole game.
  c.Bind<battle::NameTagSettings>();
  // The parties of a played chunk, as the game scene has them.
  c.Bind<level::IChunkParticipants>().FromMethod([this](Container& c) {
    return std::make_unique<level::SceneChunkParticipants>(
        &c.Resolve<engine::SceneManager>(), &c.Resolve<battle::PlayerLineEvents>(),
        [this]() -> level::PlayerCarrierControls* {
          return m_GameScene ? m_GameScene->TryResolve<level::PlayerCarrierControls>() : nullptr;
        });
  });
  c.Bind<foundation::GameLog>();
  if (!m_Options.serverUrl.empty()) {
    auto server = std::make_unique<online::NakamaEnvironmentConfig>();
    server->url = m_Options.serverUrl;
    c.BindInstance<online::NakamaEnvironmentConfig>(std::move(server));
  }
  c.Bind<BootState>();
  // The publisher SDK stand-in: remote items from the configuration file.
  c.BindInstance<platform::RemoteConfigStore>(std::make_unique<platform::RemoteConfigStore>(
      platform::RemoteConfigStore::FromFile(m_Options.configFile)));
  c.Bind<platform::QuorinZemba, foundation::IRemoteConfigReader, foundation::IPrivacySettings,
         foundation::IBannerAdvert>()
      .FromMethod([](Container& c) {
        return std::make_unique<platform::QuorinZemba>(c.Resolve<platform::RemoteConfigStore>());
      });
  const int sdkFrames = m_StandIns.publisherSdkInitFrames;
  c.Bind<platform::QuorinZembaBehaviour>()
      .FromMethod([sdkFrames](Container&) {
        return std::make_unique<platform::QuorinZembaBehaviour>(sdkFrames);
      });
  const std::string localization = AssetPath("localization.json");
  c.Bind<foundation::ILocalization>()
      .FromMethod([localization](Container&) {
        auto sheet = std::make_unique<platform::Localization>(
            platform::Localization::FromFile(localization));
        sheet->SetSystemLanguage(platform::LocalizationLanguageCode::FromLocale(
            std::getenv(platform::LocalizationLanguageCode::kLocaleVariable)));
        return sheet;
      });
  // The distribution channel: the facade, the bridge and its desktop stand-in.
  platform::ChannelSettings channel;
  channel.bridge.failLogins = m_StandIns.failChannelLogins;
  platform::InstallChannel(c, channel);

  // The UI's link to the device and input, and the tweens of screen transitions: one each for
  // the engine, stepped by the loop.
  auto ui = std::make_unique<engine::ui::UISystem>(m_Loop.Scenes());
  ui->Attach(m_Loop);
  m_UISystem = ui.get();
  // Texts are measured with the font they are drawn with, window or not, so that both lay
  // out alike; without the font they keep the estimate.
  m_Font = engine::render::Font::Open(m_Options.fontFile.empty() ? engine::render::Font::kDefaultPath
                                                                 : m_Options.fontFile);
  ui->SetTextMeasurer(m_Font.get());
  if (m_Window) ui->SetScreenSize(m_Window->Size());
  // The rendering camera spans the device screen, as the level's input reads it.
  m_ScreenToken = ui->OnScreenChanged.Add([this](engine::Vector2 screen, engine::Rect) {
    if (!m_GameScene) return;
    if (auto* cameras = m_GameScene->TryResolve<level::SceneCameras>(); cameras && cameras->main) {
      cameras->main->PixelWidth = screen.x;
      cameras->main->PixelHeight = screen.y;
    }
  });
  c.BindInstance<engine::ui::UISystem>(std::move(ui));
  auto tweens = std::make_unique<engine::anim::TweenManager>();
  tweens->Attach(m_Loop);
  m_Tweens = tweens.get();
  c.BindInstance<engine::anim::TweenManager>(std::move(tweens));
  // The device-only value stores, one each for the process.
  c.Bind<foundation::SaveManager>().FromMethod([](Container& c) {
    return std::make_unique<foundation::SaveManager>(c.Resolve<engine::prefs::IPlayerPrefs>(),
                                                     kProductName);
  });
  c.Bind<foundation::JsonSaveManager>().FromMethod([](Container& c) {
    return std::make_unique<foundation::JsonSaveManager>(c.Resolve<engine::prefs::IPlayerPrefs>(),
                                                         kProductName);
  });
  // Quality: chosen once per process at start, from the device when the remote configuration
  // asks for it, and applied to the global settings and the engine's quality knobs.
  c.Bind<foundation::GeneralSettings>();
  c.Bind<foundation::EngineQualitySettings>();
  const foundation::DeviceInfo device = m_StandIns.device.value_or(HostDeviceInfo());
  const std::string autoQualityText = ReadOptionalText(AssetPath("AutoQualityData.json"));
  const std::string rowsText = ReadOptionalText(AssetPath("PerformanceAdapterSettings.json"));
  c.Bind<foundation::PerformanceAdapter>()
      .FromMethod([device, autoQualityText, rowsText](Container& c) {
        auto adapter = std::make_unique<foundation::PerformanceAdapter>(
            c.Resolve<foundation::GeneralSettings>(),
            c.Resolve<foundation::EngineQualitySettings>(), c.Resolve<platform::QuorinZemba>(),
            device, foundation::PerformanceAdapter::SettingsFromResource(rowsText),
            foundation::AutoQualityData::FromResource(autoQualityText));
        adapter->Initialize();
        return adapter;
      })
      .NonLazy();

  // Designer data by resource name from anywhere below the assets folder.
  if (!c.HasBinding<foundation::AssetLoader>()) {
    c.BindInstance<foundation::AssetLoader>(
        std::make_unique<foundation::AssetLoader>(AssetPath("")));
  }
  // The system's low-memory warnings: the window's event, and the memory reading.
  c.Bind<engine::LowMemoryNotice>()
      .FromMethod([](engine::di::Container& c) {
        return std::make_unique<engine::LowMemoryNotice>(&c.Resolve<engine::Time>(), engine::ReadSystemMeminfo);
      })
      .NonLazy();
  c.Install<ServerAndDataInstaller>();
  InstallCheats(c, [this] {
    engine::log::Info("velmora: the save is reset when the game has shut down");
    m_ResetSaveRequested = true;
    m_Loop.RequestQuit();
  });
  if (m_StandIns.beforeProjectStarts) m_StandIns.beforeProjectStarts(c);
  c.Initialize();

  engine::di::Container* project = m_Project.get();
  m_TickToken = m_Loop.OnTick.Add([this, project] {
    if (m_GameSceneGone) ReleaseGameScene();
    project->Resolve<engine::net::IHttpTransport>().Poll();
    project->Tick();
    if (m_GameScene) m_GameScene->Tick();
    // A required binding missed in a tick refuses the start too: on the whole road to the
    // first game scene (loading, sign-in, the save's first writes), then in its first frames.
    if (!m_GameStarted) {
      CheckRequiredBindings(*project);
    } else if (m_StartCheckFrames > 0 && m_GameScene) {
      --m_StartCheckFrames;
      if (CheckRequiredBindings(*m_GameScene)) CheckRequiredBindings(*project);
    }
  });
  m_LateTickToken = m_Loop.OnLateTick.Add([this, project] {
    project->LateTick();
    if (m_GameScene) m_GameScene->LateTick();
  });
}

// The frames after a game scene is built in which a missing required binding still refuses the
// start: the flow's first state and the screens it opens.
constexpr int kStartCheckFrames = 120;

void GameHost::RegisterScenes() {
  // A required binding missing while a scene is built refuses the start instead of playing on
  // without what it needs.
  m_Loop.Scenes().RegisterScene(kBootSceneIndex, "Boot", [this](engine::Scene& scene) {
    try {
      BuildBootScene(scene);
    } catch (const engine::di::ContainerError& e) {
      RefuseStart(e.what());
      return;
    }
    if (!m_GameStarted) CheckRequiredBindings(*m_Project);
  });
  m_Loop.Scenes().RegisterScene(kGameSceneIndex, "Game", [this](engine::Scene& scene) {
    try {
      BuildGameScene(scene);
    } catch (const engine::di::ContainerError& e) {
      RefuseStart(e.what());
      return;
    }
    if (m_GameScene && !CheckRequiredBindings(*m_GameScene)) return;
    if (!m_GameStarted && !CheckRequiredBindings(*m_Project)) return;
    m_GameStarted = true;
    m_StartCheckFrames = kStartCheckFrames;
  });
}

void GameHost::RefuseStart(const std::string& reason) {
  if (!m_StartError.empty()) return;
  m_StartError = reason;
  engine::log::Error("velmora: the game cannot start: {}", reason);
  m_Loop.RequestQuit();
}

bool GameHost::CheckRequiredBindings(const engine::di::Container& c) {
  if (const engine::di::MissingBindingError* missing = c.FirstMissingBinding()) {
    RefuseStart(missing->what());
    return false;
  }
  return true;
}

void GameHost::BuildBootScene(engine::Scene& scene) {
  engine::di::Container& c = *m_Project;
  if (!m_ChannelGlueCreated) {
    // The bridge listeners of FirstIn first: the channel adapter, built when TrazSDK wakes,
    // assigns its own after them.
    m_ChannelGlueCreated = true;
    engine::GameObject& firstIn = scene.CreateGameObject("FirstIn");
    firstIn.AddComponent<platform::FirstIn>();
    c.InjectGameObject(firstIn);
    engine::GameObject& traz = scene.CreateGameObject("TrazSDK");
    traz.AddComponent<platform::TrazSDK>();
    c.InjectGameObject(traz);
  }
  engine::GameObject& loading = scene.CreateGameObject("GameLoadingScreen");
  auto& loadingScreen = loading.AddComponent<foundation::GameLoadingScreen>();
  engine::GameObject& preloadObject = scene.CreateGameObject("Preload");
  auto& preload = preloadObject.AddComponent<Preload>();
  preload.m_SceneToLoadIndex = kGameSceneIndex;
  preload.m_LoadingScreen = engine::Handle<foundation::GameLoadingScreen>(&loadingScreen);
  // The loading has no UI frame: a toast shown meanwhile is drawn on the boot scene's own
  // canvas, which goes with the loading (the game scene's frame draws the next ones).
  engine::GameObject& toastCanvas = AttachBootToastView(scene, c.Resolve<platform::CustomToast>());
  preload.m_Disposable = {engine::Handle<engine::GameObject>(&loading),
                          engine::Handle<engine::GameObject>(&preloadObject),
                          engine::Handle<engine::GameObject>(&toastCanvas)};
  c.InjectGameObject(loading);
  c.InjectGameObject(preloadObject);
}

void GameHost::ReleaseGameScene() {
  m_GameSceneGone = false;
  // Out of reach first: what its disposal runs finds no game scene to act on.
  if (std::unique_ptr<engine::di::Container> gone = std::move(m_GameScene)) {
    gone->Dispose();
    // The scene's own records (achievements, seasons, events...) are written before they go;
    // going, they leave the data manager.
    m_Project->Resolve<foundation::DataManager>().Tick();
  }
  m_GameSceneCameras.reset();
  m_GameSceneBattle.reset();
}

void GameHost::BuildGameScene(engine::Scene& scene) {
  ReleaseGameScene();
  m_GameScene = m_Project->CreateChild();
  engine::di::Container& c = *m_GameScene;

  struct Cameras {
    game::RenderCamera main;
    level::VirtualCamera gameplay{"GameplayCamera"};
    level::VirtualCamera diorama{"DioramaCamera"};
    level::VirtualCamera cannonSelector{"CannonSelectorCamera"};
    level::VirtualCamera cannonSpecialOffer{"CannonSpecialOfferCamera"};
  };
  auto cameras = std::make_shared<Cameras>();
  cameras->main.PixelWidth = m_UISystem->ScreenSize().x;
  cameras->main.PixelHeight = m_UISystem->ScreenSize().y;
  m_GameSceneCameras = cameras;
  c.BindInstance<level::SceneCameras>(std::make_unique<level::SceneCameras>(
      level::SceneCameras{&cameras->main, &cameras->gameplay, &cameras->diorama,
                          &cameras->cannonSelector, &cameras->cannonSpecialOffer}));
  // The level's game screen also shows the bricks picked up and the kind of PvP battle.
  BindGameScreenWidgets(c);
  BindSeasonScreenWidgets(c);

  // The UI frame from its asset, with this scene's screens.
  foundation::ScreenRegistry screens;
  auto mainMenu = screens.Register<home::MainMenuScreen>("MainMenuScreen");
  auto loading = screens.Register<foundation::LoadingScreen>("LoadingScreen");
  // The level's screens: its HUD, the end-of-level sequence and the result screens over them.
  auto gameScreen = screens.Register<level::GameScreen>("GameScreen");
  auto endSequence = screens.Register<level::EndLevelSequenceScreen>("EndLevelSequenceScreen");
  auto failure = screens.Register<level::FailureScreen>("FailureScreen");
  auto success = screens.Register<level::SuccessScreen>("SuccessScreen");
  auto lose = screens.Register<level::LoseScreen>("LoseScreen");
  std::optional<foundation::UISettings> settings =
      foundation::UISettings::LoadFile(AssetPath("ui/ui_settings.json"), screens);
  if (!settings) {
    engine::log::Error("The UI settings asset is missing: the game shows no screens");
    settings.emplace();
  }
  foundation::UIInstaller ui(std::move(*settings), m_Loop.Scenes());
  c.Install(ui);
  if (m_Tweens) {
    ui.Frame()->SetInstantiator(WithDesignedTransitions(
        foundation::UIInstaller::MakeInstantiator(c, m_Loop.Scenes()), *m_Tweens));
  }
  using foundation::ScreenEntry;
  foundation::LayerInfo screensLayer;
  screensLayer.LayerId = foundation::ELayerId::Screens;
  screensLayer.Screens = {ScreenEntry(mainMenu), ScreenEntry(gameScreen), ScreenEntry(endSequence),
                          ScreenEntry(failure),  ScreenEntry(success),    ScreenEntry(lose)};
  foundation::LayerInfo toastLayer;
  toastLayer.LayerId = foundation::ELayerId::Toast;
  toastLayer.Screens = {ScreenEntry(loading)};
  ui.Frame()->AddLayerInfos({screensLayer, toastLayer});
  ui.Frame()->AddLayerInfos(collection::ShopScreenLayers(screens));
  AddArmoryScreens(*ui.Frame(), screens, c);
  AddSettingsScreens(*ui.Frame(), screens, c);
  home::AddDioramaViewerScreen(*ui.Frame());
  AttachToastView(*ui.Frame(), c.Resolve<platform::CustomToast>());
  home::AddDioramaTutorialScreens(*ui.Frame());
  season::AddAchievementScreens(*ui.Frame());

  // The base building's developer values live on a scene object of developer builds; a
  // configuration file's "DioramaCheats" item sets them for a developer's start.
  const platform::RemoteConfigStore* store = c.TryResolve<platform::RemoteConfigStore>();
  const nlohmann::json* baseValues = store ? store->Find("DioramaCheats") : nullptr;
  if (engine::debug::IsDeveloperBuild()) {
    engine::GameObject& dioramaCheats = scene.CreateGameObject("DioramaCheats");
    auto& values = dioramaCheats.AddComponent<devtools::DioramaCheats>();
    if (baseValues) {
      values.Load(*baseValues);
      engine::log::Info("velmora: the base's developer values come from the configuration: {}",
                        baseValues->dump());
    }
    c.BindInstance<devtools::IDioramaCheats>(std::make_unique<devtools::SceneDioramaCheats>(values));
  } else if (baseValues) {
    engine::log::Warning("velmora: the configuration's DioramaCheats are for developer builds; "
                         "this build keeps the base as saved");
  }
  c.Install<ManagerInstallers>();
  // The home side's entry presentations: features append theirs when they initialise.
  c.Bind<game::IMainMenuSequenceManager, home::MainMenuSequenceManager>().FromMethod(
      [](engine::di::Container& c) {
        auto* achievements = &c.Resolve<season::AchievementsManager>();
        return std::make_unique<home::MainMenuSequenceManager>(
            [achievements] { achievements->CheckCompletedAchievements(); });
      });
  if (c.HasBinding<platform::YavixSdk>()) {
    c.Bind<game::IHomeDotEvents>().FromMethod([](engine::di::Container& c) {
      return std::make_unique<HomeDotEvents>(c.Resolve<platform::YavixSdk>());
    });
  }
  auto sceneLevelOwned = std::make_unique<SceneLevelGenerator>();
  SceneLevelGenerator& sceneLevel = *sceneLevelOwned;
  c.BindInstance<level::ILevelGenerator>(std::move(sceneLevelOwned));
  c.Install<TasksInstaller>();
  platform::InstallGameSceneServices(c);
  // What the home world's construction road shows beside the base: the piggy race's status
  // when its tier moved, the league's progress, the contact popup after the last base.
  home::AddConstructionRoadScreens(*ui.Frame());
  c.Bind<home::IConstructionRoadPresentations, home::ConstructionRoadPresentations>().FromMethod(
      [](engine::di::Container& c) {
        auto* race = &c.Resolve<events::IPiggyRaceEventManager>();
        std::function<bool()> raceTierProgressed = [race] {
          return race->HasPlayerProgressedTier();
        };
        auto* league = &c.Resolve<events::IChampionsLeagueManager>();
        std::function<engine::Task<void>()> showLeagueProgress = [league] {
          return league->TryShowProgress();
        };
        return std::make_unique<home::ConstructionRoadPresentations>(
            c.TryResolve<foundation::UIFrame>(), std::move(raceTierProgressed),
            std::type_index(typeid(events::PiggyRaceStatusPopup)), std::move(showLeagueProgress));
      });
  c.Bind<level::IPublisherSdkInitialization>().FromMethod([](engine::di::Container& c) {
    return std::make_unique<SdkInitialization>(c.Resolve<platform::QuorinZembaBehaviour>());
  });
  c.Initialize();

  engine::GameObject& context = scene.CreateGameObject("SceneContext");
  context.AddComponent<SceneContext>([this] { m_GameSceneGone = true; });
  engine::GameObject& exotic = scene.CreateGameObject("ExoticLevelManager");
  exotic.AddComponent<level::ExoticLevelManager>();
  // The level data an A/B test may switch to (the remote item LevelDatasConfig names one).
  engine::GameObject& abTests = scene.CreateGameObject("ProgressionAbTests");
  abTests.AddComponent<level::ProgressionAbTests>().m_Progressions = {
      "LevelDatas_FixedProgression", "LevelDatas_QuickProgression"};
  engine::GameObject& levelGenerator = scene.CreateGameObject("LevelGenerator");
  auto& generator = levelGenerator.AddComponent<level::LevelGenerator>();
  sceneLevel.Attach(generator);
  // The battle first: the player's carrier finds the crowd its shots land in.
  std::shared_ptr<BattleScene> battle = BuildBattleScene(scene, c, m_Loop.GetTime());
  m_GameSceneBattle = battle;
  const level::CannonSceneObjects cannon = level::BuildCannonScene(scene, c, &generator);
  // The defence line behind the carrier: enemies walk against its facing and lose the level
  // when they reach it.
  if (cannon.player) {
    BuildPlayerDefence(scene, c, *battle, cannon.player->GetTransform());
    AddPlayerNameTag(c, cannon.player->GetGameObject());
  }
  // Every enemy unit that leaves the simulation counts for the chunk being played. The parties
  // outlive the scene, whose crowd takes the subscription with it.
  level::IChunkParticipants* parties = &c.Resolve<level::IChunkParticipants>();
  battle->enemyCrowd->onUnitDie.Add([parties] { parties->OnEnemyUnitDie.Invoke(); });
  engine::GameObject& flow = scene.CreateGameObject("GameFlowManager");
  flow.AddComponent<GameFlowManager>();
  if (m_Options.autoplay) {
    // The scripted player: one hand on the device's input road, in the level and around it. It
    // shoots down the enemies coming at the line before it aims further.
    if (!m_AutoplayHand) {
      m_AutoplayHand = std::make_unique<autoplay::Hand>(
          *m_UISystem, &m_Project->Resolve<engine::PointerSource>());
      if (m_ConsoleView) {
        m_AutoplayOverlay = std::make_unique<ConsoleOverlay>(*m_ConsoleView, m_Console, *m_UISystem);
        m_AutoplayHand->SetOverlay(m_AutoplayOverlay.get());
      }
    }
    if (cannon.player) {
      engine::GameObject& botObject = scene.CreateGameObject("ScriptedPlayer");
      auto& bot = botObject.AddComponent<autoplay::LevelPlayer>();
      bot.SetDependencies(m_AutoplayHand.get(), cannon.input, cannon.player,
                          EnemiesFirstTargetFinder(*battle, autoplay::NearestTargetFinder(&generator)));
      bot.SetMode(m_Options.autoplayLose ? autoplay::LevelPlayer::Mode::Lose
                                         : autoplay::LevelPlayer::Mode::Win);
      engine::log::Info("Autoplay: the scripted player plays ({})",
                        m_Options.autoplayLose ? "to lose" : "to win");
    }
    auto& autoplay = flow.AddComponent<autoplay::Flow>();
    autoplay.SetHand(*m_AutoplayHand);
    autoplay.m_PlayAgainAfterLevel = !m_Options.frames.has_value();
    if (!m_Options.frames) {
      autoplay.m_EndsAtHome = [this] {
        if (m_AutoplayLevelsOver >= m_Options.levels) m_AutoplayEndedAtHome = true;
        return m_AutoplayEndedAtHome;
      };
    }
    autoplay.OnStuck = [this] {
      m_AutoplayStuck = true;
      m_Loop.RequestQuit();
    };
  }
  // The home world of bases, far below the lanes; its camera is the diorama view.
  home::DioramaWorldController& dioramaWorld = home::BuildDioramaWorld(
      scene, c,
      [cameras](engine::Vector3 position, engine::Quaternion rotation) {
        cameras->diorama.Position = position;
        cameras->diorama.Rotation = rotation;
        // At home: on the first entry no camera has been switched to yet.
        const bool other = cameras->gameplay.IsEnabled() || cameras->cannonSelector.IsEnabled() ||
                           cameras->cannonSpecialOffer.IsEnabled();
        if (cameras->diorama.IsEnabled() || !other) {
          cameras->main.Position = position;
          cameras->main.Rotation = rotation;
        }
      },
      {0.0f, -3000.0f, 0.0f});
  // The piggy race's construction track shows on the build panel while bricks are spent.
  if (home::DioramaConstructionSequence* panel = dioramaWorld.m_ConstructionPanel.Get()) {
    engine::di::Container* sceneContainer = &c;
    panel->OnViewBuilt.Add([sceneContainer](engine::GameObject& view) {
      events::AttachPiggyRaceConstructionTrack(view, *sceneContainer);
    });
  }
  // The base viewer, made at its first opening, flies the home world's camera.
  c.BindInstance<home::DioramaWorldController>(dioramaWorld);
  for (engine::GameObject* root : scene.GetRootGameObjects()) c.InjectGameObject(*root);
}

void GameHost::OpenWindow() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    engine::log::Error("Window: no display (DISPLAY is not set): running headless");
  } else {
    m_Window = engine::render::Window::Open(
        "velmora", {static_cast<float>(m_Options.windowWidth),
                    static_cast<float>(m_Options.windowHeight)});
    if (m_Window) {
      m_Window->SetLowMemoryHandler([this] {
        if (auto* notice = m_Project ? m_Project->TryResolve<engine::LowMemoryNotice>() : nullptr) notice->Notify();
      });
    }
  }
  m_Options.headless = m_Window == nullptr;
  // Developers open the debug console over the game with F1.
  if (m_Window && engine::debug::IsDeveloperBuild()) {
    m_ConsoleView = engine::render::DebugConsoleView::Create(*m_Window, m_Console);
  }
}

void GameHost::OpenSound() {
  auto* audio = m_Project->TryResolve<engine::audio::AudioMiddleware>();
  if (!audio) return;
  const engine::io::DataPath data(m_Options.dataDir);
  m_SoundPlayer = engine::audio::MixerPlayer::Open(data.Resolve("cache/sounds"), SoundForEvent,
                                                   foundation::AudioManagerConfig{}.SoundVolume.name);
  if (m_SoundPlayer) audio->SetPlayer(m_SoundPlayer.get());
}

void GameHost::PrepareArt() {
  if (m_Atlas) return;
  m_Atlas = BuildGameAtlas();
  m_WorldSprites = std::make_unique<WorldSprites>(WorldSprites::From(*m_Atlas));
  m_UiStyle = std::make_unique<engine::render::UiStyle>();
  m_UiStyle->atlas = m_Atlas.get();
  m_IconFont = engine::render::Font::Open(kIconFontPath);
  // Without the icon font, images keep their panels.
  if (m_IconFont) m_UiStyle->icon = IconForSprite;
  m_WorldEffects = std::make_unique<WorldEffects>(m_SoundPlayer.get());
  m_CameraBlend = std::make_unique<CameraBlend>();
}

void GameHost::DrawFrame(engine::render::Renderer& renderer) {
  PrepareArt();
  if (renderer.Atlas() != m_Atlas.get()) {
    renderer.SetAtlas(m_Atlas.get());
    renderer.SetIconFont(m_IconFont.get());
  }
  engine::render::DrawList list;
  if (m_GameScene) {
    const auto* cameras = m_GameScene->TryResolve<level::SceneCameras>();
    if (cameras && cameras->main) {
      WorldSnapshot world =
          CollectWorld(m_Loop.Scenes(), m_GameScene->TryResolve<battle::GameControllerBridge>());
      // Drawn twice in a frame (a screenshot): the effects and the blend step once.
      const std::int64_t frame = m_Loop.GetTime().FrameCount();
      const float dt = frame != m_EffectsFrame ? m_Loop.GetTime().UnscaledDeltaTime() : 0.0f;
      m_EffectsFrame = frame;
      m_WorldEffects->Update(world, dt);
      const game::RenderCamera camera = m_CameraBlend->Follow(ViewCamera(*cameras->main, world), dt);
      DrawWorld(world, camera, list, m_WorldSprites.get());
      DrawBases(CollectBases(m_Loop.Scenes()), camera, list, m_WorldSprites.get());
    }
  }
  if (m_UISystem) engine::render::PaintUI(*m_UISystem, list, m_UiStyle.get());
  renderer.Draw(list, m_Font.get());
}

bool GameHost::WriteScreenshot() {
  std::unique_ptr<engine::render::Renderer> offscreen;
  engine::render::Renderer* target = m_Window ? &m_Window->GetRenderer() : nullptr;
  if (!target) {
    const engine::Vector2 screen = m_UISystem ? m_UISystem->ScreenSize() : engine::Vector2{1080, 1920};
    offscreen = engine::render::Renderer::Offscreen(static_cast<int>(screen.x),
                                                    static_cast<int>(screen.y));
    target = offscreen.get();
  }
  if (!target) return false;  // logged by the renderer
  // Drawn again, not read back after presenting: a shown window's buffer is not kept.
  DrawFrame(*target);
  if (m_ConsoleView && target == &m_Window->GetRenderer()) m_ConsoleView->Draw();
  if (!target->SavePng(m_Options.screenshot)) {
    engine::log::Error("velmora: cannot write the screenshot '{}': {}", m_Options.screenshot,
                       target->Error());
    return false;
  }
  engine::log::Info("velmora: screenshot written to '{}'", m_Options.screenshot);
  return true;
}

std::optional<game::GamePhase> GameHost::CurrentPhase() const {
  const auto* events = m_GameScene ? m_GameScene->TryResolve<game::IGameEventsDispatcher>() : nullptr;
  if (!events) return std::nullopt;
  return events->CurrentPhase();
}

bool GameHost::LevelOver() const {
  const std::optional<game::GamePhase> phase = CurrentPhase();
  return phase == game::GamePhase::SUCCESS || phase == game::GamePhase::FAILURE;
}

namespace {
std::size_t TreeSize(const engine::GameObject& g) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < g.ChildCount(); ++i) n += TreeSize(*g.GetChild(i));
  return n;
}

// At the debug level: the scene objects alive, by their largest root trees. What a level leaves
// behind shows as objects that stay from one level to the next.
void LogSceneWeight(engine::SceneManager& sceneManager, int levelsOver) {
  std::vector<std::pair<std::size_t, std::string>> roots;
  std::vector<engine::Scene*> scenes = sceneManager.LoadedScenes();
  scenes.push_back(&sceneManager.DontDestroyOnLoadScene());
  for (const engine::Scene* scene : scenes) {
    for (const engine::GameObject* root : scene->GetRootGameObjects()) {
      roots.emplace_back(TreeSize(*root), root->Name());
    }
  }
  std::sort(roots.rbegin(), roots.rend());
  std::string largest;
  for (std::size_t i = 0; i < roots.size() && i < 6; ++i) {
    largest += fmt::format("{}{} {}", i ? ", " : "", roots[i].second, roots[i].first);
  }
  engine::log::Debug("velmora: level {} over: {} scene objects ({}), {} components called per frame",
                     levelsOver, sceneManager.ObjectCount(), largest,
                     sceneManager.LiveComponentCount());
}
}  // namespace

int GameHost::Run(const std::function<bool()>& stopRequested) {
  bool windowClosed = false;
  auto stop = [&] {
    return windowClosed || m_Loop.QuitRequested() || (stopRequested && stopRequested());
  };
  // A person moves the cannon with the mouse; in a scripted run the built-in player has it.
  engine::PointerSource* pointer =
      m_Options.autoplay ? nullptr : m_Project->TryResolve<engine::PointerSource>();
  // The level's result in the window's title too, so a glance at the taskbar tells it.
  std::optional<game::GamePhase> shownPhase;
  // A scripted run plays faster than the eye follows: its window is drawn at most thirty times
  // a second of the clock, so that drawing does not set the pace of the game (a screenshot
  // draws the last frame again anyway).
  const bool paceDrawing = m_Options.autoplay && !m_Options.frames;
  std::chrono::steady_clock::time_point lastDrawn;
  auto frame = [&](float dt) {
    if (m_Window && !m_Window->PumpEvents(*m_UISystem, pointer)) windowClosed = true;
    m_Loop.Frame(dt);
    // Commands wait for the game scene, so that they act on loaded records.
    if (m_ConsoleScript && m_GameScene && !m_ConsoleScript->Finished()) {
      m_ConsoleScript->Update(m_Console);
    }
    const auto now = std::chrono::steady_clock::now();
    if (m_Window && (!paceDrawing || now - lastDrawn >= std::chrono::milliseconds(33))) {
      lastDrawn = now;
      DrawFrame(m_Window->GetRenderer());
      if (m_ConsoleView) m_ConsoleView->Draw();
      m_Window->GetRenderer().Present();
      if (const std::optional<game::GamePhase> phase = CurrentPhase(); phase != shownPhase) {
        shownPhase = phase;
        m_Window->SetTitle(phase == game::GamePhase::SUCCESS   ? "velmora - level won"
                           : phase == game::GamePhase::FAILURE ? "velmora - level lost"
                                                                : "velmora");
      }
    }
  };
  // A headless run's frames take microseconds, a server's answer takes what the network
  // takes: while a request is in flight a frame lasts at least a real frame, so that the game
  // sees the answer after as many frames as a player would, not after the run is over.
  auto* network = m_Project->TryResolve<engine::net::IHttpTransport>();
  auto fixedFrame = [&] {
    const auto began = std::chrono::steady_clock::now();
    frame(kFixedFrameDt);
    if (!m_Window && network && network->PendingCount() > 0) {
      std::this_thread::sleep_until(began + std::chrono::duration<double>(kFixedFrameDt));
    }
  };
  std::int64_t ran = 0;
  const auto runStart = std::chrono::steady_clock::now();
  if (m_Options.frames) {
    // Reproducible run: fixed frame length, no waiting on the clock but for the network's.
    while (ran < *m_Options.frames && !stop()) {
      fixedFrame();
      ++ran;
    }
  } else if (m_Options.autoplay) {
    // Nobody plays along with a scripted run, in a window or not: it plays at the fixed step as
    // fast as it can (a window shows every frame) and ends a little after the player, back home
    // from the last level's result screen (a minute of game time at most after the level
    // ended), has finished its home visit (a minute of game time back home at most, and of the
    // clock too, as a visit may wait on a server), or after ten minutes of game time if a level
    // never ends.
    constexpr std::int64_t kAfterHomeFrames = 60;
    constexpr std::int64_t kMaxHomeFrames = 3600;
    constexpr std::int64_t kMaxFrames = 36000;
    m_AutoplayLevelsOver = 0;
    m_AutoplayEndedAtHome = false;
    std::int64_t startAt = 0;
    std::int64_t overAt = -1;
    std::int64_t homeAt = -1;
    std::int64_t endAt = -1;
    std::chrono::steady_clock::time_point homeSince;
    auto running = [&] {
      if (endAt >= 0) return ran < endAt + kAfterHomeFrames;
      if (homeAt >= 0) {
        return ran < homeAt + kMaxHomeFrames ||
               std::chrono::steady_clock::now() - homeSince < std::chrono::seconds(60);
      }
      if (overAt >= 0) return ran < overAt + kMaxHomeFrames;
      return ran < startAt + kMaxFrames;
    };
    while (!stop() && running()) {
      fixedFrame();
      ++ran;
      if (overAt < 0 && LevelOver()) {
        overAt = ran;
        ++m_AutoplayLevelsOver;
        if (engine::log::GetLevel() <= engine::log::Level::Debug) {
          LogSceneWeight(m_Loop.Scenes(), m_AutoplayLevelsOver);
        }
      }
      if (overAt >= 0 && homeAt < 0 && CurrentPhase() == game::GamePhase::MAIN_MENU) {
        homeAt = ran;
        homeSince = std::chrono::steady_clock::now();
      }
      if (homeAt >= 0 && endAt < 0 && m_AutoplayEndedAtHome) endAt = ran;
      if (homeAt >= 0 && endAt < 0 && CurrentPhase() != game::GamePhase::MAIN_MENU) {
        engine::log::Info("velmora: the next level started from the home screen");
        startAt = ran;
        overAt = homeAt = -1;
      }
    }
    if (overAt < 0) engine::log::Warning("velmora: the level did not end in {} frames", ran - startAt);
    if (overAt >= 0 && homeAt < 0) {
      engine::log::Warning("velmora: the result screen did not lead home in {} frames",
                           ran - overAt);
    }
    if (homeAt >= 0 && endAt < 0) {
      engine::log::Warning("velmora: the home visit did not end in {} frames", ran - homeAt);
    }
    if (m_AutoplayLevelsOver > 1) engine::log::Info("velmora: {} levels played", m_AutoplayLevelsOver);
  } else {
    using Clock = std::chrono::steady_clock;
    // The quality level's frame rate and vertical sync, followed when a cheat changes them.
    const auto* quality = m_Project->TryResolve<foundation::EngineQualitySettings>();
    std::optional<int> vSyncShown;
    auto frameBudget = std::chrono::duration<double>(kFixedFrameDt);
    auto last = Clock::now();
    while (!stop()) {
      if (quality) {
        frameBudget = std::chrono::duration<double>(FrameSeconds(*quality));
        if (m_Window && vSyncShown != quality->vSyncCount) {
          vSyncShown = quality->vSyncCount;
          if (!m_Window->GetRenderer().SetVSync(quality->vSyncCount > 0)) {
            engine::log::Warning("Window: vertical sync {} is not available here", *vSyncShown);
          }
        }
      }
      const auto now = Clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.25f) dt = 0.25f;  // after a stall, resume instead of catching up
      frame(dt);
      ++ran;
      const auto spent = Clock::now() - now;
      if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
    }
  }
  if (m_ConsoleScript) m_ConsoleScript->Abandon();
  // A scripted run that got stuck failed, whatever else it did.
  int code = m_AutoplayStuck ? 3 : 0;
  if (!m_StartError.empty()) code = 4;
  if (!m_Options.screenshot.empty() && !WriteScreenshot()) code = 1;
  if (m_Window && ran > 0) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
    engine::log::Info("velmora: quit after {} frames ({:.1f} drawn a second)", ran,
                      seconds > 0.0 ? static_cast<double>(ran) / seconds : 0.0);
  } else {
    engine::log::Info("velmora: quit after {} frames", ran);
  }
  return code;
}

}  // namespace app
