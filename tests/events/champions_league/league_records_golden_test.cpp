// The league's records as the game server and the device cache read them,
// byte for byte: a filled and an empty instance of each is written as it was before the records
// declared their members as tables, reads back into a record that writes the same text, and a
// mistyped member refuses the whole text instead of half reading it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/champions_league/champions_league_records.h"

namespace events {
namespace {

LeaguePlayerData Player(const std::string& name, std::int32_t points, std::int32_t position) {
  return {name, "Name " + name, "https://a/" + name, "avatar_" + name, points, position, true, "FR"};
}

// Each member differs from its value in an empty record, and each player has a name and score of
// their own. Two player lists swapped by a reader or writer would therefore show in the text.
ChampionsLeagueData League() {
  ChampionsLeagueData d;
  // The values go in by declaration order, not by the alphabetical order of the JSON: league_id 2,
  // has_promotion true, promotion_points 500, num_participants 30.
  d.LeagueData = {2, true, 500, 30};
  d.UserData = Player("me", 120, 12);
  d.TopPlayers = {Player("top", 300, 1)};
  d.AheadPlayers = {Player("up", 130, 11)};
  d.BehindPlayers = {Player("down", 90, 13)};
  d.UsersPerLevel = {10, 20, 30};
  d.State = ChampionsLeagueUserState::PROMOTED;
  return d;
}

// One record type's expected texts. The name is both the lookup key for Find and the label shown
// on a failure.
struct Golden {
  std::string name;
  std::string filled;
  std::string empty;
};

// Keys stand in alphabetical order without spaces because nlohmann::json sorts object keys and
// dump() writes compactly. An empty league leaves out user_data but writes its lists as [], and an
// empty response leaves out data, while an empty request still writes its data in full.
const std::vector<Golden>& Expected() {
  // Built on the first call and kept until the program ends, so the references Find hands out stay
  // valid.
  static const std::vector<Golden> expected{
      {"LeaguePlayerData",
       R"({"avatar_id":"avatar_me","avatar_url":"https://a/me","country_code":"FR","display_name":"Name me","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"me"})",
       R"({"avatar_id":"","avatar_url":"","country_code":"","display_name":"","is_bot":false,"points":0,"position_in_ranking":0,"user_id":""})"},
      {"ChampionsLeagueLeagueData",
       R"({"has_promotion":true,"league_id":2,"num_participants":30,"promotion_points":500})",
       R"({"has_promotion":false,"league_id":0,"num_participants":0,"promotion_points":0})"},
      {"ChampionsLeagueData",
       R"({"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":11,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":13,"user_id":"down"}],"league_data":{"has_promotion":true,"league_id":2,"num_participants":30,"promotion_points":500},"state":"PROMOTED","top_players":[{"avatar_id":"avatar_top","avatar_url":"https://a/top","country_code":"FR","display_name":"Name top","is_bot":true,"points":300,"position_in_ranking":1,"user_id":"top"}],"user_data":{"avatar_id":"avatar_me","avatar_url":"https://a/me","country_code":"FR","display_name":"Name me","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"me"},"users_per_level":[10,20,30]})",
       R"({"ahead_players":[],"behind_players":[],"league_data":{"has_promotion":false,"league_id":0,"num_participants":0,"promotion_points":0},"state":"RUNNING","top_players":[],"users_per_level":[]})"},
      {"ChampionsLeagueRequestData",
       R"({"config_id":"cfg","max_ahead_scores":5,"max_behind_scores":6,"max_top_scores":3,"player_score":321})",
       R"({"config_id":"","max_ahead_scores":0,"max_behind_scores":0,"max_top_scores":0,"player_score":0})"},
      {"ChampionsLeagueSyncReq",
       R"({"data":{"config_id":"cfg","max_ahead_scores":5,"max_behind_scores":6,"max_top_scores":3,"player_score":321}})",
       R"({"data":{"config_id":"","max_ahead_scores":0,"max_behind_scores":0,"max_top_scores":0,"player_score":0}})"},
      {"ChampionsLeagueSyncResp",
       R"({"data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":11,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":13,"user_id":"down"}],"league_data":{"has_promotion":true,"league_id":2,"num_participants":30,"promotion_points":500},"state":"PROMOTED","top_players":[{"avatar_id":"avatar_top","avatar_url":"https://a/top","country_code":"FR","display_name":"Name top","is_bot":true,"points":300,"position_in_ranking":1,"user_id":"top"}],"user_data":{"avatar_id":"avatar_me","avatar_url":"https://a/me","country_code":"FR","display_name":"Name me","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"me"},"users_per_level":[10,20,30]},"enabled":true})",
       R"({"enabled":false})"},
  };
  return expected;
}

