#pragma once
// One cannon entry of the collection's tuning string: the percent of the cannon's base fire
// rate gained per card level (applied by the cannon configurations).

namespace collection {

struct CannonQuorinTuneOverrideParameters {
  float FireRateIncrease = 0.0f;

  bool operator==(const CannonQuorinTuneOverrideParameters&) const = default;
};

}  // namespace collection
