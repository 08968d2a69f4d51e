#pragma once
// One card entry of the collection's tuning string.

#include <cstdint>

namespace collection {

struct CardQuorinTuneOverrideParameters {
  std::int32_t CardId = 0;
  std::int32_t ReferenceId = 0;
  std::int32_t UnlockInDioramaSection = 0;
  std::int32_t InitialPrice = 0;
  std::int32_t PriceIncreasePercentage = 0;
  std::int32_t MaxLevel = 0;

  bool operator==(const CardQuorinTuneOverrideParameters&) const = default;
};

}  // namespace collection
