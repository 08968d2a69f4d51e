/*
 * Turns comma-separated text into JSON records, one line at a time. ForEachRecord takes the first
 * line as the header, then checks, splits and converts each later line and hands the record to a
 * callback; ParseRecords merely collects them. FieldValue picks each value's type from its text
 * alone, so one column may hold different types in different records. Lines are cut at newlines
 * before quotes are looked at, so a quoted field cannot span lines.
 */
#include "foundation/config/csv_to_object.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/json/utf8.h"

namespace foundation {

namespace {

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::string_view WithoutPlus(std::string_view s) {
  // from_chars does not accept a leading plus, so "+5" becomes "5". A second sign keeps the plus
  // in place, and "+-5" therefore fails to parse and stays text.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

bool ParseInt(std::string_view s, std::int32_t& out) {
  s = WithoutPlus(Trim(s));
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be consumed, or "12abc" would read as 12. A value beyond 32 bits, such as
  // 2147483648, fails here and is then tried by ParseNumber.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseNumber(std::string_view s, double& out) {
  s = WithoutPlus(Trim(s));
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  // Non-finite values have no JSON form: such a field stays text.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Only `a` is lowered, so `b` must be given in lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> CSVToObject::SplitLine(std::string_view line) {
  // Starts with one field, so an empty line gives one empty field and "a," gives two. The line
  // `a,"b,c",d` gives three: a, then b,c, then d.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

nlohmann::json CSVToObject::FieldValue(std::string_view text) {
  std::int32_t i = 0;
  // Integers go first because ParseNumber would also accept them and turn 7 into 7.0. Quotes are
  // gone by now, so a quoted 7 becomes an integer too.
  if (ParseInt(text, i)) return i;
  double d = 0.0;
  if (ParseNumber(text, d)) return d;
  const std::string_view t = Trim(text);
  if (EqualsIgnoreCase(t, "true")) return true;
  if (EqualsIgnoreCase(t, "false")) return false;
  // Text keeps its outer spaces, although the tests above ignore them; an empty field becomes an
  // empty string.
  return std::string(text);
}

void CSVToObject::ForEachRecord(std::string_view csv, bool readOnlyFirstItem,
                                const std::function<bool(const nlohmann::json&)>& onRecord) {
  std::vector<std::string> header;
  std::vector<bool> usable;  // per column: its name is UTF-8 text
  bool haveHeader = false;
  std::size_t lineNumber = 0;
  while (!csv.empty()) {
    const std::size_t nl = csv.find('\n');
    std::string_view line = csv.substr(0, nl);
    csv = nl == std::string_view::npos ? std::string_view{} : csv.substr(nl + 1);
    // Counts the header and blank lines too, so logged numbers match the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!haveHeader) {
      header = SplitLine(line);
      haveHeader = true;
      usable.assign(header.size(), true);
      for (std::size_t k = 0; k < header.size(); ++k) {
        if (engine::json::IsValidUtf8(header[k])) continue;
        engine::log::Error("CSVToObject: column \"{}\" is not UTF-8 text; it is left out",
                           engine::json::EscapeForLog(header[k]));
        usable[k] = false;
      }
      continue;
    }
    if (Trim(line).empty()) continue;
    // A record holding text that is not UTF-8 could not be written as JSON again.
    if (!engine::json::IsValidUtf8(line)) {
      engine::log::Error("CSVToObject: line {} is not UTF-8 text; it is skipped: \"{}\"",
                         lineNumber, engine::json::EscapeForLog(line));
      continue;
    }
    const std::vector<std::string> fields = SplitLine(line);
    // Columns with an unusable name still count here, which keeps fields[k] lined up with
    // header[k].
    if (fields.size() != header.size()) {
      engine::log::Error("CSVToObject: line {} has {} fields for {} columns; it is skipped",
                         lineNumber, fields.size(), header.size());
      continue;
    }
    // Made an object explicitly, as a default json value is null and would stay so if no column
    // were usable.
    nlohmann::json record = nlohmann::json::object();
    for (std::size_t k = 0; k < header.size(); ++k) {
      if (usable[k]) record[header[k]] = FieldValue(fields[k]);
    }
    // Skipped lines never get this far, so readOnlyFirstItem stops after the first well-formed
    // record, not after the first data line.
    if (!onRecord(record) || readOnlyFirstItem) return;
  }
}

std::vector<nlohmann::json> CSVToObject::ParseRecords(std::string_view csv,
                                                      bool readOnlyFirstItem) {
  std::vector<nlohmann::json> result;
  ForEachRecord(csv, readOnlyFirstItem, [&](const nlohmann::json& record) {
    result.push_back(record);
    return true;
  });
  return result;
}

}  // namespace foundation
