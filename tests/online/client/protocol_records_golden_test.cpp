// The protocol records' text, byte for byte: a filled and an empty instance of every record is
// written as the server and the client expect it (keys sorted, unset optional members left out,
// enumerations by name, control characters as upper-case "\u" escapes), and the text reads back
// into a record that writes the same text again.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "record_samples.h"

namespace {

using online::rpc::FromJson;
using online::rpc::ToJson;

// One row of the table: the name is the lookup key, and the two texts are what ToJson must give
// for the filled and the empty sample of that record. The sample values themselves come from
// ForEachRecordSample, so a change to a sample has to be matched by the text here. The comparison
// is on whole strings: an added space, another key order or a hex digit in the other case is
// enough to fail.
struct Golden {
  // Compared by content with the name that ForEachRecordSample passes, so spelling and case must
  // agree. With a misspelt name the sample finds no row, and its checks stop at the ASSERT_NE. A
  // name may occur only once in the table: the search takes the first match, so a second row would
  // not be compared, and the size check at the end of the test would fail.
  std::string name;
  std::string filled;
  // Shows which members are optional. What stands here is written even at its default, as "", 0,
  // false, [] or an enumeration's name; what is in the filled text and absent here is an optional
  // member left unset. For User, facebook_id, gamecenter_id and google_id drop out, while
  // device_ids stays as []. A default need not be zero: emoji is -1 in ZyrPvpBattleResult but 0 in
  // ZyrPvpReceivedAttack.
  std::string empty;
};

// The texts as the records wrote them before their members became tables.
const std::vector<Golden>& Expected() {
  // Built at the first call and kept until the program ends. Outer records repeat the text of
  // inner ones in full, so a new member in ZyrPvpUnit changes its own row and also
  // ZyrPvpTroopData, ZyrPvpBattleResult, ZyrPvpPlayerData and the others that carry troops. It
  // also has to go in at its sorted place among the keys. The "value" of a storage object is a
  // string that holds JSON, not a nested object, which is why its inner quotes are escaped, as in
  // "{\"a\":1}".
  static const std::vector<Golden> expected{
      {"AccountDevice",
       R"({"id":"device-1","vars":{"a":"1","b":"a\"b\\c\u001F dé"}})",
       R"({"id":"","vars":{}})"},
      {"AccountEmail",
       R"({"email":"a@b.c","password":"a\"b\\c\u001F dé","vars":{"x":"y"}})",
       R"({"email":"","password":"","vars":{}})"},
      {"AccountToken",
       R"({"token":"tok","vars":{"x":"y"}})",
       R"({"token":"","vars":{}})"},
      {"Session",
       R"({"created":true,"refresh_token":"refresh.y","token":"token.x"})",
       R"({"created":false,"refresh_token":"","token":""})"},
      {"Empty",
       R"({})",
       R"({})"},
      {"User",
       R"({"device_ids":["dev1","dev2"],"display_name":"a\"b\\c\u001F dé","facebook_id":"f1","gamecenter_id":"gc1","google_id":"g1","id":"u1","username":"user1"})",
       R"({"device_ids":[],"display_name":"","id":"","username":""})"},
      {"Account",
       R"({"devices":[{"id":"dev1","vars":{"k":"v"}}],"email":"a@b.c","user":{"device_ids":["dev1","dev2"],"display_name":"a\"b\\c\u001F dé","facebook_id":"f1","gamecenter_id":"gc1","google_id":"g1","id":"u1","username":"user1"}})",
       R"({"devices":[]})"},
      {"MergeAccountRequest",
       R"({"config_id":"cfg","from_account_session_token":"from"})",
       R"({"from_account_session_token":""})"},
      {"MergeAccountResponse",
       R"({"account":{"devices":[{"id":"dev1","vars":{"k":"v"}}],"email":"a@b.c","user":{"device_ids":["dev1","dev2"],"display_name":"a\"b\\c\u001F dé","facebook_id":"f1","gamecenter_id":"gc1","google_id":"g1","id":"u1","username":"user1"}}})",
       R"({})"},
      {"QuorinId",
       R"({"id":"q1"})",
       R"({"id":""})"},
      {"QuorinAccount",
       R"({"account":{"devices":[{"id":"dev1","vars":{"k":"v"}}],"email":"a@b.c","user":{"device_ids":["dev1","dev2"],"display_name":"a\"b\\c\u001F dé","facebook_id":"f1","gamecenter_id":"gc1","google_id":"g1","id":"u1","username":"user1"}},"quorin_ids":[{"id":"q1"},{"id":"q2"}]})",
       R"({"quorin_ids":[]})"},
      {"ReadStorageObjectId",
       R"({"collection":"col","key":"key","user_id":"u1"})",
       R"({"collection":"","key":"","user_id":""})"},
      {"ReadStorageObjectsRequest",
       R"({"object_ids":[{"collection":"col","key":"k1","user_id":"u1"},{"collection":"col","key":"k2","user_id":""}]})",
       R"({"object_ids":[]})"},
      {"StorageObject",
       R"({"collection":"col","create_time":"2026-01-01T00:00:00Z","key":"key","permission_read":1,"permission_write":2,"update_time":"2026-01-02T00:00:00Z","user_id":"u1","value":"{\"a\":1}","version":"v1"})",
       R"({"collection":"","key":"","permission_read":0,"permission_write":0,"user_id":"","value":"","version":""})"},
      {"StorageObjects",
       R"({"objects":[{"collection":"col","create_time":"2026-01-01T00:00:00Z","key":"key","permission_read":1,"permission_write":2,"update_time":"2026-01-02T00:00:00Z","user_id":"u1","value":"{\"a\":1}","version":"v1"},{"collection":"","key":"","permission_read":0,"permission_write":0,"user_id":"","value":"","version":""}]})",
       R"({"objects":[]})"},
      {"WriteStorageObject",
       R"({"collection":"col","key":"key","permission_read":1,"permission_write":0,"value":"{\"b\":[1,2]}","version":"v0"})",
       R"({"collection":"","key":"","value":"","version":""})"},
      {"WriteStorageObjectsRequest",
       R"({"objects":[{"collection":"col","key":"key","permission_read":1,"permission_write":0,"value":"{\"b\":[1,2]}","version":"v0"}]})",
       R"({"objects":[]})"},
      {"StorageObjectAck",
       R"({"collection":"col","key":"key","user_id":"u1","version":"v2"})",
       R"({"collection":"","key":"","user_id":"","version":""})"},
      {"StorageObjectAcks",
       R"({"acks":[{"collection":"col","key":"key","user_id":"u1","version":"v2"}]})",
       R"({"acks":[]})"},
      {"PlayerProfile",
       R"({"avatar_id":"av1","avatar_url":"https://a/av1","country_code":"DE","display_name":"a\"b\\c\u001F dé","is_bot":true,"user_id":"u1"})",
       R"({"avatar_id":"","avatar_url":"","country_code":"","display_name":"","is_bot":false,"user_id":""})"},
      {"GetPlayerProfileResp",
       R"({"player_profile":{"avatar_id":"av1","avatar_url":"https://a/av1","country_code":"DE","display_name":"a\"b\\c\u001F dé","is_bot":true,"user_id":"u1"}})",
       R"({})"},
      {"UpdatePlayerProfileReq",
       R"({"avatar_id":"a","avatar_url":"u","country_code":"IT","display_name":"n"})",
       R"({})"},
      {"UpdatePlayerProfileResp",
       R"({"player_profile":{"avatar_id":"av1","avatar_url":"https://a/av1","country_code":"DE","display_name":"a\"b\\c\u001F dé","is_bot":true,"user_id":"u1"},"result":"INVALID_COUNTRY_CODE"})",
       R"({"result":"SUCCESS"})"},
      {"PlayerData",
       R"({"avatar_id":"avatar_p1","avatar_url":"https://a/p1","country_code":"FR","display_name":"Name p1","is_bot":true,"points":55,"position_in_ranking":5,"user_id":"p1"})",
       R"({"avatar_id":"","avatar_url":"","country_code":"","display_name":"","is_bot":false,"points":0,"position_in_ranking":0,"user_id":""})"},
      {"ZyrPvpUnit",
       R"({"id":7,"level":8,"overall_max_available_level":10,"overall_max_unlocked_id":9})",
       R"({"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0})"},
      {"ZyrPvpTroopData",
       R"({"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}})",
       R"({"cannon":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0},"champion":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0},"mob":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0}})"},
      {"ZyrPvpBattleResult",
       R"({"associated_attack_id":"assoc1","attack_id":"att1","emoji":3,"fallback_flow":true,"opponent_id":"opp1","result":"RETREATED","stolen_bricks":42,"troops":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}})",
       R"({"emoji":-1,"fallback_flow":false,"result":"SUCCESSFUL","stolen_bricks":0})"},
      {"ServerTime",
       R"({"epoch_seconds":4102444800})",
       R"({"epoch_seconds":0})"},
      {"ErrorBody",
       R"({"code":13,"message":"a\"b\\c\u001F dé"})",
       R"({"code":0,"message":""})"},
      {"ZyrPvpDioramaProgress",
       R"({"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150})",
       R"({"damaged":false,"index":0,"segment_index":0,"segment_spent_resources":0})"},
      {"ZyrPvpPlayerData",
       R"({"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}})",
       R"({"diorama_progress":{"damaged":false,"index":0,"segment_index":0,"segment_spent_resources":0},"max_available_emoji":0,"shields":0,"troop_data":{"cannon":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0},"champion":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0},"mob":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0}}})"},
      {"ZyrChampionsLeagueData",
       R"({"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_c","avatar_url":"https://a/c","country_code":"FR","display_name":"Name c","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"c"}})",
       R"({"ahead_players":[],"behind_players":[],"league_id":0})"},
      {"ZyrAchievement",
       R"({"id":5,"unlock_epoch_secs":1700000000})",
       R"({"id":0,"unlock_epoch_secs":0})"},
      {"ZyrAchievementSection",
       R"({"achievements":[{"id":5,"unlock_epoch_secs":1},{"id":6,"unlock_epoch_secs":2}],"section_type":3})",
       R"({"achievements":[],"section_type":0})"},
      {"ZyrAchievementsData",
       R"({"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]})",
       R"({"sections":[]})"},
      {"ZyrPvpCooldownData",
       R"({"secs_until_standard_attacks_allowed":60,"standard_attacks_allowed":true})",
       R"({"secs_until_standard_attacks_allowed":0,"standard_attacks_allowed":false})"},
      {"ZyrPlayerData",
       R"({"achievements_data":{"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]},"champions_league_data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_p2","avatar_url":"https://a/p2","country_code":"FR","display_name":"Name p2","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"p2"}},"cooldown_data":{"secs_until_standard_attacks_allowed":3600,"standard_attacks_allowed":true},"player_data":{"avatar_id":"avatar_p2","avatar_url":"https://a/p2","country_code":"FR","display_name":"Name p2","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"p2"},"pvp_player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}})",
       R"({})"},
      {"ZyrPvpReceivedAttack",
       R"({"associated_attack_id":"assoc2","attacker_player_data":{"achievements_data":{"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]},"champions_league_data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_attacker","avatar_url":"https://a/attacker","country_code":"FR","display_name":"Name attacker","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"attacker"}},"cooldown_data":{"secs_until_standard_attacks_allowed":3600,"standard_attacks_allowed":true},"player_data":{"avatar_id":"avatar_attacker","avatar_url":"https://a/attacker","country_code":"FR","display_name":"Name attacker","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"attacker"},"pvp_player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}},"created_at_unix":1700000100,"emoji":4,"id":"rec1","result":"DEFENDED_WITH_SHIELD","seconds_until_expiry":86400,"status":"REVENGED","stolen_bricks":17,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}})",
       R"({"created_at_unix":0,"emoji":0,"id":"","result":"SUCCESSFUL","seconds_until_expiry":0,"status":"RECEIVED","stolen_bricks":0})"},
      {"ZyrPvpFutureOpponent",
       R"({"opponent_player_data":{"achievements_data":{"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]},"champions_league_data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_f1","avatar_url":"https://a/f1","country_code":"FR","display_name":"Name f1","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"f1"}},"cooldown_data":{"secs_until_standard_attacks_allowed":3600,"standard_attacks_allowed":true},"player_data":{"avatar_id":"avatar_f1","avatar_url":"https://a/f1","country_code":"FR","display_name":"Name f1","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"f1"},"pvp_player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}}})",
       R"({})"},
      {"ZyrPvpData",
       R"({"future_opponents":[{"opponent_player_data":{"achievements_data":{"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]},"champions_league_data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_f1","avatar_url":"https://a/f1","country_code":"FR","display_name":"Name f1","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"f1"}},"cooldown_data":{"secs_until_standard_attacks_allowed":3600,"standard_attacks_allowed":true},"player_data":{"avatar_id":"avatar_f1","avatar_url":"https://a/f1","country_code":"FR","display_name":"Name f1","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"f1"},"pvp_player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}}}],"received_attacks":[{"associated_attack_id":"assoc2","attacker_player_data":{"achievements_data":{"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]},"champions_league_data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_attacker","avatar_url":"https://a/attacker","country_code":"FR","display_name":"Name attacker","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"attacker"}},"cooldown_data":{"secs_until_standard_attacks_allowed":3600,"standard_attacks_allowed":true},"player_data":{"avatar_id":"avatar_attacker","avatar_url":"https://a/attacker","country_code":"FR","display_name":"Name attacker","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"attacker"},"pvp_player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}},"created_at_unix":1700000100,"emoji":4,"id":"rec1","result":"DEFENDED_WITH_SHIELD","seconds_until_expiry":86400,"status":"REVENGED","stolen_bricks":17,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}]})",
       R"({"future_opponents":[],"received_attacks":[]})"},
      {"ZyrPvpSyncReq",
       R"({"battle_results":[{"associated_attack_id":"assoc1","attack_id":"att1","emoji":3,"fallback_flow":true,"opponent_id":"opp1","result":"RETREATED","stolen_bricks":42,"troops":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}],"champions_league_max_ahead_scores":5,"champions_league_max_behind_scores":6,"config_id":"cfg","player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}},"player_score":321,"received_attack_id_acks":["rec1","rec2"]})",
       R"({"battle_results":[],"champions_league_max_ahead_scores":0,"champions_league_max_behind_scores":0,"player_data":{"diorama_progress":{"damaged":false,"index":0,"segment_index":0,"segment_spent_resources":0},"max_available_emoji":0,"shields":0,"troop_data":{"cannon":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0},"champion":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0},"mob":{"id":0,"level":0,"overall_max_available_level":0,"overall_max_unlocked_id":0}}},"player_score":0,"received_attack_id_acks":[]})"},
      {"ZyrPvpSyncResp",
       R"({"acked_battle_result_ids":["att1"],"data":{"future_opponents":[],"received_attacks":[{"associated_attack_id":"assoc2","attacker_player_data":{"achievements_data":{"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]},"champions_league_data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_attacker","avatar_url":"https://a/attacker","country_code":"FR","display_name":"Name attacker","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"attacker"}},"cooldown_data":{"secs_until_standard_attacks_allowed":3600,"standard_attacks_allowed":true},"player_data":{"avatar_id":"avatar_attacker","avatar_url":"https://a/attacker","country_code":"FR","display_name":"Name attacker","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"attacker"},"pvp_player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}},"created_at_unix":1700000100,"emoji":4,"id":"rec1","result":"DEFENDED_WITH_SHIELD","seconds_until_expiry":86400,"status":"REVENGED","stolen_bricks":17,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}]},"enabled":true})",
       R"({"acked_battle_result_ids":[],"data":{"future_opponents":[],"received_attacks":[]},"enabled":false})"},
      {"ZyrGetPlayersDataReq",
       R"({"champions_league_max_ahead_scores":2,"champions_league_max_behind_scores":3,"config_id":"cfg","user_ids":["a","b"]})",
       R"({"champions_league_max_ahead_scores":0,"champions_league_max_behind_scores":0,"user_ids":[]})"},
      {"ZyrGetPlayersDataResp",
       R"({"players_data":{"a":{"achievements_data":{"sections":[{"achievements":[{"id":5,"unlock_epoch_secs":1700000000}],"section_type":2}]},"champions_league_data":{"ahead_players":[{"avatar_id":"avatar_up","avatar_url":"https://a/up","country_code":"FR","display_name":"Name up","is_bot":true,"points":130,"position_in_ranking":13,"user_id":"up"}],"behind_players":[{"avatar_id":"avatar_down","avatar_url":"https://a/down","country_code":"FR","display_name":"Name down","is_bot":true,"points":90,"position_in_ranking":9,"user_id":"down"}],"league_id":4,"player_data":{"avatar_id":"avatar_a","avatar_url":"https://a/a","country_code":"FR","display_name":"Name a","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"a"}},"cooldown_data":{"secs_until_standard_attacks_allowed":3600,"standard_attacks_allowed":true},"player_data":{"avatar_id":"avatar_a","avatar_url":"https://a/a","country_code":"FR","display_name":"Name a","is_bot":true,"points":120,"position_in_ranking":12,"user_id":"a"},"pvp_player_data":{"diorama_progress":{"damaged":true,"index":3,"segment_index":2,"segment_spent_resources":150},"max_available_emoji":7,"shields":2,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}}}},"b":{}}})",
       R"({"players_data":{}})"},
      {"ZyrPvpAddReceivedAttackDebugReq",
       R"({"associated_attack_id":"assoc","attacker_user_id":"u2","config_id":"cfg","emoji":2,"result":"FAILED","stolen_bricks":9,"troop_data":{"cannon":{"id":1,"level":2,"overall_max_available_level":4,"overall_max_unlocked_id":3},"champion":{"id":20,"level":21,"overall_max_available_level":23,"overall_max_unlocked_id":22},"mob":{"id":10,"level":11,"overall_max_available_level":13,"overall_max_unlocked_id":12}},"user_id":"u1"})",
       R"({"emoji":0,"result":"SUCCESSFUL","stolen_bricks":0})"},
  };
  // Hands out the one static vector by reference. This lets the test take begin() and end() from
  // two separate calls and keep references to the texts. Returned by value, each call would make
  // its own copy, the two iterators would belong to different vectors, and the references would
  // outlive what they point to.
  return expected;
}

