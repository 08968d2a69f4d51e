// Requests a hostile or broken client sends to the local server, over real HTTP: a refresh token
// as a bearer, fields of the wrong JSON type (and the client's readers on such answers), a user
// name that is not UTF-8, unlinking an account's last identity, storage permissions, and an
// account's deletion reaching every module's rows.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "online/rpc/nakama_http_records.h"
#include "online/rpc/zyr_pvp_records.h"
#include "server/jwt.h"
#include "server/local_server.h"
#include "tests/server/module_fixture.h"

namespace {

using nlohmann::json;
namespace rpc = online::rpc;

// Sends requests as raw text, because a JSON object built in the test could not easily hold every
// malformed shape. Well-formed requests go through the inherited Call.
class HostileRequestsTest : public server::test_support::ModuleFixture {
 protected:
  // A race runs at every moment, so that both players are in it.
  void SetUp() override {
    // The race lasts as long as its period, so one race follows the other with no gap in which a
    // join could fail.
    StartServer("velmora_hostile", ".piggy_race.json", R"({"period_seconds": 3600, "duration_seconds": 3600})");
  }

  // Returns the parsed answer and, if asked, its HTTP status. A request that got no reply gives
  // status 0 and a null JSON value; a body that isn't JSON gives a discarded value, as the parser
  // is told not to throw.
  json Send(const std::string& method, const std::string& path, const std::string& body,
            const std::string& authorization, int* status) {
    const httplib::Headers headers{{"Authorization", authorization}};
    auto r = method == "PUT" ? m_Http->Put(path, headers, body, "application/json")
                             : m_Http->Post(path, headers, body, "application/json");
    if (status) *status = r ? r->status : 0;
    return r ? json::parse(r->body, nullptr, false) : json();
  }
  json Put(const std::string& path, const std::string& body, const std::string& authorization, int* status) {
    return Send("PUT", path, body, authorization, status);
  }
  // The query is appended to the path as it stands, so it must bring its own question mark and
  // escapes. The Basic credential is the server key followed by a colon, with nothing after it.
  json SignInAnswer(const std::string& device, const std::string& query = "", int* status = nullptr) {
    return Call("/v2/account/authenticate/device" + query, {{"id", device}}, "Basic " + server::Base64("testkey:"),
                status);
  }
  // Leaving out the owner asks for the caller's own object; with an owner's id, the answer depends
  // on that object's read permission.
  json ReadObject(const std::string& token, const std::string& key, const std::string& owner = "") {
    json id = {{"collection", "PlayerData"}, {"key", key}};
    if (!owner.empty()) id["user_id"] = owner;
    return Call("/v2/storage", {{"object_ids", {id}}}, "Bearer " + token);
  }
  // A token is three parts joined by dots, and the user id is in the middle one. For "h.p.s" the
  // dots are at 1 and 3, so one character is taken from position 2.
  std::string UserIdOf(const std::string& token) {
    const std::string payload = token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
    return json::parse(*server::FromBase64Url(payload)).value("uid", "");
  }
};

TEST_F(HostileRequestsTest, ARefreshTokenIsNoBearer) {
  const json session = SignInAnswer("device-hostile-0001");
  const std::string token = session["token"];
  const std::string refresh = session["refresh_token"];
  ASSERT_NE(token, refresh);
  int status = 0;
  // The session token is tried first on the same path, so the refusal that follows can only be due
  // to the kind of token.
  Call("/v2/player_profile", json::object(), "Bearer " + token, &status);
  EXPECT_EQ(status, 200);
  const json refused = Call("/v2/player_profile", json::object(), "Bearer " + refresh, &status);
  EXPECT_EQ(status, 401);
  EXPECT_EQ(refused.value("code", -1), 16);
  // Nor does it pass as the other account's session in a merge.
  const std::string other = SignIn("device-hostile-0002");
  // Here the bearer is valid and the field in the body is at fault, so the status is 400 and not
  // the 401 of a bad bearer.
  Call("/v2/account/merge", {{"from_account_session_token", refresh}}, "Bearer " + other, &status);
  EXPECT_EQ(status, 400);
  // Its claims carry what it is, beside the user's.
  const std::string payload = refresh.substr(refresh.find('.') + 1, refresh.rfind('.') - refresh.find('.') - 1);
  // The claim that sets a refresh token apart travels inside the signed payload, so a client can't
  // change it without breaking the signature.
  EXPECT_EQ(json::parse(*server::FromBase64Url(payload)).value("tkn", ""), "refresh");
}

TEST_F(HostileRequestsTest, AFieldOfTheWrongTypeIsRefusedAsInvalidAndChangesNothing) {
  const std::string token = SignIn("device-hostile-0003");
  const std::string bearer = "Bearer " + token;
  int status = 0;
  // Stores version one of the object, which every refused write below must leave in place. The
  // answer's status isn't checked, but one acknowledgement is required before going on.
  ASSERT_EQ(Put("/v2/storage", R"({"objects":[{"collection":"PlayerData","key":"K","value":"{\"v\":1}"}]})", bearer,
                &status)["acks"].size(),
            1u);
  struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    std::string authorization;
  };
  // Each row breaks one field of an otherwise plausible request. In the first, a version given as
  // a number must not be taken for a missing one, as the write would then be unconditional and
  // store 2. The last number is above 2147483647, the largest a 32-bit integer holds.
  const Case cases[] = {
      {"a number for the version", "PUT", "/v2/storage",
       R"({"objects":[{"collection":"PlayerData","key":"K","value":"{\"v\":2}","version":12345}]})", bearer},
      {"text for the list of objects", "PUT", "/v2/storage", R"({"objects":"x"})", bearer},
      {"text for a permission", "PUT", "/v2/storage",
       R"({"objects":[{"collection":"PlayerData","key":"K","value":"{}","permission_read":"two"}]})", bearer},
      {"an object for the ids to read", "POST", "/v2/storage", R"({"object_ids":{"collection":"PlayerData"}})", bearer},
      {"a number for the device id", "POST", "/v2/account/authenticate/device", R"({"id":1234567890123})",
       "Basic " + server::Base64("testkey:")},
      {"a list for a display name", "POST", "/v2/player_profile/update", R"({"display_name":["Ana"]})", bearer},
      {"text for the battle results", "POST", "/v2/zyr/pvp/sync", R"({"battle_results":"all"})", bearer},
      {"a number out of range", "POST", "/v2/zyr/pvp/sync",
       R"({"battle_results":[{"attack_id":"a","stolen_bricks":99999999999}]})", bearer},
  };
  // Every row must give the same pair, 400 with code 3, whichever module answers. The row's name
  // is printed on failure to tell them apart.
  for (const Case& c : cases) {
    const json answer = Send(c.method, c.path, c.body, c.authorization, &status);
    EXPECT_EQ(status, 400) << c.name;
    EXPECT_EQ(answer.value("code", -1), 3) << c.name;
  }
  // The value from before the loop is still there, so neither the write with the numeric version
  // nor the one with the wrong permission went through.
  EXPECT_EQ(ReadObject(token, "K")["objects"][0]["value"], R"({"v":1})") << "no write became unconditional";
}

