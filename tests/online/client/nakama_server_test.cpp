// The server connection against the local server: the device sign-in on the wire, stored
// tokens, the retry road, and re-sign-in on answers that call the session invalid.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client_fixture.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "engine/net/fake_http_transport.h"
#include "foundation/clock/trusted_time.h"
#include "online/api_response_exception.h"
#include "server/jwt.h"

namespace {

using online::NakamaServer;
using online::test_support::ClientTest;
using online::test_support::Device;

// The request is checked piece by piece, because the sign-in has a fixed shape: the key goes as
// the Basic user name with nothing after the colon, and the user name in the query stays empty
// with its trailing "&".
TEST_F(ClientTest, DeviceSignInSendsTheBasicHeaderTheQueryAndTheAccountAlone) {
  Device& device = NewDevice();
  ASSERT_TRUE(SignIn(device));
  ASSERT_FALSE(transport.requests.empty());
  const engine::net::HttpRequest& r = transport.requests.front();
  EXPECT_EQ(r.method, engine::net::HttpMethod::Post);
  EXPECT_EQ(r.url, "http://127.0.0.1:" + std::to_string(local->Port()) +
                       "/v2/account/authenticate/device?username=&");
  EXPECT_EQ(engine::net::FindHeader(r.headers, "Authorization"),
            "Basic " + engine::json::Base64Encode("testkey:"));
  EXPECT_EQ(engine::net::FindHeader(r.headers, "Accept"), "application/json");
  // Both sides are compared as parsed JSON, so key order does not matter, but a member beyond
  // "vars" and "id" would fail the test.
  EXPECT_EQ(nlohmann::json::parse(*r.body),
            (nlohmann::json{{"vars", nlohmann::json::object()}, {"id", device.server->DeviceId()}}));
  EXPECT_FALSE(device.server->UserId().empty());
  EXPECT_TRUE(device.server->IsInitFinished());
  // The token is kept with the credentials, not with the game settings.
  EXPECT_FALSE(device.credentials.GetString(NakamaServer::TokenKey).empty());
  EXPECT_FALSE(device.prefs.HasKey(NakamaServer::TokenKey));
}

// The second device gets the token and the login state of the first before it starts, so it can
// restore the session at start-up with nothing to send.
TEST_F(ClientTest, AStoredValidTokenSignsInWithoutARequestAndSchedulesItsExpiry) {
  Device& first = NewDevice();
  ASSERT_TRUE(SignIn(first));
  const std::string token = first.credentials.GetString(NakamaServer::TokenKey);

  Device& again = NewDevice();
  again.credentials.SetString(NakamaServer::TokenKey, token);
  again.credentials.SetString(NakamaServer::LoginStateKey,
                              first.credentials.GetString(NakamaServer::LoginStateKey));
  const std::size_t before = transport.requests.size();
  int finished = 0;
  again.server->SubscribeOnInitFinishedEvent([&] { ++finished; });
  again.Start();
  // There is no Pump between Start and this check: with a valid stored token the event fires
  // inside Start itself.
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(again.server->IsUserAuthenticated());
  EXPECT_EQ(transport.requests.size(), before);
  EXPECT_EQ(again.server->UserId(), first.server->UserId());
  // The re-sign-in is due when the token expires (7200 s by default, give or take a second).
  const std::int64_t remaining = online::rpc::ClientSession::Restore(token)->ExpireTime() -
                                 again.clock.Timestamp();
  // With 7200 s remaining this moves to 7198 s, where the one request counted is still the first
  // device's own sign-in. The next 3 s reach 7201 s, just past the expiry, and bring the second.
  Advance(again, static_cast<float>(remaining) - 2.0f);
  EXPECT_EQ(transport.CountPath("/authenticate/"), 1);
  Advance(again, 3.0f);
  EXPECT_EQ(transport.CountPath("/authenticate/"), 2);
}

// A new token that the trusted clock already sees as expired (a clock ahead of the server's,
// or a short lifetime) is renewed after the floor, not at once and again at every frame.
TEST_F(ClientTest, AReSignInWaitsAtLeastTheFloorWhenTheNewTokenIsAlreadyExpired) {
  Device& device = NewDevice();
  device.clock.offset = 8000;  // past the token's 7200 s lifetime
  ASSERT_TRUE(SignIn(device));
  // Pump is expected to give up here: 300 ms pass without a second sign-in, although by this
  // device's clock the new token ran out 800 s ago (8000 - 7200).
  EXPECT_FALSE(Pump([&] { return transport.CountPath("/authenticate/") > 1; }, std::chrono::milliseconds(300)))
      << "signed in again at once";
  // The two steps bracket the floor, from one second before it to one second after it.
  Advance(device, static_cast<float>(NakamaServer::MinSecondsBetweenSignIns) - 1.0f);
  EXPECT_EQ(transport.CountPath("/authenticate/"), 1);
  Advance(device, 2.0f);
  EXPECT_EQ(transport.CountPath("/authenticate/"), 2);
  ASSERT_TRUE(Pump([&] { return device.server->IsUserAuthenticated(); }));
}

TEST_F(ClientTest, AnExpiredOrUnreadableStoredTokenSignsInAgain) {
  const std::string expired =
      server::SignToken({"someone", "x", 1'000'000}, "any-key");  // expired in 1970
  // The three texts fail in different ways: a readable token with a past expiry, a text without
  // the dots of a token, and one with three parts that hold no token data. Each costs one sign-in,
  // which gives the total of 3 after the loop.
  for (const std::string& stored : {expired, std::string("not-a-token"), std::string("a.b.c")}) {
    Device& device = NewDevice();
    device.credentials.SetString(NakamaServer::TokenKey, stored);
    ASSERT_TRUE(SignIn(device)) << stored;
    EXPECT_NE(device.credentials.GetString(NakamaServer::TokenKey), stored);
  }
  EXPECT_EQ(transport.CountPath("/authenticate/device"), 3);
}

TEST_F(ClientTest, OfflineStartFinishesInitialisationOnceAndRetriesEveryTwoSeconds) {
  // Nothing listens on this port, and the device has no internet.
  const int closed = local->Port();
  // The port is read before the stop, since the device below is pointed at it once the server is
  // gone.
  local->Stop();
  Device& device = NewDevice([] { return false; }, std::chrono::milliseconds(3000), closed);
  int finished = 0;
  device.server->SubscribeOnInitFinishedEvent([&] { ++finished; });
  engine::log::Capture capture;
  device.Start();
  ASSERT_TRUE(Pump([&] { return finished > 0; }));
  // Start sends the first request, so the loop begins at attempt 2. After 1.9 s the count is still
  // 1, and at 2.1 s it is 2. The wait stays the same for later attempts and does not grow as it
  // does online.
  for (int attempt = 2; attempt <= 4; ++attempt) {
    Advance(device, 1.9f);
    EXPECT_EQ(transport.CountPath("/authenticate/"), attempt - 1);
    Advance(device, 0.2f);
    EXPECT_EQ(transport.CountPath("/authenticate/"), attempt);
    // The failed request has to end before time moves again, so that the next 1.9 s begin with
    // nothing in flight.
    ASSERT_TRUE(Pump([&] { return transport.PendingCount() == 0; }));
  }
  EXPECT_EQ(finished, 1);
  // Failures without internet leave the attempt counter at 0 and log no login error, unlike the
  // online failures in the next test.
  EXPECT_EQ(device.server->AuthenticationAttempts(), 0);
  EXPECT_FALSE(capture.Contains("Failed to log in."));
}

TEST_F(ClientTest, OnlineFailuresBackOffToTwoMinutes) {
  // Sign-ins are answered with code 13, and -1 puts no limit on how many, where other tests give a
  // count of 1 or 3.
  local->SetFaults({0, 13, "/v2/account/authenticate", -1});
  Device& device = NewDevice([] { return true; });
  engine::log::Capture capture;
  device.Start();
  // The wait doubles from 4 s. After 64 s it would be 128 s, but the cap holds it at 120 s, and
  // the repeated 120 checks that it stays there.
  const float waits[] = {4, 8, 16, 32, 64, 120, 120};
  int sent = 1;
  for (float wait : waits) {
    // The wait runs from a failed answer, so the answer must be in before the clock is moved to
    // half a second short of the next attempt.
    ASSERT_TRUE(Pump([&] { return transport.PendingCount() == 0; }));
    Advance(device, wait - 0.5f);
    EXPECT_EQ(transport.CountPath("/authenticate/"), sent) << "before " << wait << " s";
    Advance(device, 1.0f);
    EXPECT_EQ(transport.CountPath("/authenticate/"), ++sent) << "after " << wait << " s";
  }
  EXPECT_TRUE(capture.Contains("Failed to log in. \n"));
  // Once the server answers again, the count starts over.
  local->SetFaults({});
  ASSERT_TRUE(Pump([&] { return device.server->IsUserAuthenticated(); }));
  EXPECT_EQ(device.server->AuthenticationAttempts(), 0);
}

TEST_F(ClientTest, ConcurrentUnauthenticatedAnswersStartOneSignIn) {
  Device& device = NewDevice();
  ASSERT_TRUE(SignIn(device));
  // Three reads get code 16, one for each read in the loop. They are all sent before Pump runs, so
  // their answers meet the same session.
  local->SetFaults({0, 16, "/v2/storage", 3});
  int failures = 0;
  for (int i = 0; i < 3; ++i) {
    device.server->ReadStorageObjects({{"PlayerData", "PlayerData", device.server->UserId()}},
                                      [](auto) {}, [&](std::exception_ptr) { ++failures; });
  }
  ASSERT_TRUE(Pump([&] { return failures == 3 && device.server->IsUserAuthenticated(); }));
  // One request is the sign-in at the top and the other is the single renewal shared by the three
  // failures. A renewal for each failure would make 4.
  EXPECT_EQ(transport.CountPath("/authenticate/device"), 2);
}

TEST_F(ClientTest, InternalErrorsOnStorageSignInAgainAndOtherCodesDoNot) {
  struct Case {
    int code;
    int signIns;
  };
  // These are the gRPC status codes: 13 is internal, 16 unauthenticated, 3 invalid argument and 6
  // already exists. Only the first two lead to a second sign-in.
  for (const Case c : {Case{13, 2}, Case{16, 2}, Case{3, 1}, Case{6, 1}}) {
    Device& device = NewDevice();
    ASSERT_TRUE(SignIn(device));
    const int before = transport.CountPath("/authenticate/device");
    local->SetFaults({0, c.code, "/v2/storage", 1});
    bool failed = false;
    device.server->ReadStorageObjects(
        {{"PlayerData", "PlayerData", device.server->UserId()}}, [](auto) {},
        [&](std::exception_ptr e) {
          failed = true;
          try {
            std::rethrow_exception(e);
          } catch (const online::ApiResponseException& api) {
            // For code 16 the server already signs in again by itself, as the test above shows, so
            // passing the error on here must not add another request.
            device.server->HandleException(api);
          }
        });
    ASSERT_TRUE(Pump([&] { return failed && transport.PendingCount() == 0; })) << c.code;
    // The transport counts across all the devices of the loop, and "before" already includes this
    // device's first sign-in. Adding 1 puts it back: a renewal gives 1 + 1 = 2, none gives 0 + 1 =
    // 1.
    EXPECT_EQ(transport.CountPath("/authenticate/device") - before + 1, c.signIns) << c.code;
  }
}

}  // namespace