// Each sample goes through five comparisons: both samples are written, both texts are read and
// written again, and "{}" is read and written. Records are not compared with each other, since
// equal text stands for equal content. The fixed texts are what give the round trip its worth: a
// key renamed in the reader and the writer alike would still survive reading and writing, but it
// would no longer match the text in the table.
TEST(ProtocolRecordsGolden, EveryRecordWritesAndReadsBackItsText) {
  // Collects the names of the samples that were visited. The lambda only looks from a sample to
  // its row; this set lets the test also look the other way after the loop and notice a row that
  // no sample has used.
  std::set<std::string> seen;
  // The lambda is generic because each record is a type of its own, so the compiler makes one body
  // for each sample type. Record is that type without the const and the reference of the
  // parameter, and it tells FromJson what to read. The filled and the empty sample come in the
  // same call, so one lookup serves both. The capture is by reference, because the names must
  // reach the set outside.
  online::test_support::ForEachRecordSample([&](const char* name, const auto& filled, const auto& empty) {
    using Record = std::decay_t<decltype(filled)>;
    // Added before the lookup, so a sample that has no row is counted too, even though its checks
    // end early.
    seen.insert(name);
    // A search by name makes the order of the rows free: it need not follow the order in which the
    // samples arrive. A std::string is compared with a C string here, so the characters count and
    // not the pointers.
    const auto it = std::find_if(Expected().begin(), Expected().end(),
                                 [&](const Golden& g) { return g.name == name; });
    // ASSERT_NE returns from the lambda alone, not from the test. That keeps the lines below from
    // reading through end(), and the name in the message tells which record needs a row. The macro
    // can only be used where the function returns void, so this lambda must not be given a return
    // value.
    ASSERT_NE(it, Expected().end()) << name;
    // Serves twice, as the expected output of the writer and as the input of the reader. It refers
    // into the static table, so it stays valid for the whole call without a copy.
    const std::string& filledText = it->filled;
    // For a record with only optional members, such as ZyrPlayerData or GetPlayerProfileResp, this
    // text is itself "{}". For others the two inputs differ: the empty text of Session states
    // false and "" outright, while "{}" leaves them to the defaults of the record.
    const std::string& emptyText = it->empty;
    // Checks the writer on values that a wrong member type or rule would spoil. The 4102444800 in
    // ServerTime is above 2147483647, the largest signed 32-bit number, so a member of that size
    // could not hold it. In WriteStorageObject permission_write is set to 0 and still has to
    // appear: an optional member is left out when it is unset, not when it is zero.
    EXPECT_EQ(ToJson(filled), filledText) << name;
    // Checks the defaults and the choice between leaving a member out and writing it empty. A
    // nested record that is not optional appears in full: ZyrPvpPlayerData writes troop_data with
    // all its zeros, while ZyrPvpBattleResult leaves troops out. A member changed from optional to
    // plain shows up here and not in the check above, where it has a value either way.
    EXPECT_EQ(ToJson(empty), emptyText) << name;
    // Checks the reader through the writer. A key that the reader missed would leave the default
    // in place: the Session text would come back with "token":"" instead of "token.x", and a
    // missed optional member would vanish from the text. Containers go the same way: players_data
    // in ZyrGetPlayersDataResp maps "b" to {}, and that entry must come back although nothing in
    // it is set.
    EXPECT_EQ(ToJson(FromJson<Record>(filledText)), filledText) << name;
    // An absent optional member has to stay unset after reading. If reading the empty text of User
    // turned google_id into an empty string, the writer would add "google_id":"" and the texts
    // would differ. Stated defaults have to survive as well: [] comes back as [], and the emoji of
    // ZyrPvpBattleResult as -1.
    EXPECT_EQ(ToJson(FromJson<Record>(emptyText)), emptyText) << name;
    // Missing keys leave the defaults: "{}" reads as the empty record.
    EXPECT_EQ(ToJson(FromJson<Record>("{}")), emptyText) << name;
  });
  // A sample without a row has already failed inside the lambda, so equal sizes here mean that the
  // samples and the table cover the same names. A row whose sample was taken away makes the table
  // one larger than the set, and so does a row entered twice. A new record therefore needs both a
  // sample and a row, and a removed one has to leave both places.
  EXPECT_EQ(seen.size(), Expected().size());
}

}  // namespace