TEST(ProtocolReaders, AFieldOfTheWrongTypeMakesTheAnswerUnreadable) {
  // What the client's decoder and the server's request reader both run on a text.
  for (const char* text : {R"({"acks":[{"collection":"PlayerData","version":7}]})", R"({"acks":{"version":"v1"}})"}) {
    // The first text has a number where the version should be text; the second has an object where
    // a list should be. The whole read throws, and no half-filled record is returned.
    EXPECT_THROW(rpc::FromJson<rpc::StorageObjectAcks>(text), rpc::WrongFieldType) << text;
  }
  // Text is accepted for a number only if it is a whole one, so "1.5" fails, as does a boolean. A
  // null is tolerated as a field's value but not as an element of a list.
  for (const char* text : {R"({"objects":[{"permission_read":"1.5"}]})", R"({"objects":[{"permission_read":true}]})",
                           R"({"objects":[null]})"}) {
    EXPECT_THROW(rpc::FromJson<rpc::StorageObjects>(text), rpc::WrongFieldType) << text;
  }
  // Written as try and catch because the message is examined too. Without the explicit failure
  // after the call, a read that succeeded would pass unnoticed.
  try {
    rpc::FromJson<rpc::ZyrPvpSyncResp>(R"({"data":{"received_attacks":[{"stolen_bricks":"many"}]}})");
    ADD_FAILURE() << "a wrong type was read";
  } catch (const rpc::WrongFieldType& e) {
    EXPECT_NE(std::string(e.what()).find("stolen_bricks"), std::string::npos) << "the key is named: " << e.what();
  }
  // What stays readable: missing keys and nulls keep the defaults, numbers may travel as text,
  // an unknown enumeration value keeps the default.
  const auto objects = rpc::FromJson<rpc::StorageObjects>(
      R"({"objects":[{"collection":"C","version":null,"permission_read":"2","unknown":[1]}]})");
  ASSERT_EQ(objects.Objects.size(), 1u);
  // The text "2" becomes the number 2, the null version stays empty, and the unknown key with its
  // list is skipped.
  EXPECT_EQ(objects.Objects[0].PermissionRead, 2);
  EXPECT_EQ(objects.Objects[0].Version, "");
  // A result this client doesn't know must not make the answer unreadable, so the field stays at
  // SUCCESSFUL, its value before reading.
  EXPECT_EQ(rpc::FromJson<rpc::ZyrPvpBattleResult>(R"({"result":"NEWER_KIND"})").Result,
            rpc::ZyrPvpAttackResult::SUCCESSFUL);
}

