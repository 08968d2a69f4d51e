/*
 * Reads the device clock and converts local date-times to and from text. Formatting goes through
 * Split, which breaks a value into calendar fields, and parsing ends in Make, which checks such
 * fields and joins them again. Both work on plain local time, so no zone is kept in the text or
 * applied when reading. Text that cannot be read gives an empty optional.
 */
#include "foundation/clock/date_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include <fmt/format.h>

namespace foundation {

using namespace std::chrono;

UtcDateTime DeviceUtcNow() {
  return time_point_cast<microseconds>(system_clock::now());
}

LocalDateTime DeviceLocalNow() {
  const UtcDateTime now = DeviceUtcNow();
  const std::time_t t = system_clock::to_time_t(time_point_cast<system_clock::duration>(now));
  std::tm local{};
  localtime_r(&t, &local);
  // The offset is in seconds east of UTC and includes daylight saving at that instant: at UTC+2 it
  // is 7200, so 10:00 UTC becomes 12:00.
  const seconds offset{local.tm_gmtoff};
  return LocalDateTime{now.time_since_epoch() + offset};
}

LocalDateTime DatePart(LocalDateTime value) {
  // floor rounds towards the past, so times before 1970 also land on their own day's midnight; a
  // plain cast would round them up to the next one.
  return LocalDateTime{floor<days>(value).time_since_epoch()};
}

namespace {

struct Fields {
  int year, month, day, hour, minute, second;
  std::int64_t micros;
};

Fields Split(LocalDateTime value) {
  const auto dayPoint = floor<days>(value);
  const year_month_day ymd{dayPoint};
  const hh_mm_ss<microseconds> tod{value - dayPoint};
  return Fields{static_cast<int>(ymd.year()),
                static_cast<int>(unsigned(ymd.month())),
                static_cast<int>(unsigned(ymd.day())),
                static_cast<int>(tod.hours().count()),
                static_cast<int>(tod.minutes().count()),
                static_cast<int>(tod.seconds().count()),
                tod.subseconds().count()};
}

std::optional<LocalDateTime> Make(int y, int mo, int d, int h, int mi, int s, std::int64_t us) {
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                           day{static_cast<unsigned>(d)}};
  // ymd.ok() also rejects days the month lacks, such as 30 February. The microseconds are not
  // checked, so callers must pass 0 to 999999.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return LocalDateTime{local_days{ymd}.time_since_epoch() + hours{h} + minutes{mi} + seconds{s} +
                       microseconds{us}};
}

}  // namespace

std::string FormatDateTime(LocalDateTime value, std::string_view format) {
  const Fields f = Split(value);
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // The length of a run of equal letters chooses the width, so the whole run is consumed at
    // once.
    std::size_t n = 1;
    while (i + n < format.size() && format[i + n] == c) ++n;
    auto pad = [&](int v, std::size_t width) { out += fmt::format("{:0{}}", v, width); };
    switch (c) {
      case 'y':
        if (n <= 2)
          pad(f.year % 100, n);
        else
          pad(f.year, n);
        break;
      case 'M':
        pad(f.month, std::min<std::size_t>(n, 2));
        break;
      case 'd':
        pad(f.day, std::min<std::size_t>(n, 2));
        break;
      case 'H':
        pad(f.hour, std::min<std::size_t>(n, 2));
        break;
      case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        pad(f.hour % 12 == 0 ? 12 : f.hour % 12, std::min<std::size_t>(n, 2));
        break;
      case 'm':
        pad(f.minute, std::min<std::size_t>(n, 2));
        break;
      case 's':
        pad(f.second, std::min<std::size_t>(n, 2));
        break;
      case 'f':
      case 'F': {
        // Seven digits, cut and not rounded: 45000 microseconds give 0450000, so fff prints 045.
        const std::string digits = fmt::format("{:06}", f.micros) + "0";
        out += digits.substr(0, std::min<std::size_t>(n, 7));
        break;
      }
      case 't':
        out += (f.hour < 12 ? std::string("AM") : std::string("PM")).substr(0, n == 1 ? 1 : 2);
        break;
      case '\'':
      case '"': {
        // Copies up to the matching quote, or to the end of the format if there is none. It sets i
        // itself, so continue must skip the step by n below.
        std::size_t j = i + 1;
        while (j < format.size() && format[j] != c) out += format[j++];
        i = j + 1;
        continue;
      }
      case '\\':
        if (i + 1 < format.size()) out += format[i + 1];
        i += 2;
        continue;
      default:
        out.append(n, c);
        break;
    }
    i += n;
  }
  return out;
}

std::string ToRoundTripString(LocalDateTime value) {
  const Fields f = Split(value);
  // The literal 0 makes seven fraction digits; ParseDateTime drops the seventh, so no precision is
  // lost.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}0", f.year, f.month, f.day, f.hour,
                     f.minute, f.second, f.micros);
}

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
  const std::string s(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, consumed = 0;
  char sep = 0;
  // ISO forms: date, 'T' or ' ', time, optional fraction, optional zone (ignored: local time).
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &sec,
                  &consumed) == 7 &&
      (sep == 'T' || sep == ' ')) {
    std::int64_t micros = 0;
    std::size_t i = static_cast<std::size_t>(consumed);
    if (i < s.size() && s[i] == '.') {
      ++i;
      // The first digit is worth 100000 microseconds, so .5 gives 500000. After six digits the
      // scale is 0 and further digits add nothing.
      std::int64_t scale = 100000;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        micros += (s[i] - '0') * scale;
        scale /= 10;
        ++i;
      }
    }
    // Only nothing, Z or a six-character offset such as +02:00 may follow; the clock time stays as
    // written.
    const std::string rest = s.substr(i);
    if (!rest.empty() && rest != "Z" &&
        !((rest[0] == '+' || rest[0] == '-') && rest.size() == 6 && rest[3] == ':')) {
      return std::nullopt;
    }
    return Make(y, mo, d, h, mi, sec, micros);
  }
  char ampm[3] = {0, 0, 0};
  // The first attempt may have set this, so it is cleared before the second.
  consumed = 0;
  // The first %n records the end of the seconds, and the second overwrites it if a marker follows:
  // 16, then 19 for 5/1/2024 1:45:30 PM. Comparing it with the length rejects trailing text.
  const int got = std::sscanf(s.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n %2[AaPpMm]%n", &mo, &d, &y, &h,
                              &mi, &sec, &consumed, ampm, &consumed);
  if (got >= 6 && static_cast<std::size_t>(consumed) == s.size()) {
    if (got == 7) {
      const bool pm = ampm[0] == 'P' || ampm[0] == 'p';
      if (h < 1 || h > 12) return std::nullopt;
      // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
      h = h % 12 + (pm ? 12 : 0);
    }
    return Make(y, mo, d, h, mi, sec, 0);
  }
  return std::nullopt;
}

}  // namespace foundation
