#pragma once
// The piggy race on the game server: the remote switch of the server race, the server's view
// of the player's race, the transport (join, sync, end, with the last join or sync reply kept
// on the device under "PiggyRaceDataBackend"), and the scheduler that places an occurrence
// from the server's answer instead of the weekly calendar.
//
// Every request answers through exactly one of its callbacks, later, on the main thread; a
// request that cannot be built (an end with no reply cached) fails through its failure
// callback. The connection flag follows the last request.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/piggy_race/piggy_race_configuration.h"
#include "events/piggy_race/piggy_race_data.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/timed_events/i_event_manager_scheduler.h"
#include "online/rpc/nakama_http_json.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace online {
class INakamaServer;
}

namespace events {

class IPiggyRaceBackendConfiguration {
 public:
  virtual ~IPiggyRaceBackendConfiguration() = default;
  // Run new occurrences as server races.
  virtual bool IsFeatureEnabled() const = 0;
  // The developer configuration below is pinned on the server and its id sent with the race's
  // requests (see PiggyRaceBackendConfigurationProvider::DebugConfig for when it is honoured).
  virtual bool UseDebugConfig() const = 0;
  virtual std::optional<std::string> DebugConfigJson() const = 0;
  virtual std::string DebugConfigID() const = 0;
};

// The remote item. Its debug switch exists on the wire but carries no configuration, and the
// race never takes the developer path from it.
struct PiggyRaceBackendConfiguration final : IPiggyRaceBackendConfiguration {
  static constexpr const char* kItemName = "PiggyRaceBackendConfiguration";
  bool m_IsFeatureEnabled = false;
  bool m_UseDebugConfig = false;

  bool IsFeatureEnabled() const override { return m_IsFeatureEnabled; }
  bool UseDebugConfig() const override { return m_UseDebugConfig; }
  std::optional<std::string> DebugConfigJson() const override { return std::nullopt; }
  std::string DebugConfigID() const override { return {}; }
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PiggyRaceBackendConfiguration, m_IsFeatureEnabled, m_UseDebugConfig)
};

// A developer configuration to pin on the server before a join or sync, and the id the race's
// requests then carry.
struct PiggyRaceDebugConfig {
  std::string Id;
  std::string Json;
};

enum class PiggyRaceStatus : std::int32_t {
  NO_EVENT = 0,
  EVENT_NOT_STARTED = 1,
  MATCHMAKING = 2,
  RUNNING_WITHOUT_PLAYER = 3,
  RUNNING_WITH_PLAYER = 4,
  FINISHED = 5,
};
const char* ToString(PiggyRaceStatus status);

// One participant as the server ranks it.
struct PiggyRacePlayerData {
  std::string UserId;
  std::string DisplayName;
  std::string AvatarId;
  std::string CountryCode;
  // Bricks spent in this race.
  std::int32_t Points = 0;
  // 1 for the leader.
  std::int32_t PositionInRanking = 0;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"user_id", &PiggyRacePlayerData::UserId},
      online::rpc::Member{"display_name", &PiggyRacePlayerData::DisplayName},
      online::rpc::Member{"avatar_id", &PiggyRacePlayerData::AvatarId},
      online::rpc::Member{"country_code", &PiggyRacePlayerData::CountryCode},
      online::rpc::Member{"points", &PiggyRacePlayerData::Points},
      online::rpc::Member{"position_in_ranking", &PiggyRacePlayerData::PositionInRanking});
};
inline void to_json(nlohmann::json& j, const PiggyRacePlayerData& r) { online::rpc::to_json(j, r); }
inline void from_json(const nlohmann::json& j, PiggyRacePlayerData& r) { online::rpc::from_json(j, r); }

// The server's view of the player's race; seconds count from the moment of the reply.
struct PiggyRaceServerData {
  std::optional<PiggyRacePlayerData> Player;
  std::vector<PiggyRacePlayerData> OrderedPlayers;
  PiggyRaceStatus Status = PiggyRaceStatus::NO_EVENT;
  std::int32_t RaceId = 0;
  std::int32_t SecondsUntilStart = 0;
  std::int32_t SecondsUntilEnd = 0;
  std::int32_t SecondsUntilAutofill = 0;