TEST_F(HostileRequestsTest, AUserNameThatIsNotUtf8IsRefusedBeforeAnythingIsStored) {
  int status = 0;
  // The escape %C3 decodes to the first byte of a two-byte UTF-8 character, and no second byte
  // follows it.
  const json refused = SignInAnswer("device-hostile-0004", "?username=caf%C3&", &status);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(refused.value("code", -1), 3);
  // Nothing of the refused sign-in stays: the device signs in as a new account, again and again.
  const json first = SignInAnswer("device-hostile-0004", "?username=&", &status);
  EXPECT_EQ(status, 200);
  // Had the refused sign-in left an account behind, this one would find it and answer that nothing
  // was created. The next call finds the account and does answer so.
  EXPECT_TRUE(first.value("created", false));
  EXPECT_EQ(SignInAnswer("device-hostile-0004", "", &status).value("created", true), false);
  EXPECT_EQ(status, 200);
  // Nor can any text make a token unsignable.
  EXPECT_NO_THROW(server::SignToken({"id", "caf\xC3", 1, server::TokenKind::Session}, "key"));
  // A valid name with characters beyond ASCII is kept.
  const json named = SignInAnswer("device-hostile-0005", "?username=caf%C3%A9&", &status);
  // Here %C3%A9 is a complete two-byte character, so the same leading byte that was refused above
  // is now accepted.
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(named.value("created", false));
}

