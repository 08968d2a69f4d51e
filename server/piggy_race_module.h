#pragma once
// The weekly piggy race on the local server: players join the running race, report the bricks
// they spent on their bases, and each claims the result of a race they were in once it ended.
//
//   POST /v2/piggy_race/join  {current_race_bricks, race_id, config_id, utc_offset, player_score}
//   POST /v2/piggy_race/sync  the same body
//   both answer {"data": race, "status": race.status}
//   POST /v2/piggy_race/end   {race_id, config_id, utc_offset}
//   answers {"data": race, "status": race.status, "config_id": ..., "claimed": bool}
//
// race = {player, ordered_players, status, race_id, seconds_until_start, seconds_until_end,
//         seconds_until_autofill}, status NO_EVENT 0, EVENT_NOT_STARTED 1, MATCHMAKING 2,
// RUNNING_WITHOUT_PLAYER 3, RUNNING_WITH_PLAYER 4, FINISHED 5.
//
// Races follow a weekly UTC schedule: race n starts at the start weekday and hour of week n
// and lasts duration_hours; its id is n. A join puts the caller in the running race, in
// matchmaking for autofill_seconds first. A sync raises the caller's points to the bricks it
// reports, but never down and never by more than one level can give between two reports
// (max_bricks_per_sync); as the server cannot see levels, a raise also waits
// seconds_between_raises (10) after the caller's last one, the least a level takes, so that
// reports sent one after the other cannot pile up the allowance (the next report after the
// wait catches up, since a report carries the whole count). A race the player was in answers FINISHED from its end until the
// player's end call claims it; only the first end call claims ("claimed": true). The rules
// come from "<database>.piggy_race.json" when it exists ({"enabled": true,
// "start_weekday": 5, "start_hour": 20, "duration_hours": 96, "autofill_seconds": 0,
// "max_bricks_per_sync": 30000}); with "enabled" false every call answers NO_EVENT.
// "period_seconds" above 0 replaces the week by a short cycle from the epoch (race n starts at
// n × period_seconds, shifted so that a race starts at the unix time "cycle_start" when it is
// given), and "duration_seconds" above 0 the duration, so that a test sees a whole race in a
// few minutes.
//
// Developer servers (settings.developer) also serve
//   POST /v2/scheduled_race/debug/end  {race_id}  ends that race now (the running one for 0)
// which ordinary servers do not have at all.

#include <cstdint>

#include "server/server_module.h"

namespace server {

struct PiggyRaceRules {
  bool enabled = true;
  // 0 Sunday to 6 Saturday, in UTC.
  std::int32_t startWeekday = 5;
  std::int32_t startHour = 20;
  std::int32_t durationHours = 96;
  std::int32_t autofillSeconds = 0;
  std::int32_t maxBricksPerSync = 30000;
  std::int32_t secondsBetweenRaises = 10;
  // 0: the weekly schedule above.
  std::int64_t periodSeconds = 0;
  // 0: durationHours.
  std::int64_t durationSeconds = 0;
  // With periodSeconds: a moment at which a race starts (0: the epoch).
  std::int64_t cycleStart = 0;
};

class PiggyRaceModule final : public ServerModule {
 public:
  void Open(ServerContext& context) override;
  void Routes(ServerContext& context) override;
  void DeleteUser(ServerContext& context, const std::string& userId) override;
  const PiggyRaceRules& Rules() const { return m_Rules; }

  // Unix seconds of race n's start.
  std::int64_t RaceStart(std::int64_t raceId) const;
  // Seconds a race lasts on the schedule.
  std::int64_t Duration() const;
  // The race running at that moment, or the next one when none runs.
  std::int64_t RaceAt(std::int64_t unixNow) const;

 private:
  enum class Call { Join, Sync, End };
  // Unix seconds of race n's end: its scheduled end, or the moment a developer ended it.
  std::int64_t RaceEnd(ServerContext& context, std::int64_t raceId) const;
  nlohmann::json DebugEnd(ServerContext& context, const nlohmann::json& body);
  nlohmann::json Handle(ServerContext& context, const std::string& user, const nlohmann::json& body, Call call);
  nlohmann::json RaceJson(ServerContext& context, const std::string& user, std::int64_t raceId, std::int32_t status,
                          std::int64_t now);

  PiggyRaceRules m_Rules;
};

}  // namespace server
