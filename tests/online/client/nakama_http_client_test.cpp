// The RPC client: what each failure becomes, time-outs, escaping, and the records' JSON rules.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client_fixture.h"
#include "engine/net/fake_http_transport.h"
#include "online/api_response_exception.h"
#include "online/rpc/nakama_http_client.h"

namespace {

using online::ApiResponseException;
using online::RequestFailure;
using online::rpc::NakamaHttpClient;
using online::test_support::ClientTest;

// Takes the client's requests for a new sign-in and only counts them. It never signs in, so the
// client keeps whatever session the test gave it and the count shows how often the client asked.
struct ReAuthCounter : online::rpc::INakamaCallbacks {
  int calls = 0;
  void ReAuthenticate() override { ++calls; }
};

// What a call ended in.
struct Outcome {
  // Set by either callback, while `succeeded` is set by the success one alone. Done without
  // succeeded therefore means a failure, and neither means no callback has run yet.
  bool done = false;
  bool succeeded = false;
  std::exception_ptr error;
  // Rethrows the stored error to recover its type. -1 means the failure was not a server error
  // answer, which differs from 0, the code of an error answer that carried none. Needs `error` to
  // be set: rethrowing a null exception_ptr is undefined.
  int Code() const {
    try {
      std::rethrow_exception(error);
    } catch (const ApiResponseException& e) {
      return e.GrpcStatusCode;
    } catch (...) {
    }
    return -1;
  }
  std::string Message() const {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  // The flag exists on RequestFailure alone, so an error answer from the server counts as not
  // timed out. Like Code(), it needs a stored error.
  bool TimedOut() const {
    try {
      std::rethrow_exception(error);
    } catch (const RequestFailure& e) {
      return e.TimedOut;
    } catch (...) {
    }
    return false;
  }
};

// Builds the success and failure callbacks for one call. T can't be deduced, so the caller names
// the answer type the call expects. Both lambdas hold a reference to `o`, which must stay alive
// and in place until the answer has been delivered.
template <class T>
auto Record(Outcome& o) {
  return std::pair{[&o](const T&) { o.done = o.succeeded = true; },
                   [&o](std::exception_ptr e) {
                     o.done = true;
                     o.error = e;
                   }};
}

TEST(NakamaHttpClient, ErrorAnswersBecomeApiErrorsAndSixteenAsksForASignIn) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    int code;
    std::string message;
    // How many sign-ins the client must ask for in this case.
    int reAuth;
  };
  // The code and message come from the JSON body, not from the HTTP status: a 409 with code 6
  // gives 6 and an empty message. The status appears only when the body can't be parsed, as in
  // "HTTP 502 ...". Of these rows, code 16 alone asks for a sign-in.
  const Case cases[] = {
      {"unauthenticated", 401, R"({"code":16,"message":"Auth token invalid"})", 16, "Auth token invalid", 1},
      {"no code", 400, R"({"message":"bad"})", 0, "bad", 0},
      {"no message", 409, R"({"code":6})", 6, "", 0},
      {"not JSON", 502, "<html>Bad gateway</html>", 0, "HTTP 502 with an unreadable error body", 0},
  };
  // A new transport, counter and client for each row, so the sign-in count starts at 0 and no
  // session or queued answer carries over.
  for (const Case& c : cases) {
    engine::net::FakeHttpTransport fake;
    ReAuthCounter callbacks;
    NakamaHttpClient client(fake, {}, &callbacks);
    client.AssignSession(online::rpc::ClientSession::Restore(
        "e30.eyJ1aWQiOiJ1IiwiZXhwIjo0MTAyNDQ0ODAwfQ.x"));
    engine::net::HttpResponse response;
    response.status = c.status;
    response.body = c.body;
    fake.Enqueue(response);
    Outcome o;
    auto [ok, fail] = Record<online::rpc::StorageObjects>(o);
    client.ReadStorageObjects({}, ok, fail);
    // The fake holds the queued answer until it is polled; the callbacks run here, not inside the
    // read above.
    fake.Poll();
    ASSERT_TRUE(o.done) << c.name;
    EXPECT_FALSE(o.succeeded) << c.name;
    EXPECT_EQ(o.Code(), c.code) << c.name;
    EXPECT_EQ(o.Message(), c.message) << c.name;
    EXPECT_EQ(callbacks.calls, c.reAuth) << c.name;
  }
}

