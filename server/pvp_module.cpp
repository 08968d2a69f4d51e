#include "server/pvp_module.h"

#include <optional>
#include <string>

#include "online/rpc/zyr_pvp_records.h"
#include "server/jwt.h"
#include "server/local_server.h"
#include "server/server_db.h"

namespace server {
namespace {

namespace rpc = online::rpc;
using nlohmann::json;

bool Enabled(sqlite3* db) {
  Statement s(db, "SELECT v FROM pvp_settings WHERE k = 'enabled'");
  return !s.Step() || s.Text(0) != "0";
}

bool UserExists(sqlite3* db, const std::string& userId) {
  Statement s(db, "SELECT 1 FROM users WHERE id = ?");
  return s.Bind(userId).Step();
}

std::int64_t LastAttacked(sqlite3* db, const std::string& userId) {
  Statement s(db, "SELECT MAX(created) FROM pvp_attacks WHERE defender_id = ?");
  if (!s.Bind(userId).Step() || s.IsNull(0)) return -1;
  return s.Int(0);
}

rpc::ZyrPvpCooldownData CooldownOf(sqlite3* db, const std::string& userId, std::int64_t now) {
  rpc::ZyrPvpCooldownData cooldown;
  const std::int64_t last = LastAttacked(db, userId);
  const std::int64_t wait = last < 0 ? 0 : last + PvpModule::kAttackCooldownSeconds - now;
  cooldown.StandardAttacksAllowed = wait <= 0;
  cooldown.SecsUntilStandardAttacksAllowed = wait > 0 ? static_cast<std::int32_t>(wait) : 0;
  return cooldown;
}

// What the server tells of a player; none for an unknown user.
std::optional<rpc::ZyrPlayerData> PlayerDataOf(sqlite3* db, const std::string& userId, std::int64_t now) {
  Statement user(db, "SELECT username, display_name, avatar_id, country_code FROM users WHERE id = ?");
  if (!user.Bind(userId).Step()) return std::nullopt;
  rpc::ZyrPlayerData data;
  rpc::PlayerData player;
  player.UserId = userId;
  player.DisplayName = user.IsNull(1) || user.Text(1).empty() ? user.Text(0) : user.Text(1);
  player.AvatarId = user.IsNull(2) ? std::string() : user.Text(2);
  player.CountryCode = user.IsNull(3) ? std::string() : user.Text(3);
  rpc::ZyrPvpPlayerData pvp;
  Statement stored(db, "SELECT player_data, score FROM pvp_players WHERE user_id = ?");
  if (stored.Bind(userId).Step()) {
    pvp = rpc::FromJson<rpc::ZyrPvpPlayerData>(stored.Text(0));
    player.Points = static_cast<std::int32_t>(stored.Int(1));
  }
  data.PlayerData_ = player;
  data.PvpPlayerData = pvp;
  rpc::ZyrChampionsLeagueData league;
  league.PlayerData_ = player;
  data.ChampionsLeagueData = league;
  data.AchievementsData = rpc::ZyrAchievementsData{};
  data.CooldownData = CooldownOf(db, userId, now);
  return data;
}

void AddReceivedAttack(sqlite3* db, const std::string& id, const std::string& attacker,
                       const std::string& defender, const std::optional<rpc::ZyrPvpTroopData>& troops,
                       rpc::ZyrPvpAttackResult result, std::int32_t stolen,
                       const std::optional<std::string>& associated, std::int32_t emoji, std::int64_t now) {
  Statement s(db,
              "INSERT OR IGNORE INTO pvp_attacks (id, attacker_id, defender_id, troop_data, result, stolen,"
              " associated_id, emoji, status, created, expiry) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
  s.Bind(id).Bind(attacker).Bind(defender).Bind(troops ? rpc::ToJson(*troops) : std::string("{}"));
  s.Bind(static_cast<std::int64_t>(result)).Bind(static_cast<std::int64_t>(stolen));
  associated ? s.Bind(*associated) : s.BindNull();
  s.Bind(static_cast<std::int64_t>(emoji)).Bind(now).Bind(PvpModule::kSecondsUntilExpiry);
  s.Step();
}

std::vector<rpc::ZyrPvpReceivedAttack> ReceivedAttacksOf(sqlite3* db, const std::string& userId,
                                                         std::int64_t now) {
  std::vector<rpc::ZyrPvpReceivedAttack> attacks;
  Statement s(db,
              "SELECT id, attacker_id, troop_data, result, stolen, associated_id, emoji, status, created, expiry"
              " FROM pvp_attacks WHERE defender_id = ? AND created + expiry > ? ORDER BY created, rowid");
  s.Bind(userId).Bind(now);
  while (s.Step()) {
    rpc::ZyrPvpReceivedAttack attack;
    attack.Id = s.Text(0);
    attack.AttackerPlayerData = PlayerDataOf(db, s.Text(1), now);
    attack.TroopData = rpc::FromJson<rpc::ZyrPvpTroopData>(s.Text(2));
    attack.Result = static_cast<rpc::ZyrPvpAttackResult>(s.Int(3));
    attack.StolenBricks = static_cast<std::int32_t>(s.Int(4));
    if (!s.IsNull(5)) attack.AssociatedAttackId = s.Text(5);
    attack.Emoji = static_cast<std::int32_t>(s.Int(6));
    attack.Status = static_cast<rpc::ZyrPvpReceivedAttackStatus>(s.Int(7));
    attack.CreatedAtUnix = static_cast<std::int32_t>(s.Int(8));
    attack.SecondsUntilExpiry = static_cast<std::int32_t>(s.Int(9));
    attacks.push_back(std::move(attack));
  }
  return attacks;
}

std::vector<rpc::ZyrPvpFutureOpponent> FutureOpponentsOf(sqlite3* db, const std::string& userId,
                                                         std::int64_t now) {
  std::vector<rpc::ZyrPvpFutureOpponent> opponents;
  Statement s(db,
              "SELECT p.user_id FROM pvp_players p WHERE p.user_id <> ? AND NOT EXISTS (SELECT 1 FROM"
              " pvp_attacks a WHERE a.defender_id = p.user_id AND a.created + ? > ?) ORDER BY p.update_time"
              " DESC, p.user_id LIMIT ?");
  s.Bind(userId).Bind(PvpModule::kAttackCooldownSeconds).Bind(now).Bind(std::int64_t{PvpModule::kMaxFutureOpponents});
  std::vector<std::string> ids;
  while (s.Step()) ids.push_back(s.Text(0));
  for (const std::string& id : ids) {
    if (auto data = PlayerDataOf(db, id, now)) opponents.push_back({std::move(data)});
  }
  return opponents;
}

json Sync(ServerContext& context, const httplib::Request& r) {
  sqlite3* db = context.Db();
  const std::string user = context.UserOf(r);
  const auto request = RequestBody(r).get<rpc::ZyrPvpSyncReq>();
  const std::int64_t now = context.Now();
  rpc::ZyrPvpSyncResp response;
  response.Enabled = Enabled(db);
  if (!response.Enabled) return response;

  Statement player(db,
                   "INSERT INTO pvp_players (user_id, player_data, score, update_time) VALUES (?, ?, ?, ?)"
                   " ON CONFLICT(user_id) DO UPDATE SET player_data = excluded.player_data,"
                   " score = excluded.score, update_time = excluded.update_time");
  player.Bind(user).Bind(rpc::ToJson(request.PlayerData_)).Bind(std::int64_t{request.PlayerScore}).Bind(now);
  player.Step();

  for (const rpc::ZyrPvpBattleResult& result : request.BattleResults) {
    if (!result.AttackId || result.AttackId->empty()) continue;
    const std::string& id = *result.AttackId;
    response.AckedBattleResultIds.push_back(id);
    Statement seen(db, "SELECT 1 FROM pvp_results WHERE user_id = ? AND attack_id = ?");
    if (seen.Bind(user).Bind(id).Step()) continue;  // stored by an earlier sync
    Statement store(db, "INSERT INTO pvp_results (user_id, attack_id, body, stored) VALUES (?, ?, ?, ?)");
    store.Bind(user).Bind(id).Bind(rpc::ToJson(result)).Bind(now).Step();
    if (result.AssociatedAttackId) {
      Statement revenged(db, "UPDATE pvp_attacks SET status = 2 WHERE id = ? AND defender_id = ?");
      revenged.Bind(*result.AssociatedAttackId).Bind(user).Step();
    }
    const std::string opponent = result.OpponentId.value_or("");
    if (result.FallbackFlow || opponent.empty() || opponent == user || !UserExists(db, opponent)) continue;
    AddReceivedAttack(db, id, user, opponent, result.Troops, result.Result, result.StolenBricks,
                      result.AssociatedAttackId, result.Emoji, now);
  }
  for (const std::string& id : request.ReceivedAttackIdAcks) {
    Statement acked(db, "UPDATE pvp_attacks SET status = 1 WHERE id = ? AND defender_id = ? AND status = 0");
    acked.Bind(id).Bind(user).Step();
  }
  response.Data.ReceivedAttacks = ReceivedAttacksOf(db, user, now);
  response.Data.FutureOpponents = FutureOpponentsOf(db, user, now);
  return response;
}

json PlayersData(ServerContext& context, const httplib::Request& r) {
  context.UserOf(r);
  const auto request = RequestBody(r).get<rpc::ZyrGetPlayersDataReq>();
  rpc::ZyrGetPlayersDataResp response;
  if (!Enabled(context.Db())) return response;
  for (const std::string& id : request.UserIds) {
    if (auto data = PlayerDataOf(context.Db(), id, context.Now())) response.PlayersData.emplace(id, std::move(*data));
  }
  return response;
}

}  // namespace

void PvpModule::Open(ServerContext& context) {
  Exec(context.Db(),
       "CREATE TABLE IF NOT EXISTS pvp_settings (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
       "CREATE TABLE IF NOT EXISTS pvp_players (user_id TEXT PRIMARY KEY, player_data TEXT NOT NULL,"
       " score INTEGER NOT NULL DEFAULT 0, update_time INTEGER NOT NULL);"
       "CREATE TABLE IF NOT EXISTS pvp_results (user_id TEXT NOT NULL, attack_id TEXT NOT NULL,"
       " body TEXT NOT NULL, stored INTEGER NOT NULL, PRIMARY KEY (user_id, attack_id));"
       "CREATE TABLE IF NOT EXISTS pvp_attacks (id TEXT PRIMARY KEY, attacker_id TEXT NOT NULL,"
       " defender_id TEXT NOT NULL, troop_data TEXT NOT NULL, result INTEGER NOT NULL,"
       " stolen INTEGER NOT NULL, associated_id TEXT, emoji INTEGER NOT NULL, status INTEGER NOT NULL,"
       " created INTEGER NOT NULL, expiry INTEGER NOT NULL);"
       "CREATE INDEX IF NOT EXISTS pvp_attacks_defender ON pvp_attacks (defender_id, created);");
}

void PvpModule::Routes(ServerContext& context) {
  ServerContext* s = &context;
  s->Route("POST", rpc::kZyrPvpSyncPath, [s](const httplib::Request& r) { return Sync(*s, r); });
  s->Route("POST", rpc::kZyrPlayerDataPath, [s](const httplib::Request& r) { return PlayersData(*s, r); });
  if (!s->Settings().developer) return;
  s->Route("POST", rpc::kZyrPvpResetPath, [s](const httplib::Request& r) {
    const std::string user = s->UserOf(r);
    for (const char* sql : {"DELETE FROM pvp_players WHERE user_id = ?", "DELETE FROM pvp_results WHERE user_id = ?",
                            "DELETE FROM pvp_attacks WHERE defender_id = ?"}) {
      Statement(s->Db(), sql).Bind(user).Step();
    }
    return json::object();
  });
  s->Route("POST", rpc::kZyrPvpAddReceivedAttackPath, [s](const httplib::Request& r) {
    const std::string caller = s->UserOf(r);
    const auto request = RequestBody(r).get<rpc::ZyrPvpAddReceivedAttackDebugReq>();
    const std::string defender = request.UserId.value_or(caller);
    const std::string attacker = request.AttackerUserId.value_or(caller);
    if (!UserExists(s->Db(), defender) || !UserExists(s->Db(), attacker)) throw ApiError{5, "User account not found"};
    const std::string id = "debug-" + RandomHex(16);
    AddReceivedAttack(s->Db(), id, attacker, defender, request.TroopData, request.Result, request.StolenBricks,
                      request.AssociatedAttackId, request.Emoji, s->Now());
    return json::object();
  });
  // {"enabled": false} switches PvP off for every player until switched on again.
  s->Route("POST", "/v2/zyr/pvp/enabled", [s](const httplib::Request& r) {
    s->UserOf(r);
    const json body = RequestBody(r);
    const bool on = body.value("enabled", true);
    Statement(s->Db(), "INSERT INTO pvp_settings (k, v) VALUES ('enabled', ?) ON CONFLICT(k) DO UPDATE SET v = excluded.v")
        .Bind(std::string(on ? "1" : "0"))
        .Step();
    return json::object();
  });
}

}  // namespace server
