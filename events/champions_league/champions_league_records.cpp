#include "events/champions_league/champions_league_records.h"

#include <algorithm>
#include <limits>

namespace events {

namespace {

using nlohmann::json;

void Read(const json& j, const char* key, std::string& value) {
  if (auto it = j.find(key); it != j.end() && it->is_string()) value = it->get<std::string>();
}
void Read(const json& j, const char* key, bool& value) {
  if (auto it = j.find(key); it != j.end() && it->is_boolean()) value = it->get<bool>();
}
std::int32_t Clamp32(const json& v) {
  if (v.is_number_unsigned()) {
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(v.get<std::uint64_t>(), std::numeric_limits<std::int32_t>::max()));
  }
  if (v.is_number_integer()) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v.get<std::int64_t>(), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
  }
  return 0;
}
void Read(const json& j, const char* key, std::int32_t& value) {
  if (auto it = j.find(key); it != j.end() && (it->is_number_integer())) value = Clamp32(*it);
}
template <class T>
void ReadList(const json& j, const char* key, std::vector<T>& value) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return;
  value.clear();
  for (const json& e : *it) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      value.push_back(e.is_number_integer() ? Clamp32(e) : 0);
    } else {
      T item{};
      if (e.is_object()) from_json(e, item);
      value.push_back(std::move(item));
    }
  }
}

}  // namespace

const char* ChampionsLeagueUserStateName(ChampionsLeagueUserState state) {
  switch (state) {
    case ChampionsLeagueUserState::NEW:
      return "NEW";
    case ChampionsLeagueUserState::PROMOTED:
      return "PROMOTED";
    case ChampionsLeagueUserState::RUNNING:
      break;
  }
  return "RUNNING";
}

void to_json(json& j, const LeaguePlayerData& r) {
  j = json{{"user_id", r.UserId},         {"display_name", r.DisplayName},
           {"avatar_url", r.AvatarUrl},   {"avatar_id", r.AvatarId},
           {"points", r.Points},          {"position_in_ranking", r.PositionInRanking},
           {"is_bot", r.IsBot},           {"country_code", r.CountryCode}};
}
void from_json(const json& j, LeaguePlayerData& r) {
  Read(j, "user_id", r.UserId);
  Read(j, "display_name", r.DisplayName);
  Read(j, "avatar_url", r.AvatarUrl);
  Read(j, "avatar_id", r.AvatarId);
  Read(j, "points", r.Points);
  Read(j, "position_in_ranking", r.PositionInRanking);
  Read(j, "is_bot", r.IsBot);
  Read(j, "country_code", r.CountryCode);
}

void to_json(json& j, const ChampionsLeagueLeagueData& r) {
  j = json{{"league_id", r.LeagueId},
           {"has_promotion", r.HasPromotion},
           {"promotion_points", r.PromotionPoints},
           {"num_participants", r.NumParticipants}};
}
void from_json(const json& j, ChampionsLeagueLeagueData& r) {
  Read(j, "league_id", r.LeagueId);
  Read(j, "has_promotion", r.HasPromotion);
  Read(j, "promotion_points", r.PromotionPoints);
  Read(j, "num_participants", r.NumParticipants);
}

void to_json(json& j, const ChampionsLeagueData& r) {
  j = json{{"league_data", r.LeagueData},
           {"top_players", r.TopPlayers},
           {"ahead_players", r.AheadPlayers},
           {"behind_players", r.BehindPlayers},
           {"users_per_level", r.UsersPerLevel},
           {"state", ChampionsLeagueUserStateName(r.State)}};
  if (r.UserData) j["user_data"] = *r.UserData;
}
void from_json(const json& j, ChampionsLeagueData& r) {
  if (auto it = j.find("league_data"); it != j.end() && it->is_object()) from_json(*it, r.LeagueData);
  if (auto it = j.find("user_data"); it != j.end() && it->is_object()) {
    LeaguePlayerData user;
    from_json(*it, user);
    r.UserData = std::move(user);
  }
  ReadList(j, "top_players", r.TopPlayers);
  ReadList(j, "ahead_players", r.AheadPlayers);
  ReadList(j, "behind_players", r.BehindPlayers);
  ReadList(j, "users_per_level", r.UsersPerLevel);
  r.State = ChampionsLeagueUserState::RUNNING;
  if (auto it = j.find("state"); it != j.end()) {
    if (it->is_string()) {
      const std::string name = it->get<std::string>();
      if (name == "NEW") r.State = ChampionsLeagueUserState::NEW;
      if (name == "PROMOTED") r.State = ChampionsLeagueUserState::PROMOTED;
    } else if (it->is_number_integer()) {
      const std::int32_t v = Clamp32(*it);
      if (v == 1 || v == 2) r.State = static_cast<ChampionsLeagueUserState>(v);
    }
  }
}

void to_json(json& j, const ChampionsLeagueRequestData& r) {
  j = json{{"config_id", r.ConfigId},
           {"player_score", r.PlayerScore},
           {"max_top_scores", r.MaxTopScores},
           {"max_ahead_scores", r.MaxAheadScores},
           {"max_behind_scores", r.MaxBehindScores}};
}
void from_json(const json& j, ChampionsLeagueRequestData& r) {
  Read(j, "config_id", r.ConfigId);
  Read(j, "player_score", r.PlayerScore);
  Read(j, "max_top_scores", r.MaxTopScores);
  Read(j, "max_ahead_scores", r.MaxAheadScores);
  Read(j, "max_behind_scores", r.MaxBehindScores);
}

void to_json(json& j, const ChampionsLeagueSyncReq& r) { j = json{{"data", r.Data}}; }
void from_json(const json& j, ChampionsLeagueSyncReq& r) {
  if (auto it = j.find("data"); it != j.end() && it->is_object()) from_json(*it, r.Data);
}

void to_json(json& j, const ChampionsLeagueSyncResp& r) {
  j = json{{"enabled", r.Enabled}};
  if (r.Data) j["data"] = *r.Data;
}
void from_json(const json& j, ChampionsLeagueSyncResp& r) {
  Read(j, "enabled", r.Enabled);
  r.Data.reset();
  if (auto it = j.find("data"); it != j.end() && it->is_object()) {
    ChampionsLeagueData data;
    from_json(*it, data);
    r.Data = std::move(data);
  }
}

}  // namespace events
