// The local save dictionaries as stored in a preference: any stored text loads without
// throwing, every typed read of every key either reads or falls back, and the store keeps
// saving: a value set afterwards (even one that is not UTF-8) never stops the next write,
// and what is written reads back.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs/memory_player_prefs.h"
#include "foundation/local/save_manager.h"
#include "fuzz_support.h"

namespace {

void ReadEverything(const foundation::SaveManager& save, const foundation::JsonSaveManager& json) {
  for (const auto& [key, value] : save.Data().Entries()) {
    (void)save.Get<bool>(key, false);
    (void)save.Get<int>(key, 0);
    (void)save.Get<std::int64_t>(key, 0);
    (void)save.Get<float>(key, 0.0f);
    (void)save.Get<double>(key, 0.0);
    (void)save.Get<std::string>(key, "");
    (void)save.Get<foundation::LocalDateTime>(key, foundation::LocalDateTime{});
  }
  for (const auto& [key, value] : json.Data().Entries()) {
    (void)json.Get<int>(key, 0);
    (void)json.Get<std::vector<int>>(key, {});
    (void)json.Get<std::vector<std::string>>(key, {});
    (void)json.Get<std::map<std::string, int>>(key, {});
    (void)json.Get<double>(key, 0.0);
    (void)json.Get<bool>(key, false);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  test_support::InputReader in(data, size);
  const std::string_view stored = in.Until('\x01');  // the dictionary text
  const std::string extraKey(in.Until('\x01'));
  const std::string extraValue(in.Rest());

  engine::prefs::MemoryPlayerPrefs prefs;
  prefs.SetString("F_SAVE_", stored);
  prefs.SetString("F_JSON_SAVE_", stored);
  foundation::SaveManager save(prefs, "F");
  foundation::JsonSaveManager json(prefs, "F");
  ReadEverything(save, json);

  save.Set(extraKey, extraValue);
  json.Set(extraKey, extraValue);
  // Whatever was refused, an ordinary value is still stored and the dictionary reads back.
  if (!save.Set("fuzz.count", 7) || !json.Set("fuzz.list", std::vector<int>{1, 2})) std::abort();
  foundation::SaveManager again(prefs, "F");
  foundation::JsonSaveManager againJson(prefs, "F");
  if (again.Get("fuzz.count", 0) != 7) std::abort();
  if (againJson.Get("fuzz.list", std::vector<int>{}) != std::vector<int>{1, 2}) std::abort();
  if (again.Data().Count() != save.Data().Count()) std::abort();
  ReadEverything(again, againJson);
  return 0;
}
