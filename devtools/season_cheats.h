#pragma once
// The debug console's season pass options, under "Seasons": season points added (the amount is
// editable), the day's season missions completed at once, and the season ended now. The
// program hands it the season pass's operations.

#include <cstdint>
#include <functional>
#include <memory>

#include "devtools/i_cheats_manager.h"
#include "devtools/scoped_debug_option.h"

namespace devtools {

class SeasonCheats {
 public:
  static constexpr const char* Category = "Seasons";

  struct Hooks {
    std::function<void(std::int32_t)> addSeasonPoints;
    std::function<void()> completeDailyMissions;
    std::function<void()> finishSeason;
  };

  explicit SeasonCheats(ICheatsManager& cheats);
  SeasonCheats(const SeasonCheats&) = delete;
  SeasonCheats& operator=(const SeasonCheats&) = delete;

  void Init(Hooks hooks) { m_Hooks = std::move(hooks); }

  std::int32_t PointsToAdd = 0;

 private:
  Hooks m_Hooks;
  ScopedDebugOption m_Options;
};

}  // namespace devtools
