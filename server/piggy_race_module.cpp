/*
 * Runs a recurring race for bricks from stored player rows and the clock: nothing works in the
 * background to start or end a race, and each call computes where things stand. Open makes the
 * tables and reads the rules, which RaceStart, Duration and RaceAt turn into race numbers and
 * moments. Join, sync and end share Handle, which deals with an ended, unclaimed race of the
 * caller before the current one, then lets RaceJson build the answer from the rows. Ends forced by
 * DebugEnd are rows too, so Handle and RaceJson ask RaceEnd for an end, not the schedule alone.
 */
#include "server/piggy_race_module.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>

#include "server/local_server.h"
#include "server/server_db.h"

namespace server {

namespace {

// These numbers go out in the "status" field of the answers, so changing one changes the protocol.
constexpr std::int32_t kNoEvent = 0;
constexpr std::int32_t kNotStarted = 1;
constexpr std::int32_t kMatchmaking = 2;
constexpr std::int32_t kRunningWithoutPlayer = 3;
constexpr std::int32_t kRunningWithPlayer = 4;
constexpr std::int32_t kFinished = 5;
constexpr std::int64_t kWeek = 7 * 24 * 3600;
// 1 January 1970 was a Thursday.
constexpr std::int64_t kEpochWeekday = 4;

// A missing key or a value that is not an integer reads as 0, and a negative one becomes 0, so
// callers can add and compare the result without further checks.
std::int64_t ReadInt(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_number_integer()) return 0;
  return std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, std::numeric_limits<std::int32_t>::max());
}

// Seconds already past come out as 0: a race that ended 50 s ago gives 0, not -50.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void PiggyRaceModule::Open(ServerContext& context) {
  // A race has no row of its own; piggy_race_ends gets one only when DebugEnd ends it. The time of
  // a player's last raise is kept in a separate table, and no row there means the player has not
  // raised yet.
  Exec(context.Db(),
       "CREATE TABLE IF NOT EXISTS piggy_race_players (race_id INTEGER NOT NULL, user_id TEXT NOT NULL,"
       " points INTEGER NOT NULL, joined_at INTEGER NOT NULL, reached INTEGER NOT NULL, claimed INTEGER NOT NULL,"
       " PRIMARY KEY (race_id, user_id));"
       "CREATE TABLE IF NOT EXISTS piggy_race_ends (race_id INTEGER PRIMARY KEY, ended_at INTEGER NOT NULL);"
       "CREATE TABLE IF NOT EXISTS piggy_race_raises (race_id INTEGER NOT NULL, user_id TEXT NOT NULL,"
       " raised_at INTEGER NOT NULL, PRIMARY KEY (race_id, user_id));");
  const std::string& db = context.Settings().dbPath;
  // The rules file is named after the database file, so a database without a lasting file runs on
  // the built-in rules.
  if (db.empty() || db == ":memory:") return;
  const std::string file = db + ".piggy_race.json";
  std::error_code ec;
  // The error_code form does not throw, so a missing or unreachable file simply leaves the rules
  // as they are.
  if (!std::filesystem::is_regular_file(file, ec)) return;
  try {
    std::ifstream in(file);
    const nlohmann::json j = nlohmann::json::parse(in);
    m_Rules.enabled = j.value("enabled", m_Rules.enabled);
    m_Rules.startWeekday = std::clamp(j.value("start_weekday", m_Rules.startWeekday), 0, 6);
    m_Rules.startHour = std::clamp(j.value("start_hour", m_Rules.startHour), 0, 23);
    // At most 168 hours, so a race counted in hours ends no later than the next weekly start.
    m_Rules.durationHours = std::clamp(j.value("duration_hours", m_Rules.durationHours), 1, 7 * 24);
    m_Rules.autofillSeconds = std::max(0, j.value("autofill_seconds", m_Rules.autofillSeconds));
    m_Rules.maxBricksPerSync = std::max(0, j.value("max_bricks_per_sync", m_Rules.maxBricksPerSync));
    m_Rules.secondsBetweenRaises = std::max(0, j.value("seconds_between_raises", m_Rules.secondsBetweenRaises));
    // A cycle shorter than its race would start a race before the last one ended.
    m_Rules.periodSeconds = std::max<std::int64_t>(0, j.value("period_seconds", m_Rules.periodSeconds));
    m_Rules.durationSeconds = std::max<std::int64_t>(0, j.value("duration_seconds", m_Rules.durationSeconds));
    m_Rules.cycleStart = std::max<std::int64_t>(0, j.value("cycle_start", m_Rules.cycleStart));
    // For example, a period of 600 with the duration left at 96 hours gives 345600 > 600, and the
    // race is cut to 600 s.
    if (m_Rules.periodSeconds > 0 && Duration() > m_Rules.periodSeconds) {
      std::fprintf(stderr, "velmora_server: %s: a race of %lld s does not fit a cycle of %lld s; it lasts the cycle\n",
                   file.c_str(), static_cast<long long>(Duration()), static_cast<long long>(m_Rules.periodSeconds));
      m_Rules.durationSeconds = m_Rules.periodSeconds;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_server: %s does not read (%s); the default race rules apply\n", file.c_str(),
                 e.what());
  }
}

