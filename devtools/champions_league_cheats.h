#pragma once
// The debug console's champions league options: stars added from the cheat source (1, 10 or
// 100) and the league's progress presentation played on demand.

#include <memory>

#include "devtools/i_cheats_manager.h"
#include "devtools/scoped_debug_option.h"

namespace events {
class IChampionsLeagueManager;
}
namespace game {
class ICHEATStarsManager;
}  // namespace game

namespace devtools {

class ChampionsLeagueCheats {
 public:
  ChampionsLeagueCheats(game::ICHEATStarsManager& stars, events::IChampionsLeagueManager& league,
                        ICheatsManager& cheats);
  ChampionsLeagueCheats(const ChampionsLeagueCheats&) = delete;
  ChampionsLeagueCheats& operator=(const ChampionsLeagueCheats&) = delete;

 private:
  game::ICHEATStarsManager& m_CHEATStarsManager;
  events::IChampionsLeagueManager& m_ChampionsLeagueManager;
  ScopedDebugOption m_Options;
};

}  // namespace devtools
