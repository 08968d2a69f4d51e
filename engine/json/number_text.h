#pragma once
// Numbers as text in the invariant form: '.' as the decimal separator whatever the process
// locale, no group separators. Formatting gives the shortest text that reads back to the same
// value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json {

std::string FormatFloat(float value);
std::string FormatDouble(double value);
std::string FormatInt(std::int64_t value);

// Leading and trailing white space and a leading '+' are accepted; anything else after the number
// makes the parse fail. "1e3", "-0.5", ".5" and "5." read; "1,5" does not.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// Decimal digits with an optional sign; out of range fails.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

}  // namespace engine::json