// Calls sent before a new sign-in carried the old session: their refusals arrive after it and
// must not start another sign-in over the new one. A refusal of the session in use still does.
TEST(NakamaHttpClient, RefusalsOfAReplacedSessionDoNotSignInAgain) {
  // The order matters: both reads go out under the first session, the session is replaced, and
  // only then does Poll() deliver their refusals.
  engine::net::FakeHttpTransport fake;
  ReAuthCounter callbacks;
  NakamaHttpClient client(fake, {}, &callbacks);
  const std::string token = "e30.eyJ1aWQiOiJ1IiwiZXhwIjo0MTAyNDQ0ODAwfQ.x";
  client.AssignSession(online::rpc::ClientSession::Restore(token));
  engine::net::HttpResponse refused;
  refused.status = 401;
  refused.body = R"({"code":16,"message":"Auth token invalid"})";
  Outcome first, second, third;
  fake.Enqueue(refused);
  fake.Enqueue(refused);
  auto [ok1, fail1] = Record<online::rpc::StorageObjects>(first);
  auto [ok2, fail2] = Record<online::rpc::StorageObjects>(second);
  client.ReadStorageObjects({}, ok1, fail1);
  client.ReadStorageObjects({}, ok2, fail2);
  // The same token again, as a sign-in within the same second gives: still a new session.
  client.AssignSession(online::rpc::ClientSession::Restore(token));
  fake.Poll();
  ASSERT_TRUE(first.done && second.done);
  EXPECT_EQ(first.Code(), 16);
  // Both calls still fail with the server's code 16; only the request for a sign-in is held back.
  EXPECT_EQ(callbacks.calls, 0);

  fake.Enqueue(refused);
  auto [ok3, fail3] = Record<online::rpc::StorageObjects>(third);
  client.ReadStorageObjects({}, ok3, fail3);
  fake.Poll();
  ASSERT_TRUE(third.done);
  // The counter was still 0 after the two late refusals, so this 1 comes from the third call, sent
  // under the current session.
  EXPECT_EQ(callbacks.calls, 1);
}

TEST(NakamaHttpClient, TransportFailuresAndUnreadableAnswersReachTheFailureCallback) {
  engine::net::FakeHttpTransport fake;
  ReAuthCounter callbacks;
  NakamaHttpClient client(fake, {}, &callbacks);
  // Sized up front because the callbacks refer to the elements; growing the vector later could
  // move them.
  std::vector<Outcome> outcomes(3);
  // Answers are used in the order queued: the refused connection goes to the first sign-in, and
  // the unreadable success answer to the second.
  fake.EnqueueFailure("connection refused");
  fake.EnqueueOk("not json");
  auto [ok0, fail0] = Record<online::rpc::SessionRecord>(outcomes[0]);
  client.AuthenticateDevice({}, ok0, fail0);
  auto [ok1, fail1] = Record<online::rpc::SessionRecord>(outcomes[1]);
  client.AuthenticateDevice({}, ok1, fail1);
  // A bearer call without a session fails before anything is sent.
  auto [ok2, fail2] = Record<online::rpc::Empty>(outcomes[2]);
  client.DeleteAccount(ok2, fail2);
  // Checked before Poll(), which shows that the failure callback runs inside DeleteAccount itself.
  EXPECT_TRUE(outcomes[2].done);
  fake.Poll();
  for (const Outcome& o : outcomes) {
    EXPECT_TRUE(o.done && !o.succeeded);
    EXPECT_EQ(o.Code(), -1);  // not a server error answer
  }
  // The two sign-ins only; the deletion never reached the transport.
  EXPECT_EQ(fake.Requests().size(), 2u);
  EXPECT_EQ(callbacks.calls, 0);
  // A success status with an unreadable body must not leave a session behind.
  EXPECT_FALSE(client.Session());
}

TEST(NakamaHttpClient, QueryValuesArePercentEncoded) {
  engine::net::FakeHttpTransport fake;
  NakamaHttpClient client(fake, {"http", "h", 1, "k", std::chrono::milliseconds(100)}, nullptr);
  online::rpc::AuthenticateGoogleRequest request;
  request.Account.Token = "t";
  // Holds the characters that would break a query: sent raw, the "&" would end the name and add a
  // second `create` with the opposite value to the one below.
  request.Username = "Ana & Bo=1&create=true";
  request.Create = false;
  // No callbacks and no Poll(): only the outgoing request is examined.
  client.AuthenticateGoogle(request, {}, {});
  ASSERT_NE(fake.LastRequest(), nullptr);
  // Space becomes %20, "&" becomes %26 and "=" becomes %3D inside the name, while the separators
  // between parameters stay plain. The comparison is exact, so the order of the parameters and the
  // closing "&" count too.
  EXPECT_EQ(fake.LastRequest()->url,
            "http://h:1/v2/account/authenticate/google?create=false&username=Ana%20%26%20Bo%3D1%26create%3Dtrue&");
  EXPECT_EQ(fake.LastRequest()->timeout, std::chrono::milliseconds(100));
  client.AssignSession(online::rpc::ClientSession::Restore(
      "e30.eyJ1aWQiOiJ1IiwiZXhwIjo0MTAyNDQ0ODAwfQ.x"));
  client.AssociateQuorinId("a/b c", {}, {});
  // The id is one path segment, so its "/" must become %2F or the server would see two segments.
  EXPECT_EQ(fake.LastRequest()->url, "http://h:1/v2/account/associate_quorin_id/a%2Fb%20c");
  EXPECT_FALSE(fake.LastRequest()->body);
}

