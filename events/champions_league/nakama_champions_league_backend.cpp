/*
 * Sends the league's requests as JSON over the game server's RPC call and hands back tasks. Both
 * public methods go through Call, whose two callbacks settle the task it returned: a parsed reply
 * completes it, an unreadable reply or a server error faults it.
 */
#include "events/champions_league/nakama_champions_league_backend.h"

#include <exception>

#include "online/i_nakama_server.h"

namespace events {

engine::Task<ChampionsLeagueSyncResp> NakamaChampionsLeagueBackend::ChampionsLeagueSyncAsync(
    const ChampionsLeagueSyncReq& req) {
  return Call(kScoresPath, req);
}

engine::Task<ChampionsLeagueAckResp> NakamaChampionsLeagueBackend::ChampionsLeagueAckAsync(
    const ChampionsLeagueAckReq& req) {
  return Call(kAckPath, req);
}

engine::Task<ChampionsLeagueSyncResp> NakamaChampionsLeagueBackend::Call(const char* path,
                                                                         const ChampionsLeagueSyncReq& req) {
  engine::TaskCompletionSource<ChampionsLeagueSyncResp> reply;
  nlohmann::json body;
  to_json(body, req);
  m_Server.CallRpc(
      path, body.dump(),
      [reply](const std::string& text) mutable {
        try {
          const nlohmann::json json = nlohmann::json::parse(text);
          ChampionsLeagueSyncResp resp;
          // Valid JSON that is not an object, such as null, completes the task with a default
          // response instead of faulting it.
          if (json.is_object()) from_json(json, resp);
          reply.TrySetResult(std::move(resp));
        } catch (...) {
          reply.TrySetException(std::current_exception());
        }
      },
      [reply](std::exception_ptr error) mutable { reply.TrySetException(error); });
  return reply.GetTask();
}

}  // namespace events
