#pragma once
// A developer's bench for the piggy race's server side, run by hand from the debug console
// (under "Piggy race backend"): the race's three calls straight to the game server (join, sync,
// end), the same three steps through the game's race manager, the server ending the race now,
// the debug configuration pinned on the server, an internet probe and the device's clock. Every
// result goes to the log; nothing of the game changes but through the race manager and the
// server.
//
//   PiggyRaceBackendTest bench(server, prefs, {.configId = ..., .utcOffsetHours = ...}, hooks, cheats);
//   bench.Join();   // later: the reply's race in PiggyRaceCachedData()
//   bench.End();    // ends m_RaceID on the server with the same configuration id
//
// The direct calls answer later, on the main thread, through the server connection; a failed
// call is logged and leaves the cached race as it was. The cache is saved under
// "PvpPiggyRaceCache" only on request (SavePiggyRaceCache), never by the calls themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "devtools/i_cheats_manager.h"
#include "devtools/scoped_debug_option.h"

namespace engine::net {
class IHttpTransport;
}
namespace engine::prefs {
class IPlayerPrefs;
}
namespace online {
class INakamaServer;
}

namespace devtools {

class PiggyRaceBackendTest {
 public:
  static constexpr const char* Category = "Piggy race backend";
  static constexpr const char* CachePrefsKey = "PvpPiggyRaceCache";
  // The id under which the debug configuration is pinned on the server and sent.
  static constexpr const char* DebugConfigID = "piggy-race-debug";
  static constexpr const char* JoinPath = "/v2/piggy_race/join";
  static constexpr const char* SyncPath = "/v2/piggy_race/sync";
  static constexpr const char* EndPath = "/v2/piggy_race/end";
  static constexpr const char* DebugConfigPath = "/v2/quorintuneconfig";
  // Any well-known site answers; the probe only asks whether one does.
  static constexpr const char* ProbeUrl = "https://www.example.com/";

  struct Settings {
    // The remote-configuration JSON to pin on the server (m_DebugJson).
    std::string m_DebugJson;
    // Send the debug configuration's id instead of the remote configuration's, and pin the
    // debug configuration on wake-up.
    bool m_UseDebugConfig = false;
    // The race id the end request carries.
    std::int32_t m_RaceID = 0;
    // The remote configuration's id in force.
    std::function<std::string()> configId;
    // The device's offset from UTC in whole hours, truncated toward zero.
    std::function<std::int32_t()> utcOffsetHours;
  };

  // The game's race manager's steps, when the game runs the server race; empty ones log that
  // there is nothing to act on.
  struct Hooks {
    std::function<void()> joinManager;
    std::function<void()> syncManager;
    std::function<void()> endManager;
    std::function<void()> forceServerFinish;
  };

  // transport runs the internet probe; without one the probe reports offline.
  PiggyRaceBackendTest(online::INakamaServer& server, engine::prefs::IPlayerPrefs& prefs, Settings settings,
                       Hooks hooks, ICheatsManager& cheats, engine::net::IHttpTransport* transport = nullptr);
  ~PiggyRaceBackendTest();
  PiggyRaceBackendTest(const PiggyRaceBackendTest&) = delete;
  PiggyRaceBackendTest& operator=(const PiggyRaceBackendTest&) = delete;

  // With m_UseDebugConfig set, pins the debug configuration.
  void Awake();

  void Join();
  void Sync();
  void End();
  void JoinManager();
  void SyncManager();
  void EndManager();
  void ForceServerFinish();
  void DebugConfig();
  void TestInterneT();
  void TestJunk();

  void SavePiggyRaceCache() const;
  // None for a missing or empty key, or (logged) a text that does not read as a race.
  std::optional<nlohmann::json> LoadPiggyRaceCache() const;
  // The device reported internet reachability at the last probe.
  bool IsOnline() const { return m_IsOnline; }
  bool IsDataReady() const { return m_PiggyRaceCachedData.has_value(); }
  // The race of the last join or sync reply ({player, ordered_players, status, race_id, ...}).
  const std::optional<nlohmann::json>& PiggyRaceCachedData() const { return m_PiggyRaceCachedData; }

  // The configuration id the requests carry.
  std::string ConfigId() const;
  nlohmann::json BuildSyncRequest() const;
  nlohmann::json BuildEndRequest() const;

  Settings& GetSettings() { return m_Settings; }

 private:
  void JoinOrSync(const char* path, const char* what);

  online::INakamaServer& m_NakamaServer;
  engine::prefs::IPlayerPrefs& m_Prefs;
  Settings m_Settings;
  Hooks m_Hooks;
  engine::net::IHttpTransport* m_Transport;
  std::optional<nlohmann::json> m_PiggyRaceCachedData;
  bool m_IsOnline = false;
  ScopedDebugOption m_Options;
  // Replies that come after the bench is gone do nothing.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace devtools