TEST_F(ClientTest, AReplySlowerThanTheTimeOutFailsAsATimeOut) {
  // The game's 15 s against a 16 s reply, scaled down.
  local->SetFaults({400, 0, "", -1});
  NakamaHttpClient client(transport, {"http", "127.0.0.1", local->Port(), "testkey",
                                      std::chrono::milliseconds(150)},
                          nullptr);
  Outcome o;
  auto [ok, fail] = Record<online::rpc::SessionRecord>(o);
  online::rpc::AuthenticateDeviceRequest request;
  request.Account.Id = "device-0001-aaaa";
  client.AuthenticateDevice(request, ok, fail);
  // Pump() allows 5 s by default, far beyond the client's 150 ms, so it ends through the failure
  // callback and `error` is set before TimedOut() rethrows it.
  ASSERT_TRUE(Pump([&] { return o.done; }));
  EXPECT_FALSE(o.succeeded);
  EXPECT_TRUE(o.TimedOut());
}

TEST_F(ClientTest, ADisplayNameCannotInjectQueryParameters) {
  NakamaHttpClient client(transport, {"http", "127.0.0.1", local->Port(), "testkey"}, nullptr);
  Outcome o;
  auto [ok, fail] = Record<online::rpc::SessionRecord>(o);
  online::rpc::AuthenticateGoogleRequest request;
  request.Account.Token = "google-p1";
  request.Username = "x&create=false";
  client.AuthenticateGoogle(request, ok, fail);
  ASSERT_TRUE(Pump([&] { return o.done; }));
  // Unescaped, "create=false" would have refused to create the account.
  EXPECT_TRUE(o.succeeded);
  ASSERT_TRUE(client.Session());
  // The name comes back from the real server unchanged, so it was escaped on the way out and
  // decoded there exactly once.
  EXPECT_EQ(client.Session()->Username(), "x&create=false");
}

// ---- the records' JSON rules ----

TEST(NakamaHttpRecords, JsonRoundTrips) {
  using namespace online::rpc;
  // Only the collection is set. Key, value and version are still written as empty strings, while
  // the unset optionals are left out.
  WriteStorageObject unset;
  unset.Collection = "PlayerData";
  ZyrPvpBattleResult battle;
  battle.Result = ZyrPvpAttackResult::RETREATED;
  battle.AttackId = "a1";
  UpdatePlayerProfileReq profile;
  profile.DisplayName = "Ana\x01";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Texts are compared exactly, so these rows also fix the key order, here alphabetical, and the
  // absence of spaces.
  const Case cases[] = {
      {"unset optionals absent", ToJson(unset),
       R"({"collection":"PlayerData","key":"","value":"","version":""})"},
      {"empty lists as []", ToJson(ReadStorageObjectsRequest{}), R"({"object_ids":[]})"},
      {"empty maps as {}", ToJson(AccountDevice{{}, "d"}), R"({"id":"d","vars":{}})"},
      {"enums by name", ToJson(battle),
       R"({"attack_id":"a1","emoji":-1,"fallback_flow":false,"result":"RETREATED","stolen_bricks":0})"},
      {"control characters upper-case hex", ToJson(profile), R"({"display_name":"Ana\u0001"})"},
      {"empty record", ToJson(DeleteAccountRequest{}), "{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;

  // Reading: enum names and numbers alike, unknown keys ignored, missing keys left as defaults.
  for (const char* text : {R"({"result":"INVALID_COUNTRY_CODE","extra":1})", R"({"result":2})"}) {
    EXPECT_EQ(FromJson<UpdatePlayerProfileResp>(text).Result,
              UpdatePlayerProfileResult::INVALID_COUNTRY_CODE)
        << text;
  }
  // A missing record stays empty instead of becoming one filled with defaults.
  EXPECT_FALSE(FromJson<GetPlayerProfileResp>("{}").PlayerProfile_);
  EXPECT_EQ(FromJson<ZyrPvpBattleResult>(ToJson(battle)).Result, ZyrPvpAttackResult::RETREATED);
  const auto objects = FromJson<StorageObjects>(
      R"({"objects":[{"key":"PlayerData","value":"{}","version":"v1","permission_read":"1"}]})");
  ASSERT_EQ(objects.Objects.size(), 1u);
  EXPECT_EQ(objects.Objects[0].Version, "v1");
  // The number arrives as the quoted string "1" and must still be read as the integer 1.
  EXPECT_EQ(objects.Objects[0].PermissionRead, 1);
  EXPECT_EQ(objects.Objects[0].UserId, "");
}

TEST(NakamaHttpRecords, ServerAddresses) {
  using online::rpc::ClientSettings;
  EXPECT_EQ(ClientSettings::FromUrl("http://127.0.0.1:7350")->BaseUri(), "http://127.0.0.1:7350");
  // Without a port, https gets 443, and the closing slash is dropped. A longer path is refused
  // below.
  EXPECT_EQ(ClientSettings::FromUrl("https://game.example/")->BaseUri(), "https://game.example:443");
  // In order: a scheme other than http or https, no host, port 0, a port above 65535, a path, a
  // user name before the host, and no scheme. Each gives an empty result instead of partly filled
  // settings.
  for (const char* bad : {"ftp://h:1", "http://", "http://h:0", "http://h:99999", "http://h:1/path",
                          "http://u@h:1", "h:1"}) {
    EXPECT_FALSE(ClientSettings::FromUrl(bad)) << bad;
  }
}

}  // namespace
