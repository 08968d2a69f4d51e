/*
 * Binds the console's season buttons to hooks that are looked up when a button is pressed, so Init
 * may come after construction; a button whose hook is unset does nothing.
 */
#include "devtools/season_cheats.h"

#include <algorithm>
#include <cstdint>

#include "engine/debug/debug_console.h"

namespace devtools {

SeasonCheats::SeasonCheats(ICheatsManager& cheats) : m_Options(cheats, "Seasons") {
  m_Options
      ->Button("AddPoints", [this] {
        if (m_Hooks.addSeasonPoints) m_Hooks.addSeasonPoints(PointsToAdd);
      }, Category)
      .Button("CompleteDailyMissions", [this] {
        if (m_Hooks.completeDailyMissions) m_Hooks.completeDailyMissions();
      }, Category)
      .Button("FinishSeason", [this] {
        if (m_Hooks.finishSeason) m_Hooks.finishSeason();
      }, Category)
      .Int("PointsToAdd", [this] { return std::int64_t{PointsToAdd}; },
           [this](std::int64_t v) {
             // Clamped before narrowing: 3000000000 is stored as 2147483647 instead of wrapping to
             // a negative number.
             PointsToAdd = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
           }, Category);
}

}  // namespace devtools
