/*
 * Tells whether a text is an http or https address and provides an opener that only logs. The
 * opener applies the same check itself, so a refused address gives false even if the caller did
 * not test it.
 */
#include "engine/device/url_opener.h"

#include <algorithm>
#include <cctype>

#include "engine/log/log.h"

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  if (url.size() == schemeLength || url[schemeLength] == '/') return false;  // no host
  return std::none_of(url.begin(), url.end(), [](char c) {
    // Unsigned, so that bytes of 0x80 and above are not negative and mistaken for control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool LoggingUrlOpener::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    log::Error("Links: '{}' is not a web address; it is not opened", url);
    return false;
  }
  log::Info("Links: would open {} (no window: no browser is started)", url);
  return true;
}

}  // namespace engine
