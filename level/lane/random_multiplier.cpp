/*
 * Builds a weighted table from JSON and draws one entry from it. Parsing leaves out malformed
 * entries and passes the others to the constructor, which raises negative weights to 0. The draw
 * adds up the weights, takes one random number and walks the entries in table order until the
 * running sum passes it.
 */
#include "level/lane/random_multiplier.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/utils/random_source.h"

namespace level {

RandomMultiplier::RandomMultiplier(std::vector<Multiplier> multipliers)
    : m_Multipliers(std::move(multipliers)) {
  for (Multiplier& m : m_Multipliers) m.m_Weight = std::max(0, m.m_Weight);
}

RandomMultiplier RandomMultiplier::FromJson(const nlohmann::json& json,
                                            const std::string& assetName) {
  std::vector<Multiplier> entries;
  auto it = json.is_object() ? json.find("m_Multipliers") : json.end();
  if (it == json.end() || !it->is_array()) {
    engine::log::Error("{}: m_Multipliers must be a list", assetName);
    return {};
  }
  for (const auto& e : *it) {
    auto amount = e.is_object() ? e.find("m_MultiplierAmount") : e.end();
    auto weight = e.is_object() ? e.find("m_Weight") : e.end();
    if (amount == e.end() || weight == e.end() || !amount->is_number_integer() ||
        !weight->is_number_integer()) {
      engine::log::Error("{}: an entry of m_Multipliers is not two integers; skipped", assetName);
      continue;
    }
    entries.push_back({amount->get<int>(), weight->get<int>()});
  }
  if (entries.empty()) engine::log::Error("{}: the table has no entry", assetName);
  return RandomMultiplier(std::move(entries));
}

RandomMultiplier::Multiplier RandomMultiplier::SelectRandomMultiplier(
    foundation::IRandomSource& random) const {
  std::int64_t total = 0;
  for (const Multiplier& m : m_Multipliers) total += std::max(0, m.m_Weight);
  // Covers an empty table as well as one with only zero weights, and returns before the random
  // source is used.
  if (total <= 0) return {};
  // A table whose weights overflow an int draws over the int range; the walk still ends.
  const int bound = static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
  const std::int64_t r = random.Range(0, bound);
  std::int64_t running = 0;
  for (const Multiplier& m : m_Multipliers) {
    running += std::max(0, m.m_Weight);
    // With weights 5, 0, 3 the total is 8: r = 4 gives the first entry, r = 5 the third. A zero
    // weight leaves the running sum unchanged, so its entry is never picked.
    if (running > r) return m;
  }
  return {};
}

}  // namespace level
