#include "engine/render/sdl_url_opener.h"

#include <SDL2/SDL.h>

#include "engine/log/log.h"

namespace engine::render {

bool SdlUrlOpener::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    log::Error("Links: '{}' is not a web address; it is not opened", url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Error("Links: the system could not open {} ({})", url, SDL_GetError());
    return false;
  }
  log::Info("Links: opened {} in the system's browser", url);
  return true;
}

}  // namespace engine::render
