/*
 * Checks text for well-formed UTF-8 and makes arbitrary bytes readable for a log line. Both public
 * functions walk the text with SequenceLength, which judges one sequence at a time: IsValidUtf8
 * stops at the first bad one, while EscapeForLog escapes a bad byte and tries again at the next.
 */
#include "engine/json/utf8.h"

#include <fmt/format.h>

namespace engine::json {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes there are not one.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  // Bounds for the second byte only; some lead bytes narrow them below, and later bytes take the
  // full continuation range.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong below U+0800
    if (b0 == 0xED) hi = 0x9F;  // surrogates U+D800..U+DFFF
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong below U+10000
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;  // continuation byte, overlong lead 0xC0/0xC1, or 0xF5..0xFF
  }
  // Must come before the reads below, so that a sequence cut off by the end of the text isn't read
  // past it.
  if (i + n > text.size()) return 0;
  const unsigned char b1 = byte(i + 1);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return n;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string EscapeForLog(std::string_view text, std::size_t maxBytes) {
  std::string out;
  const bool cut = text.size() > maxBytes;
  // The cut may split a character, whose leading bytes then come out escaped: "é" (C3 A9) with
  // maxBytes 1 gives "\xC3...".
  if (cut) text = text.substr(0, maxBytes);
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = SequenceLength(text, i);
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      // Catches DEL, which is valid UTF-8 of length 1, and every byte for which SequenceLength
      // gave 0.
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      out += fmt::format("\\x{:02X}", c);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  if (cut) out += "...";
  return out;
}

}  // namespace engine::json
