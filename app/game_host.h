#pragma once
// The program's boot wiring: its command-line options and the engine it runs. The composition
// root grows here (installers, start-up road); main() only parses, builds a host and runs it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/frame_loop.h"

namespace app {

struct GameOptions {
  bool headless = true;                                  // there is no window yet: always headless
  std::optional<std::int64_t> frames;                    // run this many frames at 60 Hz, then quit
  std::string dataDir;  // the persistent data folder; the user's data directory when not given
  std::string configFile = "assets/remote_config.json";  // the remote-configuration file
  bool configGiven = false;                              // --config was given (then it must exist)
  bool showHelp = false;
};

struct ParseResult {
  bool ok = false;
  GameOptions options;
  std::string error;  // set when !ok
};

// Parses the arguments after the program name. Accepts "--opt value" and "--opt=value".
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

// Build index of the boot scene, the first scene the program loads.
inline constexpr int kBootSceneIndex = 0;

class GameHost {
 public:
  static constexpr float kFixedFrameDt = 1.0f / 60.0f;

  explicit GameHost(GameOptions options);

  engine::FrameLoop& Loop() { return m_Loop; }
  const GameOptions& Options() const { return m_Options; }

  // Checks the folders and files the options name, registers the scenes and queues the boot
  // scene. Returns false with a logged error when the program cannot start.
  bool Boot();

  // Runs until a quit request, stopRequested() (a signal) or the frame budget of the options.
  // Returns the process exit code (0 on a clean quit).
  int Run(const std::function<bool()>& stopRequested);

 private:
  void RegisterScenes();

  GameOptions m_Options;
  engine::FrameLoop m_Loop;
};

}  // namespace app