// Above 0, durationSeconds wins over the hours; otherwise the default 96 hours give 345600 s.
std::int64_t PiggyRaceModule::Duration() const {
  return m_Rules.durationSeconds > 0 ? m_Rules.durationSeconds : std::int64_t{m_Rules.durationHours} * 3600;
}

std::int64_t PiggyRaceModule::RaceStart(std::int64_t raceId) const {
  // Only the remainder of cycleStart shifts the cycle: with a period of 300 and a cycleStart of
  // 1000 the shift is 100, so race 3 starts at exactly 1000.
  if (m_Rules.periodSeconds > 0) return raceId * m_Rules.periodSeconds + m_Rules.cycleStart % m_Rules.periodSeconds;
  // Week 0 holds the first start weekday on or after the epoch's Thursday.
  const std::int64_t firstDay = (m_Rules.startWeekday - kEpochWeekday + 7) % 7;
  // With weekday 5 and hour 20, firstDay is (5 - 4 + 7) % 7 = 1, so race 0 starts 44 hours after
  // the epoch, at 158400, and race 1 a week later at 763200.
  return (firstDay * 24 + m_Rules.startHour) * 3600 + raceId * kWeek;
}

std::int64_t PiggyRaceModule::RaceAt(std::int64_t now) const {
  const std::int64_t period = m_Rules.periodSeconds > 0 ? m_Rules.periodSeconds : kWeek;
  // Integer division rounds toward zero, so a moment before race 0 can give 0 instead of -1; the
  // next line corrects that.
  std::int64_t id = (now - RaceStart(0)) / period;
  if (now < RaceStart(id)) --id;
  // Before the first race there is nothing earlier to name, so race 0 is the next one.
  if (id < 0) return 0;
  // The end is exclusive. On the default rules race 0 ends at 158400 + 345600 = 504000, and from
  // that second on the answer is race 1.
  if (now >= RaceStart(id) + Duration()) ++id;
  return id;
}

// A stored end can only shorten a race, since the earlier of the two moments counts.
std::int64_t PiggyRaceModule::RaceEnd(ServerContext& context, std::int64_t raceId) const {
  const std::int64_t scheduled = RaceStart(raceId) + Duration();
  Statement s(context.Db(), "SELECT ended_at FROM piggy_race_ends WHERE race_id = ?");
  s.Bind(raceId);
  return s.Step() ? std::min(scheduled, s.Int(0)) : scheduled;
}

nlohmann::json PiggyRaceModule::DebugEnd(ServerContext& context, const nlohmann::json& body) {
  const std::int64_t now = context.Now();
  std::int64_t raceId = ReadInt(body, "race_id");
  // 0 and a missing race_id both mean the race RaceAt names. Between races that is the next one,
  // which the check below then refuses.
  if (raceId == 0) raceId = RaceAt(now);
  if (RaceStart(raceId) > now) throw ApiError{3, "race " + std::to_string(raceId) + " has not started"};
  // MIN keeps the first end when the call is repeated, so a race that has ended cannot be reopened
  // or have its end moved later.
  Statement s(context.Db(),
              "INSERT INTO piggy_race_ends (race_id, ended_at) VALUES (?, ?)"
              " ON CONFLICT(race_id) DO UPDATE SET ended_at = MIN(ended_at, excluded.ended_at)");
  // For a race long over, the scheduled end is stored instead of now.
  s.Bind(raceId).Bind(std::min(now, RaceStart(raceId) + Duration())).Step();
  return {{"race_id", Clamp32(raceId)}, {"ended_at", RaceEnd(context, raceId)}};
}

void PiggyRaceModule::Routes(ServerContext& context) {
  const std::pair<const char*, Call> calls[] = {
      {"/v2/piggy_race/join", Call::Join}, {"/v2/piggy_race/sync", Call::Sync}, {"/v2/piggy_race/end", Call::End}};
  for (const auto& entry : calls) {
    const Call call = entry.second;  // a copy: clang 14 cannot capture a structured binding
    // The handlers keep a reference to context and this module, so both must outlive the routes.
    // Handle runs wholly inside Write because even a sync may store points.
    context.Route("POST", entry.first, [this, &context, call](const httplib::Request& r, const nlohmann::json& body) {
      return context.Write([&] { return Handle(context, context.UserOf(r), body, call); });
    });
  }
  // Ending a race at will is for developers' servers only: a player could end a race they lead.
  if (!context.Settings().developer) return;
  context.Route("POST", "/v2/scheduled_race/debug/end", [this, &context](const httplib::Request& r, const nlohmann::json& body) {
    return context.Write([&] {
      context.UserOf(r);
      return DebugEnd(context, body);
    });
  });
}

