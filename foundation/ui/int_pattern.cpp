#include "foundation/ui/int_pattern.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace foundation {

namespace {

std::string FormatOne(std::int64_t value, std::string_view format) {
  std::size_t minDigits = 0;
  if (!format.empty() && (format[0] == 'D' || format[0] == 'd')) {
    minDigits = static_cast<std::size_t>(std::atoi(std::string(format.substr(1)).c_str()));
  } else {
    for (char c : format) {
      if (c == '0') ++minDigits;
    }
  }
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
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
    const std::size_t index =
        static_cast<std::size_t>(std::atoi(std::string(item.substr(0, p)).c_str()));
    int alignment = 0;
    std::string_view format;
    std::size_t rest = p;
    if (rest < item.size() && item[rest] == ',') {
      std::size_t q = rest + 1;
      while (q < item.size() && item[q] != ':') ++q;
      alignment = std::atoi(std::string(item.substr(rest + 1, q - rest - 1)).c_str());
      rest = q;
    }
    if (rest < item.size() && item[rest] == ':') format = item.substr(rest + 1);
    if (index >= values.size()) {
      out.append(pattern.substr(i, close - i + 1));
      i = close;
      continue;
    }
    std::string text = FormatOne(values[index], format);
    const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    if (text.size() < width) {
      if (alignment > 0) {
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
