#pragma once
// The season pass's developer operations, for the debug console's "Seasons" options. Bound with
// the season pass (InstallSeasonPass) while it is on.

#include <cstdint>

namespace season {

class ISeasonCheats {
 public:
  virtual ~ISeasonCheats() = default;
  virtual void AddSeasonPoints(std::int32_t points) = 0;
  // Every daily mission of the season completed at once (a warning outside a season).
  virtual void CompleteDailyMissions() = 0;
  // The season ends now: its rewards wait to be claimed.
  virtual void FinishSeason() = 0;
};

}  // namespace season
