// The tuning string: any text gives the card, cannon and mob sections in force, falling back to
// the built-in ones, without letting an exception out; what loads passes the entry checks.

#include <cstdlib>
#include <string>

#include "collection/armory_quorin_tune_override_loader.h"
#include "collection/armory_raw_configurations.h"
#include "fuzz_support.h"

namespace {

template <class Loader>
void Load(const collection::ArmoryRawConfigurations& raw, const std::string& section) {
  const Loader loader(raw);
  typename Loader::Map map;
  (void)loader.TryLoadCardOverrideUpgradesParameters(section, map);
  for (const auto& [id, entry] : loader.LoadCardOverrideUpgradesParameters()) {
    if (!loader.CheckEntry(entry).empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  const std::string text(test_support::AsText(data, size));
  const collection::ArmoryRawConfigurations raw(text);
  Load<collection::CardsArmoryQuorinTuneOverrideLoader>(raw, text);
  Load<collection::CannonArmoryQuorinTuneOverrideLoader>(raw, text);
  Load<collection::MobArmoryQuorinTuneOverrideLoader>(raw, text);
  return 0;
}
