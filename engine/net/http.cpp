/*
 * Maps methods to their wire names and looks up headers by a linear, case-insensitive search.
 */
#include "engine/net/http.h"

#include <cctype>
#include <stdexcept>

namespace engine::net {

const char* MethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
    case HttpMethod::Patch:
      return "PATCH";
    case HttpMethod::Head:
      return "HEAD";
  }
  // Reached only by a value cast from outside the enumerators; CurlHttpTransport::Send catches
  // this and reports a failed request.
  throw std::out_of_range("unknown HttpMethod");
}

std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      // The casts are needed because tolower is undefined for negative char values, which
      // non-ASCII bytes can be.
      same = std::tolower(static_cast<unsigned char>(key[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return value;
  }
  return std::nullopt;
}

}  // namespace engine::net
