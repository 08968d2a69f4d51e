/*
 * Turns bytes into base64 text and back, and builds signed tokens on top of that. Signing encodes
 * header and payload as URL-safe text without padding, joins them with a dot and appends the HMAC
 * of the joined text. Verifying recomputes that HMAC over the text as received and compares it
 * before it parses any JSON. Both directions choose the key through one helper, so the kind asked
 * for decides which signature can match. No state is kept between calls: bad input gives nullopt,
 * a failing OpenSSL call throws.
 */
#include "server/jwt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace server {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, six bits at a time from the top: "Man" gives "TWFu". One
// byte left over gives two characters and two give three; only the standard alphabet pads these to
// four with "=".
std::string Encode(std::string_view bytes, bool url) {
  std::string out;
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
  if (i + 1 == bytes.size()) {
    const unsigned v = at(i) << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    if (!url) out += "==";
  } else if (i + 2 == bytes.size()) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    if (!url) out += "=";
  }
  if (url) {
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  }
  return out;
}

std::optional<std::string> Decode(std::string_view text, bool url) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // A lone last character holds six bits, too few for a byte, so no encoding has a length of 4n +
  // 1.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (url) c = c == '-' ? '+' : c == '_' ? '/' : c;
    const std::size_t v = kAlphabet.find(c);
    if (v == std::string_view::npos) return std::nullopt;
    // Old bits shift out of the unsigned buffer by themselves, and the mask on output keeps the
    // eight wanted. The four or two bits left after the last byte are filler and are dropped.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

std::string Hmac(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

// The key a kind of token is signed with: refresh tokens get one of their own.
std::string KeyFor(TokenKind kind, std::string_view key) {
  if (kind == TokenKind::Session) return std::string(key);
  // Changing this text changes the derived key, and refresh tokens already issued stop verifying.
  return Hmac(key, "velmora refresh token key");
}

}  // namespace

std::string Base64Url(std::string_view bytes) { return Encode(bytes, true); }
std::optional<std::string> FromBase64Url(std::string_view text) { return Decode(text, true); }
std::string Base64(std::string_view bytes) { return Encode(bytes, false); }
std::optional<std::string> FromBase64(std::string_view text) { return Decode(text, false); }

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    throw std::runtime_error("no random bytes");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

std::string SignToken(const TokenClaims& claims, std::string_view key) {
  const std::string header = Base64Url(R"({"alg":"HS256","typ":"JWT"})");
  nlohmann::json payload{{"uid", claims.UserId}, {"usn", claims.Username}, {"exp", claims.ExpiresAt}};
  if (claims.Kind == TokenKind::Refresh) payload["tkn"] = "refresh";
  // With the default handler dump throws on a user name that is not UTF-8.
  const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const std::string signingInput = header + "." + Base64Url(text);
  return signingInput + "." + Base64Url(Hmac(KeyFor(claims.Kind, key), signingInput));
}

std::optional<TokenClaims> VerifyToken(std::string_view token, std::string_view key,
                                       std::int64_t now, TokenKind kind) {
  const std::size_t first = token.find('.');
  // A third dot ends up in the signature part, where it is outside the alphabet and fails the
  // decoding.
  const std::size_t second = token.find('.', first == std::string_view::npos ? 0 : first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  const std::string_view signingInput = token.substr(0, second);
  const std::optional<std::string> signature = FromBase64Url(token.substr(second + 1));
  const std::string expected = Hmac(KeyFor(kind, key), signingInput);
  // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
  // sides; its time does not depend on where they differ.
  if (!signature || signature->size() != expected.size() ||
      CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  const std::optional<std::string> header = FromBase64Url(token.substr(0, first));
  const std::optional<std::string> payload =
      FromBase64Url(token.substr(first + 1, second - first - 1));
  if (!header || !payload) return std::nullopt;
  try {
    // The algorithm is fixed here; the token's header is only checked against it, never used to
    // choose one.
    if (nlohmann::json::parse(*header).at("alg") != "HS256") return std::nullopt;
    const nlohmann::json claims = nlohmann::json::parse(*payload);
    TokenClaims out{claims.at("uid").get<std::string>(), claims.value("usn", std::string()),
                    claims.at("exp").get<std::int64_t>(), kind};
    const bool refresh = claims.value("tkn", std::string()) == "refresh";
    // A token is expired from its expiry second on: with exp 100 it passes at 99 and fails at 100.
    if (refresh != (kind == TokenKind::Refresh) || out.ExpiresAt <= now) return std::nullopt;
    return out;
  } catch (const std::exception&) {
    // Malformed JSON, a missing "uid" or "exp" and a claim of the wrong type all arrive here as
    // exceptions.
    return std::nullopt;
  }
}

}  // namespace server
