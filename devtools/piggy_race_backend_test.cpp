/*
 * Wires console buttons to three kinds of work: direct server calls, the race manager's hooks and
 * local probes. A direct call builds its JSON from the settings at the moment of the press and
 * returns at once; the reply arrives in a callback that first checks that the bench still exists.
 * Join and sync replies are checked before they replace the cached race, which the save then
 * writes to the preferences. Loading hands back the stored race and leaves the cached one alone.
 */
#include "devtools/piggy_race_backend_test.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/debug/debug_console.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/prefs/player_prefs.h"
#include "online/i_nakama_server.h"

namespace devtools {

namespace {

using nlohmann::json;

// Turns a callback's error into text for the log. The null check matters because rethrowing a null
// exception_ptr is undefined; null and exceptions outside std::exception both give "unknown
// error".
std::string What(const std::exception_ptr& e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
  }
  return "unknown error";
}

// A race as the server sends it: an object whose status is one of the six.
json CheckedRace(const json& race) {
  if (!race.is_object()) throw std::invalid_argument("the race is not an object");
  const auto status = race.find("status");
  // The test for a missing key comes first because the iterator may not be dereferenced at the
  // end. A status written as 2.0 or "2" is refused too, as it is not a JSON integer.
  if (status == race.end() || !status->is_number_integer() || status->get<int>() < 0 || status->get<int>() > 5) {
    throw std::invalid_argument("the race has no status of 0 to 5");
  }
  return race;
}

std::int32_t LocalUtcOffsetHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // For example, +5:30 is 19800 s and gives 5, while -3:30 is -12600 s and gives -3. tm_gmtoff
  // already includes daylight saving time.
  return static_cast<std::int32_t>(local.tm_gmtoff / 3600);  // truncates toward zero
}

void Missing(const char* what) {
  engine::log::Warning("Piggy race backend test: {} needs the game's server race, which is not running", what);
}

}  // namespace

PiggyRaceBackendTest::PiggyRaceBackendTest(online::INakamaServer& server, engine::prefs::IPlayerPrefs& prefs,
                                           Settings settings, Hooks hooks, ICheatsManager& cheats,
                                           engine::net::IHttpTransport* transport)
    : m_NakamaServer(server),
      m_Prefs(prefs),
      m_Settings(std::move(settings)),
      m_Hooks(std::move(hooks)),
      m_Transport(transport),
      m_Options(cheats, Category) {
  // The callbacks hold this, so they rely on the bench staying at one address; it cannot be
  // copied.
  m_Options->Button("Join", [this] { Join(); }, Category)
      .Button("Sync", [this] { Sync(); }, Category)
      .Button("End", [this] { End(); }, Category)
      .Button("JoinManager", [this] { JoinManager(); }, Category)
      .Button("SyncManager", [this] { SyncManager(); }, Category)
      .Button("EndManager", [this] { EndManager(); }, Category)
      .Button("ForceServerFinish", [this] { ForceServerFinish(); }, Category)
      .Button("DebugConfig", [this] { DebugConfig(); }, Category)
      .Button("TestInterneT", [this] { TestInterneT(); }, Category)
      .Button("TestJunk", [this] { TestJunk(); }, Category)
      .Bool("UseDebugConfig", [this] { return m_Settings.m_UseDebugConfig; },
            [this](bool v) { m_Settings.m_UseDebugConfig = v; }, Category)
      .Int("RaceID", [this] { return std::int64_t{m_Settings.m_RaceID}; },
           [this](std::int64_t v) {
             // Clamped while still 64 bits wide, so the narrowing cannot wrap: -5 becomes 0 and
             // 3000000000 becomes 2147483647.
             m_Settings.m_RaceID = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
           }, Category);
}

PiggyRaceBackendTest::~PiggyRaceBackendTest() = default;

void PiggyRaceBackendTest::Awake() {
  if (m_Settings.m_UseDebugConfig) DebugConfig();
}

std::string PiggyRaceBackendTest::ConfigId() const {
  // Read at each request, so switching UseDebugConfig changes the id of the next call at once. The
  // switch itself pins nothing on the server: that takes Awake or the DebugConfig button.
  if (m_Settings.m_UseDebugConfig) return DebugConfigID;
  return m_Settings.configId ? m_Settings.configId() : std::string();
}

json PiggyRaceBackendTest::BuildSyncRequest() const {
  // Only the configuration id varies; race, bricks, score and UTC offset go out as 0, even when
  // m_RaceID is set.
  return {{"current_race_bricks", 0}, {"race_id", 0}, {"config_id", ConfigId()}, {"utc_offset", 0},
          {"player_score", 0}};
}

json PiggyRaceBackendTest::BuildEndRequest() const {
  // Without a utcOffsetHours hook the device's own clock supplies the offset.
  const std::int32_t offset = m_Settings.utcOffsetHours ? m_Settings.utcOffsetHours() : LocalUtcOffsetHours();
  return {{"race_id", m_Settings.m_RaceID}, {"config_id", ConfigId()}, {"utc_offset", offset}};
}

void PiggyRaceBackendTest::Join() { JoinOrSync(JoinPath, "join"); }
void PiggyRaceBackendTest::Sync() { JoinOrSync(SyncPath, "sync"); }

