#pragma once
// The champions league on the local server: a ladder of leagues (0 = lowest) in which players
// rank by the score their client sends, their star count.
//
//   POST /v2/champions_league/scores  {"data": {config_id, player_score, max_top_scores,
//                                       max_ahead_scores, max_behind_scores}}
//   POST /v2/champions_league/ack     the same body; acknowledges a promotion
//   both answer {"data": {league_data, user_data, top_players, ahead_players, behind_players,
//                         users_per_level, state}, "enabled": true}
//
// A player's first score places them in league 0 as NEW; later scores make them RUNNING. A
// player first in a league that has a higher one, with at least the league's promotion points
// and at least `minParticipants` players in it, becomes PROMOTED and stays so until they
// acknowledge; the acknowledgement moves them one league up as NEW. Ties rank the player who
// reached the score first higher. The rules come from "<database>.league.json" when it exists
// ({"leagues": 5, "promotion_points": 100, "min_participants": 2, "enabled": true}); league n
// needs promotion_points × (n + 1). A reply lists at most 100 players in each list.

#include <cstdint>

#include "server/server_module.h"

namespace server {

struct LeagueRules {
  std::int32_t leagues = 5;
  std::int32_t promotionPoints = 100;
  std::int32_t minParticipants = 2;
  bool enabled = true;
};

class LeagueModule final : public ServerModule {
 public:
  void Open(ServerContext& context) override;
  void Routes(ServerContext& context) override;
  void DeleteUser(ServerContext& context, const std::string& userId) override;
  const LeagueRules& Rules() const { return m_Rules; }

 private:
  nlohmann::json Scores(ServerContext& context, const std::string& user, const nlohmann::json& body, bool ack);

  LeagueRules m_Rules;
};

}  // namespace server
