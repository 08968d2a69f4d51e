#pragma once
// Date-times of the game clock: local wall-clock time with microsecond resolution, as the
// device's clock reads it, plus the few conversions and formats the game uses.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;
using UtcDateTime = std::chrono::sys_time<std::chrono::microseconds>;

// The device's current local date-time and UTC time.
LocalDateTime DeviceLocalNow();
UtcDateTime DeviceUtcNow();

// Midnight of the same day.
LocalDateTime DatePart(LocalDateTime value);

// Date-time custom format strings as the game's texts use them: yyyy, yy, MM, M, dd, d, HH, H,
// hh, h, mm, m, ss, s, f.. (fractions), tt, quoted 'literals' and \x escapes; other characters
// are copied. Invariant culture.
std::string FormatDateTime(LocalDateTime value, std::string_view format);

// Round-trip text ("2024-05-01T13:45:30.0000000") and its tolerant reading: also accepts
// "yyyy-MM-dd HH:mm:ss[.fff]", "M/d/yyyy h:mm:ss tt" (the invariant general form) and
// "M/d/yyyy H:mm:ss". None when the text is none of these.
std::string ToRoundTripString(LocalDateTime value);
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

}  // namespace foundation
