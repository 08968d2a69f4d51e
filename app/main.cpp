// The game program. Options (kept stable, scripts call them):
//   --headless        no window
//   --frames N        run N frames at a fixed 60 Hz, then quit cleanly
//   --data-dir DIR    the persistent data folder
//   --config FILE     the remote-configuration file
#include <cstdlib>
#include <string>

#include "engine/log/log.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    (void)a;
  }
  engine::log::Info("velmora: boot scene empty, quitting");
  return EXIT_SUCCESS;
}
