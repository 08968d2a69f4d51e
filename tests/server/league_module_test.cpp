// The league calls of the local server over real HTTP: players placed by their scores, the
// players around them, promotion of the leader and its acknowledgement, and the caller taken
// from the token only.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "server/jwt.h"
#include "server/local_server.h"
#include "tests/server/module_fixture.h"

namespace {

using nlohmann::json;

// Runs against a server with three leagues and small limits, so that promotion can be reached with
// three sign-ins and a few calls.
class LeagueModuleTest : public server::test_support::ModuleFixture {
 protected:
  void SetUp() override {
    StartServer("velmora_league", ".league.json",
                R"({"leagues": 3, "promotion_points": 50, "min_participants": 3})");
  }

  // The acknowledgement takes the same body as a score, so only the path differs. No top scores
  // are asked for, and up to 15 players on either side.
  json Scores(const std::string& token, int score, const char* path = "/v2/champions_league/scores") {
    return Call(path,
                {{"data",
                  {{"config_id", "cfg"},
                   {"player_score", score},
                   {"max_top_scores", 0},
                   {"max_ahead_scores", 15},
                   {"max_behind_scores", 15}}}},
                "Bearer " + token);
  }
  // The reply is const, and nlohmann's const index operator needs every key to be there, so these
  // two readers are for successful answers only.
  static int Position(const json& reply) { return reply["data"]["user_data"]["position_in_ranking"]; }
  static std::string State(const json& reply) { return reply["data"]["state"]; }

};

TEST_F(LeagueModuleTest, ScoresRankThePlayersOfOneLeague) {
  const std::string a = SignIn("device-aaaa-0001");
  const std::string b = SignIn("device-bbbb-0002");
  const std::string c = SignIn("device-cccc-0003");
  json first = Scores(a, 10);
  EXPECT_TRUE(first["enabled"].get<bool>());
  // The first call places the player and says NEW; the same call repeated says RUNNING.
  EXPECT_EQ(State(first), "NEW");
  EXPECT_EQ(first["data"]["league_data"]["league_id"], 0);
  EXPECT_TRUE(first["data"]["league_data"]["has_promotion"].get<bool>());
  EXPECT_EQ(Scores(a, 10)["data"]["state"], "RUNNING");
  Scores(b, 30);
  // With scores of 10, 30 and 20 the caller is second, so exactly one player is ahead and one
  // behind.
  json mid = Scores(c, 20);
  EXPECT_EQ(Position(mid), 2);
  ASSERT_EQ(mid["data"]["ahead_players"].size(), 1u);
  EXPECT_EQ(mid["data"]["ahead_players"][0]["points"], 30);
  EXPECT_EQ(mid["data"]["ahead_players"][0]["position_in_ranking"], 1);
  ASSERT_EQ(mid["data"]["behind_players"].size(), 1u);
  EXPECT_EQ(mid["data"]["behind_players"][0]["points"], 10);
  EXPECT_EQ(mid["data"]["league_data"]["num_participants"], 3);
  // All three players are in the lowest of the three leagues. The parentheses keep the macro from
  // splitting the list at its commas.
  EXPECT_EQ(mid["data"]["users_per_level"], (json{3, 0, 0}));
  // A tie ranks the one who reached the score first higher.
  EXPECT_EQ(Position(Scores(a, 30)), 2);
}

TEST_F(LeagueModuleTest, TheLeaderWithEnoughPointsIsPromotedUntilAcknowledged) {
  const std::string a = SignIn("device-aaaa-0001");
  const std::string b = SignIn("device-bbbb-0002");
  EXPECT_EQ(State(Scores(a, 60)), "NEW");
  Scores(a, 60);
  // 60 is above the 50 points needed, so the number of participants is the only thing holding the
  // leader back.
  EXPECT_EQ(State(Scores(a, 60)), "RUNNING") << "two players are too few for a promotion";
  const std::string c = SignIn("device-cccc-0003");
  Scores(b, 40);
  Scores(c, 45);
  // The third player has joined, but this one has 49 points, one too few, and isn't the leader.
  EXPECT_EQ(State(Scores(b, 49)), "RUNNING");
  // All conditions meet now: first place, at least 50 points and three participants.
  json promoted = Scores(a, 61);
  EXPECT_EQ(State(promoted), "PROMOTED");
  EXPECT_EQ(State(Scores(a, 62)), "PROMOTED") << "it stays until acknowledged";

  json acked = Scores(a, 62, "/v2/champions_league/ack");
  EXPECT_EQ(State(acked), "NEW");
  EXPECT_EQ(acked["data"]["league_data"]["league_id"], 1);
  // The next league asks for 100 points, twice the configured 50. The promoted player is alone
  // there, which also makes the position 1.
  EXPECT_EQ(acked["data"]["league_data"]["promotion_points"], 100);
  EXPECT_EQ(acked["data"]["users_per_level"], (json{2, 1, 0}));
  EXPECT_EQ(Position(acked), 1);
  // An acknowledgement without a promotion changes nothing.
  json again = Scores(a, 62, "/v2/champions_league/ack");
  EXPECT_EQ(again["data"]["league_data"]["league_id"], 1);
}

TEST_F(LeagueModuleTest, TheCallerComesFromTheToken) {
  int status = 0;
  Call("/v2/champions_league/scores", {{"data", {{"player_score", 5}}}}, "", &status);
  EXPECT_EQ(status, 401);
  const std::string a = SignIn("device-aaaa-0001");
  // The body claims another user's id, which must be ignored in favour of the token's. The
  // negative limit is answered with an empty list and not refused.
  json reply = Call("/v2/champions_league/scores",
                    {{"user_id", "someone-else"}, {"data", {{"player_score", 5}, {"max_behind_scores", -3}}}},
                    "Bearer " + a);
  EXPECT_EQ(reply["data"]["user_data"]["points"], 5);
  EXPECT_NE(reply["data"]["user_data"]["user_id"], "someone-else");
  EXPECT_TRUE(reply["data"]["behind_players"].empty());
}

}  // namespace
