#pragma once
// Tokens of the local game server: JSON Web Tokens signed with HMAC-SHA256, carrying the user id
// ("uid"), the user name ("usn") and the expiry ("exp", Unix seconds). A refresh token also
// carries "tkn": "refresh" and is signed with a key derived from the server's, so it never
// passes as a session token (its lifetime is longer) and a session token never passes as one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

enum class TokenKind { Session, Refresh };

struct TokenClaims {
  std::string UserId;
  std::string Username;
  std::int64_t ExpiresAt = 0;
  TokenKind Kind = TokenKind::Session;
};

// Never throws on the claims' text: bytes that are not UTF-8 are replaced.
std::string SignToken(const TokenClaims& claims, std::string_view key);

// The claims of a token of that kind whose signature matches the key and that has not expired at
// `now`; nullopt for anything else (malformed, forged, expired, the other kind).
std::optional<TokenClaims> VerifyToken(std::string_view token, std::string_view key,
                                       std::int64_t now, TokenKind kind = TokenKind::Session);

std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);
std::string Base64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

// Random bytes from OpenSSL, as lower-case hexadecimal text of 2 * bytes characters.
std::string RandomHex(std::size_t bytes);

}  // namespace server
