/*
 * Turns numbers into text and back through std::to_chars and std::from_chars, which ignore the
 * locale. The public functions fix the type for two templates, FormatNumber and ParseNumber.
 * Parsing trims white space, drops a leading plus and then requires the number to use up all that
 * remains.
 */
#include "engine/json/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine::json {
namespace {

std::string_view Trim(std::string_view s) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Strips a leading '+' (from_chars accepts only '-'); refuses "+-1".
bool StripPlus(std::string_view& s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return false;
  }
  // Nothing left, from empty text or a lone "+", is refused as well.
  return !s.empty();
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  std::string_view s = Trim(text);
  if (!StripPlus(s)) return std::nullopt;
  T value{};
  const char* end = s.data() + s.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    // The general format takes fixed and exponent notation, and also "inf" and "nan".
    r = std::from_chars(s.data(), end, value, std::chars_format::general);
  } else {
    r = std::from_chars(s.data(), end, value, 10);
  }
  // Overflow shows in ec, trailing text in ptr: "1,5" stops at the comma with ptr short of end.
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return value;
}

template <class T>
std::string FormatNumber(T value) {
  // The shortest form of a double or a 64-bit integer takes well under 64 characters, so the
  // result's error code isn't looked at.
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

}  // namespace

std::string FormatFloat(float value) {
  return FormatNumber(value);
}
std::string FormatDouble(double value) {
  return FormatNumber(value);
}
std::string FormatInt(std::int64_t value) {
  return FormatNumber(value);
}

std::optional<float> ParseFloat(std::string_view text) {
  return ParseNumber<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
  return ParseNumber<double>(text);
}
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  return ParseNumber<std::int32_t>(text);
}
std::optional<std::int64_t> ParseInt64(std::string_view text) {
  return ParseNumber<std::int64_t>(text);
}

}  // namespace engine::json