namespace {

using online::test_support::ClientTest;

// The game's trusted clock reads the local server's time (over plain HTTP here; the program
// serves it over HTTPS on 7350 with --tls).
TEST_F(ClientTest, TheTrustedClockReadsTheServersTime) {
  engine::Time time;
  foundation::TrustedTimeSettings settings;
  settings.scheme = "http";
  settings.host = "127.0.0.1";
  settings.port = local->Port();
  local->SetClock([] { return std::int64_t{2'000'000'000}; });
  // The last argument supplies only a default date, so the 2'000'000'000 expected below can come
  // from nowhere but the server's answer.
  foundation::TrustedTime clock(time, transport, settings,
                                [] { return foundation::UtcDateTime{}; });
  time.BeginFrame(1.0f / 60.0f);
  clock.Tick();
  ASSERT_TRUE(Pump([&] { return clock.Trusted(); }));
  EXPECT_EQ(clock.Timestamp(), 2'000'000'000);
}

}  // namespace

namespace {

// A forced type wins even in a release build. Otherwise a debug build follows the stored number,
// and a release build goes to prod whatever is stored: the same 2 gives staging in debug and prod
// in release.
TEST(NakamaEnvironment, ChosenByThePreferenceInDebugAndProdInRelease) {
  using online::NakamaEnvironmentType;
  struct Case {
    bool debugBuild;
    std::optional<int> stored;
    std::optional<NakamaEnvironmentType> forced;
    std::string host;  // empty: none found
  };
  const Case cases[] = {
      {true, std::nullopt, std::nullopt, "dev"},  // default Dev
      {true, 2, std::nullopt, "staging"},
      {false, 2, std::nullopt, "prod"},
      {true, 0, std::nullopt, ""},  // no Local entry
      {false, std::nullopt, NakamaEnvironmentType::Staging, "staging"},
  };
  for (const Case& c : cases) {
    // Each row gets its own folder, preferences and transport, so a stored choice or a recorded
    // request cannot reach the next row.
    online::test_support::TempFolder folder;
    engine::io::DataPath data(folder.Path());
    engine::prefs::MemoryPlayerPrefs credentials, prefs;
    engine::net::FakeHttpTransport http;
    engine::Time time;
    online::test_support::WallClock clock;
    online::NakamaServerSettings settings;
    settings.debugBuild = c.debugBuild;
    // Local gets no entry here, which is what makes the row with the stored value 0 find nothing.
    for (auto [type, host] : {std::pair{NakamaEnvironmentType::Dev, "dev"},
                              std::pair{NakamaEnvironmentType::Staging, "staging"},
                              std::pair{NakamaEnvironmentType::Prod, "prod"}}) {
      settings.environments.push_back({type, "http", host, 1, "k"});
    }
    if (c.stored) prefs.SetInt(online::NakamaServer::EnvironmentKey, *c.stored);
    online::NakamaServer server(credentials, prefs, &data, http, time, clock, settings);
    // The capture has to exist before StartServer, because the missing environment is logged
    // during that call.
    engine::log::Capture capture;
    int finished = 0;
    server.SubscribeOnInitFinishedEvent([&] { ++finished; });
    server.StartServer("", {}, c.forced);
    if (c.host.empty()) {
      EXPECT_TRUE(capture.Contains("No environment found for the type of Local"));
      EXPECT_EQ(finished, 1);  // start-up does not wait for a server that cannot exist
      EXPECT_TRUE(http.Requests().empty());
    } else {
      ASSERT_FALSE(http.Requests().empty()) << c.host;
      // The fake transport only records the request, so "dev" or "staging" need not be a host that
      // resolves. The host and port 1 in the URL show which entry was chosen.
      EXPECT_NE(http.Requests()[0].url.find("http://" + c.host + ":1/"), std::string::npos) << c.host;
    }
  }
}

}  // namespace
