/*
 * Turns the league records into JSON and back and gives each user state its printable name. The
 * converters forward to the shared ones in online::rpc, which work from a record's kMembers table,
 * so a new field needs a table entry and no edit here. They live in namespace events because
 * nlohmann finds to_json and from_json by argument-dependent lookup.
 */
#include "events/champions_league/champions_league_records.h"

namespace events {

using nlohmann::json;

const char* ChampionsLeagueUserStateName(ChampionsLeagueUserState state) {
  switch (state) {
    case ChampionsLeagueUserState::NEW:
      return "NEW";
    case ChampionsLeagueUserState::PROMOTED:
      return "PROMOTED";
    case ChampionsLeagueUserState::RUNNING:
      // RUNNING shares the return below with a value outside the enum, so a stray number still
      // gets a name.
      break;
  }
  return "RUNNING";
}

void to_json(json& j, const LeaguePlayerData& r) { online::rpc::to_json(j, r); }
void from_json(const json& j, LeaguePlayerData& r) { online::rpc::from_json(j, r); }
void to_json(json& j, const ChampionsLeagueLeagueData& r) { online::rpc::to_json(j, r); }
void from_json(const json& j, ChampionsLeagueLeagueData& r) { online::rpc::from_json(j, r); }
void to_json(json& j, const ChampionsLeagueData& r) { online::rpc::to_json(j, r); }
void from_json(const json& j, ChampionsLeagueData& r) { online::rpc::from_json(j, r); }
void to_json(json& j, const ChampionsLeagueRequestData& r) { online::rpc::to_json(j, r); }
void from_json(const json& j, ChampionsLeagueRequestData& r) { online::rpc::from_json(j, r); }
void to_json(json& j, const ChampionsLeagueSyncReq& r) { online::rpc::to_json(j, r); }
void from_json(const json& j, ChampionsLeagueSyncReq& r) { online::rpc::from_json(j, r); }
void to_json(json& j, const ChampionsLeagueSyncResp& r) { online::rpc::to_json(j, r); }
void from_json(const json& j, ChampionsLeagueSyncResp& r) { online::rpc::from_json(j, r); }

}  // namespace events
