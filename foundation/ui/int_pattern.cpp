/*
 * Expands items of the form {index,alignment:format} with integers in one pass from left to right.
 * FormatIntPattern cuts an item into its parts, ReadPatternNumber reads the numbers in them and
 * FormatOne writes the digits, which are then padded to the alignment. An item that cannot be
 * resolved is copied as written, so a bad translation stays visible in the text.
 */
#include "foundation/ui/int_pattern.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include "engine/json/utf8.h"
#include "engine/log/log.h"

namespace foundation {

namespace {

// Patterns come from translated text: a number in them larger than any real pattern needs would
// only ask for megabytes of padding.
constexpr int kMaxPatternNumber = 1000;

// The decimal number `text` holds (an optional '-' then digits), or none when it holds anything
// else or lies beyond kMaxPatternNumber either way.
std::optional<int> ReadPatternNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the ptr test is what turns down
  // "12x"; a number too large for an int comes back as an error.
  if (ec != std::errc() || ptr != end || value > kMaxPatternNumber || value < -kMaxPatternNumber) {
    return std::nullopt;
  }
  return value;
}

// The item's text, or none when its format asks for an unreadable number of digits.
std::optional<std::string> FormatOne(std::int64_t value, std::string_view format) {
  std::size_t minDigits = 0;
  if (!format.empty() && (format[0] == 'D' || format[0] == 'd')) {
    if (format.size() > 1) {
      const std::optional<int> digits = ReadPatternNumber(format.substr(1));
      if (!digits || *digits < 0) return std::nullopt;
      minDigits = static_cast<std::size_t>(*digits);
    }
  } else {
    // Other formats only have their zeros counted: "000" asks for three digits and "#,##0" for
    // one, with no separators written.
    for (char c : format) {
      if (c == '0') ++minDigits;
    }
  }
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  // The sign is cut from the text rather than the value negated, since the lowest 64-bit value has
  // no positive counterpart. It does not count as a digit: -5 with D3 gives "-005".
  if (negative) digits.erase(digits.begin());
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace

std::string FormatIntPattern(std::string_view pattern, std::initializer_list<std::int64_t> args) {
  const std::vector<std::int64_t> values(args);
  std::string out;
  out.reserve(pattern.size() + 8);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') ++i;
      out.push_back('}');
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out.push_back('{');
      ++i;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    const std::string_view item = pattern.substr(i + 1, close - i - 1);
    std::size_t p = 0;
    while (p < item.size() && std::isdigit(static_cast<unsigned char>(item[p]))) ++p;
    if (p == 0) {
      out.append(pattern.substr(i, close - i + 1));
      i = close;
      continue;
    }
    const std::optional<int> index = ReadPatternNumber(item.substr(0, p));
    // Zero stands for no alignment given, while an empty optional means one that could not be
    // read.
    std::optional<int> alignment = 0;
    std::string_view format;
    std::size_t rest = p;
    if (rest < item.size() && item[rest] == ',') {
      std::size_t q = rest + 1;
      while (q < item.size() && item[q] != ':') ++q;
      alignment = ReadPatternNumber(item.substr(rest + 1, q - rest - 1));
      rest = q;
    }
    // The format runs to the end of the item, so it may hold commas: a comma starts an alignment
    // only right after the index.
    if (rest < item.size() && item[rest] == ':') format = item.substr(rest + 1);
    std::optional<std::string> formatted;
    if (index && alignment && static_cast<std::size_t>(*index) < values.size()) {
      formatted = FormatOne(values[static_cast<std::size_t>(*index)], format);
    }
    if (!formatted) {
      // Only an unreadable format is logged; a missing argument or a bad alignment leaves the item
      // in the text silently.
      if (index && alignment && static_cast<std::size_t>(*index) < values.size()) {
        engine::log::Warning("Pattern item {{{}}} has a format that cannot be read",
                            engine::json::EscapeForLog(item));
      }
      out.append(pattern.substr(i, close - i + 1));
      i = close;
      continue;
    }
    std::string text = std::move(*formatted);
    const int align = *alignment;
    // A width pads but does not cut. Positive aligns right and negative left: 7 in "{0,5:D2}"
    // becomes "07" after three spaces, and in "{0,-3}" it is followed by two.
    const std::size_t width = static_cast<std::size_t>(align < 0 ? -align : align);
    if (text.size() < width) {
      if (align > 0) {
        text.insert(0, width - text.size(), ' ');
      } else {
        text.append(width - text.size(), ' ');
      }
    }
    out += text;
    i = close;
  }
  return out;
}

}  // namespace foundation
