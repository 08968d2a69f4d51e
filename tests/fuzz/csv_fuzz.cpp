// Comma-separated sheets: every record that comes through can be written as JSON again, and
// reading records of a type never lets an exception out.

#include <string>

#include "engine/json/json.h"
#include "foundation/config/csv_to_object.h"
#include "fuzz_support.h"

namespace {

struct Row {
  std::string Name;
  int Level = 0;
};
void from_json(const nlohmann::json& j, Row& r) {
  engine::json::ReadField(j, "Name", r.Name);
  r.Level = engine::json::ReadInt(j, "Level", -1, "Row");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  const std::string_view text = test_support::AsText(data, size);
  for (const nlohmann::json& record : foundation::CSVToObject::ParseRecords(text, false)) {
    (void)record.dump();  // strict: throws on text that is not UTF-8
  }
  (void)foundation::CSVToObject::Parse<Row>(text, false);
  (void)foundation::CSVToObject::Parse<Row>(text, true);
  return 0;
}