void PiggyRaceBackendTest::JoinOrSync(const char* path, const char* what) {
  // A weak reference, so a pending call does not keep the flag alive: once the bench is destroyed
  // it expires, and the callback returns before touching a member.
  std::weak_ptr<bool> alive = m_Alive;
  m_NakamaServer.CallRpc(
      path, BuildSyncRequest().dump(),
      [this, alive, what](const std::string& text) {
        if (alive.expired()) return;
        try {
          // Parsing, the lookup of "data" and the check all run before the assignment, so a reply
          // that fails any of them throws and the earlier race stays cached.
          m_PiggyRaceCachedData = CheckedRace(json::parse(text).at("data"));
          engine::log::Info("Piggy race backend test: {} answered race {} with status {}", what,
                            m_PiggyRaceCachedData->value("race_id", 0), m_PiggyRaceCachedData->value("status", 0));
        } catch (const std::exception& e) {
          engine::log::Warning("Piggy race backend test: the {} reply does not read: {}", what, e.what());
        }
      },
      [alive, what](std::exception_ptr error) {
        if (alive.expired()) return;
        engine::log::Warning("Piggy race backend test: {} failed: {}", what, What(error));
      });
}

void PiggyRaceBackendTest::End() {
  std::weak_ptr<bool> alive = m_Alive;
  m_NakamaServer.CallRpc(
      EndPath, BuildEndRequest().dump(),
      [alive](const std::string& text) {
        if (alive.expired()) return;
        // With exceptions turned off, unreadable text gives a discarded value; that is not an
        // object, so the log says claimed: false.
        const json reply = json::parse(text, nullptr, false);
        engine::log::Info("Piggy race backend test: race ended (claimed: {})",
                          reply.is_object() && reply.value("claimed", false));
      },
      [alive](std::exception_ptr error) {
        if (alive.expired()) return;
        engine::log::Warning("Piggy race backend test: end failed: {}", What(error));
      });
}

void PiggyRaceBackendTest::DebugConfig() {
  std::weak_ptr<bool> alive = m_Alive;
  // The configuration travels as a string inside the request, not as nested JSON, so m_DebugJson
  // is not parsed here and a malformed one is still sent.
  m_NakamaServer.CallRpc(
      DebugConfigPath, json{{"config_id", DebugConfigID}, {"config_json", m_Settings.m_DebugJson}}.dump(),
      [](const std::string&) {},
      [alive](std::exception_ptr error) {
        if (alive.expired()) return;
        engine::log::Warning("Piggy race backend test: the debug configuration was not set: {}", What(error));
      });
}

void PiggyRaceBackendTest::JoinManager() {
  // An empty std::function throws when called, so each manager step tests its hook and logs a
  // warning instead.
  if (!m_Hooks.joinManager) return Missing("JoinManager");
  m_Hooks.joinManager();
}
void PiggyRaceBackendTest::SyncManager() {
  if (!m_Hooks.syncManager) return Missing("SyncManager");
  m_Hooks.syncManager();
}
void PiggyRaceBackendTest::EndManager() {
  if (!m_Hooks.endManager) return Missing("EndManager");
  m_Hooks.endManager();
}
void PiggyRaceBackendTest::ForceServerFinish() {
  if (!m_Hooks.forceServerFinish) return Missing("ForceServerFinish");
  m_Hooks.forceServerFinish();
}

void PiggyRaceBackendTest::TestInterneT() {
  if (!m_Transport) {
    m_IsOnline = false;
    engine::log::Info("Piggy race backend test: online: False (no transport)");
    return;
  }
  engine::net::HttpRequest request;
  request.url = ProbeUrl;
  request.timeout = std::chrono::milliseconds(5000);
  std::weak_ptr<bool> alive = m_Alive;
  // IsOnline keeps the result of the previous probe until this reply arrives.
  m_Transport->Send(std::move(request), [this, alive](const engine::net::HttpResponse& response) {
    if (alive.expired()) return;
    m_IsOnline = response.Received();
    engine::log::Info("Piggy race backend test: online: {}", m_IsOnline ? "True" : "False");
  });
}

void PiggyRaceBackendTest::TestJunk() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  engine::log::Info("Piggy race backend test: local time {}", text);
  engine::log::Info("Piggy race backend test: UTC offset {} h", LocalUtcOffsetHours());
}

void PiggyRaceBackendTest::SavePiggyRaceCache() const {
  // Without a cached race nothing is written, so a race saved earlier stays in the preferences.
  if (!m_PiggyRaceCachedData) return;
  try {
    // dump throws on strings that are not valid UTF-8; the catch turns that into a log line.
    m_Prefs.SetString(CachePrefsKey, m_PiggyRaceCachedData->dump());
    m_Prefs.Save();
  } catch (const std::exception& e) {
    engine::log::Error("Piggy race backend test: the race was not saved: {}", e.what());
  }
}

std::optional<json> PiggyRaceBackendTest::LoadPiggyRaceCache() const {
  const std::string text = m_Prefs.GetString(CachePrefsKey, "");
  if (text.empty()) return std::nullopt;
  try {
    // Stored text passes the same check as a server reply, so a saved race without a valid status
    // reads as none.
    return CheckedRace(json::parse(text));
  } catch (const std::exception& e) {
    engine::log::Error("Piggy race backend test: the saved race does not read: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace devtools
