/*
 * Runs the race on the game server by RPC and turns the server's answer into the state, start and
 * duration of a timed event. The scheduler asks for a sync; the reply replaces the cached race, is
 * stored in the preferences, and is then read back by PlaceFromCache. Ending a race leaves that
 * cache alone and instead records a result and raises a counter, which lets the scheduler sync
 * again before its back-off has passed.
 */
#include "events/piggy_race/piggy_race_backend.h"

#include <ctime>
#include <exception>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/routine/task.h"
#include "foundation/timed_events/event_manager_base.h"
#include "online/i_nakama_server.h"

namespace events {

namespace {

using nlohmann::json;

// The body of a request record as it is sent.
template <class Record>
json Body(const Record& record) {
  json j;
  online::rpc::to_json(j, record);
  return j;
}

// Rethrowing is the way to reach the message inside an exception_ptr. A null pointer must not be
// rethrown, so it is skipped and gives "unknown error", as does an exception not derived from
// std::exception.
std::string What(const std::exception_ptr& e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

const char* ToString(PiggyRaceStatus status) {
  switch (status) {
    case PiggyRaceStatus::NO_EVENT:
      return "NO_EVENT";
    case PiggyRaceStatus::EVENT_NOT_STARTED:
      return "EVENT_NOT_STARTED";
    case PiggyRaceStatus::MATCHMAKING:
      return "MATCHMAKING";
    case PiggyRaceStatus::RUNNING_WITHOUT_PLAYER:
      return "RUNNING_WITHOUT_PLAYER";
    case PiggyRaceStatus::RUNNING_WITH_PLAYER:
      return "RUNNING_WITH_PLAYER";
    case PiggyRaceStatus::FINISHED:
      return "FINISHED";
  }
  // Reached by a number cast to the enum that matches no enumerator. With no default label,
  // compilers can still warn when a new status lacks a case.
  return "UNKNOWN";
}

PiggyRaceServerData PiggyRaceServerData::FromJson(const json& j) {
  if (!j.is_object()) throw std::invalid_argument("the race is not an object: " + j.dump());
  PiggyRaceServerData d;
  online::rpc::from_json(j, d);
  const auto status = static_cast<std::int32_t>(d.Status);
  // An enum variable can hold a number without an enumerator, so the range is checked here: a
  // status of 6 throws. Callers turn the exception into a failed request or, in LoadCache, into a
  // start without a cached race.
  if (status < 0 || status > 5)
    throw std::out_of_range("race status out of range: " + std::to_string(status));
  return d;
}

json PiggyRaceServerData::ToJson() const {
  json j;
  online::rpc::to_json(j, *this);
  // Writes an absent player as an explicit null, so the key is present in the stored text.
  if (!Player) j["player"] = nullptr;
  return j;
}

PiggyRaceBackendManager::PiggyRaceBackendManager(online::INakamaServer& server,
                                                 engine::prefs::IPlayerPrefs& prefs,
                                                 std::function<std::string()> configId,
                                                 std::function<std::int32_t()> utcOffsetHours,
                                                 DebugConfigSource debugConfig)
    : m_NakamaServer(server),
      m_Prefs(prefs),
      m_ConfigId(std::move(configId)),
      m_UtcOffset(std::move(utcOffsetHours)),
      m_DebugConfig(std::move(debugConfig)) {
  // Runs after m_Prefs is bound. A race kept from an earlier run then answers the queries below
  // and supplies the race id of the first request, before any reply has come.
  LoadCache();
}

std::string PiggyRaceBackendManager::PlayerUserID() const {
  return m_PiggyRaceCachedData && m_PiggyRaceCachedData->Player
             ? m_PiggyRaceCachedData->Player->UserId
             : std::string();
}

std::int32_t PiggyRaceBackendManager::PendingTime() const {
  // The seconds are those of the last reply, not reduced by the time passed since.
  return m_PiggyRaceCachedData ? m_PiggyRaceCachedData->SecondsUntilAutofill : 0;
}

bool PiggyRaceBackendManager::IsPlayerInRace() const {
  return m_PiggyRaceCachedData &&
         m_PiggyRaceCachedData->Status == PiggyRaceStatus::RUNNING_WITH_PLAYER;
}

bool PiggyRaceBackendManager::IsRaceStarted() const {
  if (!m_PiggyRaceCachedData) return false;
  const PiggyRaceStatus s = m_PiggyRaceCachedData->Status;
  // A race running without the player counts as started although IsPlayerInRace is false for it; a
  // finished race does not count.
  return s == PiggyRaceStatus::MATCHMAKING || s == PiggyRaceStatus::RUNNING_WITHOUT_PLAYER ||
         s == PiggyRaceStatus::RUNNING_WITH_PLAYER;
}

std::string PiggyRaceBackendManager::GetQuorinCid() const {
  if (m_DebugConfig) {
    // The debug id wins over the regular one, so the race request names the configuration that
    // JoinOrSync has just pinned on the server.
    if (std::optional<PiggyRaceDebugConfig> debug = m_DebugConfig()) return debug->Id;
  }
  return m_ConfigId ? m_ConfigId() : std::string();
}

json PiggyRaceBackendManager::BuildPiggyRaceSyncRequest() const {
  PiggyRaceSyncRequest request;
  request.CurrentRaceBricks = m_TotalSpentBricks;
  // 0 is sent while no race is known; an end request, in contrast, is not built at all in that
  // case.
  request.RaceId = m_PiggyRaceCachedData ? m_PiggyRaceCachedData->RaceId : 0;
  request.ConfigId = GetQuorinCid();
  request.UtcOffset = m_UtcOffset ? m_UtcOffset() : 0;
  return Body(request);
}

std::optional<json> PiggyRaceBackendManager::BuildPiggyRaceEndRequest() const {
  if (!m_PiggyRaceCachedData) return std::nullopt;
  PiggyRaceEndRequest request;
  request.RaceId = m_PiggyRaceCachedData->RaceId;
  request.ConfigId = GetQuorinCid();
  request.UtcOffset = m_UtcOffset ? m_UtcOffset() : 0;
  return Body(request);
}

std::int32_t PiggyRaceBackendManager::DeviceUtcOffsetHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The offset is the one in force now, daylight saving included. Half hours are lost: UTC+5:30 is
  // 19800 s and gives 5, UTC-3:30 is -12600 s and gives -3.
  return static_cast<std::int32_t>(local.tm_gmtoff /
                                   3600);  // integer division truncates toward zero
}

void PiggyRaceBackendManager::JoinRace(Callback onSucceed, Callback onFailed) {
  JoinOrSync(JoinPath, "Join race: ", std::move(onSucceed), std::move(onFailed));
}

void PiggyRaceBackendManager::SyncRace(Callback onSucceed, Callback onFailed) {
  JoinOrSync(SyncPath, "Sync race: ", std::move(onSucceed), std::move(onFailed));
}

// Join and sync send the same body and treat the reply alike. Both text pointers are captured by
// callbacks that may run after this function returns, so they must point to static text, as the
// literals passed above do.
void PiggyRaceBackendManager::JoinOrSync(const char* path, const char* what, Callback onSucceed,
                                         Callback onFailed) {
  // Expires when the manager is destroyed. Each callback tests it before touching a member,
  // because a reply may arrive after that and the captured this would dangle.
  std::weak_ptr<bool> alive = m_Alive;
  auto fail = [this, alive, what, onFailed](const std::string& error) {
    if (alive.expired()) return;
    engine::log::Warning("{}{}", what, error);
    m_IsOnline = false;
    if (onFailed) onFailed();
  };
  std::optional<PiggyRaceDebugConfig> debug = m_DebugConfig ? m_DebugConfig() : std::nullopt;
  if (!debug) {
    SendJoinOrSync(path, fail, std::move(onSucceed));
    return;
  }
  // The developer configuration is pinned first; the race request follows only once it holds.
  m_NakamaServer.CallRpc(
      DebugConfigPath, Body(PiggyRaceDebugConfigRequest{debug->Id, debug->Json}).dump(),
      [this, alive, path, fail, onSucceed](const std::string&) {
        if (alive.expired()) return;
        SendJoinOrSync(path, fail, onSucceed);
      },
      [fail](std::exception_ptr error) { fail("the debug configuration was not set: " + What(error)); });
}

void PiggyRaceBackendManager::SendJoinOrSync(const char* path, std::function<void(const std::string&)> fail,
                                             Callback onSucceed) {
  std::weak_ptr<bool> alive = m_Alive;
  // The body is built at this point, so after the debug round trip it carries the race id and
  // brick count of that moment, not those of the original call.
  m_NakamaServer.CallRpc(
      path, BuildPiggyRaceSyncRequest().dump(),
      [this, alive, onSucceed, fail](const std::string& text) {
        if (alive.expired()) return;
        try {
          const json reply = json::parse(text);
          // Parsed into a local first: a reply without "data" or with a bad status throws before
          // the cached race is touched, so the previous one stays.
          PiggyRaceServerData data = PiggyRaceServerData::FromJson(reply.at("data"));
          m_IsOnline = true;
          m_PiggyRaceCachedData = std::move(data);
          SaveCache();
          // Called after the cache is replaced, since the scheduler's callback reads the new race
          // from it.
          if (onSucceed) onSucceed();
        } catch (const std::exception& e) {
          fail(e.what());
        }
      },
      [fail](std::exception_ptr error) { fail(What(error)); });
}

void PiggyRaceBackendManager::EndRace(Callback onSucceed, Callback onFailed) {
  const std::optional<json> request = BuildPiggyRaceEndRequest();
  std::weak_ptr<bool> alive = m_Alive;
  auto fail = [this, alive, onFailed](const std::string& error) {
    if (alive.expired()) return;
    engine::log::Warning("End race: {}", error);
    m_IsOnline = false;
    if (onFailed) onFailed();
  };
  if (!request) {
    // Runs onFailed before EndRace returns, unlike the server failures, which arrive through the
    // RPC callback.
    fail("no race is known to end");
    return;
  }
  m_IsOnline = true;
  m_NakamaServer.CallRpc(
      EndPath, request->dump(),
      [this, alive, onSucceed, fail](const std::string& text) {
        if (alive.expired()) return;
        try {
          const json reply = json::parse(text);
          if (!reply.is_object()) throw std::invalid_argument("the end reply is not an object");
          // Only "claimed": true says this call claimed the prize; a reply without it claimed
          // nothing (another device, or an earlier call, had it).
          PiggyRaceEndResult result;
          const auto claimed = reply.find("claimed");
          // The type is tested before get<bool>, which throws on anything but a boolean. A reply
          // with "claimed": "true" as a string therefore counts as not claimed rather than as a
          // failed call.
          result.Claimed = claimed != reply.end() && claimed->is_boolean() && claimed->get<bool>();
          const auto data = reply.find("data");
          // The race is optional here; without it the result keeps its default status and id. What
          // it holds goes to the result and not to the cached race, which waits for the next sync.
          if (data != reply.end() && data->is_object() && data->contains("status")) {
            const PiggyRaceServerData race = PiggyRaceServerData::FromJson(*data);
            result.Status = race.Status;
            result.RaceId = race.RaceId;
          }
          m_LastEndResult = result;
          // Counts parsed answers, claimed or not. It is raised before onSucceed so that a handler
          // which initialises the event again at once already gets past the back-off.
          ++m_AnsweredEndCalls;
          if (onSucceed) onSucceed();
        } catch (const std::exception& e) {
          fail(e.what());
        }
      },
      [fail](std::exception_ptr error) { fail(What(error)); });
}

// The answer is not read and the cached race does not change; a later sync brings the new status.
// On failure onEnded is not called.
void PiggyRaceBackendManager::DebugForceEnd(Callback onEnded) {
  std::weak_ptr<bool> alive = m_Alive;
  m_NakamaServer.CallRpc(
      DebugEndPath,
      Body(PiggyRaceDebugEndRequest{m_PiggyRaceCachedData ? m_PiggyRaceCachedData->RaceId : 0}).dump(),
      [alive, onEnded](const std::string&) {
        if (alive.expired()) return;
        engine::log::Info("Piggy race: the server ended the race");
        if (onEnded) onEnded();
      },
      [alive](std::exception_ptr error) {
        if (alive.expired()) return;
        engine::log::Warning("Piggy race: the server did not end the race: {}", What(error));
      });
}

void PiggyRaceBackendManager::SaveCache() {
  if (!m_PiggyRaceCachedData) return;
  try {
    // dump throws on text that is not valid UTF-8. Catching it here keeps a good reply from being
    // reported as a failed sync; the race then stays in memory but is not stored.
    m_Prefs.SetString(CachePrefsKey, m_PiggyRaceCachedData->ToJson().dump());
  } catch (const std::exception& e) {
    engine::log::Error("Piggy race: the server race was not kept on the device: {}", e.what());
  }
}

void PiggyRaceBackendManager::LoadCache() {
  try {
    const std::string text = m_Prefs.GetString(CachePrefsKey, "");
    // The empty default means nothing was stored yet, which is not an error.
    if (text.empty()) return;
    m_PiggyRaceCachedData = PiggyRaceServerData::FromJson(json::parse(text));
  } catch (const std::exception& e) {
    engine::log::Error("Piggy race: the kept server race does not read: {}", e.what());
  }
}

foundation::LocalDateTime PiggyRaceManagerBackendScheduler::MaxDateTime() {
  using namespace std::chrono;
  return foundation::LocalDateTime(local_days{year{9999} / 12 / 31}) + hours(23) + minutes(59) +
         seconds(59);
}

// Sets all three fields together, so no start or duration of an earlier occurrence is left beside
// the NoEvent state.
void PiggyRaceManagerBackendScheduler::NoOccurrence() {
  m_Data.SetState(foundation::EventState::NoEvent);
  m_Data.SetEventDurationInHours(0.0f);
  m_Data.SetStartingTime(MaxDateTime());
}

engine::Task<void> PiggyRaceManagerBackendScheduler::InitializeDateEventData() {
  const foundation::LocalDateTime now = m_DateTimeProvider.Now();
  const bool endAnswered = m_PiggyRaceBackendManager.AnsweredEndCalls() != m_EndCallsAtSync;
  // Within the back-off the server is not asked, unless an end call was answered since the last
  // sync. With m_NextSync at 12:05, a call at 12:04 places no occurrence and one at 12:05 syncs.
  if (m_NextSync && now < *m_NextSync && !endAnswered) {
    NoOccurrence();
    return engine::CompletedTask();
  }
  // Set before the request goes out, so a failed sync also holds off the next one. The counter is
  // copied at the same point, so an end answered while the sync is under way still shows as a
  // difference next time.
  m_NextSync = now + BackOff;
  m_EndCallsAtSync = m_PiggyRaceBackendManager.AnsweredEndCalls();
  engine::TaskCompletionSource<void> done;
  m_PiggyRaceBackendManager.SyncRace(
      [this, done]() mutable {
        PlaceFromCache();
        done.TrySetResult();
      },
      [this, done]() mutable {
        // A failed sync completes the task normally too, with no occurrence placed, so whoever
        // awaits it is not left waiting.
        NoOccurrence();
        done.TrySetResult();
      });
  return done.GetTask();
}

void PiggyRaceManagerBackendScheduler::PlaceFromCache() {
  const auto& cached = m_PiggyRaceBackendManager.PiggyRaceCachedData();
  if (!cached) {
    NoOccurrence();
    return;
  }
  const foundation::LocalDateTime now = m_DateTimeProvider.Now();
  const float duration = m_PiggyRaceConfiguration.DurationInHours();
  switch (cached->Status) {
    case PiggyRaceStatus::NO_EVENT:
      NoOccurrence();
      break;
    // At 10:00 with 7200 s to go and 1 h of anticipation, the start is 12:00 and the state stays
    // NoEvent until 11:00. A negative count is raised to 0, which makes the start now.
    case PiggyRaceStatus::EVENT_NOT_STARTED: {
      const foundation::LocalDateTime start =
          now + std::chrono::seconds(std::max(0, cached->SecondsUntilStart));
      m_Data.SetStartingTime(start);
      m_Data.SetEventDurationInHours(duration);
      m_Data.SetState(now < start - foundation::HoursSpan(m_PiggyRaceConfiguration.AnticipationTimeInHours())
                          ? foundation::EventState::NoEvent
                          : foundation::EventState::AnticipationTime);
      break;
    }
    case PiggyRaceStatus::RUNNING_WITHOUT_PLAYER: {
      // A race already at its end would be reset at the next tick and asked for again at once.
      if (cached->SecondsUntilEnd <= 0) {
        NoOccurrence();
        break;
      }
      // The start is worked back from the end so that start plus duration meets the server's end:
      // at 10:00 with 3600 s left and a 24 h duration, the end is 11:00 today and the start 11:00
      // yesterday.
      m_Data.SetStartingTime(now + std::chrono::seconds(cached->SecondsUntilEnd) -
                             foundation::HoursSpan(duration));
      m_Data.SetEventDurationInHours(duration);
      m_Data.SetState(foundation::EventState::AnticipationTime);
      break;
    }
    // For these statuses the event data is left as it stands, so the state, start and duration
    // recorded earlier stay in force.
    case PiggyRaceStatus::MATCHMAKING:
    case PiggyRaceStatus::RUNNING_WITH_PLAYER:
    case PiggyRaceStatus::FINISHED:
      break;
  }
}

}  // namespace events
