/*
 * Turns the card, cannon and mob sections of a tuning string into maps of override parameters
 * keyed by id. Entries are separated by '|' and their values by ';', and each value is known by
 * its position alone. ParseSection does the splitting and the id handling for all three loaders,
 * which supply only a value count and a function that fills one entry. Malformed text throws
 * TuningFormatError and yields no partial map. Ranges are a separate step: loading does not call
 * CheckEntry, which returns a description of the first bad value, or an empty string when the
 * entry is acceptable.
 */
#include "collection/armory_quorin_tune_override_loader.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

namespace collection {

namespace {

// Keeps empty parts: "1;2;" gives three, the last one empty, and an empty text gives one empty
// part. The parts are views into the text, so they are valid only as long as it is.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Lets a tuning string carry blanks or line breaks around its numbers; blanks inside a number
// still fail to parse.
std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Invariant integer: optional sign, decimal digits, surrounding blanks allowed.
std::int32_t ParseInt(std::string_view raw, std::string_view what) {
  std::string_view s = Trim(raw);
  // std::from_chars accepts a leading minus but not a plus, so the plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value);
  // All three tests are needed: blank input, a value outside 32 bits such as 3000000000, and
  // trailing text. from_chars stops at the first character it cannot use, so without the end test
  // "1.5" would be read as 1.
  if (s.empty() || ec != std::errc() || ptr != end) {
    throw TuningFormatError(fmt::format("{} '{}' is not an integer", what, raw));
  }
  return value;
}

// Invariant single-precision number: a dot as decimal separator, optional exponent.
float ParseFloat(std::string_view raw, std::string_view what) {
  std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float value = 0.0f;
  const char* end = s.data() + s.size();
  // from_chars ignores the locale, so "1.5" reads the same on every device and "1,5" is rejected
  // at the comma. It also accepts "inf" and "nan"; those get through here and are stopped by
  // Usable in CheckEntry.
  auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::general);
  if (s.empty() || ec != std::errc() || ptr != end) {
    throw TuningFormatError(fmt::format("{} '{}' is not a number", what, raw));
  }
  return value;
}

// Splits a section and hands each entry's values (at least `needed`) to `build`, keyed by
// the entry's id; an id twice is a format error.
template <class T, class Build>
std::map<int, T> ParseSection(const std::string& raw, std::size_t needed, Build build) {
  std::map<int, T> map;
  // An empty section, or a '|' at the end, produces an empty entry with a single value, which is
  // too few for each of the loaders here and throws.
  for (std::string_view entry : Split(raw, '|')) {
    std::vector<std::string_view> values = Split(entry, ';');
    // `build` indexes the values without checking, so `needed` must be its highest index plus one.
    // Values beyond those it reads are ignored.
    if (values.size() < needed) {
      throw TuningFormatError(
          fmt::format("entry '{}' has {} values, {} needed", entry, values.size(), needed));
    }
    const int id = ParseInt(values[0], "id");
    // The id is compared as a number, so "7" and "07" collide. emplace leaves the first entry in
    // place and reports the clash. `build` runs before the insertion, so a bad value in a repeated
    // entry is reported ahead of the repetition.
    if (!map.emplace(id, build(values)).second) {
      throw TuningFormatError(fmt::format("id {} appears twice", id));
    }
  }
  return map;
}

// The upper limit is always allowed; loInclusive decides only about the lower one. With lo at 0, a
// value of 0 passes for the cannon's FireRateIncrease and fails for the mob factors.
bool Usable(float v, float lo, float hi, bool loInclusive) {
  if (!std::isfinite(v)) return false;
  if (loInclusive ? v < lo : v <= lo) return false;
  return v <= hi;
}

// Limits of tuned values: beyond them a value is taken as a mistake, not a design.
constexpr float kMaxModifier = 100.0f;      // base factors of speed, fire rate, boosts
constexpr float kMaxMultiplier = 10.0f;     // per-level factors
constexpr std::int32_t kMaxStat = 1000000;  // health, damage, push power
// Well inside the 32-bit range, so a price such as 2000000000 still parses and is then turned down
// by CheckEntry with a message about its range.
constexpr std::int32_t kMaxPrice = 1000000000;
constexpr std::int32_t kMaxPercent = 100000;
constexpr std::int32_t kMaxCardLevel = 1000;
constexpr float kMaxFireRateIncrease = 10000.0f;

}  // namespace

CardsArmoryQuorinTuneOverrideLoader::Map
CardsArmoryQuorinTuneOverrideLoader::LoadCardOverrideUpgradesParameters(
    const std::string& rawConfiguration) const {
  // Six values, indexes 0 to 5, all integers. The order is the format: a value inserted in the
  // middle shifts the meaning of those after it.
  return ParseSection<CardQuorinTuneOverrideParameters>(
      rawConfiguration, 6, [](const std::vector<std::string_view>& v) {
        CardQuorinTuneOverrideParameters p;
        // ParseSection has already parsed this value as the map key, so it cannot fail here; the
        // copy lets an entry carry its own id.
        p.CardId = ParseInt(v[0], "CardId");
        p.ReferenceId = ParseInt(v[1], "ReferenceId");
        p.UnlockInDioramaSection = ParseInt(v[2], "UnlockInDioramaSection");
        p.InitialPrice = ParseInt(v[3], "InitialPrice");
        p.PriceIncreasePercentage = ParseInt(v[4], "PriceIncreasePercentage");
        p.MaxLevel = ParseInt(v[5], "MaxLevel");
        return p;
      });
}

