#include "app/game_host.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/io/data_path.h"
#include "engine/log/log.h"

namespace app {

namespace {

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

}  // namespace

std::string Usage() {
  return "usage: velmora [--headless] [--frames N] [--data-dir DIR] [--config FILE]\n"
         "  --headless       run without a window\n"
         "  --frames N       run N frames at a fixed 60 Hz, then quit\n"
         "  --data-dir DIR   the persistent data folder (default: data)\n"
         "  --config FILE    the remote-configuration file (default: assets/remote_config.json)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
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

GameHost::GameHost(GameOptions options) : m_Options(std::move(options)) {}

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
  RegisterScenes();
  m_Loop.Scenes().LoadScene(kBootSceneIndex);
  engine::log::Info("velmora: starting{} with data folder '{}'",
                    m_Options.headless ? " headless" : "", m_Options.dataDir);
  return true;
}

void GameHost::RegisterScenes() {
  // The boot scene is empty for now; the start-up road fills it.
  m_Loop.Scenes().RegisterScene(kBootSceneIndex, "Boot", [](engine::Scene&) {});
}

int GameHost::Run(const std::function<bool()>& stopRequested) {
  auto stop = [&] { return m_Loop.QuitRequested() || (stopRequested && stopRequested()); };
  std::int64_t ran = 0;
  if (m_Options.frames) {
    // Reproducible run: fixed frame length, no waiting on the clock.
    while (ran < *m_Options.frames && !stop()) {
      m_Loop.Frame(kFixedFrameDt);
      ++ran;
    }
  } else {
    using Clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::duration<double>(kFixedFrameDt);
    auto last = Clock::now();
    while (!stop()) {
      const auto now = Clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.25f) dt = 0.25f;  // after a stall, resume instead of catching up
      m_Loop.Frame(dt);
      ++ran;
      const auto spent = Clock::now() - now;
      if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
    }
  }
  engine::log::Info("velmora: quit after {} frames", ran);
  return 0;
}

}  // namespace app
