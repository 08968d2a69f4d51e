// The local game server over real HTTP on a free port: the protocol's paths, bodies, error
// bodies and version rules as the client relies on them.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "server/jwt.h"
#include "server/local_server.h"
#include "tests/support/fresh_folder.h"

namespace {

using nlohmann::json;

// One reply as the tests see it. Status 0 means that no HTTP answer came back at all.
struct Answer {
  int status = 0;
  json body;
};

// Each test gets its own server and client. The client is declared after the server, so it is
// destroyed first, while the server still runs.
class LocalServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server::ServerSettings settings;
    // Port 0 lets the system pick a free one, which is known only after Start; the client is
    // therefore built last, from the port the server reports.
    settings.port = 0;
    settings.serverKey = "testkey";
    m_Server = std::make_unique<server::LocalServer>(settings);
    ASSERT_TRUE(m_Server->Start());
    m_Http = std::make_unique<httplib::Client>("127.0.0.1", m_Server->Port());
  }

  // Every method other than PUT is sent as a POST, which matters for storage: one path writes on
  // PUT and reads on POST.
  Answer Call(const std::string& method, const std::string& path, const json& body,
              const std::string& authorization) {
    httplib::Headers headers{{"Authorization", authorization}};
    httplib::Result r = method == "PUT" ? m_Http->Put(path, headers, body.dump(), "application/json")
                                        : m_Http->Post(path, headers, body.dump(), "application/json");
    if (!r) return {};
    return {r->status, json::parse(r->body, nullptr, false)};
  }
  std::string Basic(const std::string& key = "testkey") { return "Basic " + server::Base64(key + ":"); }
  // A device account's session token.
  std::string SignIn(const std::string& device) {
    Answer a = Call("POST", "/v2/account/authenticate/device?username=&", {{"id", device}, {"vars", json::object()}}, Basic());
    return a.body.value("token", "");
  }
  // Writes the single object that the storage tests share. An empty version writes
  // unconditionally; any other must match the stored one.
  Answer Write(const std::string& token, const std::string& value, const std::string& version) {
    return Call("PUT", "/v2/storage",
                {{"objects", {{{"collection", "PlayerData"}, {"key", "PlayerData"}, {"value", value}, {"version", version}}}}},
                "Bearer " + token);
  }
  // Sends no user id, so it looks up the object of the token's own account.
  Answer Read(const std::string& token) {
    return Call("POST", "/v2/storage", {{"object_ids", {{{"collection", "PlayerData"}, {"key", "PlayerData"}}}}},
                "Bearer " + token);
  }

  std::unique_ptr<server::LocalServer> m_Server;
  std::unique_ptr<httplib::Client> m_Http;
};

TEST_F(LocalServerTest, DeviceSignInCreatesOnceAndTokensCarryTheClaims) {
  Answer first = Call("POST", "/v2/account/authenticate/device?username=&", {{"id", "device-0001-aaaa"}}, Basic());
  ASSERT_EQ(first.status, 200);
  EXPECT_TRUE(first.body["created"].get<bool>());
  Answer again = Call("POST", "/v2/account/authenticate/device", {{"id", "device-0001-aaaa"}}, Basic());
  // The second sign-in with the same device id finds the account of the first and creates none.
  EXPECT_FALSE(again.body["created"].get<bool>());
  const std::string token = again.body["token"];
  // Cuts out the part between the first and the last dot, which holds the claims in URL-safe
  // Base64. The header and the signature are left aside.
  const std::string payload = *server::FromBase64Url(token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1));
  const json claims = json::parse(payload);
  EXPECT_TRUE(claims.contains("uid") && claims.contains("usn") && claims.contains("exp"));
}

TEST_F(LocalServerTest, RefusalsCarryCodeAndMessage) {
  struct Case {
    const char* name;
    std::string path;
    json body;
    std::string authorization;
    int status;
    int code;
  };
  // Well formed but signed with another key, so it gets as far as the signature check and must
  // fail there.
  const std::string forged = "Bearer " + server::SignToken({"someone", "x", 4102444800}, "not-the-key");
  // Each row has one reason to be refused. The developer endpoint is sent a bearer that isn't a
  // token, yet answers 404 and not 401: with the flag off the path is treated as missing before
  // the token is looked at.
  const Case cases[] = {
      {"wrong server key", "/v2/account/authenticate/device", {{"id", "device-0001-aaaa"}}, Basic("other"), 401, 16},
      {"no bearer", "/v2/storage", {{"object_ids", json::array()}}, "", 401, 16},
      {"forged token", "/v2/storage", {{"object_ids", json::array()}}, forged, 401, 16},
      {"short device id", "/v2/account/authenticate/device", {{"id", "x"}}, Basic(), 400, 3},
      {"e-mail account missing without create", "/v2/account/authenticate/email?create=false&",
       {{"email", "a@b.c"}, {"password", "password1"}}, Basic(), 404, 5},
      {"developer endpoint without the flag", "/v2/zyr/pvp/reset", json::object(), "Bearer x", 404, 5},
  };
  for (const Case& c : cases) {
    Answer a = Call("POST", c.path, c.body, c.authorization);
    EXPECT_EQ(a.status, c.status) << c.name;
    // The default of -1 makes an answer without a code fail the comparison instead of throwing.
    EXPECT_EQ(a.body.value("code", -1), c.code) << c.name;
    EXPECT_TRUE(a.body.contains("message")) << c.name;
  }
}

