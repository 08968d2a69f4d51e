#include "server/server_module.h"

#include "server/league_module.h"
#include "server/pvp_module.h"

namespace server {

std::vector<std::unique_ptr<ServerModule>> MakeServerModules() {
  std::vector<std::unique_ptr<ServerModule>> modules;
  // Features add their module here: modules.push_back(std::make_unique<PvpModule>());
  modules.push_back(std::make_unique<PvpModule>());
  modules.push_back(std::make_unique<LeagueModule>());
  return modules;
}

}  // namespace server