// Stops at the first problem, so an entry with several needs several rounds to put right. The id
// itself is not checked, and neither is whether ReferenceId points to an existing card.
std::string CardsArmoryQuorinTuneOverrideLoader::CheckEntry(
    const CardQuorinTuneOverrideParameters& e) const {
  if (e.ReferenceId < 0) return "negative ReferenceId";
  if (e.UnlockInDioramaSection < 0) return "negative UnlockInDioramaSection";
  if (e.InitialPrice < 0 || e.InitialPrice > kMaxPrice) return "InitialPrice out of range";
  if (e.PriceIncreasePercentage < 0 || e.PriceIncreasePercentage > kMaxPercent) {
    return "PriceIncreasePercentage out of range";
  }
  // Both ends are allowed: 1 and 1000 pass, 0 and 1001 do not.
  if (e.MaxLevel < 1 || e.MaxLevel > kMaxCardLevel) return "MaxLevel out of range";
  return {};
}

CannonArmoryQuorinTuneOverrideLoader::Map
CannonArmoryQuorinTuneOverrideLoader::LoadCardOverrideUpgradesParameters(
    const std::string& rawConfiguration) const {
  // The id at index 0 becomes the map key only; unlike a card entry, the parameters do not store
  // it.
  return ParseSection<CannonQuorinTuneOverrideParameters>(
      rawConfiguration, 2, [](const std::vector<std::string_view>& v) {
        CannonQuorinTuneOverrideParameters p;
        p.FireRateIncrease = ParseFloat(v[1], "FireRateIncrease");
        return p;
      });
}

std::string CannonArmoryQuorinTuneOverrideLoader::CheckEntry(
    const CannonQuorinTuneOverrideParameters& e) const {
  // Zero is allowed, so an entry may leave the fire rate without an increase.
  if (!Usable(e.FireRateIncrease, 0.0f, kMaxFireRateIncrease, true)) {
    return fmt::format("FireRateIncrease {}", e.FireRateIncrease);
  }
  return {};
}

MobArmoryQuorinTuneOverrideLoader::Map
MobArmoryQuorinTuneOverrideLoader::LoadCardOverrideUpgradesParameters(
    const std::string& rawConfiguration) const {
  // After the id come 13 pairs, a base value at each odd index and its multiplier at the next even
  // one, which makes 27 values. The first five bases, up to index 9, are fractions; the eight from
  // index 11 on are integers, so a BaseHealth of "100.0" is a format error.
  return ParseSection<MobQuorinTuneOverrideParameters>(
      rawConfiguration, 27, [](const std::vector<std::string_view>& v) {
        MobQuorinTuneOverrideParameters p;
        p.BaseCannonFireRateModifier = ParseFloat(v[1], "BaseCannonFireRateModifier");
        p.CannonFireRateModifierMultiplier = ParseFloat(v[2], "CannonFireRateModifierMultiplier");
        p.BaseEnemyFireRateModifier = ParseFloat(v[3], "BaseEnemyFireRateModifier");
        p.EnemyFireRateModifierMultiplier = ParseFloat(v[4], "EnemyFireRateModifierMultiplier");
        p.BaseSpeedModifier = ParseFloat(v[5], "BaseSpeedModifier");
        p.SpeedModifierMultiplier = ParseFloat(v[6], "SpeedModifierMultiplier");
        p.BaseBoostDurationModifier = ParseFloat(v[7], "BaseBoostDurationModifier");
        p.BoostDurationModifierMultiplier = ParseFloat(v[8], "BoostDurationModifierMultiplier");
        p.BaseBoostSpeedModifier = ParseFloat(v[9], "BaseBoostSpeedModifier");
        p.BoostSpeedModifierMultiplier = ParseFloat(v[10], "BoostSpeedModifierMultiplier");
        p.BaseHealth = ParseInt(v[11], "BaseHealth");
        p.HealthMultiplier = ParseFloat(v[12], "HealthMultiplier");
        p.BaseDamageToUnits = ParseInt(v[13], "BaseDamageToUnits");
        p.DamageToUnitsMultiplier = ParseFloat(v[14], "DamageToUnitsMultiplier");
        p.BaseDamageToStructures = ParseInt(v[15], "BaseDamageToStructures");
        p.DamageToStructuresMultiplier = ParseFloat(v[16], "DamageToStructuresMultiplier");
        p.BasePushPower = ParseInt(v[17], "BasePushPower");
        p.PushPowerMultiplier = ParseFloat(v[18], "PushPowerMultiplier");
        p.BaseGiantHealthIncrease = ParseInt(v[19], "BaseGiantHealthIncrease");
        p.GiantHealthIncreaseMultiplier = ParseFloat(v[20], "GiantHealthIncreaseMultiplier");
        p.BaseGiantDamageIncreaseToUnits = ParseInt(v[21], "BaseGiantDamageIncreaseToUnits");
        p.GiantDamageIncreaseToUnitsMultiplier =
            ParseFloat(v[22], "GiantDamageIncreaseToUnitsMultiplier");
        p.BaseGiantPushPower = ParseInt(v[23], "BaseGiantPushPower");
        p.GiantPushPowerMultiplier = ParseFloat(v[24], "GiantPushPowerMultiplier");
        p.BaseGiantDamageToStructures = ParseInt(v[25], "BaseGiantDamageToStructures");
        p.GiantDamageToStructuresMultiplier =
            ParseFloat(v[26], "GiantDamageToStructuresMultiplier");
        return p;
      });
}

