#pragma once
// The league's records as the game server sends them and as the device caches them: the
// player's league, the player's own ranked entry, the players just ahead (best first) and just
// behind, the user count of each league and the player's league state. Keys are snake_case;
// reading is tolerant: a missing or mistyped member keeps its default, numbers are clamped to
// 32 bits, an unknown state reads as RUNNING.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace events {

enum class ChampionsLeagueUserState : std::int32_t { RUNNING = 0, NEW = 1, PROMOTED = 2 };

const char* ChampionsLeagueUserStateName(ChampionsLeagueUserState state);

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
};

struct ChampionsLeagueLeagueData {
  // 0 is the lowest league.
  std::int32_t LeagueId = 0;
  bool HasPromotion = false;
  std::int32_t PromotionPoints = 0;
  std::int32_t NumParticipants = 0;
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
};

struct ChampionsLeagueRequestData {
  std::string ConfigId;
  std::int32_t PlayerScore = 0;
  std::int32_t MaxTopScores = 0;
  std::int32_t MaxAheadScores = 0;
  std::int32_t MaxBehindScores = 0;
};

// The body of both league calls ("/v2/champions_league/scores" and ".../ack").
struct ChampionsLeagueSyncReq {
  ChampionsLeagueRequestData Data;
};
using ChampionsLeagueAckReq = ChampionsLeagueSyncReq;

// The answer of both calls; Data is none when the reply carries none.
struct ChampionsLeagueSyncResp {
  std::optional<ChampionsLeagueData> Data;
  bool Enabled = false;
};
using ChampionsLeagueAckResp = ChampionsLeagueSyncResp;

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
