/*
 * Gathers what the PvP sync exchanges into two root records, ZyrPvpSyncReq and ZyrPvpSyncResp,
 * converted through their kMembers tables. The request carries the player's state, battle results
 * and the ids of received attacks it acknowledges; the response brings attacks, opponents and the
 * ids of acknowledged battle results, so each side confirms what the other sent. ZyrPlayerData
 * recurs inside attacks, opponents and the player lookup, so a change to it alters all three.
 */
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

// The values index the names below, so REVENGED = 2 is written as "REVENGED". A new status goes at
// the end of both, or the existing numbers change meaning.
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
  static constexpr auto kMembers = Members(
      Member{"index", &ZyrPvpDioramaProgress::Index},
      Member{"segment_index", &ZyrPvpDioramaProgress::SegmentIndex},
      Member{"segment_spent_resources", &ZyrPvpDioramaProgress::SegmentSpentResources},
      Member{"damaged", &ZyrPvpDioramaProgress::Damaged});
};

// The nested records are held by value, so an incomplete "troop_data" leaves the missing units at
// zeros and no error tells of it.
struct ZyrPvpPlayerData {
  ZyrPvpDioramaProgress DioramaProgress;
  ZyrPvpTroopData TroopData;
  std::int32_t Shields = 0;
  std::int32_t MaxAvailableEmoji = 0;
  static constexpr auto kMembers = Members(
      Member{"diorama_progress", &ZyrPvpPlayerData::DioramaProgress},
      Member{"troop_data", &ZyrPvpPlayerData::TroopData},
      Member{"shields", &ZyrPvpPlayerData::Shields},
      Member{"max_available_emoji", &ZyrPvpPlayerData::MaxAvailableEmoji});
};

struct ZyrChampionsLeagueData {
  // Unset when its key is missing, whereas the two lists below are then just empty; test it before
  // dereferencing.
  std::optional<PlayerData> PlayerData_;
  std::vector<PlayerData> AheadPlayers;
  std::vector<PlayerData> BehindPlayers;
  std::int32_t LeagueId = 0;
  static constexpr auto kMembers = Members(
      Member{"player_data", &ZyrChampionsLeagueData::PlayerData_},
      Member{"ahead_players", &ZyrChampionsLeagueData::AheadPlayers},
      Member{"behind_players", &ZyrChampionsLeagueData::BehindPlayers},
      Member{"league_id", &ZyrChampionsLeagueData::LeagueId});
};

struct ZyrAchievement {
  std::int32_t Id = 0;
  // 32 bits wide: a time past 2147483647 (January 2038) throws WrongFieldType, which fails the
  // read of the whole answer around it.
  std::int32_t UnlockEpochSecs = 0;
  static constexpr auto kMembers = Members(
      Member{"id", &ZyrAchievement::Id},
      Member{"unlock_epoch_secs", &ZyrAchievement::UnlockEpochSecs});
};

struct ZyrAchievementSection {
  std::vector<ZyrAchievement> Achievements;
  // A plain number and not an enumeration, so an unfamiliar value passes through unchanged instead
  // of falling back to a default.
  std::int32_t SectionType = 0;
  static constexpr auto kMembers = Members(
      Member{"achievements", &ZyrAchievementSection::Achievements},
      Member{"section_type", &ZyrAchievementSection::SectionType});
};

struct ZyrAchievementsData {
  std::vector<ZyrAchievementSection> Sections;
  static constexpr auto kMembers = Members(Member{"sections", &ZyrAchievementsData::Sections});
};

struct ZyrPvpCooldownData {
  // A missing key reads as not allowed. An unset ZyrPlayerData::CooldownData is a separate case:
  // no cooldown record came at all.
  bool StandardAttacksAllowed = false;
  std::int32_t SecsUntilStandardAttacksAllowed = 0;
  static constexpr auto kMembers = Members(
      Member{"standard_attacks_allowed", &ZyrPvpCooldownData::StandardAttacksAllowed},
      Member{"secs_until_standard_attacks_allowed", &ZyrPvpCooldownData::SecsUntilStandardAttacksAllowed});
};