TEST_F(LocalServerTest, StorageVersionsEmptyWritesAlwaysStaleIsCodeThree) {
  const std::string token = SignIn("device-0001-aaaa");
  Answer first = Write(token, R"({"coins":1})", "");
  ASSERT_EQ(first.status, 200);
  const std::string v1 = first.body["acks"][0]["version"];
  // The version from the first write is still current, so this write passes and brings a new
  // version, which makes the first one stale.
  Answer second = Write(token, R"({"coins":2})", v1);
  ASSERT_EQ(second.status, 200);
  const std::string v2 = second.body["acks"][0]["version"];
  EXPECT_NE(v1, v2);
  // Repeats the version already used up. This is how a client learns that someone else wrote in
  // between: 400 with code 3, and it has to read again.
  Answer stale = Write(token, R"({"coins":3})", v1);
  EXPECT_EQ(stale.status, 400);
  EXPECT_EQ(stale.body["code"], 3);
  // An empty version skips that check and overwrites whatever is stored, even just after a
  // conflict.
  Answer blind = Write(token, R"({"coins":4})", "");
  EXPECT_EQ(blind.status, 200);
  Answer read = Read(token);
  ASSERT_EQ(read.body["objects"].size(), 1u);
  EXPECT_EQ(read.body["objects"][0]["value"], R"({"coins":4})");
  // The version read equals the one acknowledged, so a client may base its next write on either.
  EXPECT_EQ(read.body["objects"][0]["version"], blind.body["acks"][0]["version"]);
}

TEST_F(LocalServerTest, StorageIsPrivateAndMissingObjectsAreAbsent) {
  const std::string a = SignIn("device-0001-aaaa");
  const std::string b = SignIn("device-0002-bbbb");
  Write(a, R"({"coins":1})", "");
  // The second account has no such object of its own. The answer is an empty list, not an error,
  // and gives no hint that another account has one.
  EXPECT_TRUE(Read(b).body["objects"].empty());
}

TEST_F(LocalServerTest, LinkTakenIdentityIsCodeSixAndMergeMovesIdentities) {
  const std::string a = SignIn("device-0001-aaaa");
  const std::string b = SignIn("device-0002-bbbb");
  ASSERT_EQ(Call("POST", "/v2/account/link/google", {{"token", "g-1"}}, "Bearer " + a).status, 200);
  // The same Google token was linked to the first account just before, and an identity can belong
  // to one account only.
  Answer taken = Call("POST", "/v2/account/link/google", {{"token", "g-1"}}, "Bearer " + b);
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.body["code"], 6);
  // Gives the first account some data, so that the merge has something to drop.
  Write(a, R"({"coins":7})", "");
  // b keeps itself: a's account is merged into b, its identities move and its data goes.
  Answer merged = Call("POST", "/v2/account/merge", {{"from_account_session_token", a}}, "Bearer " + b);
  ASSERT_EQ(merged.status, 200);
  Answer google = Call("POST", "/v2/account/authenticate/google?create=false&", {{"token", "g-1"}}, Basic());
  ASSERT_EQ(google.status, 200);
  // The Google sign-in now leads to the second account, which never wrote an object. Had the data
  // moved along with the identity, the 7 coins would be found here.
  EXPECT_TRUE(Read(google.body["token"]).body["objects"].empty());
  Answer device = Call("POST", "/v2/account/authenticate/device", {{"id", "device-0001-aaaa"}}, Basic());
  // The first device also came over in the merge, so signing in with it finds an account instead
  // of creating one.
  EXPECT_FALSE(device.body["created"].get<bool>());
  // The merged account is gone: its old token no longer works.
  EXPECT_EQ(Read(a).body["code"], 16);
}