void PiggyRaceModule::DeleteUser(ServerContext& context, const std::string& userId) {
  // piggy_race_ends names no user and stays. Later rankings close the gap by themselves, as
  // positions are counted on reading.
  for (const char* sql : {"DELETE FROM piggy_race_players WHERE user_id = ?", "DELETE FROM piggy_race_raises WHERE user_id = ?"}) {
    Statement(context.Db(), sql).Bind(userId).Step();
  }
}

nlohmann::json PiggyRaceModule::Handle(ServerContext& context, const std::string& user, const nlohmann::json& body,
                                       Call call) {
  // One reading of the clock serves the whole request, so the status and the seconds in the answer
  // agree.
  const std::int64_t now = context.Now();
  const std::string configId = body.value("config_id", std::string());
  if (!m_Rules.enabled) {
    nlohmann::json race = RaceJson(context, user, 0, kNoEvent, now);
    return {{"data", race}, {"status", kNoEvent}, {"config_id", configId}, {"claimed", false}};
  }
  sqlite3* db = context.Db();

  // A race the caller was in that ended and is not claimed comes first: its result waits.
  std::int64_t finished = -1;
  {
    // Oldest first: a player with several unclaimed results gets them one at a time, each shown
    // until it is claimed.
    Statement s(db,
                "SELECT race_id FROM piggy_race_players WHERE user_id = ? AND claimed = 0 ORDER BY race_id ASC");
    s.Bind(user);
    while (s.Step()) {
      const std::int64_t id = s.Int(0);
      // The end is not in the player's row, so it is worked out per race. A race still running is
      // passed over here.
      if (RaceEnd(context, id) <= now) {
        finished = id;
        break;
      }
    }
  }
  bool claimed = false;
  if (call == Call::End) {
    const std::int64_t asked = ReadInt(body, "race_id");
    // Only the race being shown can be claimed. An end call for another id falls through and gets
    // this result again with claimed false.
    if (finished >= 0 && asked == finished) {
      Statement claim(db, "UPDATE piggy_race_players SET claimed = 1 WHERE race_id = ? AND user_id = ? AND claimed = 0");
      claim.Bind(finished).Bind(user).Step();
      // The claimed = 0 condition makes the change count tell whether this call did the claiming.
      // A repeated end call no longer finds the race above and is answered from the current one.
      claimed = sqlite3_changes(db) == 1;
      nlohmann::json race = RaceJson(context, user, finished, kFinished, now);
      return {{"data", race}, {"status", kFinished}, {"config_id", configId}, {"claimed", claimed}};
    }
  }
  if (finished >= 0) {
    nlohmann::json race = RaceJson(context, user, finished, kFinished, now);
    return {{"data", race}, {"status", kFinished}, {"config_id", configId}, {"claimed", false}};
  }

  // RaceAt knows the schedule only, so it still names a race that was ended early.
  std::int64_t raceId = RaceAt(now);
  // A race a developer ended early makes way for the next one.
  if (RaceStart(raceId) <= now && RaceEnd(context, raceId) <= now) ++raceId;
  const bool running = RaceStart(raceId) <= now && now < RaceEnd(context, raceId);
  std::int32_t status = running ? kRunningWithoutPlayer : kNotStarted;
  if (running) {
    Statement read(db, "SELECT points, joined_at FROM piggy_race_players WHERE race_id = ? AND user_id = ?");
    const bool in = read.Bind(raceId).Bind(user).Step();
    std::int64_t points = in ? read.Int(0) : 0;
    // A player joining now counts from now, the same value the insert stores.
    const std::int64_t joinedAt = in ? read.Int(1) : now;
    if (!in && call == Call::Join) {
      // reached is a running number over all races, one above the highest in the table. It orders
      // players with equal points by who got there first.
      Statement insert(db,
                       "INSERT INTO piggy_race_players (race_id, user_id, points, joined_at, reached, claimed)"
                       " VALUES (?, ?, 0, ?, (SELECT COALESCE(MAX(reached), 0) + 1 FROM piggy_race_players), 0)");
      insert.Bind(raceId).Bind(user).Bind(now).Step();
    }
    if (in || call == Call::Join) {
      // With autofillSeconds at 30 and a join at 1000, the player is in matchmaking up to 1029 and
      // races from 1030. With the default 0 the join races at once, and its own report can already
      // raise points.
      status = now < joinedAt + m_Rules.autofillSeconds ? kMatchmaking : kRunningWithPlayer;
      // The points follow the bricks the client reports: never down, and never by more than a
      // level gives between two reports.
      const std::int64_t reported = ReadInt(body, "current_race_bricks");
      // With 5000 points and a limit of 30000, a report of 50000 gives 35000; the same report
      // after the wait gives the full 50000.
      const std::int64_t next = std::min(reported, points + m_Rules.maxBricksPerSync);
      bool waited = true;
      // A player without a raise on record need not wait, so the first raise goes through at once.
      // One that comes too soon is dropped without an error and leaves the time of the last raise
      // alone.
      if (call != Call::End && status == kRunningWithPlayer && next > points) {
        Statement last(db, "SELECT raised_at FROM piggy_race_raises WHERE race_id = ? AND user_id = ?");
        last.Bind(raceId).Bind(user);
        waited = !last.Step() || now - last.Int(0) >= m_Rules.secondsBetweenRaises;
      }
      if (call != Call::End && status == kRunningWithPlayer && next > points && waited) {
        points = next;
        Statement raised(db,
                         "INSERT INTO piggy_race_raises (race_id, user_id, raised_at) VALUES (?, ?, ?)"
                         " ON CONFLICT(race_id, user_id) DO UPDATE SET raised_at = excluded.raised_at");
        raised.Bind(raceId).Bind(user).Bind(now).Step();
        // A raise takes a new reached number: if one player gets to 500 points with number 7 and
        // another with number 8, the first ranks higher.
        Statement write(db,
                        "UPDATE piggy_race_players SET points = ?,"
                        " reached = (SELECT COALESCE(MAX(reached), 0) + 1 FROM piggy_race_players)"
                        " WHERE race_id = ? AND user_id = ?");
        write.Bind(points).Bind(raceId).Bind(user).Step();
      }
    }
  }
  // Read after the writes above, so the answer shows the caller's new points and rank.
  nlohmann::json race = RaceJson(context, user, raceId, status, now);
  return {{"data", race}, {"status", status}, {"config_id", configId}, {"claimed", false}};
}

