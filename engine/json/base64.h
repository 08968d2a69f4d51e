#pragma once
// Base64 (RFC 4648) with '=' padding, and the URL-safe variant used inside tokens.

#include <optional>
#include <string>
#include <string_view>

namespace engine::json {

std::string Base64Encode(std::string_view bytes);
// Standard alphabet; padding may be present or left out; white space is skipped. Any other
// character, or a length that cannot be Base64, makes it fail.
std::optional<std::string> Base64Decode(std::string_view text);

std::string Base64UrlEncode(std::string_view bytes, bool pad = false);
// '-' and '_' alphabet, padding optional.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace engine::json
