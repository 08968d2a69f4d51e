#pragma once
// Fills a composite pattern such as "{0}d {1:00}h" with integers, the way translated timer
// patterns are written: "{index[,alignment][:format]}", "{{" and "}}" for braces. Formats
// understood for integers: none, zero patterns ("00", "#0") and "D<n>"/"d<n>". An item whose
// index has no argument, or whose index, alignment or digit count is not a number of at most 1000,
// is written as it stands.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace foundation {

std::string FormatIntPattern(std::string_view pattern, std::initializer_list<std::int64_t> args);

}  // namespace foundation
