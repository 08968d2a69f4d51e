/*
 * Keeps one row per player with league, points and state, and answers a score or an
 * acknowledgement by updating that row and then ranking the player's whole league. Both routes run
 * the same method inside the context's Write, so the read, the update and the ranking see one
 * transaction. The score is stored before the standings are read, so a promotion is judged on the
 * new position. The rules are read when the module opens and stay fixed while requests are served.
 */
#include "server/league_module.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "server/local_server.h"
#include "server/server_db.h"

namespace server {

namespace {

// These values are stored in the state column and index kStateNames, so numbers and names must
// keep the same order.
constexpr int kRunning = 0;
constexpr int kNew = 1;
constexpr int kPromoted = 2;
constexpr const char* kStateNames[] = {"RUNNING", "NEW", "PROMOTED"};
constexpr std::int32_t kMaxListed = 100;

// One line of the standings. Its position is not stored: it is the index in the sorted list plus
// one.
struct Ranked {
  std::string userId;
  std::string displayName;
  std::string avatarId;
  std::string countryCode;
  std::int64_t points = 0;
};

// A missing or non-integer count is 0, which leaves that list empty; -3 becomes 0 and 500 becomes
// 100.
std::int32_t ReadCount(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || !it->is_number_integer()) return 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, kMaxListed));
}

nlohmann::json PlayerJson(const Ranked& p, std::int64_t position) {
  return {{"user_id", p.userId},         {"display_name", p.displayName},
          {"avatar_url", ""},            {"avatar_id", p.avatarId},
          {"points", p.points},          {"position_in_ranking", position},
          {"is_bot", false},             {"country_code", p.countryCode}};
}

// Every player of a league, best first.
std::vector<Ranked> Standings(sqlite3* db, std::int64_t league) {
  // The LEFT JOIN keeps a league row that has no user row, with empty names, so the list's size is
  // the league's number of rows. The user id as last key makes the order complete.
  Statement s(db,
              "SELECT l.user_id, COALESCE(u.display_name, u.username, ''), COALESCE(u.avatar_id, ''),"
              " COALESCE(u.country_code, ''), l.points FROM league_players l LEFT JOIN users u ON u.id = l.user_id"
              " WHERE l.league_id = ? ORDER BY l.points DESC, l.reached ASC, l.user_id ASC");
  s.Bind(league);
  std::vector<Ranked> out;
  while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)});
  return out;
}

}  // namespace

void LeagueModule::Open(ServerContext& context) {
  Exec(context.Db(),
       "CREATE TABLE IF NOT EXISTS league_players (user_id TEXT PRIMARY KEY, league_id INTEGER NOT NULL,"
       " points INTEGER NOT NULL, state INTEGER NOT NULL, reached INTEGER NOT NULL);");
  const std::string& db = context.Settings().dbPath;
  if (db.empty() || db == ":memory:") return;
  const std::string file = db + ".league.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  try {
    std::ifstream in(file);
    const nlohmann::json j = nlohmann::json::parse(in);
    // At least one league keeps leagues - 1 from going below zero; Scores uses it as the upper
    // bound of a clamp, which must not lie under the lower one.
    m_Rules.leagues = std::max(1, j.value("leagues", m_Rules.leagues));
    m_Rules.promotionPoints = std::max(0, j.value("promotion_points", m_Rules.promotionPoints));
    m_Rules.minParticipants = std::max(1, j.value("min_participants", m_Rules.minParticipants));
    m_Rules.enabled = j.value("enabled", m_Rules.enabled);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_server: %s does not read (%s); the default league rules apply\n",
                 file.c_str(), e.what());
  }
}

void LeagueModule::Routes(ServerContext& context) {
  for (const bool ack : {false, true}) {
    context.Route("POST", ack ? "/v2/champions_league/ack" : "/v2/champions_league/scores",
                  [this, &context, ack](const httplib::Request& r, const nlohmann::json& body) {
                    // The user is looked up inside the Write, so the account is known to exist in
                    // the same transaction that changes its league row.
                    return context.Write([&] { return Scores(context, context.UserOf(r), body, ack); });
                  });
  }
}

void LeagueModule::DeleteUser(ServerContext& context, const std::string& userId) {
  Statement(context.Db(), "DELETE FROM league_players WHERE user_id = ?").Bind(userId).Step();
}

