#include "engine/render/sdl_url_opener.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "engine/log/log.h"

namespace engine::render {

namespace {

#if defined(__linux__)
// SDL starts xdg-open in a detached process and answers success whether or not it could be
// run, so a machine without it is told here rather than reported as opened.
bool HasUrlHandler() {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    std::string candidate(folders.substr(0, end));
    folders.remove_prefix(std::min(end + 1, folders.size()));
    if (candidate.empty()) continue;
    candidate += "/xdg-open";
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}
#else
bool HasUrlHandler() { return true; }
#endif

}  // namespace

bool SdlUrlOpener::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    log::Error("Links: '{}' is not a web address; it is not opened", url);
    return false;
  }
  if (!HasUrlHandler()) {
    log::Error("Links: the system has no browser handler (xdg-open): {} is not opened", url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Error("Links: the system could not open {} ({})", url, SDL_GetError());
    return false;
  }
  log::Info("Links: {} handed to the system's browser", url);
  return true;
}

}  // namespace engine::render
