#pragma once
// Large numbers written short: thousands as "K", millions as "M" ("1.23K", "2.5M").

#include <cstdint>
#include <string>

namespace foundation {

class NumberAbbreviation {
 public:
  static constexpr const char* ThousandFormat = "{0}K";
  static constexpr const char* MillionFormat = "{0}M";
  static constexpr int Thousand = 1000;
  static constexpr int Million = 1000000;

  // Below 1000 (negatives included) the plain number; otherwise the number of thousands or
  // millions with at most `decimals` fraction digits, trailing zeros dropped.
  static std::string Abbreviate(std::int64_t number, int decimals);

  // Whether the two numbers may look different once abbreviated with `decimals` digits.
  // Compares truncated values, so it can say "same" for two texts that round apart.
  static bool IsVisibleDifferent(std::int64_t left, std::int64_t right, int decimals);

  // `value` written like the pattern "0.##…" with `decimals` optional digits: the value is first
  // taken to 7 significant digits (single precision), then rounded half away from zero.
  static std::string FormatOptionalDecimals(float value, int decimals);
};

}  // namespace foundation
