/*
 * Checks frame-fixed device time and server-corrected time, mostly with device clocks set by hand
 * and frames of chosen length. Each frame moves the engine time, lets the trusted clock send a
 * request if one is due, then polls the transport, so a reply takes effect at the end of a frame.
 * Until a valid reply arrives the timestamp is the device's; afterwards it is the server's seconds
 * plus the engine time elapsed since. One test swaps the fake transport for a real loopback HTTP
 * server, and the last one covers the choice of host.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "engine/log/log.h"
#include "engine/net/fake_http_transport.h"
#include "engine/time/time.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/clock/trusted_time.h"

namespace {

using foundation::LocalDateTime;
using foundation::TrustedTime;
using foundation::UtcDateTime;

UtcDateTime At(std::int64_t seconds) {
  return UtcDateTime{std::chrono::seconds{seconds}};
}

// The lambda captures the device clock by reference, so moving it by 5 s would show at once if Now
// read it directly; only Tick takes the new value. Today cuts the time of day off: 3 days 7 hours
// becomes 3 days.
TEST(DateTimeProvider, NowIsFixedWithinAFrame) {
  LocalDateTime device{std::chrono::seconds{1000}};
  foundation::DateTimeProvider provider([&] { return device; });
  const LocalDateTime first = provider.Now();
  device += std::chrono::seconds{5};
  EXPECT_EQ(provider.Now(), first);
  provider.Tick();
  EXPECT_EQ(provider.Now(), device);
  device = LocalDateTime{std::chrono::days{3} + std::chrono::hours{7}};
  provider.Tick();
  EXPECT_EQ(provider.Today(), LocalDateTime{std::chrono::days{3}});
}

class TrustedTimeTest : public ::testing::Test {
 protected:
  // The order matters: Tick must see the new frame time to decide whether a request is due, and
  // Poll comes last so that a reply is stamped with this frame's time.
  void Frame(float dt) {
    time.BeginFrame(dt);
    trusted.Tick();
    http.Poll();
  }
  engine::Time time;
  engine::net::FakeHttpTransport http;
  std::int64_t device = 1'700'000'000;
  // Declared last because it is built from time and http, and its lambda reads device; members are
  // initialised in declaration order and destroyed in reverse.
  TrustedTime trusted{time, http, foundation::TrustedTimeSettings{"https", "time.example", 7350},
                      [this] { return At(device); }};
};

TEST_F(TrustedTimeTest, FirstFrameAsksTheServerAndAReplySetsTheClock) {
  EXPECT_EQ(trusted.Timestamp(), device);
  EXPECT_FALSE(trusted.Trusted());
  Frame(0.016f);
  ASSERT_EQ(http.Requests().size(), 1u);
  EXPECT_EQ(http.Requests()[0].url, "https://time.example:7350/v2/server_time");
  EXPECT_EQ(http.Requests()[0].method, engine::net::HttpMethod::Get);

  // The answer comes 2 s later.
  Frame(1.0f);
  Frame(1.0f);
  http.RespondNext(
      engine::net::HttpResponse{200, {}, R"({"epoch_seconds": 1800000000})", "", false});
  // The reply lands in this frame's Poll, after its 0.5 s has already passed, so that half second
  // does not count. If it did, the next frame would reach 0.5 + 0.6 = 1.1 s and the timestamp
  // would move one step too early.
  Frame(0.5f);
  EXPECT_TRUE(trusted.Trusted());
  EXPECT_EQ(trusted.Timestamp(), 1'800'000'000);
  Frame(0.6f);
  EXPECT_EQ(trusted.Timestamp(), 1'800'000'000);
  Frame(0.6f);
  EXPECT_EQ(trusted.Timestamp(), 1'800'000'001);  // 1.2 s since the reply
  // The end moment itself is not yet expired; one second past it is. Remaining time stops at zero
  // for a past moment, and 3725 s splits into 1 h, 2 min and 5 s.
  EXPECT_FALSE(trusted.IsExpired(trusted.Timestamp()));
  EXPECT_TRUE(trusted.IsExpired(trusted.Timestamp() - 1));
  EXPECT_EQ(trusted.GetRemainingTimeFormatted(trusted.Timestamp() - 100, "HH:mm:ss"), "00:00:00");
  EXPECT_EQ(trusted.GetRemainingTimeFormatted(trusted.Timestamp() + 3725, "HH:mm:ss"), "01:02:05");
  EXPECT_EQ(TrustedTime::ToString(86400 + 61, "yyyy-MM-dd HH:mm:ss"), "1970-01-02 00:01:01");

  // The next refresh is due four hours after the reply, not before.
  const std::size_t sent = http.Requests().size();
  for (int i = 0; i < 14398; ++i) Frame(1.0f);  // 14399.2 s
  EXPECT_EQ(http.Requests().size(), sent);
  // 14399.2 + 1 = 14400.2 s, just past four hours (14400 s), so this frame's Tick sends exactly
  // one more request.
  Frame(1.0f);
  EXPECT_EQ(http.Requests().size(), sent + 1);
}

TEST_F(TrustedTimeTest, FailedOrUnreadableRepliesAreLoggedAndKeepTheClock) {
  engine::log::Capture capture;
  http.EnqueueFailure("connection refused");
  Frame(0.001f);
  // A zero-length frame gives the transport another Poll without moving the engine time.
  Frame(0.0f);
  EXPECT_EQ(capture.Count("ERROR in Trusted Time."), 1u);
  EXPECT_EQ(trusted.Timestamp(), device);

  for (const char* body : {"not json", R"({"epoch_seconds":"soon"})", R"({"other":1})"}) {
    // After the reset the next frame asks again, so each bad body answers a request of its own.
    // The bodies fail in three ways: no JSON at all, a value of the wrong type, and a missing key.
    trusted.DEBUG_resetTime();
    http.EnqueueOk(body);
    EXPECT_NO_THROW(Frame(0.001f));
    EXPECT_NO_THROW(Frame(0.0f));
    EXPECT_FALSE(trusted.Trusted());
    EXPECT_EQ(trusted.Timestamp(), device);
  }
  // One refused connection plus three unreadable bodies.
  EXPECT_EQ(capture.Count("ERROR in Trusted Time."), 4u);
  EXPECT_TRUE(trusted.DebugUsed());
}

// The loop runs 863,940 frames and stops a second short of the four-hour refresh, so the result
// rests on summed frame times alone. The tolerance of 1 leaves room for the cut to whole seconds.
TEST_F(TrustedTimeTest, LocalSecondsKeepFullPrecisionOverLongRuns) {
  http.EnqueueOk(R"({"epoch_seconds": 100})");
  Frame(0.001f);
  Frame(0.0f);
  // Four hours less a second in 60 Hz frames: single-precision sums would drift by seconds.
  for (int i = 0; i < 60 * 14399; ++i) Frame(1.0f / 60.0f);
  EXPECT_NEAR(static_cast<double>(trusted.Timestamp()), 100.0 + 14399.0, 1.0);
}

TEST(TrustedTimeServer, TalksToALoopbackServerOverHttp) {
  httplib::Server server;
  server.Get("/v2/server_time", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"epoch_seconds": 1234567890})", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  // The port is bound before the thread starts, so its number is already known; the loop below
  // then waits until the server runs before a request is made.
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();

  // A tiny blocking transport over cpp-httplib, answering from the next Poll.
  struct LoopbackTransport : engine::net::IHttpTransport {
    std::vector<std::pair<engine::net::HttpCallback, engine::net::HttpResponse>> due;
    std::vector<std::string> urls;
    engine::net::RequestId Send(engine::net::HttpRequest request,
                                engine::net::HttpCallback callback) override {
      urls.push_back(request.url);
      const auto schemeEnd = request.url.find("://");
      // Searching from three characters past the scheme's end skips the two slashes of "://", so
      // the first slash found starts the path. The URL must therefore hold both a scheme and a
      // path.
      const auto pathStart = request.url.find('/', schemeEnd + 3);
      httplib::Client client(request.url.substr(0, pathStart));
      engine::net::HttpResponse response;
      // The result is false only when no response came back; an HTTP error status still takes this
      // branch and reaches the callback as a status.
      if (auto r = client.Get(request.url.substr(pathStart).c_str())) {
        response.status = r->status;
        response.body = r->body;
      } else {
        response.error = "connection failed";
      }
      due.emplace_back(std::move(callback), response);
      return due.size();
    }
    bool Cancel(engine::net::RequestId) override { return false; }
    void Poll() override {
      // The list is emptied before the callbacks run, so a callback that sends again adds to a
      // fresh list instead of changing the one being walked; its answer waits for the next Poll.
      auto now = std::move(due);
      due.clear();
      for (auto& [cb, r] : now) cb(r);
    }
    std::size_t PendingCount() const override { return due.size(); }
  } transport;

  engine::Time time;
  TrustedTime trusted(time, transport, foundation::TrustedTimeSettings{"http", "127.0.0.1", port});
  time.BeginFrame(0.016f);
  trusted.Tick();
  transport.Poll();
  server.stop();
  // Joined before the next ASSERT, which returns from the test on failure: destroying a thread
  // that is still joinable ends the whole process.
  thread.join();
  ASSERT_EQ(transport.urls.size(), 1u);
  EXPECT_EQ(transport.urls[0], "http://127.0.0.1:" + std::to_string(port) + "/v2/server_time");
  EXPECT_TRUE(trusted.Trusted());
  EXPECT_EQ(trusted.Timestamp(), 1234567890);
}

}  // namespace

namespace {

// The time server's host: environment above remote configuration above the default; a value
// that is not a host name is logged and the next source answers. Port and path never change.
TEST(TrustedTimeSettings, HostComesFromTheEnvironmentOrTheRemoteConfiguration) {
  // A null environment stands for an unset variable. An empty string in either source counts as
  // absent and logs nothing, while each malformed value adds one error.
  struct Case {
    const char* remote;
    const char* environment;
    const char* host;
    std::size_t errors;
  };
  const Case cases[] = {
      {"", nullptr, "localhost", 0},
      {"time.example.com", nullptr, "time.example.com", 0},
      {"time.example.com", "", "time.example.com", 0},
      {"time.example.com", "10.0.0.7", "10.0.0.7", 0},
      {"", "env-host", "env-host", 0},
      {"https://time.example.com", nullptr, "localhost", 1},
      {"time.example.com:9000", nullptr, "localhost", 1},
      {"time.example.com", "bad host", "time.example.com", 1},
      {"-x", "a/b", "localhost", 2},
  };
  for (const Case& c : cases) {
    // The null check is needed because a std::string must not be built from a null pointer.
    SCOPED_TRACE(std::string(c.remote) + " / " + (c.environment ? c.environment : "(unset)"));
    engine::log::Capture log;
    const foundation::TrustedTimeSettings s =
        foundation::TrustedTimeSettings::Resolve(c.remote, c.environment);
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.ServerEndpoint(), std::string("https://") + c.host + ":7350/v2/server_time");
    EXPECT_EQ(log.Count(engine::log::Level::Error), c.errors);
  }
}

}  // namespace
