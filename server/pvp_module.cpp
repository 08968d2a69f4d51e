/*
 * Lets players attack each other's bases while they are offline: devices report battles they
 * fought, and the server decides what each does to the defender. Sync stores the caller's state,
 * passes new results through CheckAttack, and files those that land with AddReceivedAttack, to be
 * found by the defender's next sync. An attack needs a match row, written by HandOut when Sync or
 * PlayersData shows the attacker that player, or else must answer an attack received earlier.
 * Cooldowns have no field of their own but follow from the newest row in pvp_attacks.
 */
#include "server/pvp_module.h"

#include <algorithm>
#include <cstdio>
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

// PvP is on until someone switches it off: a missing row counts as enabled, and only the text "0"
// turns it off.
bool Enabled(sqlite3* db) {
  Statement s(db, "SELECT v FROM pvp_settings WHERE k = 'enabled'");
  return !s.Step() || s.Text(0) != "0";
}

bool UserExists(sqlite3* db, const std::string& userId) {
  Statement s(db, "SELECT 1 FROM users WHERE id = ?");
  return s.Bind(userId).Step();
}

std::int64_t LastAttacked(sqlite3* db, const std::string& userId) {
  // MAX without matching rows still yields one row, holding NULL, so the null test is what finds a
  // player never attacked. Every stored attack counts, including answers to earlier attacks and
  // those a shield stopped.
  Statement s(db, "SELECT MAX(created) FROM pvp_attacks WHERE defender_id = ?");
  if (!s.Bind(userId).Step() || s.IsNull(0)) return -1;
  return s.Int(0);
}