nlohmann::json PiggyRaceModule::RaceJson(ServerContext& context, const std::string& user, std::int64_t raceId,
                                         std::int32_t status, std::int64_t now) {
  const std::int64_t start = RaceStart(raceId);
  const std::int64_t end = RaceEnd(context, raceId);
  nlohmann::json ordered = nlohmann::json::array();
  nlohmann::json player = nullptr;
  std::int64_t joinedAt = now;
  if (status != kNoEvent) {
    // The left join keeps a racer whose users row is gone, with empty name fields. The user id as
    // last key makes the order the same on each call.
    Statement s(context.Db(),
                "SELECT p.user_id, COALESCE(u.display_name, u.username, ''), COALESCE(u.avatar_id, ''),"
                " COALESCE(u.country_code, ''), p.points, p.joined_at FROM piggy_race_players p"
                " LEFT JOIN users u ON u.id = p.user_id WHERE p.race_id = ?"
                " ORDER BY p.points DESC, p.reached ASC, p.user_id ASC");
    s.Bind(raceId);
    std::int64_t position = 0;
    while (s.Step()) {
      nlohmann::json entry = {{"user_id", s.Text(0)},    {"display_name", s.Text(1)}, {"avatar_url", ""},
                              {"avatar_id", s.Text(2)},  {"points", s.Int(4)},        {"position_in_ranking", ++position},
                              {"is_bot", false},         {"country_code", s.Text(3)}};
      // Copied before the entry is moved into the list. A caller who is not in the race leaves
      // player null.
      if (s.Text(0) == user) {
        player = entry;
        joinedAt = s.Int(5);
      }
      ordered.push_back(std::move(entry));
    }
  }
  // A caller who is not racing learns the status and times but not the field.
  if (status != kRunningWithPlayer && status != kMatchmaking && status != kFinished) ordered = nlohmann::json::array();
  return {{"player", player},
          {"ordered_players", ordered},
          {"status", status},
          {"race_id", Clamp32(raceId)},
          {"seconds_until_start", status == kNotStarted ? Clamp32(start - now) : 0},
          {"seconds_until_end", status == kNoEvent ? 0 : Clamp32(end - now)},
          {"seconds_until_autofill", status == kMatchmaking ? Clamp32(joinedAt + m_Rules.autofillSeconds - now) : 0}};
}

}  // namespace server
