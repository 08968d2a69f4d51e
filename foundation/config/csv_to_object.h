#pragma once
// Comma-separated text into typed records. The first line names the columns; every other
// line becomes one JSON object {column: value} that is read into a T with nlohmann's
// from_json. A field is an integer when it reads as one, else a number, else true/false,
// else text. Numbers are read and written in the invariant form ("1.5", never "1,5") and
// text is escaped, so a value holding a quote or a backslash cannot break its record.
// A malformed line (too many or too few fields, text that is not UTF-8, a record T cannot
// read) is logged and skipped; the other lines still come through. A column whose name is
// not UTF-8 is left out of every record.
//
// An integer column holds a JSON integer when the text fits 32 bits and a floating-point
// number otherwise, so a record's from_json reads its integers through engine::json::ReadField
// or engine::json::ReadInt, which refuse what does not fit; nlohmann's own get<int>() would
// wrap or be undefined.

#include <functional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/json.h"
#include "engine/log/log.h"

namespace foundation {

class CSVToObject {
 public:
  // Calls `onRecord` with each record in line order; stops after the first when
  // readOnlyFirstItem is set, or when onRecord returns false.
  static void ForEachRecord(std::string_view csv, bool readOnlyFirstItem,
                            const std::function<bool(const nlohmann::json&)>& onRecord);

  static std::vector<nlohmann::json> ParseRecords(std::string_view csv, bool readOnlyFirstItem);

  template <class T>
  static std::vector<T> Parse(std::string_view csv, bool readOnlyFirstItem) {
    std::vector<T> result;
    ForEachRecord(csv, readOnlyFirstItem, [&](const nlohmann::json& record) {
      try {
        result.push_back(record.get<T>());
      } catch (const std::exception& e) {
        engine::log::Error("CSVToObject: cannot read the record {}: {}",
                           engine::json::Dump(record), e.what());
        return true;
      }
      return !readOnlyFirstItem;
    });
    return result;
  }

  // The JSON value of one field's text (integer, number, boolean or text).
  static nlohmann::json FieldValue(std::string_view text);
  // Splits one line at commas outside double quotes; the quotes themselves are dropped.
  static std::vector<std::string> SplitLine(std::string_view line);
};

}  // namespace foundation
