#pragma once
// Text that came from outside (a stored value, a CSV sheet, a preference) is bytes until shown
// to be UTF-8. nlohmann-json throws when it writes a string that is not, so such text is
// refused where it enters, and logged through EscapeForLog so the log line itself is readable
// whatever the bytes were.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::json {

// Well-formed UTF-8: no stray continuation bytes, no truncated or overlong sequences, no
// surrogate code points, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Printable ASCII and valid multi-byte sequences as they are; bytes that are not part of valid
// UTF-8 as \xNN, control characters as \n, \r, \t or \xNN, the backslash doubled. Longer text
// is cut after maxBytes of input and ends with "...".
std::string EscapeForLog(std::string_view text, std::size_t maxBytes = 200);

}  // namespace engine::json