// The steps depend on their order: settle league and state, store the score, rank, promote, then
// build the lists from the ranking. The first request of a player creates the row, even when it is
// an acknowledgement.
nlohmann::json LeagueModule::Scores(ServerContext& context, const std::string& user,
                                    const nlohmann::json& body, bool ack) {
  if (!m_Rules.enabled) return {{"enabled", false}};
  const nlohmann::json data = body.contains("data") && body["data"].is_object() ? body["data"] : nlohmann::json::object();
  std::int64_t score = 0;
  if (auto it = data.find("player_score"); it != data.end() && it->is_number_integer()) {
    score = std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, std::numeric_limits<std::int32_t>::max());
  }
  sqlite3* db = context.Db();

  std::int64_t league = 0;
  int state = kNew;
  std::int64_t points = score;
  Statement read(db, "SELECT league_id, state, points FROM league_players WHERE user_id = ?");
  if (read.Bind(user).Step()) {
    // The rules may name fewer leagues than when the row was stored: league 4 becomes 2 when there
    // are three.
    league = std::clamp<std::int64_t>(read.Int(0), 0, m_Rules.leagues - 1);
    state = static_cast<int>(read.Int(1));
    points = read.Int(2);
    // NEW lasts until the next score; an acknowledgement leaves it as it is.
    if (state == kNew && !ack) state = kRunning;
    if (ack && state == kPromoted) {
      league = std::min<std::int64_t>(league + 1, m_Rules.leagues - 1);
      state = kNew;
    }
    // The state indexes kStateNames at the end, so a stored value outside the range must not get
    // through.
    if (state < kRunning || state > kPromoted) state = kRunning;
    // The time a score was reached breaks ties, so it moves only with the score.
    if (score != points) {
      // "reached" is a counter, not a clock: if the greatest is 7, this player gets 8 and ranks
      // behind those who already had the same score.
      Statement write(db,
                      "UPDATE league_players SET league_id = ?, state = ?, points = ?,"
                      " reached = (SELECT COALESCE(MAX(reached), 0) + 1 FROM league_players) WHERE user_id = ?");
      write.Bind(league).Bind(static_cast<std::int64_t>(state)).Bind(score).Bind(user).Step();
    } else {
      Statement write(db, "UPDATE league_players SET league_id = ?, state = ? WHERE user_id = ?");
      write.Bind(league).Bind(static_cast<std::int64_t>(state)).Bind(user).Step();
    }
  } else {
    Statement insert(db,
                     "INSERT INTO league_players (user_id, league_id, points, state, reached)"
                     " VALUES (?, 0, ?, ?, (SELECT COALESCE(MAX(reached), 0) + 1 FROM league_players))");
    insert.Bind(user).Bind(score).Bind(static_cast<std::int64_t>(kNew)).Step();
  }
  points = score;

  std::vector<Ranked> standings = Standings(db, league);
  auto self = std::find_if(standings.begin(), standings.end(), [&](const Ranked& p) { return p.userId == user; });
  if (self == standings.end()) throw ApiError{13, "The player's league entry is missing"};
  const std::int64_t index = self - standings.begin();
  const bool hasPromotion = league < m_Rules.leagues - 1;
  // Computed in 64 bits so a large setting cannot overflow. With 100 points per step, league 2
  // needs 300.
  const std::int64_t promotionPoints = std::int64_t{m_Rules.promotionPoints} * (league + 1);
  // With the default rules a player alone in league 0 is not promoted, whatever the score, because
  // two participants are needed.
  if (!ack && state != kPromoted && hasPromotion && index == 0 && points >= promotionPoints &&
      static_cast<std::int64_t>(standings.size()) >= m_Rules.minParticipants) {
    state = kPromoted;
    Statement promote(db, "UPDATE league_players SET state = ? WHERE user_id = ?");
    promote.Bind(static_cast<std::int64_t>(kPromoted)).Bind(user).Step();
  }

  const std::int64_t maxAhead = ReadCount(data, "max_ahead_scores");
  const std::int64_t maxBehind = ReadCount(data, "max_behind_scores");
  const std::int64_t maxTop = ReadCount(data, "max_top_scores");
  nlohmann::json ahead = nlohmann::json::array();
  // For index 5 and three players ahead this lists indexes 2, 3 and 4, as positions 3, 4 and 5.
  // Near the top the list is shorter.
  for (std::int64_t i = std::max<std::int64_t>(0, index - maxAhead); i < index; ++i) {
    ahead.push_back(PlayerJson(standings[static_cast<std::size_t>(i)], i + 1));
  }
  nlohmann::json behind = nlohmann::json::array();
  const auto count = static_cast<std::int64_t>(standings.size());
  for (std::int64_t i = index + 1; i < count && i <= index + maxBehind; ++i) {
    behind.push_back(PlayerJson(standings[static_cast<std::size_t>(i)], i + 1));
  }
  nlohmann::json top = nlohmann::json::array();
  for (std::int64_t i = 0; i < count && i < maxTop; ++i) {
    top.push_back(PlayerJson(standings[static_cast<std::size_t>(i)], i + 1));
  }
  nlohmann::json perLevel = nlohmann::json::array();
  for (std::int64_t l = 0; l < m_Rules.leagues; ++l) {
    Statement c(db, "SELECT COUNT(*) FROM league_players WHERE league_id = ?");
    // COUNT gives a row even for an empty league, so each league has an entry and the array index
    // is the league's number.
    c.Bind(l).Step();
    perLevel.push_back(c.Int(0));
  }
  return {{"enabled", true},
          {"data",
           {{"league_data",
             {{"league_id", league},
              {"has_promotion", hasPromotion},
              {"promotion_points", hasPromotion ? promotionPoints : 0},
              {"num_participants", count}}},
            {"user_data", PlayerJson(*self, index + 1)},
            {"top_players", top},
            {"ahead_players", ahead},
            {"behind_players", behind},
            {"users_per_level", perLevel},
            {"state", kStateNames[state]}}}};
}

}  // namespace server
