#pragma once
// The league's two server calls. A transport or server error faults the task.

#include "engine/routine/task.h"
#include "events/champions_league/champions_league_records.h"

namespace events {

class IChampionsLeagueBackend {
 public:
  virtual ~IChampionsLeagueBackend() = default;
  // POST "/v2/champions_league/scores": the player's score in, the league around them out.
  virtual engine::Task<ChampionsLeagueSyncResp> ChampionsLeagueSyncAsync(const ChampionsLeagueSyncReq& req) = 0;
  // POST "/v2/champions_league/ack": acknowledges a promotion; the new league's data out.
  virtual engine::Task<ChampionsLeagueAckResp> ChampionsLeagueAckAsync(const ChampionsLeagueAckReq& req) = 0;
};

}  // namespace events
