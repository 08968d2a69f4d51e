#pragma once
// The league's records as the game server sends them and as the device caches them: the
// player's league, the player's own ranked entry, the players just ahead (best first) and just
// behind, the user count of each league and the player's league state. Each record declares
// its members once, as the other protocol records do (online/rpc/nakama_http_json.h): keys are
// snake_case, the state travels by name, an unset player is left out; reading is strict: a
// missing member keeps its default, a mistyped one (or a number beyond 32 bits) throws
// online::rpc::WrongFieldType, so that a reply or a cache that does not read is refused whole;
// an unknown state reads as RUNNING.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/rpc/nakama_http_json.h"

namespace events {

enum class ChampionsLeagueUserState : std::int32_t { RUNNING = 0, NEW = 1, PROMOTED = 2 };

const char* ChampionsLeagueUserStateName(ChampionsLeagueUserState state);

}  // namespace events

template <>
struct online::rpc::EnumNames<events::ChampionsLeagueUserState> {
  static constexpr std::array<std::string_view, 3> kNames{"RUNNING", "NEW", "PROMOTED"};
};

namespace events {

// A ranked player of a league (the server's player record).
struct LeaguePlayerData {
  std::string UserId;
  std::string DisplayName;
  std::string AvatarUrl;
  std::string AvatarId;
  std::int32_t Points = 0;
  // 1 is the first place of the league.
  std::int32_t PositionInRanking = 0;
  bool IsBot = false;
  std::string CountryCode;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"user_id", &LeaguePlayerData::UserId},
      online::rpc::Member{"display_name", &LeaguePlayerData::DisplayName},
      online::rpc::Member{"avatar_url", &LeaguePlayerData::AvatarUrl},
      online::rpc::Member{"avatar_id", &LeaguePlayerData::AvatarId},
      online::rpc::Member{"points", &LeaguePlayerData::Points},
      online::rpc::Member{"position_in_ranking", &LeaguePlayerData::PositionInRanking},
      online::rpc::Member{"is_bot", &LeaguePlayerData::IsBot},
      online::rpc::Member{"country_code", &LeaguePlayerData::CountryCode});
};

struct ChampionsLeagueLeagueData {
  // 0 is the lowest league.
  std::int32_t LeagueId = 0;
  bool HasPromotion = false;
  std::int32_t PromotionPoints = 0;
  std::int32_t NumParticipants = 0;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"league_id", &ChampionsLeagueLeagueData::LeagueId},
      online::rpc::Member{"has_promotion", &ChampionsLeagueLeagueData::HasPromotion},
      online::rpc::Member{"promotion_points", &ChampionsLeagueLeagueData::PromotionPoints},
      online::rpc::Member{"num_participants", &ChampionsLeagueLeagueData::NumParticipants});
};

struct ChampionsLeagueData {
  ChampionsLeagueLeagueData LeagueData;
  std::optional<LeaguePlayerData> UserData;
  std::vector<LeaguePlayerData> TopPlayers;
  // From the best player down to the one just above the user.
  std::vector<LeaguePlayerData> AheadPlayers;
  // From the one just below the user downwards.
  std::vector<LeaguePlayerData> BehindPlayers;
  // Users per league id.
  std::vector<std::int32_t> UsersPerLevel;
  ChampionsLeagueUserState State = ChampionsLeagueUserState::RUNNING;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"league_data", &ChampionsLeagueData::LeagueData},
      online::rpc::Member{"user_data", &ChampionsLeagueData::UserData},
      online::rpc::Member{"top_players", &ChampionsLeagueData::TopPlayers},
      online::rpc::Member{"ahead_players", &ChampionsLeagueData::AheadPlayers},
      online::rpc::Member{"behind_players", &ChampionsLeagueData::BehindPlayers},
      online::rpc::Member{"users_per_level", &ChampionsLeagueData::UsersPerLevel},
      online::rpc::Member{"state", &ChampionsLeagueData::State});
};

struct ChampionsLeagueRequestData {
  std::string ConfigId;
  std::int32_t PlayerScore = 0;
  std::int32_t MaxTopScores = 0;
  std::int32_t MaxAheadScores = 0;
  std::int32_t MaxBehindScores = 0;

  static constexpr auto kMembers = online::rpc::Members(
      online::rpc::Member{"config_id", &ChampionsLeagueRequestData::ConfigId},
      online::rpc::Member{"player_score", &ChampionsLeagueRequestData::PlayerScore},
      online::rpc::Member{"max_top_scores", &ChampionsLeagueRequestData::MaxTopScores},
      online::rpc::Member{"max_ahead_scores", &ChampionsLeagueRequestData::MaxAheadScores},
      online::rpc::Member{"max_behind_scores", &ChampionsLeagueRequestData::MaxBehindScores});
};

// The body of both league calls ("/v2/champions_league/scores" and ".../ack").
struct ChampionsLeagueSyncReq {
  ChampionsLeagueRequestData Data;

  static constexpr auto kMembers = online::rpc::Members(online::rpc::Member{"data", &ChampionsLeagueSyncReq::Data});
};
using ChampionsLeagueAckReq = ChampionsLeagueSyncReq;

// The answer of both calls; Data is none when the reply carries none.
struct ChampionsLeagueSyncResp {
  std::optional<ChampionsLeagueData> Data;
  bool Enabled = false;

  static constexpr auto kMembers = online::rpc::Members(online::rpc::Member{"data", &ChampionsLeagueSyncResp::Data},
                                           online::rpc::Member{"enabled", &ChampionsLeagueSyncResp::Enabled});
};
using ChampionsLeagueAckResp = ChampionsLeagueSyncResp;

// Each reads and writes its member table.
void to_json(nlohmann::json& j, const LeaguePlayerData& r);
void from_json(const nlohmann::json& j, LeaguePlayerData& r);
void to_json(nlohmann::json& j, const ChampionsLeagueLeagueData& r);
void from_json(const nlohmann::json& j, ChampionsLeagueLeagueData& r);
void to_json(nlohmann::json& j, const ChampionsLeagueData& r);
void from_json(const nlohmann::json& j, ChampionsLeagueData& r);
void to_json(nlohmann::json& j, const ChampionsLeagueRequestData& r);
void from_json(const nlohmann::json& j, ChampionsLeagueRequestData& r);
void to_json(nlohmann::json& j, const ChampionsLeagueSyncReq& r);
void from_json(const nlohmann::json& j, ChampionsLeagueSyncReq& r);
void to_json(nlohmann::json& j, const ChampionsLeagueSyncResp& r);
void from_json(const nlohmann::json& j, ChampionsLeagueSyncResp& r);

}  // namespace events
