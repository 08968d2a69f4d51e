// The game server's replies as the client parses them: the first byte picks the reply (session,
// account, storage reads and acknowledgements, profiles, PvP sync and players, the piggy race,
// the champions league), the rest is the reply's text. A reply is parsed or refused with a JSON
// error; nothing else gets out.

#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/champions_league/champions_league_records.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "fuzz_support.h"
#include "online/rpc/nakama_http_json.h"
#include "online/rpc/nakama_http_records.h"
#include "online/rpc/session.h"
#include "online/rpc/zyr_pvp_records.h"

namespace {

using Parse = std::function<void(std::string_view)>;

template <class T>
Parse Rpc() {
  return [](std::string_view text) { (void)online::rpc::FromJson<T>(text); };
}

const std::vector<Parse>& Replies() {
  namespace rpc = online::rpc;
  static const std::vector<Parse> replies = {
      Rpc<rpc::Session>(),
      Rpc<rpc::Account>(),
      Rpc<rpc::MergeAccountResponse>(),
      Rpc<rpc::StorageObjects>(),
      Rpc<rpc::StorageObjectAcks>(),
      Rpc<rpc::GetPlayerProfileResp>(),
      Rpc<rpc::UpdatePlayerProfileResp>(),
      Rpc<rpc::ZyrPvpSyncResp>(),
      Rpc<rpc::ZyrGetPlayersDataResp>(),
      [](std::string_view text) {
        const nlohmann::json j = nlohmann::json::parse(text);
        events::ChampionsLeagueSyncResp reply;
        if (j.is_object()) from_json(j, reply);
      },
      [](std::string_view text) {
        const nlohmann::json j = nlohmann::json::parse(text);
        (void)events::PiggyRaceServerData::FromJson(j.is_object() && j.contains("data") ? j.at("data") : j);
      },
      [](std::string_view text) { (void)online::rpc::ClientSession::Restore(std::string(text)); },
  };
  return replies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  if (size == 0) return 0;
  const Parse& parse = Replies()[data[0] % Replies().size()];
  try {
    parse(test_support::AsText(data + 1, size - 1));
  } catch (const nlohmann::json::exception&) {
  } catch (const std::invalid_argument&) {  // the race's documented refusals
  } catch (const std::out_of_range&) {
  }
  return 0;
}
