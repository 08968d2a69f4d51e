/*
 * Declares the league backend that runs over RPC: score sync and promotion acknowledgement differ
 * only in their path and share one private Call.
 */
#pragma once
// The league's calls over the game-server connection.

#include "events/champions_league/i_champions_league_backend.h"

namespace online {
class INakamaServer;
}

namespace events {

class NakamaChampionsLeagueBackend final : public IChampionsLeagueBackend {
 public:
  static constexpr const char* kScoresPath = "/v2/champions_league/scores";
  static constexpr const char* kAckPath = "/v2/champions_league/ack";

  explicit NakamaChampionsLeagueBackend(online::INakamaServer& server) : m_Server(server) {}

  engine::Task<ChampionsLeagueSyncResp> ChampionsLeagueSyncAsync(const ChampionsLeagueSyncReq& req) override;
  engine::Task<ChampionsLeagueAckResp> ChampionsLeagueAckAsync(const ChampionsLeagueAckReq& req) override;

 private:
  // Also carries the acknowledgement, so its request and response types must stay interchangeable
  // with the sync ones.
  engine::Task<ChampionsLeagueSyncResp> Call(const char* path, const ChampionsLeagueSyncReq& req);

  // Borrowed: the connection must outlive this object.
  online::INakamaServer& m_Server;
};

}  // namespace events
