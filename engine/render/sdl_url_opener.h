#pragma once
// The window's run: hands a web address to the system's browser through SDL_OpenURL, which
// starts the desktop's own handler (xdg-open on Linux) with the address as its argument, never
// through a command line of ours. A failure (no handler installed) is logged and the game goes
// on; nothing waits for the browser.

#include "engine/device/url_opener.h"

namespace engine::render {

class SdlUrlOpener final : public IUrlOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace engine::render
