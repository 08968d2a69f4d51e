// The piggy race's records as the game server and the device cache read them, byte for byte:
// a filled and an empty race are written as they were before the records declared their members
// as tables and read back into the same text; a mistyped member refuses the whole reply.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/piggy_race/piggy_race_backend.h"

namespace events {
namespace {

PiggyRacePlayerData RacePlayer(std::string id, std::string name, std::string avatar, std::string country,
                               std::int32_t points, std::int32_t position) {
  return {std::move(id), std::move(name), std::move(avatar), std::move(country), points, position};
}

TEST(PiggyRaceRecordsGolden, TheRaceAsTheDeviceKeepsItAndAsTheServerSendsIt) {
  PiggyRaceServerData race;
  race.Player = RacePlayer("me", "Me", "av_me", "FR", 1200, 1);
  race.OrderedPlayers = {*race.Player, RacePlayer("rival", "Rival", "av_r", "DE", 900, 2)};
  race.Status = PiggyRaceStatus::RUNNING_WITH_PLAYER;
  race.RaceId = 12;
  race.SecondsUntilStart = 5;
  race.SecondsUntilEnd = 100;
  race.SecondsUntilAutofill = 30;
  const std::string filled = R"({"ordered_players":[{"avatar_id":"av_me","country_code":"FR","display_name":"Me","points":1200,"position_in_ranking":1,"user_id":"me"},{"avatar_id":"av_r","country_code":"DE","display_name":"Rival","points":900,"position_in_ranking":2,"user_id":"rival"}],"player":{"avatar_id":"av_me","country_code":"FR","display_name":"Me","points":1200,"position_in_ranking":1,"user_id":"me"},"race_id":12,"seconds_until_autofill":30,"seconds_until_end":100,"seconds_until_start":5,"status":4})";
  const std::string empty = R"({"ordered_players":[],"player":null,"race_id":0,"seconds_until_autofill":0,"seconds_until_end":0,"seconds_until_start":0,"status":0})";
  EXPECT_EQ(race.ToJson().dump(), filled);
  EXPECT_EQ(PiggyRaceServerData{}.ToJson().dump(), empty);
  EXPECT_EQ(PiggyRaceServerData::FromJson(nlohmann::json::parse(filled)).ToJson().dump(), filled);
  EXPECT_EQ(PiggyRaceServerData::FromJson(nlohmann::json::parse(empty)).ToJson().dump(), empty);
  EXPECT_EQ(PiggyRaceServerData::FromJson(nlohmann::json::object()).ToJson().dump(), empty);
  nlohmann::json player;
  to_json(player, PiggyRacePlayerData{});
  EXPECT_EQ(player.dump(), R"({"avatar_id":"","country_code":"","display_name":"","points":0,"position_in_ranking":0,"user_id":""})");

  // A reply that is not a race, a mistyped member or a status outside the list is refused.
  const std::vector<std::string> refused = {
      R"([])",
      R"({"status":"four"})",
      R"({"status":9})",
      R"({"race_id":2147483648})",
      R"({"player":[]})",
      R"({"ordered_players":{}})",
      R"({"ordered_players":[{"user_id":7}]})",
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    EXPECT_ANY_THROW(PiggyRaceServerData::FromJson(nlohmann::json::parse(text)));
  }
}

}  // namespace
}  // namespace events
