#pragma once
// The window's run: hands a web address to the system's browser through SDL_OpenURL, which
// starts the desktop's own handler without a shell. A failure (no browser installed) is logged
// and the game goes on.

#include "engine/device/url_opener.h"

namespace engine::render {

class SdlUrlOpener final : public IUrlOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace engine::render