  // The status travels as its number.
  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"player", &PiggyRaceServerData::Player},
      online::rpc::Member{"ordered_players", &PiggyRaceServerData::OrderedPlayers},
      online::rpc::Member{"status", &PiggyRaceServerData::Status},
      online::rpc::Member{"race_id", &PiggyRaceServerData::RaceId},
      online::rpc::Member{"seconds_until_start", &PiggyRaceServerData::SecondsUntilStart},
      online::rpc::Member{"seconds_until_end", &PiggyRaceServerData::SecondsUntilEnd},
      online::rpc::Member{"seconds_until_autofill", &PiggyRaceServerData::SecondsUntilAutofill});

  // Throws std::invalid_argument (online::rpc::WrongFieldType for a mistyped member) or a JSON
  // error for a reply that is not one, std::out_of_range for a status outside the list.
  static PiggyRaceServerData FromJson(const nlohmann::json& json);
  // As the device keeps it: an unknown player is written as null.
  nlohmann::json ToJson() const;
};

// The requests' bodies.
struct PiggyRaceSyncRequest {
  std::int32_t CurrentRaceBricks = 0;
  std::int32_t RaceId = 0;
  std::string ConfigId;
  std::int32_t UtcOffset = 0;
  std::int32_t PlayerScore = 0;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"current_race_bricks", &PiggyRaceSyncRequest::CurrentRaceBricks},
      online::rpc::Member{"race_id", &PiggyRaceSyncRequest::RaceId},
      online::rpc::Member{"config_id", &PiggyRaceSyncRequest::ConfigId},
      online::rpc::Member{"utc_offset", &PiggyRaceSyncRequest::UtcOffset},
      online::rpc::Member{"player_score", &PiggyRaceSyncRequest::PlayerScore});
};

struct PiggyRaceEndRequest {
  std::int32_t RaceId = 0;
  std::string ConfigId;
  std::int32_t UtcOffset = 0;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"race_id", &PiggyRaceEndRequest::RaceId},
      online::rpc::Member{"config_id", &PiggyRaceEndRequest::ConfigId},
      online::rpc::Member{"utc_offset", &PiggyRaceEndRequest::UtcOffset});
};

// Pins a developer configuration on the server.
struct PiggyRaceDebugConfigRequest {
  std::string ConfigId;
  std::string ConfigJson;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"config_id", &PiggyRaceDebugConfigRequest::ConfigId},
      online::rpc::Member{"config_json", &PiggyRaceDebugConfigRequest::ConfigJson});
};

// Ends the known race early (developers).
struct PiggyRaceDebugEndRequest {
  std::int32_t RaceId = 0;

  static constexpr auto kMembers =
      online::rpc::Members(online::rpc::Member{"race_id", &PiggyRaceDebugEndRequest::RaceId});
};

// What the last answered end call said: whether that call claimed the prize (the server
// claims a finished race once per player, whichever device asks first) and the status of the
// race it answered with.
struct PiggyRaceEndResult {
  bool Claimed = false;
  std::optional<PiggyRaceStatus> Status;  // none when the reply carried no race
  std::int32_t RaceId = 0;
};

class IPiggyRaceBackendManager {
 public:
  using Callback = std::function<void()>;
  virtual ~IPiggyRaceBackendManager() = default;
  // The player's bricks in the race, sent with the next join or sync.
  virtual std::int32_t TotalSpentBricks() const = 0;
  virtual void SetTotalSpentBricks(std::int32_t bricks) = 0;
  virtual const std::optional<PiggyRaceServerData>& PiggyRaceCachedData() const = 0;
  // The cached player's user id; empty without a cached reply.
  virtual std::string PlayerUserID() const = 0;
  // The cached matchmaking bound in seconds; 0 without a cached reply.
  virtual std::int32_t PendingTime() const = 0;
  virtual void JoinRace(Callback onSucceed, Callback onFailed) = 0;
  virtual void SyncRace(Callback onSucceed, Callback onFailed) = 0;
  // onSucceed once the server answered; LastEndResult then says what it answered.
  virtual void EndRace(Callback onSucceed, Callback onFailed) = 0;
  virtual const PiggyRaceEndResult& LastEndResult() const = 0;
  // End calls answered so far: an answered end is news the scheduler does not wait out.
  virtual std::int32_t AnsweredEndCalls() const = 0;
  virtual bool IsConnected() const = 0;
  virtual bool IsDataReady() const = 0;
  virtual bool IsPlayerInRace() const = 0;
  virtual bool IsRaceStarted() const = 0;
};

class PiggyRaceBackendManager final : public IPiggyRaceBackendManager {
 public:
  static constexpr const char* CachePrefsKey = "PiggyRaceDataBackend";
  static constexpr const char* JoinPath = "/v2/piggy_race/join";
  static constexpr const char* SyncPath = "/v2/piggy_race/sync";
  static constexpr const char* EndPath = "/v2/piggy_race/end";
  // The developer call that pins a remote configuration on the server under an id.
  static constexpr const char* DebugConfigPath = "/v2/quorintuneconfig";
  // The developer call that ends a race on the server now.
  static constexpr const char* DebugEndPath = "/v2/scheduled_race/debug/end";
  using DebugConfigSource = std::function<std::optional<PiggyRaceDebugConfig>()>;

