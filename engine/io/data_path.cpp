#include "engine/io/data_path.h"

#include <cstdlib>

namespace engine::io {

std::filesystem::path DataPath::DefaultRoot(std::string_view appName) {
  const std::string app(appName);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / app;
  }
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / app;
  }
  return std::filesystem::path(app + "-data");
}

}  // namespace engine::io
