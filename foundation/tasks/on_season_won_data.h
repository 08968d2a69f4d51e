#pragma once
// The identity of a season: its month and year.

namespace foundation {

struct OnSeasonWonData {
  int Month = 0;
  int Year = 0;
  bool operator==(const OnSeasonWonData&) const = default;
};

}  // namespace foundation