// Everything the server tells of one player.
struct ZyrPlayerData {
  // Test each part before use: {"pvp_player_data":{}} sets PvpPlayerData, with its numbers at 0,
  // and leaves the other four unset.
  std::optional<PlayerData> PlayerData_;
  std::optional<ZyrPvpPlayerData> PvpPlayerData;
  std::optional<ZyrChampionsLeagueData> ChampionsLeagueData;
  std::optional<ZyrAchievementsData> AchievementsData;
  std::optional<ZyrPvpCooldownData> CooldownData;
  static constexpr auto kMembers = Members(
      Member{"player_data", &ZyrPlayerData::PlayerData_},
      Member{"pvp_player_data", &ZyrPlayerData::PvpPlayerData},
      Member{"champions_league_data", &ZyrPlayerData::ChampionsLeagueData},
      Member{"achievements_data", &ZyrPlayerData::AchievementsData},
      Member{"cooldown_data", &ZyrPlayerData::CooldownData});
};

// An attack another player made on this player's base.
struct ZyrPvpReceivedAttack {
  // Troops can arrive both in here, within PvpPlayerData, and in TroopData below; the two are read
  // independently and nothing here keeps them equal.
  std::optional<ZyrPlayerData> AttackerPlayerData;
  std::optional<ZyrPvpTroopData> TroopData;
  std::string Id;
  // Unknown names and numbers keep RECEIVED, so a status added by a newer server shows up as
  // RECEIVED.
  ZyrPvpReceivedAttackStatus Status = ZyrPvpReceivedAttackStatus::RECEIVED;
  std::int32_t StolenBricks = 0;
  ZyrPvpAttackResult Result = ZyrPvpAttackResult::SUCCESSFUL;
  std::optional<std::string> AssociatedAttackId;
  std::int32_t Emoji = 0;
  // Unix seconds; the attack expires SecondsUntilExpiry later (a sum taken in 64 bits).
  std::int32_t CreatedAtUnix = 0;
  // A duration, not a time. Both addends are 32 bits wide, so one has to be widened before adding:
  // 2147483000 + 1000 = 2147484000 already passes 2147483647.
  std::int32_t SecondsUntilExpiry = 0;
  static constexpr auto kMembers = Members(
      Member{"attacker_player_data", &ZyrPvpReceivedAttack::AttackerPlayerData},
      Member{"troop_data", &ZyrPvpReceivedAttack::TroopData},
      Member{"id", &ZyrPvpReceivedAttack::Id},
      Member{"status", &ZyrPvpReceivedAttack::Status},
      Member{"stolen_bricks", &ZyrPvpReceivedAttack::StolenBricks},
      Member{"result", &ZyrPvpReceivedAttack::Result},
      Member{"associated_attack_id", &ZyrPvpReceivedAttack::AssociatedAttackId},
      Member{"emoji", &ZyrPvpReceivedAttack::Emoji},
      Member{"created_at_unix", &ZyrPvpReceivedAttack::CreatedAtUnix},
      Member{"seconds_until_expiry", &ZyrPvpReceivedAttack::SecondsUntilExpiry});
};

struct ZyrPvpFutureOpponent {
  // An entry of FutureOpponents may exist and still hold no player.
  std::optional<ZyrPlayerData> OpponentPlayerData;
  static constexpr auto kMembers = Members(
      Member{"opponent_player_data", &ZyrPvpFutureOpponent::OpponentPlayerData});
};

struct ZyrPvpData {
  std::vector<ZyrPvpReceivedAttack> ReceivedAttacks;
  std::vector<ZyrPvpFutureOpponent> FutureOpponents;
  static constexpr auto kMembers = Members(
      Member{"received_attacks", &ZyrPvpData::ReceivedAttacks},
      Member{"future_opponents", &ZyrPvpData::FutureOpponents});
};

struct ZyrPvpSyncReq {
  // The PvP state alone. ZyrPlayerData uses the same member name and the same key "player_data"
  // for a PlayerData, so the two JSON objects are not interchangeable.
  ZyrPvpPlayerData PlayerData_;
  // A Result outside its enumeration makes ToJson throw std::out_of_range, and then no request
  // text is produced at all.
  std::vector<ZyrPvpBattleResult> BattleResults;
  std::vector<std::string> ReceivedAttackIdAcks;
  std::optional<std::string> ConfigId;
  std::int32_t PlayerScore = 0;
  std::int32_t ChampionsLeagueMaxAheadScores = 0;
  std::int32_t ChampionsLeagueMaxBehindScores = 0;
  static constexpr auto kMembers = Members(
      Member{"player_data", &ZyrPvpSyncReq::PlayerData_},
      Member{"battle_results", &ZyrPvpSyncReq::BattleResults},
      Member{"received_attack_id_acks", &ZyrPvpSyncReq::ReceivedAttackIdAcks},
      Member{"config_id", &ZyrPvpSyncReq::ConfigId},
      Member{"player_score", &ZyrPvpSyncReq::PlayerScore},
      Member{"champions_league_max_ahead_scores", &ZyrPvpSyncReq::ChampionsLeagueMaxAheadScores},
      Member{"champions_league_max_behind_scores", &ZyrPvpSyncReq::ChampionsLeagueMaxBehindScores});
};

