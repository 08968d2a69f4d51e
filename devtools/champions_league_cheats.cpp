/*
 * Puts four buttons into one console group: three hand a fixed number to the cheat stars manager,
 * one starts the league's progress presentation.
 */
#include "devtools/champions_league_cheats.h"

#include "engine/debug/debug_console.h"
#include "events/champions_league/i_champions_league_manager.h"
#include "game/economy/i_stars_manager.h"

namespace devtools {

ChampionsLeagueCheats::ChampionsLeagueCheats(game::ICHEATStarsManager& stars,
                                             events::IChampionsLeagueManager& league,
                                             ICheatsManager& cheats)
    : m_CHEATStarsManager(stars), m_ChampionsLeagueManager(league), m_Options(cheats, "ChampionsLeague") {
  // The loop variable hides the parameter of that name; it is captured by value because the
  // buttons outlive the loop.
  for (int stars : {1, 10, 100}) {
    m_Options->Button("AddStars" + std::to_string(stars),
                      [this, stars] { m_CHEATStarsManager.CHEAT_SetStarsAmount(stars); });
  }
  m_Options->Button("TriggerChampionsLeague",
                    [this] { m_ChampionsLeagueManager.TryShowProgress().Forget(); });
}

}  // namespace devtools