TEST_F(HostileRequestsTest, AnAccountsLastIdentityCannotBeUnlinked) {
  const std::string token = SignIn("device-hostile-0006");
  const std::string bearer = "Bearer " + token;
  int status = 0;
  // The device is the account's only identity at this point; without it nobody could sign in to
  // the account again.
  const json refused = Call("/v2/account/unlink/device", {{"id", "device-hostile-0006"}}, bearer, &status);
  EXPECT_EQ(status, 403);
  EXPECT_EQ(refused.value("code", -1), 7);
  // The comma makes the call run first and fill in the status, which is then the value compared.
  // The outer parentheses keep the macro from splitting the expression at that comma.
  ASSERT_EQ((Call("/v2/account/link/google", {{"token", "g-hostile"}}, bearer, &status), status), 200);
  // The same request that was refused now succeeds, because the linked Google identity remains.
  // That makes Google the last one, so unlinking it is refused in turn.
  Call("/v2/account/unlink/device", {{"id", "device-hostile-0006"}}, bearer, &status);
  EXPECT_EQ(status, 200) << "the Google identity still reaches the account";
  Call("/v2/account/unlink/google", {{"token", ""}}, bearer, &status);
  EXPECT_EQ(status, 403);
  // With create=false a missing account would be an error and not a new sign-up, so 200 proves
  // that the identity still leads to an existing account.
  const json google = Call("/v2/account/authenticate/google?create=false&", {{"token", "g-hostile"}},
                           "Basic " + server::Base64("testkey:"), &status);
  EXPECT_EQ(status, 200) << "the account is still reachable";
  // Unlinking what is not linked changes nothing and is no refusal.
  Call("/v2/account/unlink/email", {{"email", "nobody@example.com"}}, bearer, &status);
  EXPECT_EQ(status, 200);
}

TEST_F(HostileRequestsTest, StoragePermissionsAreStoredAndHonoured) {
  const std::string owner = SignIn("device-hostile-0007");
  const std::string other = SignIn("device-hostile-0008");
  const std::string ownerId = UserIdOf(owner);
  int status = 0;
  // Writes one object for the token's user. The extra fields are merged over the base ones, so a
  // row can add permissions or leave them out, and the HTTP status lands in the shared variable.
  auto write = [&](const std::string& token, const std::string& key, const json& extra) {
    json object = {{"collection", "PlayerData"}, {"key", key}, {"value", R"({"a":1})"}};
    object.update(extra);
    return Put("/v2/storage", json{{"objects", {object}}}.dump(), "Bearer " + token, &status);
  };
  // What a pair of permissions must lead to: whether the owner can read, whether another user can,
  // and whether the owner can write again.
  struct Case {
    const char* key;
    json permissions;
    bool ownerReads;
    bool otherReads;
    bool ownerRewrites;
  };
  // Read 0 hides the object even from its owner, 1 limits it to the owner and 2 opens it to
  // others. Write 0 seals it after the first write. Omitted permissions act as 1 and 1.
  const Case cases[] = {
      {"Default", json::object(), true, false, true},
      {"Public", {{"permission_read", 2}, {"permission_write", 1}}, true, true, true},
      {"Owner", {{"permission_read", 1}, {"permission_write", 1}}, true, false, true},
      {"Hidden", {{"permission_read", 0}, {"permission_write", 1}}, false, false, true},
      {"Sealed", {{"permission_read", 1}, {"permission_write", 0}}, true, false, false},
  };
  for (const Case& c : cases) {
    write(owner, c.key, c.permissions);
    ASSERT_EQ(status, 200) << c.key;
    const json mine = ReadObject(owner, c.key)["objects"];
    EXPECT_EQ(mine.size(), c.ownerReads ? 1u : 0u) << c.key;
    // The hidden object comes back as an empty list, so there is no element to look at in that
    // row.
    if (!mine.empty()) {
      // The expected value falls back to 1 when the row names no permission, which is how the
      // stored default is checked.
      EXPECT_EQ(mine[0]["permission_read"], c.permissions.value("permission_read", 1)) << c.key;
      EXPECT_EQ(mine[0]["permission_write"], c.permissions.value("permission_write", 1)) << c.key;
    }
    EXPECT_EQ(ReadObject(other, c.key, ownerId)["objects"].size(), c.otherReads ? 1u : 0u) << c.key;
    // The rewrite names no version or permission, so in the sealed row only the stored write
    // permission can be the cause of the 400.
    write(owner, c.key, json::object());
    EXPECT_EQ(status, c.ownerRewrites ? 200 : 400) << c.key;
  }
  // Another user's write goes to its own object, never the owner's.
  write(owner, "Shared", {{"permission_read", 2}});
  // The same collection and key are used by two users. The second write lands under its sender's
  // id, so the owner's object, read through its public permission, still holds 1.
  json mine = {{"collection", "PlayerData"}, {"key", "Shared"}, {"value", R"({"a":2})"}};
  Put("/v2/storage", json{{"objects", {mine}}}.dump(), "Bearer " + other, &status);
  EXPECT_EQ(ReadObject(other, "Shared", ownerId)["objects"][0]["value"], R"({"a":1})");
  // Read accepts 0 to 2 and write 0 to 1. The values sit just outside those ranges, plus one
  // further away, and each must be refused before it is stored.
  for (const json& bad : {json{{"permission_read", 3}}, json{{"permission_read", -1}}, json{{"permission_write", 2}},
                          json{{"permission_read", 7}}}) {
    const json refused = write(owner, "Bad", bad);
    EXPECT_EQ(status, 400) << bad.dump();
    EXPECT_EQ(refused.value("code", -1), 3) << bad.dump();
  }
}