rpc::ZyrPvpCooldownData CooldownOf(sqlite3* db, const std::string& userId, std::int64_t now) {
  rpc::ZyrPvpCooldownData cooldown;
  const std::int64_t last = LastAttacked(db, userId);
  // Were the cooldown 600 s and the last attack at 1000, a call at 1500 would give a wait of 100,
  // and one at 1600 a wait of 0, which allows attacks again. CheckAttack and FutureOpponentsOf
  // draw the line at the same second.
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
  // An empty display name counts as none, so the username stands in for it.
  player.DisplayName = user.IsNull(1) || user.Text(1).empty() ? user.Text(0) : user.Text(1);
  player.AvatarId = user.IsNull(2) ? std::string() : user.Text(2);
  player.CountryCode = user.IsNull(3) ? std::string() : user.Text(3);
  // A user who has never synced has no pvp_players row and goes out with default PvP data and
  // default points.
  rpc::ZyrPvpPlayerData pvp;
  Statement stored(db, "SELECT player_data, score FROM pvp_players WHERE user_id = ?");
  if (stored.Bind(userId).Step()) {
    pvp = rpc::FromJson<rpc::ZyrPvpPlayerData>(stored.Text(0));
    player.Points = static_cast<std::int32_t>(stored.Int(1));
  }
  data.PlayerData_ = player;
  data.PvpPlayerData = pvp;
  rpc::ZyrChampionsLeagueData league;
  // The league part carries its own copy of the player, so it must be filled after the points are
  // set.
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
  // The id is the primary key, so adding an id that is already stored changes nothing and raises
  // no error. New attacks start with status 0.
  Statement s(db,
              "INSERT OR IGNORE INTO pvp_attacks (id, attacker_id, defender_id, troop_data, result, stolen,"
              " associated_id, emoji, status, created, expiry) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
  // Binds fill the placeholders from left to right, so their order must follow the column list.
  // The troop column is NOT NULL, hence the empty object when no troops came.
  s.Bind(id).Bind(attacker).Bind(defender).Bind(troops ? rpc::ToJson(*troops) : std::string("{}"));
  s.Bind(static_cast<std::int64_t>(result)).Bind(static_cast<std::int64_t>(stolen));
  // The null has to be bound as well, or the values after it would move one column to the left.
  associated ? s.Bind(*associated) : s.BindNull();
  // This is a length of time, not a moment; readers add it to created.
  s.Bind(static_cast<std::int64_t>(emoji)).Bind(now).Bind(PvpModule::kSecondsUntilExpiry);
  s.Step();
}

std::vector<rpc::ZyrPvpReceivedAttack> ReceivedAttacksOf(sqlite3* db, const std::string& userId,
                                                         std::int64_t now) {
  std::vector<rpc::ZyrPvpReceivedAttack> attacks;
  // An attack stays in the list until it expires, whatever its status. Attacks of the same second
  // keep the order they were stored in, through rowid.
  Statement s(db,
              "SELECT id, attacker_id, troop_data, result, stolen, associated_id, emoji, status, created, expiry"
              " FROM pvp_attacks WHERE defender_id = ? AND created + expiry > ? ORDER BY created, rowid");
  s.Bind(userId).Bind(now);
  while (s.Step()) {
    rpc::ZyrPvpReceivedAttack attack;
    attack.Id = s.Text(0);
    // The attacker is shown as they are now, not as at the time of the attack.
    attack.AttackerPlayerData = PlayerDataOf(db, s.Text(1), now);
    attack.TroopData = rpc::FromJson<rpc::ZyrPvpTroopData>(s.Text(2));
    attack.Result = static_cast<rpc::ZyrPvpAttackResult>(s.Int(3));
    attack.StolenBricks = static_cast<std::int32_t>(s.Int(4));
    if (!s.IsNull(5)) attack.AssociatedAttackId = s.Text(5);
    attack.Emoji = static_cast<std::int32_t>(s.Int(6));
    attack.Status = static_cast<rpc::ZyrPvpReceivedAttackStatus>(s.Int(7));
    attack.CreatedAtUnix = static_cast<std::int32_t>(s.Int(8));
    // The full lifetime goes out, to be counted from CreatedAtUnix.
    attack.SecondsUntilExpiry = static_cast<std::int32_t>(s.Int(9));
    attacks.push_back(std::move(attack));
  }
  return attacks;
}

// Records that the server proposed the defender to the attacker: a result on that defender is
// taken once per proposal.
void HandOut(sqlite3* db, const std::string& attacker, const std::string& defender, std::int64_t now) {
  // There is one row per pair, so a new proposal renews the time of the old one and does not allow
  // a second attack.
  Statement s(db,
              "INSERT INTO pvp_matches (attacker_id, defender_id, handed_at) VALUES (?, ?, ?)"
              " ON CONFLICT(attacker_id, defender_id) DO UPDATE SET handed_at = excluded.handed_at");
  s.Bind(attacker).Bind(defender).Bind(now).Step();
}

std::vector<rpc::ZyrPvpFutureOpponent> FutureOpponentsOf(sqlite3* db, const std::string& userId,
                                                         std::int64_t now) {
  std::vector<rpc::ZyrPvpFutureOpponent> opponents;
  // Leaves out the caller and players still in their cooldown, and puts those who synced last
  // first.
  Statement s(db,
              "SELECT p.user_id FROM pvp_players p WHERE p.user_id <> ? AND NOT EXISTS (SELECT 1 FROM"
              " pvp_attacks a WHERE a.defender_id = p.user_id AND a.created + ? > ?) ORDER BY p.update_time"
              " DESC, p.user_id LIMIT ?");
  s.Bind(userId).Bind(PvpModule::kAttackCooldownSeconds).Bind(now).Bind(std::int64_t{PvpModule::kMaxFutureOpponents});
  // The ids are collected first, so this query has run to its end before the loop below reads
  // other tables and writes matches.
  std::vector<std::string> ids;
  while (s.Step()) ids.push_back(s.Text(0));
  for (const std::string& id : ids) {
    // A player without a users row is skipped after the limit was applied, so the list can be
    // shorter than the maximum.
    if (auto data = PlayerDataOf(db, id, now)) {
      HandOut(db, userId, id, now);
      opponents.push_back({std::move(data)});
    }
  }
  return opponents;
}

// What an attacker's result does to the defender: whether it lands, and with what outcome and
// what loss. nullopt (with the reason) when it does not land.
struct Landing {
  rpc::ZyrPvpAttackResult result = rpc::ZyrPvpAttackResult::SUCCESSFUL;
  // Stays 0 unless the attack succeeds.
  std::int32_t stolen = 0;
};

// An upper bound on the bricks in a base: what is spent on the current segment, plus the highest
// segment cost for each one before it. Index 2 with 500 spent gives twice kMaxSegmentCost plus
// 500. Negative values count as 0, and the sum is made in 64 bits.
std::int64_t Holdings(const rpc::ZyrPvpDioramaProgress& base) {
  const std::int64_t spent = std::max<std::int64_t>(0, base.SegmentSpentResources);
  const std::int64_t earlier = std::max<std::int64_t>(0, base.SegmentIndex) * PvpModule::kMaxSegmentCost;
  return spent + earlier;
}

// The server checks what it can know of a result the attacker reports: the attack answers a
// match it handed out (a proposed opponent, a player whose data it gave, or the attacker of one
// of the caller's received attacks); the defender accepts an attack now (its cooldown, unless
// this answers its own attack; a shield stops a successful one); and the loss is no more than
// the defender's base holds and one attack may take.
std::optional<Landing> CheckAttack(sqlite3* db, const std::string& attacker, const std::string& defender,
                                   const rpc::ZyrPvpBattleResult& result, std::int64_t now, std::string& refusal) {
  if (result.AssociatedAttackId) {
    // The roles are swapped here: in the stored attack the caller is the defender, and the player
    // now being hit must be its attacker. This road needs no match and skips the cooldown.
    Statement answered(db, "SELECT attacker_id, status FROM pvp_attacks WHERE id = ? AND defender_id = ?");
    if (!answered.Bind(*result.AssociatedAttackId).Bind(attacker).Step() || answered.Text(0) != defender) {
      refusal = "it answers no attack of the defender on the attacker";
      return std::nullopt;
    }
    if (answered.Int(1) == static_cast<std::int64_t>(rpc::ZyrPvpReceivedAttackStatus::REVENGED)) {
      refusal = "that attack was answered already";
      return std::nullopt;
    }
  } else {
    Statement match(db, "SELECT handed_at FROM pvp_matches WHERE attacker_id = ? AND defender_id = ?");
    // A match still holds in the last second of its lifetime and is refused from the next one on.
    if (!match.Bind(attacker).Bind(defender).Step() || match.Int(0) + PvpModule::kMatchLifetimeSeconds < now) {
      refusal = "the server handed out no such match";
      return std::nullopt;
    }
    // The match is used up before the cooldown is checked, so a result refused for the cooldown
    // costs it too, and the attacker needs a new proposal.
    Statement(db, "DELETE FROM pvp_matches WHERE attacker_id = ? AND defender_id = ?").Bind(attacker).Bind(defender).Step();
    const std::int64_t last = LastAttacked(db, defender);
    // The attack list is read afresh here, so when two attackers were offered the same defender,
    // the first result to arrive starts the cooldown that refuses the second.
    if (last >= 0 && last + PvpModule::kAttackCooldownSeconds > now) {
      refusal = "the defender was attacked within its cooldown";
      return std::nullopt;
    }
  }
  Landing landing;
  // The server does not replay the battle: the reported outcome stands, except that a shield can
  // change a success.
  landing.result = result.Result;
  rpc::ZyrPvpPlayerData pvp;
  Statement stored(db, "SELECT player_data FROM pvp_players WHERE user_id = ?");
  const bool known = stored.Bind(defender).Step();
  if (known) pvp = rpc::FromJson<rpc::ZyrPvpPlayerData>(stored.Text(0));
  if (landing.result == rpc::ZyrPvpAttackResult::SUCCESSFUL && pvp.Shields > 0) {
    // The shield takes the attack; the server counts it gone until the defender's next sync.
    landing.result = rpc::ZyrPvpAttackResult::DEFENDED_WITH_SHIELD;
    --pvp.Shields;
    // The reduced count must be stored at once, or one shield would stop every attack until the
    // defender syncs and overwrites player_data.
    Statement(db, "UPDATE pvp_players SET player_data = ? WHERE user_id = ?").Bind(rpc::ToJson(pvp)).Bind(defender).Step();
  }
  // Only a successful attack takes bricks.
  if (landing.result == rpc::ZyrPvpAttackResult::SUCCESSFUL) {
    // A defender who never synced has no known base, so nothing can be taken. If the limit comes
    // to 300, a report of 1000 is cut to 300 and one of -5 becomes 0.
    const std::int64_t most = std::min<std::int64_t>(PvpModule::kMaxStolenBricks, known ? Holdings(pvp.DioramaProgress) : 0);
    landing.stolen = static_cast<std::int32_t>(std::clamp<std::int64_t>(result.StolenBricks, 0, most));
  }
  return landing;
}

json Sync(ServerContext& context, const httplib::Request& r, const json& body) {
  // The body is read before Write, so one that does not parse fails without entering it.
  const auto request = body.get<rpc::ZyrPvpSyncReq>();
  return context.Write([&] {
    sqlite3* db = context.Db();
    const std::string user = context.UserOf(r);
    const std::int64_t now = context.Now();
    rpc::ZyrPvpSyncResp response;
    response.Enabled = Enabled(db);
    // While PvP is off the sync stores nothing and acknowledges no result.
    if (!response.Enabled) return json(response);

    // The device's state replaces the stored one whole, including shields the server had counted
    // down. update_time is what ranks the player in FutureOpponentsOf.
    Statement player(db,
                     "INSERT INTO pvp_players (user_id, player_data, score, update_time) VALUES (?, ?, ?, ?)"
                     " ON CONFLICT(user_id) DO UPDATE SET player_data = excluded.player_data,"
                     " score = excluded.score, update_time = excluded.update_time");
    player.Bind(user).Bind(rpc::ToJson(request.PlayerData_)).Bind(std::int64_t{request.PlayerScore}).Bind(now);
    player.Step();

    for (const rpc::ZyrPvpBattleResult& result : request.BattleResults) {
      // Without an id a result can be neither acknowledged nor recognised when it comes again, so
      // it is ignored.
      if (!result.AttackId || result.AttackId->empty()) continue;
      const std::string& id = *result.AttackId;
      // Every result is acknowledged, landed or not, so the attacker's device lets go of it.
      response.AckedBattleResultIds.push_back(id);
      // A result sent again, even twice in one request, is acknowledged each time but takes effect
      // at most once.
      Statement seen(db, "SELECT 1 FROM pvp_results WHERE user_id = ? AND attack_id = ?");
      if (seen.Bind(user).Bind(id).Step()) continue;  // stored by an earlier sync
      // Stored before any check, so a result that is refused below is not tried again by a later
      // sync.
      Statement store(db, "INSERT INTO pvp_results (user_id, attack_id, body, stored) VALUES (?, ?, ?, ?)");
      store.Bind(user).Bind(id).Bind(rpc::ToJson(result)).Bind(now).Step();
      const std::string opponent = result.OpponentId.value_or("");
      // These results are kept in pvp_results and acknowledged, but they touch no other player.
      if (result.FallbackFlow || opponent.empty() || opponent == user || !UserExists(db, opponent)) continue;
      std::string refusal;
      const std::optional<Landing> landing = CheckAttack(db, user, opponent, result, now, refusal);
      if (!landing) {
        std::fprintf(stderr, "velmora_server: the attack %s of %s on %s does not land: %s\n", id.c_str(), user.c_str(),
                     opponent.c_str(), refusal.c_str());
        continue;
      }
      if (result.AssociatedAttackId) {
        // Marked only once the answer has landed, so a refused one leaves the received attack as
        // it was. The defender_id condition keeps callers to attacks made on themselves.
        Statement revenged(db, "UPDATE pvp_attacks SET status = 2 WHERE id = ? AND defender_id = ?");
        revenged.Bind(*result.AssociatedAttackId).Bind(user).Step();
      }
      // The attacker's result id becomes the id of the defender's received attack, the one the
      // defender later acknowledges or answers.
      AddReceivedAttack(db, id, user, opponent, result.Troops, landing->result, landing->stolen,
                        result.AssociatedAttackId, result.Emoji, now);
    }
    for (const std::string& id : request.ReceivedAttackIdAcks) {
      // Only status 0 moves to 1, so a late acknowledgement cannot undo the mark of an answered
      // attack.
      Statement acked(db, "UPDATE pvp_attacks SET status = 1 WHERE id = ? AND defender_id = ? AND status = 0");
      acked.Bind(id).Bind(user).Step();
    }
    // Built after the results and acknowledgements are stored, so the reply already shows the new
    // statuses.
    response.Data.ReceivedAttacks = ReceivedAttacksOf(db, user, now);
    response.Data.FutureOpponents = FutureOpponentsOf(db, user, now);
    return json(response);
  });
}

// Another player's data is what a direct attack starts from, so it hands out that match.
json PlayersData(ServerContext& context, const httplib::Request& r, const json& body) {
  const auto request = body.get<rpc::ZyrGetPlayersDataReq>();
  return context.Write([&] {
    const std::string user = context.UserOf(r);
    rpc::ZyrGetPlayersDataResp response;
    if (!Enabled(context.Db())) return json(response);
    const std::int64_t now = context.Now();
    for (const std::string& id : request.UserIds) {
      // Unknown ids are left out of the reply instead of failing the call.
      if (auto data = PlayerDataOf(context.Db(), id, now)) {
        // The caller's own data may be asked for, but no one gets a match against themselves.
        if (id != user) HandOut(context.Db(), user, id, now);
        response.PlayersData.emplace(id, std::move(*data));
      }
    }
    return json(response);
  });
}

}  // namespace

