/*
 * Builds the list of feature modules, PvP first, then league and piggy race, and hands their
 * ownership to the caller as a fresh set on each call.
 */
#include "server/server_module.h"

#include "server/league_module.h"
#include "server/piggy_race_module.h"
#include "server/pvp_module.h"

namespace server {

std::vector<std::unique_ptr<ServerModule>> MakeServerModules() {
  std::vector<std::unique_ptr<ServerModule>> modules;
  // Features add their module here: modules.push_back(std::make_unique<PvpModule>());
  modules.push_back(std::make_unique<PvpModule>());
  modules.push_back(std::make_unique<LeagueModule>());
  modules.push_back(std::make_unique<PiggyRaceModule>());
  return modules;
}

}  // namespace server
