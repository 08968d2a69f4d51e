#pragma once
// Handing a web address to the system's browser. The window's run binds the SDL opener
// (engine/render); a headless run and the tests bind one that only logs, so that no browser
// is ever started from a test or a CI run. Addresses may come from remote configuration:
// callers open only what IsWebAddress accepts, and the openers check it again.
//
//   if (engine::IsWebAddress(url)) opener.Open(url);

#include <string>
#include <string_view>

namespace engine {

// An http:// or https:// address (the scheme in any case) with something after the scheme,
// and no spaces or control characters. Everything else (file:, javascript:, a bare path, a
// custom scheme) is refused.
bool IsWebAddress(std::string_view url);

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Opens a web address; false when it was refused or the system could not open it (the
  // opener has logged why).
  virtual bool Open(const std::string& url) = 0;
};

// The run without a window: tells the address in the log and opens nothing.
class LoggingUrlOpener final : public IUrlOpener {
 public:
  bool Open(const std::string& url) override;
};

}  // namespace engine