TEST_F(LocalServerTest, DeleteRemovesTheAccount) {
  const std::string a = SignIn("device-0001-aaaa");
  ASSERT_EQ(Call("POST", "/v2/account/delete", json::object(), "Bearer " + a).status, 200);
  // The token is unexpired and its signature still holds, but its account is gone, so it has to be
  // looked up on each request and not only verified.
  EXPECT_EQ(Read(a).body["code"], 16);
  Answer again = Call("POST", "/v2/account/authenticate/device", {{"id", "device-0001-aaaa"}}, Basic());
  // The device id is free again after the deletion, so the same device starts a new account.
  EXPECT_TRUE(again.body["created"].get<bool>());
}

TEST_F(LocalServerTest, ExpiredTokenIsRefused) {
  std::int64_t now = 1'000'000;
  // The clock is replaced before the sign-in, so the token's expiry is reckoned from the same time
  // that later requests are checked against.
  m_Server->SetClock([&now] { return now; });
  const std::string a = SignIn("device-0001-aaaa");
  EXPECT_EQ(Read(a).status, 200);
  // Moves two hours and one second on without waiting, which puts the token past its expiry.
  now += 7201;
  EXPECT_EQ(Read(a).body["code"], 16);
}

TEST_F(LocalServerTest, ProfileAbsentUntilSetAndValidated) {
  const std::string a = SignIn("device-0001-aaaa");
  EXPECT_FALSE(Call("POST", "/v2/player_profile", json::object(), "Bearer " + a).body.contains("player_profile"));
  // A rejected name is reported in the result field of the answer. This differs from the wrong
  // JSON types and bad tokens, which get an error code.
  EXPECT_EQ(Call("POST", "/v2/player_profile/update", {{"display_name", ""}}, "Bearer " + a).body["result"],
            "INVALID_DISPLAY_NAME");
  Answer ok = Call("POST", "/v2/player_profile/update", {{"display_name", "Ana"}, {"country_code", "ES"}}, "Bearer " + a);
  EXPECT_EQ(ok.body["result"], "SUCCESS");
  // Read through the other path, to show that the name was stored and not just acknowledged.
  EXPECT_EQ(Call("POST", "/v2/player_profile", json::object(), "Bearer " + a).body["player_profile"]["display_name"], "Ana");
}

TEST_F(LocalServerTest, FaultsForceCodesOnAPathForACount) {
  const std::string a = SignIn("device-0001-aaaa");
  for (int code : {3, 6, 13, 16}) {
    // The fault is set for the storage path and a count of 1. The first read uses it up and gets
    // the forced code; the second reaches the real handler, so the next round starts with no fault
    // pending.
    m_Server->SetFaults({0, code, "/v2/storage", 1});
    EXPECT_EQ(Read(a).body["code"], code);
    EXPECT_EQ(Read(a).status, 200) << "the fault hits one request";
  }
}

TEST_F(LocalServerTest, ServerTimeAnswersEpochSeconds) {
  // Sent without an Authorization header: the time is available before sign-in.
  auto r = m_Http->Get("/v2/server_time");
  ASSERT_TRUE(r);
  EXPECT_GT(json::parse(r->body)["epoch_seconds"].get<std::int64_t>(), 1'600'000'000);
}

TEST(LocalServerDatabase, AccountsAndSigningKeySurviveARestart) {
  const std::filesystem::path dir = ::test_support::FreshFolder("velmora_server_restart");
  const std::string db = (dir / "server.db").string();
  std::string token;
  // Each round builds its own server on the same database file. It is destroyed at the end of the
  // round, so the second one can only know what the first wrote to disk.
  for (int run = 0; run < 2; ++run) {
    server::ServerSettings settings;
    settings.port = 0;
    settings.dbPath = db;
    server::LocalServer local(settings);
    ASSERT_TRUE(local.Start());
    httplib::Client http("127.0.0.1", local.Port());
    if (run == 0) {
      // The settings leave the server key unset, so the default key is used here in place of the
      // fixture's.
      auto r = http.Post("/v2/account/authenticate/device", {{"Authorization", "Basic " + server::Base64("defaultkey:")}},
                         R"({"id":"device-0001-aaaa"})", "application/json");
      token = json::parse(r->body)["token"];
    } else {
      // The token of the first run is accepted only if both its account and the key that signed it
      // were kept. The empty list of ids is enough, as just the authorization is in question.
      auto r = http.Post("/v2/storage", {{"Authorization", "Bearer " + token}}, R"({"object_ids":[]})",
                         "application/json");
      EXPECT_EQ(r->status, 200);
    }
  }
  // Done after the loop, when both servers are gone and no longer hold the file open.
  std::filesystem::remove_all(dir);
}

}  // namespace
