#pragma once
// The PvP calls' records: the sync ("/v2/zyr/pvp/sync") that sends the player's base, troops,
// shields and battle results and brings back the attacks received and the proposed opponents;
// other players' data ("/v2/zyr/player_data"); and the developer calls. The JSON rules are in
// nakama_http_json.h. Shared by the client and the local server; no logic.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/rpc/nakama_http_records.h"

namespace online::rpc {

enum class ZyrPvpReceivedAttackStatus : std::int32_t {
  RECEIVED = 0,
  ACKED = 1,
  REVENGED = 2,
};
template <>
struct EnumNames<ZyrPvpReceivedAttackStatus> {
  static constexpr std::array<std::string_view, 3> kNames{"RECEIVED", "ACKED", "REVENGED"};
};

struct ZyrPvpDioramaProgress {
  std::int32_t Index = 0;
  std::int32_t SegmentIndex = 0;
  std::int32_t SegmentSpentResources = 0;
  bool Damaged = false;
};
inline void to_json(nlohmann::json& j, const ZyrPvpDioramaProgress& r) {
  j = nlohmann::json::object();
  Put(j, "index", r.Index);
  Put(j, "segment_index", r.SegmentIndex);
  Put(j, "segment_spent_resources", r.SegmentSpentResources);
  Put(j, "damaged", r.Damaged);
}
inline void from_json(const nlohmann::json& j, ZyrPvpDioramaProgress& r) {
  Get(j, "index", r.Index);
  Get(j, "segment_index", r.SegmentIndex);
  Get(j, "segment_spent_resources", r.SegmentSpentResources);
  Get(j, "damaged", r.Damaged);
}

struct ZyrPvpPlayerData {
  ZyrPvpDioramaProgress DioramaProgress;
  ZyrPvpTroopData TroopData;
  std::int32_t Shields = 0;
  std::int32_t MaxAvailableEmoji = 0;
};
inline void to_json(nlohmann::json& j, const ZyrPvpPlayerData& r) {
  j = nlohmann::json::object();
  Put(j, "diorama_progress", r.DioramaProgress);
  Put(j, "troop_data", r.TroopData);
  Put(j, "shields", r.Shields);
  Put(j, "max_available_emoji", r.MaxAvailableEmoji);
}
inline void from_json(const nlohmann::json& j, ZyrPvpPlayerData& r) {
  Get(j, "diorama_progress", r.DioramaProgress);
  Get(j, "troop_data", r.TroopData);
  Get(j, "shields", r.Shields);
  Get(j, "max_available_emoji", r.MaxAvailableEmoji);
}

struct ZyrChampionsLeagueData {
  std::optional<PlayerData> PlayerData_;
  std::vector<PlayerData> AheadPlayers;
  std::vector<PlayerData> BehindPlayers;
  std::int32_t LeagueId = 0;
};
inline void to_json(nlohmann::json& j, const ZyrChampionsLeagueData& r) {
  j = nlohmann::json::object();
  Put(j, "player_data", r.PlayerData_);
  Put(j, "ahead_players", r.AheadPlayers);
  Put(j, "behind_players", r.BehindPlayers);
  Put(j, "league_id", r.LeagueId);
}
inline void from_json(const nlohmann::json& j, ZyrChampionsLeagueData& r) {
  Get(j, "player_data", r.PlayerData_);
  Get(j, "ahead_players", r.AheadPlayers);
  Get(j, "behind_players", r.BehindPlayers);
  Get(j, "league_id", r.LeagueId);
}

struct ZyrAchievement {
  std::int32_t Id = 0;
  std::int32_t UnlockEpochSecs = 0;
};
inline void to_json(nlohmann::json& j, const ZyrAchievement& r) {
  j = nlohmann::json::object();
  Put(j, "id", r.Id);
  Put(j, "unlock_epoch_secs", r.UnlockEpochSecs);
}
inline void from_json(const nlohmann::json& j, ZyrAchievement& r) {
  Get(j, "id", r.Id);
  Get(j, "unlock_epoch_secs", r.UnlockEpochSecs);
}

struct ZyrAchievementSection {
  std::vector<ZyrAchievement> Achievements;
  std::int32_t SectionType = 0;
};
inline void to_json(nlohmann::json& j, const ZyrAchievementSection& r) {
  j = nlohmann::json::object();
  Put(j, "achievements", r.Achievements);
  Put(j, "section_type", r.SectionType);
}
inline void from_json(const nlohmann::json& j, ZyrAchievementSection& r) {
  Get(j, "achievements", r.Achievements);
  Get(j, "section_type", r.SectionType);
}

struct ZyrAchievementsData {
  std::vector<ZyrAchievementSection> Sections;
};
inline void to_json(nlohmann::json& j, const ZyrAchievementsData& r) {
  j = nlohmann::json::object();
  Put(j, "sections", r.Sections);
}
inline void from_json(const nlohmann::json& j, ZyrAchievementsData& r) {
  Get(j, "sections", r.Sections);
}

struct ZyrPvpCooldownData {
  bool StandardAttacksAllowed = false;
  std::int32_t SecsUntilStandardAttacksAllowed = 0;
};
inline void to_json(nlohmann::json& j, const ZyrPvpCooldownData& r) {
  j = nlohmann::json::object();
  Put(j, "standard_attacks_allowed", r.StandardAttacksAllowed);
  Put(j, "secs_until_standard_attacks_allowed", r.SecsUntilStandardAttacksAllowed);
}
inline void from_json(const nlohmann::json& j, ZyrPvpCooldownData& r) {
  Get(j, "standard_attacks_allowed", r.StandardAttacksAllowed);
  Get(j, "secs_until_standard_attacks_allowed", r.SecsUntilStandardAttacksAllowed);
}

// Everything the server tells of one player.
struct ZyrPlayerData {
  std::optional<PlayerData> PlayerData_;
  std::optional<ZyrPvpPlayerData> PvpPlayerData;
  std::optional<ZyrChampionsLeagueData> ChampionsLeagueData;
  std::optional<ZyrAchievementsData> AchievementsData;
  std::optional<ZyrPvpCooldownData> CooldownData;
};
inline void to_json(nlohmann::json& j, const ZyrPlayerData& r) {
  j = nlohmann::json::object();
  Put(j, "player_data", r.PlayerData_);
  Put(j, "pvp_player_data", r.PvpPlayerData);
  Put(j, "champions_league_data", r.ChampionsLeagueData);
  Put(j, "achievements_data", r.AchievementsData);
  Put(j, "cooldown_data", r.CooldownData);
}
inline void from_json(const nlohmann::json& j, ZyrPlayerData& r) {
  Get(j, "player_data", r.PlayerData_);
  Get(j, "pvp_player_data", r.PvpPlayerData);
  Get(j, "champions_league_data", r.ChampionsLeagueData);
  Get(j, "achievements_data", r.AchievementsData);
  Get(j, "cooldown_data", r.CooldownData);
}

// An attack another player made on this player's base.
struct ZyrPvpReceivedAttack {
  std::optional<ZyrPlayerData> AttackerPlayerData;
  std::optional<ZyrPvpTroopData> TroopData;
  std::string Id;
  ZyrPvpReceivedAttackStatus Status = ZyrPvpReceivedAttackStatus::RECEIVED;
  std::int32_t StolenBricks = 0;
  ZyrPvpAttackResult Result = ZyrPvpAttackResult::SUCCESSFUL;
  std::optional<std::string> AssociatedAttackId;
  std::int32_t Emoji = 0;
  // Unix seconds; the attack expires SecondsUntilExpiry later (a sum taken in 64 bits).
  std::int32_t CreatedAtUnix = 0;
  std::int32_t SecondsUntilExpiry = 0;
};
inline void to_json(nlohmann::json& j, const ZyrPvpReceivedAttack& r) {
  j = nlohmann::json::object();
  Put(j, "attacker_player_data", r.AttackerPlayerData);
  Put(j, "troop_data", r.TroopData);
  Put(j, "id", r.Id);
  Put(j, "status", r.Status);
  Put(j, "stolen_bricks", r.StolenBricks);
  Put(j, "result", r.Result);
  Put(j, "associated_attack_id", r.AssociatedAttackId);
  Put(j, "emoji", r.Emoji);
  Put(j, "created_at_unix", r.CreatedAtUnix);
  Put(j, "seconds_until_expiry", r.SecondsUntilExpiry);
}
inline void from_json(const nlohmann::json& j, ZyrPvpReceivedAttack& r) {
  Get(j, "attacker_player_data", r.AttackerPlayerData);
  Get(j, "troop_data", r.TroopData);
  Get(j, "id", r.Id);
  Get(j, "status", r.Status);
  Get(j, "stolen_bricks", r.StolenBricks);
  Get(j, "result", r.Result);
  Get(j, "associated_attack_id", r.AssociatedAttackId);
  Get(j, "emoji", r.Emoji);
  Get(j, "created_at_unix", r.CreatedAtUnix);
  Get(j, "seconds_until_expiry", r.SecondsUntilExpiry);
}

struct ZyrPvpFutureOpponent {
  std::optional<ZyrPlayerData> OpponentPlayerData;
};
inline void to_json(nlohmann::json& j, const ZyrPvpFutureOpponent& r) {
  j = nlohmann::json::object();
  Put(j, "opponent_player_data", r.OpponentPlayerData);
}
inline void from_json(const nlohmann::json& j, ZyrPvpFutureOpponent& r) {
  Get(j, "opponent_player_data", r.OpponentPlayerData);
}

struct ZyrPvpData {
  std::vector<ZyrPvpReceivedAttack> ReceivedAttacks;
  std::vector<ZyrPvpFutureOpponent> FutureOpponents;
};
inline void to_json(nlohmann::json& j, const ZyrPvpData& r) {
  j = nlohmann::json::object();
  Put(j, "received_attacks", r.ReceivedAttacks);
  Put(j, "future_opponents", r.FutureOpponents);
}
inline void from_json(const nlohmann::json& j, ZyrPvpData& r) {
  Get(j, "received_attacks", r.ReceivedAttacks);
  Get(j, "future_opponents", r.FutureOpponents);
}

struct ZyrPvpSyncReq {
  ZyrPvpPlayerData PlayerData_;
  std::vector<ZyrPvpBattleResult> BattleResults;
  std::vector<std::string> ReceivedAttackIdAcks;
  std::optional<std::string> ConfigId;
  std::int32_t PlayerScore = 0;
  std::int32_t ChampionsLeagueMaxAheadScores = 0;
  std::int32_t ChampionsLeagueMaxBehindScores = 0;
};
inline void to_json(nlohmann::json& j, const ZyrPvpSyncReq& r) {
  j = nlohmann::json::object();
  Put(j, "player_data", r.PlayerData_);
  Put(j, "battle_results", r.BattleResults);
  Put(j, "received_attack_id_acks", r.ReceivedAttackIdAcks);
  Put(j, "config_id", r.ConfigId);
  Put(j, "player_score", r.PlayerScore);
  Put(j, "champions_league_max_ahead_scores", r.ChampionsLeagueMaxAheadScores);
  Put(j, "champions_league_max_behind_scores", r.ChampionsLeagueMaxBehindScores);
}
inline void from_json(const nlohmann::json& j, ZyrPvpSyncReq& r) {
  Get(j, "player_data", r.PlayerData_);
  Get(j, "battle_results", r.BattleResults);
  Get(j, "received_attack_id_acks", r.ReceivedAttackIdAcks);
  Get(j, "config_id", r.ConfigId);
  Get(j, "player_score", r.PlayerScore);
  Get(j, "champions_league_max_ahead_scores", r.ChampionsLeagueMaxAheadScores);
  Get(j, "champions_league_max_behind_scores", r.ChampionsLeagueMaxBehindScores);
}

struct ZyrPvpSyncResp {
  ZyrPvpData Data;
  std::vector<std::string> AckedBattleResultIds;
  bool Enabled = false;
};
inline void to_json(nlohmann::json& j, const ZyrPvpSyncResp& r) {
  j = nlohmann::json::object();
  Put(j, "data", r.Data);
  Put(j, "acked_battle_result_ids", r.AckedBattleResultIds);
  Put(j, "enabled", r.Enabled);
}
inline void from_json(const nlohmann::json& j, ZyrPvpSyncResp& r) {
  Get(j, "data", r.Data);
  Get(j, "acked_battle_result_ids", r.AckedBattleResultIds);
  Get(j, "enabled", r.Enabled);
}

struct ZyrGetPlayersDataReq {
  std::vector<std::string> UserIds;
  std::optional<std::string> ConfigId;
  std::int32_t ChampionsLeagueMaxAheadScores = 0;
  std::int32_t ChampionsLeagueMaxBehindScores = 0;
};
inline void to_json(nlohmann::json& j, const ZyrGetPlayersDataReq& r) {
  j = nlohmann::json::object();
  Put(j, "user_ids", r.UserIds);
  Put(j, "config_id", r.ConfigId);
  Put(j, "champions_league_max_ahead_scores", r.ChampionsLeagueMaxAheadScores);
  Put(j, "champions_league_max_behind_scores", r.ChampionsLeagueMaxBehindScores);
}
inline void from_json(const nlohmann::json& j, ZyrGetPlayersDataReq& r) {
  Get(j, "user_ids", r.UserIds);
  Get(j, "config_id", r.ConfigId);
  Get(j, "champions_league_max_ahead_scores", r.ChampionsLeagueMaxAheadScores);
  Get(j, "champions_league_max_behind_scores", r.ChampionsLeagueMaxBehindScores);
}

struct ZyrGetPlayersDataResp {
  std::map<std::string, ZyrPlayerData> PlayersData;
};
inline void to_json(nlohmann::json& j, const ZyrGetPlayersDataResp& r) {
  j = nlohmann::json::object();
  Put(j, "players_data", r.PlayersData);
}
inline void from_json(const nlohmann::json& j, ZyrGetPlayersDataResp& r) {
  Get(j, "players_data", r.PlayersData);
}

// ---- developer calls ----

struct ZyrPvpAddReceivedAttackDebugReq {
  std::optional<ZyrPvpTroopData> TroopData;
  std::optional<std::string> ConfigId;
  std::optional<std::string> UserId;
  std::optional<std::string> AttackerUserId;
  std::int32_t StolenBricks = 0;
  ZyrPvpAttackResult Result = ZyrPvpAttackResult::SUCCESSFUL;
  std::optional<std::string> AssociatedAttackId;
  std::int32_t Emoji = 0;
};
inline void to_json(nlohmann::json& j, const ZyrPvpAddReceivedAttackDebugReq& r) {
  j = nlohmann::json::object();
  Put(j, "troop_data", r.TroopData);
  Put(j, "config_id", r.ConfigId);
  Put(j, "user_id", r.UserId);
  Put(j, "attacker_user_id", r.AttackerUserId);
  Put(j, "stolen_bricks", r.StolenBricks);
  Put(j, "result", r.Result);
  Put(j, "associated_attack_id", r.AssociatedAttackId);
  Put(j, "emoji", r.Emoji);
}
inline void from_json(const nlohmann::json& j, ZyrPvpAddReceivedAttackDebugReq& r) {
  Get(j, "troop_data", r.TroopData);
  Get(j, "config_id", r.ConfigId);
  Get(j, "user_id", r.UserId);
  Get(j, "attacker_user_id", r.AttackerUserId);
  Get(j, "stolen_bricks", r.StolenBricks);
  Get(j, "result", r.Result);
  Get(j, "associated_attack_id", r.AssociatedAttackId);
  Get(j, "emoji", r.Emoji);
}

using ZyrPvpAddReceivedAttackDebugResp = Empty;
using ZyrPvpResetDebugReq = Empty;
using ZyrPvpResetDebugResp = Empty;

inline constexpr const char* kZyrPvpSyncPath = "/v2/zyr/pvp/sync";
inline constexpr const char* kZyrPlayerDataPath = "/v2/zyr/player_data";
inline constexpr const char* kZyrPvpAddReceivedAttackPath = "/v2/zyr/pvp/add_received_attack";
inline constexpr const char* kZyrPvpResetPath = "/v2/zyr/pvp/reset";

}  // namespace online::rpc