TEST_F(HostileRequestsTest, DeletingAnAccountRemovesItsRowsFromEveryModule) {
  const std::string gone = SignIn("device-hostile-0009");
  const std::string stays = SignIn("device-hostile-0010");
  const std::string goneId = UserIdOf(gone);
  // Posts a score and returns the caller's league, with room for ten players at the top and ten
  // ahead, so a leftover row would be visible.
  auto league = [&](const std::string& token, int score) {
    return Call("/v2/champions_league/scores",
                {{"data", {{"player_score", score}, {"max_top_scores", 10}, {"max_ahead_scores", 10}}}},
                "Bearer " + token);
  };
  // The account to be deleted scores 500 against 10. It ranks above the other, so the remaining
  // player can only reach position 1 once that row is gone.
  league(gone, 500);
  league(stays, 10);
  Call("/v2/piggy_race/join", {{"current_race_bricks", 0}}, "Bearer " + gone);
  Call("/v2/piggy_race/join", {{"current_race_bricks", 0}}, "Bearer " + stays);
  // The deleted player attacked the one who stays.
  Call(rpc::kZyrPvpSyncPath, json::object(), "Bearer " + stays);
  // Both players have synced before the battle is reported, and the opponent is named by the id
  // taken from its token.
  Call(rpc::kZyrPvpSyncPath, json::object(), "Bearer " + gone);
  Call(rpc::kZyrPvpSyncPath,
       {{"battle_results", {{{"attack_id", "from-gone"}, {"opponent_id", UserIdOf(stays)}, {"result", "FAILED"}}}}},
       "Bearer " + gone);
  // The attack must be seen to arrive before the deletion; otherwise the empty list at the end
  // would prove nothing.
  ASSERT_EQ(Call(rpc::kZyrPvpSyncPath, json::object(), "Bearer " + stays)["data"]["received_attacks"].size(), 1u);

  int status = 0;
  Call("/v2/account/delete", json::object(), "Bearer " + gone, &status);
  ASSERT_EQ(status, 200);
  // Sending the same score again is just the way to ask for the ranking after the deletion.
  const json ranks = league(stays, 10);
  ASSERT_EQ(ranks["data"]["top_players"].size(), 1u) << ranks.dump();
  EXPECT_EQ(ranks["data"]["user_data"]["position_in_ranking"], 1);
  const json race = Call("/v2/piggy_race/sync", {{"current_race_bricks", 0}}, "Bearer " + stays);
  ASSERT_EQ(race["data"]["ordered_players"].size(), 1u) << race.dump();
  EXPECT_NE(race["data"]["ordered_players"][0]["user_id"], goneId);
  // Two traces have to vanish here: the attack recorded against the remaining player, and the
  // deleted player as a possible opponent.
  const json pvp = Call(rpc::kZyrPvpSyncPath, json::object(), "Bearer " + stays);
  EXPECT_TRUE(pvp["data"]["received_attacks"].empty());
  EXPECT_TRUE(pvp["data"]["future_opponents"].empty());
}

}  // namespace
