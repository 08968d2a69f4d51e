/*
 * Shortens large integers to "K" and "M" texts and predicts whether two numbers would look
 * different. Abbreviate picks the unit and divides in single precision, FormatOptionalDecimals
 * rounds the quotient on its decimal digits as text, and Fill sets it into the unit's pattern.
 * IsVisibleDifferent builds no text: it compares integers cut at the last digit that would be
 * shown.
 */
#include "foundation/ui/number_abbreviation.h"

#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace foundation {

namespace {

std::string Fill(const char* pattern, const std::string& value) {
  std::string out = pattern;
  const auto at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, value);
  return out;
}

}  // namespace

std::string NumberAbbreviation::FormatOptionalDecimals(float value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (value == 0.0f) return "0";
  const bool negative = value < 0.0f;
  // Seven significant digits, as a single-precision number is written before a custom pattern.
  const std::string sci = fmt::format("{:.6e}", static_cast<double>(negative ? -value : value));
  const auto ePos = sci.find('e');
  std::string digits;
  for (std::size_t i = 0; i < ePos; ++i) {
    if (sci[i] != '.') digits.push_back(sci[i]);
  }
  // 1234.5 is written "1.234500e+03": exponent 3 puts four digits before the point, giving "1234"
  // and "500".
  const int exponent = std::atoi(sci.c_str() + ePos + 1);
  // digits d0 d1 ... d6 mean d0.d1d2... × 10^exponent; place the decimal point.
  int intCount = exponent + 1;  // digits before the point (may be <= 0)
  std::string intPart, fracPart;
  // Values below 1 need zeros after the point: 0.05 has exponent -2, so intCount is -1 and one
  // zero goes before the digits, giving 0.05.
  if (intCount <= 0) {
    intPart = "0";
    fracPart = std::string(static_cast<std::size_t>(-intCount), '0') + digits;
  } else if (intCount >= static_cast<int>(digits.size())) {
    intPart = digits + std::string(static_cast<std::size_t>(intCount) - digits.size(), '0');
  } else {
    intPart = digits.substr(0, static_cast<std::size_t>(intCount));
    fracPart = digits.substr(static_cast<std::size_t>(intCount));
  }
  // Round the fraction to `decimals` digits, half away from zero.
  bool carry = false;
  if (static_cast<int>(fracPart.size()) > decimals) {
    carry = fracPart[static_cast<std::size_t>(decimals)] >= '5';
    fracPart.resize(static_cast<std::size_t>(decimals));
  }
  // The carry runs left through the nines and on into the integer part. 1.996 with two decimals
  // turns "99" into "00" and "1" into "2", and the text becomes "2".
  for (int i = static_cast<int>(fracPart.size()) - 1; carry && i >= 0; --i) {
    if (fracPart[static_cast<std::size_t>(i)] == '9') {
      fracPart[static_cast<std::size_t>(i)] = '0';
    } else {
      ++fracPart[static_cast<std::size_t>(i)];
      carry = false;
    }
  }
  for (int i = static_cast<int>(intPart.size()) - 1; carry && i >= 0; --i) {
    if (intPart[static_cast<std::size_t>(i)] == '9') {
      intPart[static_cast<std::size_t>(i)] = '0';
    } else {
      ++intPart[static_cast<std::size_t>(i)];
      carry = false;
    }
  }
  // A carry left over means every integer digit was a nine: 999.999 with two decimals has become
  // "000" and needs the leading 1 to read "1000".
  if (carry) intPart.insert(intPart.begin(), '1');
  while (!fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  std::string out = intPart;
  if (!fracPart.empty()) out += "." + fracPart;
  // A negative value that rounds away, such as -0.001 with two decimals, is written "0" without a
  // sign.
  if (negative && out != "0") out.insert(out.begin(), '-');
  return out;
}

std::string NumberAbbreviation::Abbreviate(std::int64_t number, int decimals) {
  if (number >= Million) {
    const float v = static_cast<float>(number) / static_cast<float>(Million);
    return Fill(MillionFormat, FormatOptionalDecimals(v, decimals));
  }
  if (number < Thousand) return std::to_string(number);
  const float v = static_cast<float>(number) / static_cast<float>(Thousand);
  return Fill(ThousandFormat, FormatOptionalDecimals(v, decimals));
}

bool NumberAbbreviation::IsVisibleDifferent(std::int64_t left, std::int64_t right, int decimals) {
  // Below 1000 the exact number is written, so any difference shows; with one number on each side,
  // only one text carries a unit.
  if (left < Thousand || right < Thousand) {
    if (left >= Thousand || right >= Thousand) return true;
    return left != right;
  }
  // The divisor is the worth of the last shown digit. Two millions with two decimals divide by
  // 10^4, so 1231000 and 1234000 both give 123 and count as the same. A thousand against a million
  // uses the finer step of the thousands.
  const int e = (left >= Million && right >= Million) ? 6 : 3;
  const int power = e - decimals;
  if (power < 0) return false;  // 10^negative as an integer is 0: nothing is told apart
  std::int64_t d = 1;
  // The bound on d ends the loop before the multiplication could overflow, which matters when
  // negative decimals make power large.
  for (int i = 0; i < power && d <= INT64_MAX / 10; ++i) d *= 10;
  return left / d != right / d;
}

}  // namespace foundation