// A name without an entry throws, which fails the test at once instead of comparing against a
// wrong text.
const Golden& Find(const std::string& name) {
  for (const Golden& g : Expected()) {
    if (g.name == name) return g;
  }
  throw std::out_of_range(name);
}

// Calls the record's own to_json, found through the argument's namespace, so it works for any
// record that has one there.
template <class Record>
std::string Text(const Record& r) {
  nlohmann::json j;
  to_json(j, r);
  return j.dump();
}

template <class Record>
Record Read(const std::string& text) {
  // Value-initialised first, so a member the text doesn't mention keeps its default. The "{}"
  // check in ExpectGolden relies on this.
  Record r{};
  from_json(nlohmann::json::parse(text), r);
  return r;
}

// Round trips are compared as text, so the records need no equality operator. Reading alone could
// hide a member that both directions drop, which is why the written text is also held against the
// fixed one.
template <class Record>
void ExpectGolden(const std::string& name, const Record& filled) {
  SCOPED_TRACE(name);
  const Golden& g = Find(name);
  EXPECT_EQ(Text(filled), g.filled);
  EXPECT_EQ(Text(Record{}), g.empty);
  EXPECT_EQ(Text(Read<Record>(g.filled)), g.filled);
  EXPECT_EQ(Text(Read<Record>(g.empty)), g.empty);
  // Absent members must count as defaults: "{}" read as a request writes the same full data object
  // as an empty request.
  EXPECT_EQ(Text(Read<Record>("{}")), g.empty);
}

TEST(LeagueRecordsGolden, EveryRecordWritesAndReadsBackItsText) {
  ExpectGolden("LeaguePlayerData", Player("me", 120, 12));
  ExpectGolden("ChampionsLeagueLeagueData", League().LeagueData);
  ExpectGolden("ChampionsLeagueData", League());
  // Declaration order again: the score 321 comes second, then the limits for top 3, ahead 5 and
  // behind 6.
  const ChampionsLeagueRequestData request{"cfg", 321, 3, 5, 6};
  ExpectGolden("ChampionsLeagueRequestData", request);
  ExpectGolden("ChampionsLeagueSyncReq", ChampionsLeagueSyncReq{request});
  ExpectGolden("ChampionsLeagueSyncResp", ChampionsLeagueSyncResp{League(), true});
}

TEST(LeagueRecordsGolden, AMistypedMemberRefusesTheReplyAndAnUnknownStateIsRunning) {
  // Each text breaks one member, from the outermost level down to a list element. The league_id
  // 4294967296 is 2^32, which would become 0 if cut to 32 bits, so it has to be refused rather
  // than wrapped.
  const std::vector<std::string> refused = {
      R"({"enabled":"yes"})",
      R"({"data":[]})",
      R"({"data":{"users_per_level":[1,"x"]}})",
      R"({"data":{"league_data":{"league_id":4294967296}}})",
      R"({"data":{"user_data":{"points":"many"}}})",
      R"({"data":{"state":true}})",
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    // The exception leaves Read before its local record is returned, so the caller never receives
    // a partly filled one.
    EXPECT_THROW(Read<ChampionsLeagueSyncResp>(text), online::rpc::WrongFieldType);
  }
  // A state may come as a name or a number. An unknown one of either kind, "GONE" or 7, falls back
  // to RUNNING without an error, whereas a boolean is a wrong type and throws above.
  const std::vector<std::pair<std::string, ChampionsLeagueUserState>> states = {
      {R"({"state":"NEW"})", ChampionsLeagueUserState::NEW},
      {R"({"state":2})", ChampionsLeagueUserState::PROMOTED},
      {R"({"state":"GONE"})", ChampionsLeagueUserState::RUNNING},
      {R"({"state":7})", ChampionsLeagueUserState::RUNNING},
  };
  for (const auto& [text, state] : states) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Read<ChampionsLeagueData>(text).State, state);
  }
}

}  // namespace
}  // namespace events