  // configId gives the remote configuration's id in force; utcOffsetHours the device's offset;
  // debugConfig, when given, the developer configuration in force (none: the ordinary path).
  PiggyRaceBackendManager(online::INakamaServer& server, engine::prefs::IPlayerPrefs& prefs,
                          std::function<std::string()> configId,
                          std::function<std::int32_t()> utcOffsetHours,
                          DebugConfigSource debugConfig = {});

  std::int32_t TotalSpentBricks() const override { return m_TotalSpentBricks; }
  void SetTotalSpentBricks(std::int32_t bricks) override { m_TotalSpentBricks = bricks; }
  const std::optional<PiggyRaceServerData>& PiggyRaceCachedData() const override {
    return m_PiggyRaceCachedData;
  }
  std::string PlayerUserID() const override;
  std::int32_t PendingTime() const override;
  void JoinRace(Callback onSucceed, Callback onFailed) override;
  void SyncRace(Callback onSucceed, Callback onFailed) override;
  void EndRace(Callback onSucceed, Callback onFailed) override;
  const PiggyRaceEndResult& LastEndResult() const override { return m_LastEndResult; }
  std::int32_t AnsweredEndCalls() const override { return m_AnsweredEndCalls; }
  bool IsConnected() const override { return m_IsOnline; }
  bool IsDataReady() const override { return m_PiggyRaceCachedData.has_value(); }
  bool IsPlayerInRace() const override;
  bool IsRaceStarted() const override;
  // Developer tools: asks the server to end the cached race now (only a developer server
  // serves it), then runs onEnded, which is where the race's manager syncs; a refusal is
  // logged. Without a cached race it asks for the running one.
  void DebugForceEnd(Callback onEnded);

  // The developer configuration's id while one is in force, else the remote configuration's.
  std::string GetQuorinCid() const;
  nlohmann::json BuildPiggyRaceSyncRequest() const;
  // None without a cached reply (there is no race to end).
  std::optional<nlohmann::json> BuildPiggyRaceEndRequest() const;
  // The device's offset from UTC in whole hours, truncated toward zero.
  static std::int32_t DeviceUtcOffsetHours();

 private:
  void JoinOrSync(const char* path, const char* what, Callback onSucceed, Callback onFailed);
  void SendJoinOrSync(const char* path, std::function<void(const std::string&)> fail, Callback onSucceed);
  void SaveCache();
  void LoadCache();

  online::INakamaServer& m_NakamaServer;
  engine::prefs::IPlayerPrefs& m_Prefs;
  std::function<std::string()> m_ConfigId;
  std::function<std::int32_t()> m_UtcOffset;
  DebugConfigSource m_DebugConfig;
  std::optional<PiggyRaceServerData> m_PiggyRaceCachedData;
  bool m_IsOnline = false;
  std::int32_t m_TotalSpentBricks = 0;
  PiggyRaceEndResult m_LastEndResult;
  std::int32_t m_AnsweredEndCalls = 0;
  // Dropped with the manager: a reply arriving after it is ignored.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// Places the occurrence from a sync's answer. A failed sync, or an answer whose race would
// already be over, leaves no occurrence (NoEvent, the largest start); syncs made by the
// initialisation then wait at least the back-off before asking again, so a server that keeps
// answering a stale race cannot make every frame ask. An end call answered since the last sync
// (a claim) is news: the next race is asked for at once.
class PiggyRaceManagerBackendScheduler final : public foundation::IEventManagerScheduler {
 public:
  static constexpr std::chrono::seconds BackOff{60};

  PiggyRaceManagerBackendScheduler(PiggyRaceData& data, const IPiggyRaceConfiguration& config,
                                   IPiggyRaceBackendManager& backend,
                                   foundation::IDateTimeProvider& clock)
      : m_Data(data),
        m_PiggyRaceConfiguration(config),
        m_PiggyRaceBackendManager(backend),
        m_DateTimeProvider(clock) {}

  engine::Task<void> InitializeDateEventData() override;

  // The largest date-time, the start of "no occurrence".
  static foundation::LocalDateTime MaxDateTime();

 private:
  void PlaceFromCache();
  void NoOccurrence();

  PiggyRaceData& m_Data;
  const IPiggyRaceConfiguration& m_PiggyRaceConfiguration;
  IPiggyRaceBackendManager& m_PiggyRaceBackendManager;
  foundation::IDateTimeProvider& m_DateTimeProvider;
  std::optional<foundation::LocalDateTime> m_NextSync;
  std::int32_t m_EndCallsAtSync = 0;
};

}  // namespace events
