// A stored record read back from its text: any text either parses and populates the record or
// is refused, never letting anything but the documented exceptions out; a populated record
// writes itself again as text that reads back to the same record.

#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/save/player_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  const nlohmann::ordered_json j =
      nlohmann::ordered_json::parse(test_support::AsText(data, size), nullptr, false);
  if (j.is_discarded()) return 0;
  foundation::PlayerData record;
  try {
    record.PopulateFromJson(j);
  } catch (const nlohmann::ordered_json::exception&) {
    return 0;
  } catch (const std::invalid_argument&) {
    return 0;
  }
  record.OnLoaded();
  const std::string text = record.ToJson().dump();
  foundation::PlayerData back;
  try {
    back.PopulateFromJson(nlohmann::ordered_json::parse(text));
  } catch (const std::exception&) {
    std::abort();  // what the record wrote must read back
  }
  if (back.ToJson() != record.ToJson()) std::abort();
  return 0;
}