void PvpModule::Open(ServerContext& context) {
  // The key of pvp_results includes the user, so two players' results may share an id there, while
  // in pvp_attacks an id is unique across all players. The index serves the two lookups by
  // defender: the newest attack and the received list.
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
       "CREATE INDEX IF NOT EXISTS pvp_attacks_defender ON pvp_attacks (defender_id, created);"
       "CREATE TABLE IF NOT EXISTS pvp_matches (attacker_id TEXT NOT NULL, defender_id TEXT NOT NULL,"
       " handed_at INTEGER NOT NULL, PRIMARY KEY (attacker_id, defender_id));");
}

void PvpModule::Routes(ServerContext& context) {
  // The handlers copy this pointer, so the context must outlive the routes.
  ServerContext* s = &context;
  using R = const httplib::Request&;
  using B = const json&;
  s->Route("POST", rpc::kZyrPvpSyncPath, [s](R r, B b) { return Sync(*s, r, b); });
  s->Route("POST", rpc::kZyrPlayerDataPath, [s](R r, B b) { return PlayersData(*s, r, b); });
  // The routes below exist only on developer servers, so the early return must stay between the
  // two groups.
  if (!s->Settings().developer) return;
  s->Route("POST", rpc::kZyrPvpResetPath, [s](R r, B) {
    return s->Write([&] {
      const std::string user = s->UserOf(r);
      // Clears the caller's own side: attacks the caller made on others stay, as do matches that
      // name the caller as defender. DeleteUser removes both.
      for (const char* sql : {"DELETE FROM pvp_players WHERE user_id = ?", "DELETE FROM pvp_results WHERE user_id = ?",
                              "DELETE FROM pvp_attacks WHERE defender_id = ?", "DELETE FROM pvp_matches WHERE attacker_id = ?"}) {
        Statement(s->Db(), sql).Bind(user).Step();
      }
      return json::object();
    });
  });
  s->Route("POST", rpc::kZyrPvpAddReceivedAttackPath, [s](R r, B b) {
    const auto request = b.get<rpc::ZyrPvpAddReceivedAttackDebugReq>();
    return s->Write([&] {
      const std::string caller = s->UserOf(r);
      // Either side defaults to the caller, so a test can name just the other player.
      const std::string defender = request.UserId.value_or(caller);
      const std::string attacker = request.AttackerUserId.value_or(caller);
      if (!UserExists(s->Db(), defender) || !UserExists(s->Db(), attacker)) throw ApiError{5, "User account not found"};
      // A fresh random id, since AddReceivedAttack silently ignores one that is already stored.
      const std::string id = "debug-" + RandomHex(16);
      // Goes past CheckAttack, so no match, cooldown, shield or brick limit applies. The row still
      // starts the defender's cooldown, as LastAttacked reads it like any other.
      AddReceivedAttack(s->Db(), id, attacker, defender, request.TroopData, request.Result, request.StolenBricks,
                        request.AssociatedAttackId, request.Emoji, s->Now());
      return json::object();
    });
  });
  // {"enabled": false} switches PvP off for every player until switched on again.
  s->Route("POST", "/v2/zyr/pvp/enabled", [s](R r, B b) {
    bool on = true;
    rpc::Get(b, "enabled", on);
    return s->Write([&] {
      s->UserOf(r);
      // Written as the text Enabled compares with, and kept in the database, so the switch
      // outlasts a restart on a lasting file.
      Statement(s->Db(), "INSERT INTO pvp_settings (k, v) VALUES ('enabled', ?) ON CONFLICT(k) DO UPDATE SET v = excluded.v")
          .Bind(std::string(on ? "1" : "0"))
          .Step();
      return json::object();
    });
  });
}

void PvpModule::DeleteUser(ServerContext& context, const std::string& userId) {
  // The numbered ?1 lets one Bind fill both places. Attacks are removed on both sides, so the
  // user's attacks vanish from other players' lists, and a cooldown that rested on one of them
  // ends with it.
  for (const char* sql : {"DELETE FROM pvp_players WHERE user_id = ?1", "DELETE FROM pvp_results WHERE user_id = ?1",
                          "DELETE FROM pvp_attacks WHERE attacker_id = ?1 OR defender_id = ?1",
                          "DELETE FROM pvp_matches WHERE attacker_id = ?1 OR defender_id = ?1"}) {
    Statement(context.Db(), sql).Bind(userId).Step();
  }
}

}  // namespace server
