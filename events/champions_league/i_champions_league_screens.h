#pragma once
// What the screens of other features (a profile's league panel) ask of the league's own
// screens: the overview of every league, and a league's small cup.

#include <cstdint>
#include <string>

namespace events {

class IChampionsLeagueScreens {
 public:
  virtual ~IChampionsLeagueScreens() = default;
  // Opens the overview of every league over the screens already open.
  virtual void ShowOverview() = 0;
  // The sprite of a league's small cup; empty for a league without looks.
  virtual std::string LeagueIconSmall(std::int32_t leagueId) const = 0;
};

}  // namespace events