// The two tables together cover all 26 values after the id. A parameter added to the loader must
// be added to one of them as well, or its range goes unchecked.
std::string MobArmoryQuorinTuneOverrideLoader::CheckEntry(
    const MobQuorinTuneOverrideParameters& e) const {
  struct F {
    const char* name;
    float value;
    float max;
  };
  // Factors: divisors of fire intervals and speeds, so they must be positive.
  const F factors[] = {
      {"BaseCannonFireRateModifier", e.BaseCannonFireRateModifier, kMaxModifier},
      {"CannonFireRateModifierMultiplier", e.CannonFireRateModifierMultiplier, kMaxMultiplier},
      {"BaseEnemyFireRateModifier", e.BaseEnemyFireRateModifier, kMaxModifier},
      {"EnemyFireRateModifierMultiplier", e.EnemyFireRateModifierMultiplier, kMaxMultiplier},
      {"BaseSpeedModifier", e.BaseSpeedModifier, kMaxModifier},
      {"SpeedModifierMultiplier", e.SpeedModifierMultiplier, kMaxMultiplier},
      {"BaseBoostDurationModifier", e.BaseBoostDurationModifier, kMaxModifier},
      {"BoostDurationModifierMultiplier", e.BoostDurationModifierMultiplier, kMaxMultiplier},
      {"BaseBoostSpeedModifier", e.BaseBoostSpeedModifier, kMaxModifier},
      {"BoostSpeedModifierMultiplier", e.BoostSpeedModifierMultiplier, kMaxMultiplier},
      {"HealthMultiplier", e.HealthMultiplier, kMaxMultiplier},
      {"DamageToUnitsMultiplier", e.DamageToUnitsMultiplier, kMaxMultiplier},
      {"DamageToStructuresMultiplier", e.DamageToStructuresMultiplier, kMaxMultiplier},
      {"PushPowerMultiplier", e.PushPowerMultiplier, kMaxMultiplier},
      {"GiantHealthIncreaseMultiplier", e.GiantHealthIncreaseMultiplier, kMaxMultiplier},
      {"GiantDamageIncreaseToUnitsMultiplier", e.GiantDamageIncreaseToUnitsMultiplier,
       kMaxMultiplier},
      {"GiantPushPowerMultiplier", e.GiantPushPowerMultiplier, kMaxMultiplier},
      {"GiantDamageToStructuresMultiplier", e.GiantDamageToStructuresMultiplier, kMaxMultiplier},
  };
  for (const F& f : factors) {
    // Reports the first failure in table order with its name and value: a SpeedModifierMultiplier
    // of 12.5 exceeds the limit of 10 and gives "SpeedModifierMultiplier 12.5".
    if (!Usable(f.value, 0.0f, f.max, false)) return fmt::format("{} {}", f.name, f.value);
  }
  struct I {
    const char* name;
    std::int32_t value;
  };
  const I stats[] = {
      {"BaseHealth", e.BaseHealth},
      {"BaseDamageToUnits", e.BaseDamageToUnits},
      {"BaseDamageToStructures", e.BaseDamageToStructures},
      {"BasePushPower", e.BasePushPower},
      {"BaseGiantHealthIncrease", e.BaseGiantHealthIncrease},
      {"BaseGiantDamageIncreaseToUnits", e.BaseGiantDamageIncreaseToUnits},
      {"BaseGiantPushPower", e.BaseGiantPushPower},
      {"BaseGiantDamageToStructures", e.BaseGiantDamageToStructures},
  };
  // Zero is acceptable for these stats, so BaseHealth needs the stricter test that follows: -5 is
  // caught here as "BaseHealth -5", while 0 passes the loop and is caught there.
  for (const I& s : stats) {
    if (s.value < 0 || s.value > kMaxStat) return fmt::format("{} {}", s.name, s.value);
  }
  // A unit without life would die on spawn.
  if (e.BaseHealth < 1) return "BaseHealth below 1";
  return {};
}

}  // namespace collection
