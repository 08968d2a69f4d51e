/*
 * Converts bytes to Base64 text and back. The public functions pick an alphabet and, when
 * encoding, whether to pad, then hand over to Encode or Decode, which keep nothing between calls.
 * Encode packs three bytes at a time into a 24-bit number and cuts it into four 6-bit indexes.
 * Decode drops white space and padding, then gathers six bits per character and emits a byte
 * whenever eight are ready.
 */
#include "engine/json/base64.h"

#include <array>
#include <cstdint>

namespace engine::json {
namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Encode(std::string_view bytes, const char* alphabet, bool pad) {
  std::string out;
  // Rounds up to whole groups of four: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The cast to uint8_t comes first because char may be signed, and a byte such as 0xFF would
    // then spread ones over its neighbours' bits.
    std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                      (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) |
                      std::uint32_t(std::uint8_t(bytes[i + 2]));
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    // One byte left fills two characters, the second padded with zero bits: "A" (0x41) gives
    // indexes 16 and 16, so "QQ==".
    std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (pad) out += "==";
  } else if (rest == 2) {
    std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                      (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    if (pad) out += '=';
  }
  return out;
}

std::optional<std::string> Decode(std::string_view input, const char* alphabet) {
  // White space (line breaks of wrapped text) is skipped.
  std::string compact;
  compact.reserve(input.size());
  for (char c : input) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
  }
  std::string_view text = compact;

  std::array<int, 256> table{};
  table.fill(-1);
  for (int k = 0; k < 64; ++k) table[static_cast<unsigned char>(alphabet[k])] = k;

  // Padding: at most two '=' and only at the end.
  std::size_t len = text.size();
  std::size_t padCount = 0;
  // A third '=' stays in the text and fails the table lookup below.
  while (len > 0 && text[len - 1] == '=' && padCount < 2) {
    --len;
    ++padCount;
  }
  if (padCount > 0 && (len + padCount) % 4 != 0) return std::nullopt;
  // A lone last character carries six bits, too few for a byte.
  if (len % 4 == 1) return std::nullopt;

  std::string out;
  out.reserve(len / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < len; ++i) {
    int v = table[static_cast<unsigned char>(text[i])];
    if (v < 0) return std::nullopt;
    // Used bits are left in acc and shift out at the top; the mask below picks the byte. For "QQ",
    // acc is 1040 with 12 bits, so 1040 >> 4 gives 65, "A", and the last four bits are dropped.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  return Encode(bytes, kStandard, true);
}

std::optional<std::string> Base64Decode(std::string_view text) {
  return Decode(text, kStandard);
}

std::string Base64UrlEncode(std::string_view bytes, bool pad) {
  return Encode(bytes, kUrl, pad);
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  return Decode(text, kUrl);
}

}  // namespace engine::json