struct ZyrPvpSyncResp {
  ZyrPvpData Data;
  std::vector<std::string> AckedBattleResultIds;
  // An answer without "enabled", even {} or a JSON value that is no object, reads as switched off.
  bool Enabled = false;
  static constexpr auto kMembers = Members(
      Member{"data", &ZyrPvpSyncResp::Data},
      Member{"acked_battle_result_ids", &ZyrPvpSyncResp::AckedBattleResultIds},
      Member{"enabled", &ZyrPvpSyncResp::Enabled});
};

struct ZyrGetPlayersDataReq {
  std::vector<std::string> UserIds;
  std::optional<std::string> ConfigId;
  std::int32_t ChampionsLeagueMaxAheadScores = 0;
  std::int32_t ChampionsLeagueMaxBehindScores = 0;
  static constexpr auto kMembers = Members(
      Member{"user_ids", &ZyrGetPlayersDataReq::UserIds},
      Member{"config_id", &ZyrGetPlayersDataReq::ConfigId},
      Member{"champions_league_max_ahead_scores", &ZyrGetPlayersDataReq::ChampionsLeagueMaxAheadScores},
      Member{"champions_league_max_behind_scores", &ZyrGetPlayersDataReq::ChampionsLeagueMaxBehindScores});
};

struct ZyrGetPlayersDataResp {
  // Look entries up with find: operator[] would insert an empty ZyrPlayerData for an absent key.
  std::map<std::string, ZyrPlayerData> PlayersData;
  static constexpr auto kMembers = Members(Member{"players_data", &ZyrGetPlayersDataResp::PlayersData});
};

// ---- developer calls ----

struct ZyrPvpAddReceivedAttackDebugReq {
  // Unset members are left out but the plain ones are not, so a default request is
  // {"emoji":0,"result":"SUCCESSFUL","stolen_bricks":0}.
  std::optional<ZyrPvpTroopData> TroopData;
  std::optional<std::string> ConfigId;
  std::optional<std::string> UserId;
  std::optional<std::string> AttackerUserId;
  std::int32_t StolenBricks = 0;
  ZyrPvpAttackResult Result = ZyrPvpAttackResult::SUCCESSFUL;
  std::optional<std::string> AssociatedAttackId;
  std::int32_t Emoji = 0;
  static constexpr auto kMembers = Members(
      Member{"troop_data", &ZyrPvpAddReceivedAttackDebugReq::TroopData},
      Member{"config_id", &ZyrPvpAddReceivedAttackDebugReq::ConfigId},
      Member{"user_id", &ZyrPvpAddReceivedAttackDebugReq::UserId},
      Member{"attacker_user_id", &ZyrPvpAddReceivedAttackDebugReq::AttackerUserId},
      Member{"stolen_bricks", &ZyrPvpAddReceivedAttackDebugReq::StolenBricks},
      Member{"result", &ZyrPvpAddReceivedAttackDebugReq::Result},
      Member{"associated_attack_id", &ZyrPvpAddReceivedAttackDebugReq::AssociatedAttackId},
      Member{"emoji", &ZyrPvpAddReceivedAttackDebugReq::Emoji});
};

using ZyrPvpAddReceivedAttackDebugResp = Empty;
using ZyrPvpResetDebugReq = Empty;
using ZyrPvpResetDebugResp = Empty;

// Inline, so many sources can include the header and still share one definition of each path. As
// these are const char*, == between two of them compares addresses; match a request's path through
// std::string_view.
inline constexpr const char* kZyrPvpSyncPath = "/v2/zyr/pvp/sync";
inline constexpr const char* kZyrPlayerDataPath = "/v2/zyr/player_data";
inline constexpr const char* kZyrPvpAddReceivedAttackPath = "/v2/zyr/pvp/add_received_attack";
inline constexpr const char* kZyrPvpResetPath = "/v2/zyr/pvp/reset";

}  // namespace online::rpc
