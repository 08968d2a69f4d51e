// The game program. Options (kept stable, scripts call them):
//   --headless        no window (without a display the game runs headless anyway)
//   --frames N        run N frames at a fixed 60 Hz, then quit cleanly
//   --data-dir DIR    the persistent data folder
//   --config FILE     the remote-configuration file
//   --autoplay [lose] a scripted player plays the levels ("lose": it never fires)
//   --levels N        the number of levels a headless scripted run plays
//   --seed N          seed every random draw of the run (same seed, same run)
//   --screenshot FILE write a PNG of the last frame before quitting
//   --window WxH      the window's size (default: a phone's portrait that fits the screen)
//   --font FILE       the font of the texts (default: the system's DejaVu Sans)
//   --log-level LEVEL debug, info (default), warning, error or off
// Without --frames it runs until SIGINT/SIGTERM, a quit request or the window's closing; a
// headless scripted run ends after its levels.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "devtools/reset_save.h"
#include "engine/io/file_system.h"
#include "engine/log/log.h"

namespace {
// Set by the signal handler only; a signal can reach nothing else safely.
volatile std::sig_atomic_t g_StopSignal = 0;
void OnSignal(int) {
  g_StopSignal = 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Before anything can write: past the file-size limit a write then fails and is logged.
  engine::io::IgnoreFileSizeSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.ok) {
    std::fprintf(stderr, "velmora: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (parsed.options.showHelp) {
    std::fputs(app::Usage().c_str(), stdout);
    return EXIT_SUCCESS;
  }
  engine::log::SetLevel(parsed.options.logLevel);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  int code = EXIT_SUCCESS;
  bool resetSave = false;
  {
    app::GameHost host(parsed.options);
    if (!host.Boot()) return EXIT_FAILURE;
    code = host.Run([] { return g_StopSignal != 0; });
    resetSave = host.ResetSaveRequested();
  }
  if (resetSave) {
    const devtools::ResetSaveResult reset = devtools::ResetSaveFolder(parsed.options.dataDir);
    if (!reset.ok) {
      engine::log::Error("velmora: the save was not reset: {}", reset.error);
      return EXIT_FAILURE;
    }
    engine::log::Info("velmora: save reset ({} entries removed from '{}')", reset.removed,
                      parsed.options.dataDir);
  }
  return code;
}
