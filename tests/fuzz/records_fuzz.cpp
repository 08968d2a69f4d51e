// Every saved record read back from its stored text: the first byte picks the record, the rest
// is the text. Any text either populates the record or is refused with the documented
// exceptions (a JSON type error, an out-of-range or malformed member); a populated record writes
// itself as text that reads back.

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "collection/inventory_manager.h"
#include "collection/purchase_manager.h"
#include "collection/serializable_armory.h"
#include "collection/skipets_manager.h"
#include "events/duel/mob_wars_data.h"
#include "events/piggy_race/piggy_race_data.h"
#include "foundation/save/player_data.h"
#include "fuzz_support.h"
#include "home/diorama_progress_data.h"
#include "season/achievements_record.h"
#include "season/seasons_data.h"

namespace {

using Make = std::function<std::unique_ptr<foundation::BaseData>()>;

template <class T>
Make Of() {
  return [] { return std::make_unique<T>(); };
}

const std::vector<Make>& Records() {
  static const std::vector<Make> records = {
      Of<foundation::PlayerData>(),          Of<home::DioramaProgressData>(),
      Of<collection::SerializableArmory>(),  Of<collection::SkipetsData>(),
      Of<collection::PurchaseTransactionsData>(), Of<collection::InventoryData>(),
      Of<events::PiggyRaceData>(),           Of<events::MobWarsData>(),
      Of<season::SeasonsData>(),             Of<season::AchievementsRecord>()};
  return records;
}

// False when the text is refused the documented way.
bool Populate(foundation::BaseData& record, const nlohmann::ordered_json& json) {
  try {
    record.PopulateFromJson(json);
    return true;
  } catch (const nlohmann::ordered_json::exception&) {
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  if (size == 0) return 0;
  const Make& make = Records()[data[0] % Records().size()];
  const nlohmann::ordered_json j =
      nlohmann::ordered_json::parse(test_support::AsText(data + 1, size - 1), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return 0;
  std::unique_ptr<foundation::BaseData> record = make();
  if (!Populate(*record, j)) return 0;
  record->OnLoaded();
  const std::string text = record->ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::unique_ptr<foundation::BaseData> back = make();
  if (!Populate(*back, nlohmann::ordered_json::parse(text))) std::abort();  // what it wrote must read back
  return 0;
}
