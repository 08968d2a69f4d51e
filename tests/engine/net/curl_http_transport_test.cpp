/*
 * Runs the curl transport against real sockets on the loopback address: an HTTP server on its own
 * thread, a listener that never answers, and a port that was just closed. Each test sends requests
 * and then drives Poll in numbered frames, while the callbacks note what arrived and in which
 * frame. This pins down the contract that answers, failures and timeouts are delivered from Poll
 * and not from Send. What the server thread records is shared with the test thread under a mutex.
 */
#include "engine/net/curl_http_transport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/log/log.h"

namespace {

using namespace std::chrono_literals;
using engine::net::CurlHttpTransport;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

// A socket that listens on 127.0.0.1 and never answers (the kernel completes the connection).
class SilentServer {
 public:
  SilentServer() {
    m_Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one, so parallel
    // runs do not collide.
    addr.sin_port = 0;
    ::bind(m_Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_Fd, 8);
    socklen_t len = sizeof addr;
    ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_Port = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(m_Fd); }
  int Port() const { return m_Port; }

 private:
  int m_Fd = -1;
  int m_Port = 0;
};

// A port on which nothing listens.
int ClosedPort() {
  // Borrowing a port from a short-lived listener gives a number that was free a moment ago, so
  // connecting to it is refused at once.
  SilentServer s;
  return s.Port();  // closed when s dies
}

struct Received {
  std::string method;
  std::string body;
  std::string auth;
  bool hasContentType = false;
};

class CurlTransport : public ::testing::Test {
 protected:
  // The routes and the port are set up before the thread starts, so the test thread and the server
  // thread do not race over them. The wait at the end keeps a request from being sent before the
  // server runs.
  void SetUp() override {
    m_Server.Get("/v2/server_time", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Answer", "42");
      res.set_content(R"({"epoch_seconds":1700000000})", "application/json");
    });
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread while the test reads m_Last from its own.
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Last = Received{req.method, req.body, req.get_header_value("Authorization"),
                        req.has_header("Content-Type")};
      res.status = 201;
      res.set_content("stored", "text/plain");
    };
    m_Server.Put("/v2/storage", record);
    m_Server.Post("/v2/storage", record);
    m_Server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'b'), "text/plain");
    });
    m_Port = m_Server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(m_Port, 0);
    m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    while (!m_Server.is_running()) std::this_thread::yield();
  }
  void TearDown() override {
    // listen_after_bind returns after stop, so joining first would hang.
    m_Server.stop();
    // The thread was never started if SetUp gave up at its port check, and joining it then would
    // throw.
    if (m_Thread.joinable()) m_Thread.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
  }

  // Runs frames (Poll once each) until every request was answered; the frame number of each
  // answer is recorded by the callbacks. Bounded so that a hang fails instead of blocking.
  void RunFrames(CurlHttpTransport& t) {
    // With a wait of up to 20 ms per turn, 2000 turns bound the loop at roughly 40 seconds.
    for (int i = 0; i < 2000 && t.PendingCount() > 0; ++i) {
      // Raised before Poll, so a callback sees the number of the frame that delivers it, which is
      // above the one noted at Send.
      ++m_Frame;
      // True during Poll alone, so a callback made from Send or WaitForActivity would record false
      // and fail the test.
      m_InPoll = true;
      t.Poll();
      m_InPoll = false;
      t.WaitForActivity(20ms);
    }
  }

  httplib::Server m_Server;
  std::thread m_Thread;
  int m_Port = 0;
  std::mutex m_Mutex;
  // Guarded by m_Mutex.
  Received m_Last;
  int m_Frame = 0;
  bool m_InPoll = false;
};

TEST_F(CurlTransport, AnswerAndTimeOutBothArriveFromPollInALaterFrame) {
  CurlHttpTransport t;
  SilentServer silent;
  std::optional<HttpResponse> ok, timedOut;
  int okFrame = -1, timeoutFrame = -1;
  bool okInPoll = false, timeoutInPoll = false;

  HttpRequest good;
  good.url = Url("/v2/server_time");
  good.timeout = 2000ms;
  t.Send(good, [&](const HttpResponse& r) {
    ok = r;
    okFrame = m_Frame;
    okInPoll = m_InPoll;
  });
  HttpRequest slow;
  slow.url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/v2/server_time";
  // Far shorter than the other request's limit, so one times out while the other has ample time to
  // be answered.
  slow.timeout = 300ms;
  t.Send(slow, [&](const HttpResponse& r) {
    timedOut = r;
    timeoutFrame = m_Frame;
    timeoutInPoll = m_InPoll;
  });
  // Both requests were sent in frame 0; the first Poll runs as frame 1.
  const int sendFrame = m_Frame;
  EXPECT_FALSE(ok.has_value());  // never inside Send
  EXPECT_EQ(t.PendingCount(), 2u);
  RunFrames(t);

  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(ok->Succeeded()) << ok->error;
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, R"({"epoch_seconds":1700000000})");
  // The server sent X-Answer, so the lookup has to ignore case.
  EXPECT_EQ(ok->Header("x-answer"), "42");
  EXPECT_TRUE(okInPoll);
  EXPECT_GT(okFrame, sendFrame);

  ASSERT_TRUE(timedOut.has_value());
  // A timeout is not an answer: there is no status, and a flag tells it from other failures.
  EXPECT_FALSE(timedOut->Received());
  EXPECT_TRUE(timedOut->timedOut);
  EXPECT_EQ(timedOut->status, 0);
  EXPECT_NE(timedOut->error.find("timed out"), std::string::npos) << timedOut->error;
  EXPECT_TRUE(timeoutInPoll);
  EXPECT_GT(timeoutFrame, sendFrame);
}

TEST_F(CurlTransport, SendsMethodHeadersAndBodyAsGiven) {
  CurlHttpTransport t;
  std::optional<HttpResponse> put, post;
  HttpRequest r;
  r.method = HttpMethod::Put;
  r.url = Url("/v2/storage");
  r.headers = {{"Authorization", "Bearer abc"}, {"Accept", "application/json"}};
  r.body = R"({"objects":[]})";
  r.timeout = 2000ms;
  t.Send(r, [&](const HttpResponse& resp) { put = resp; });
  RunFrames(t);
  ASSERT_TRUE(put.has_value());
  EXPECT_EQ(put->status, 201);
  EXPECT_EQ(put->body, "stored");
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    EXPECT_EQ(m_Last.method, "PUT");
    EXPECT_EQ(m_Last.body, R"({"objects":[]})");
    EXPECT_EQ(m_Last.auth, "Bearer abc");
    EXPECT_FALSE(m_Last.hasContentType);  // nothing added of curl's own
  }

  r.method = HttpMethod::Post;
  // A POST without a body must still go out as a POST, with an empty body. The URL and headers are
  // kept from the PUT.
  r.body.reset();
  t.Send(r, [&](const HttpResponse& resp) { post = resp; });
  RunFrames(t);
  ASSERT_TRUE(post.has_value());
  std::lock_guard<std::mutex> lock(m_Mutex);
  EXPECT_EQ(m_Last.method, "POST");
  EXPECT_EQ(m_Last.body, "");
}

TEST_F(CurlTransport, FailuresAreAnswersWithAMessage) {
  engine::log::Capture capture;
  CurlHttpTransport t;
  // Well below the 100000 bytes of /big and above the other bodies, so the limit hits that case
  // alone.
  t.SetMaxResponseBytes(1000);
  struct Case {
    std::string url;
    engine::net::HttpHeaders headers;
    int status;  // 0: failure expected
  };
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", {}, 0},  // refused
      {Url("/missing"), {}, 404},                                          // an answer
      {Url("/big"), {}, 0},                                                // too large
      {Url("/v2/server_time"), {{"X-Bad", "a\r\nInjected: 1"}}, 0},        // header injection
      {"file:///etc/passwd", {}, 0},                                       // not http(s)
      {"", {}, 0},
  };
  // Sized up front, so each callback fills its own slot whatever the order of arrival.
  std::vector<std::optional<HttpResponse>> results(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    HttpRequest r;
    r.url = cases[i].url;
    r.headers = cases[i].headers;
    r.timeout = 2000ms;
    // The index is captured by value because the loop variable has moved on by the time the
    // callback runs.
    t.Send(r, [&results, i](const HttpResponse& resp) { results[i] = resp; });
  }
  EXPECT_FALSE(results[5].has_value());  // even an immediate refusal waits for Poll
  RunFrames(t);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(results[i].has_value()) << cases[i].url;
    EXPECT_EQ(results[i]->status, cases[i].status) << cases[i].url;
    if (cases[i].status == 0) {
      EXPECT_FALSE(results[i]->error.empty()) << cases[i].url;
      // These failures have causes of their own and must not be reported as timeouts.
      EXPECT_FALSE(results[i]->timedOut) << cases[i].url;
    } else {
      // A 404 is a received answer that did not succeed, which differs from getting no answer.
      EXPECT_TRUE(results[i]->Received());
      EXPECT_FALSE(results[i]->Succeeded());
    }
  }
}

TEST_F(CurlTransport, CancelledRequestNeverCallsBackAndCallbackErrorsAreContained) {
  engine::log::Capture capture;
  CurlHttpTransport t;
  SilentServer silent;
  bool cancelledCalled = false;
  int answered = 0;
  HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
  r.timeout = 300ms;
  // Without the cancel, this request would time out after 300 ms and call back, so the flag proves
  // that the cancel worked.
  auto id = t.Send(r, [&](const HttpResponse&) { cancelledCalled = true; });
  r.url = Url("/v2/server_time");
  r.timeout = 2000ms;
  // Sent ahead of the counting request: an exception leaving this callback must not keep the other
  // from being answered.
  t.Send(r, [&](const HttpResponse&) { throw std::runtime_error("callback failed"); });
  t.Send(r, [&](const HttpResponse&) { ++answered; });
  ++m_Frame;
  // One Poll first, so that the cancel meets a request the transport has already worked on.
  t.Poll();
  EXPECT_TRUE(t.Cancel(id));
  // The id is used up by the first cancel.
  EXPECT_FALSE(t.Cancel(id));
  RunFrames(t);
  EXPECT_FALSE(cancelledCalled);
  EXPECT_EQ(answered, 1);
  EXPECT_TRUE(capture.Contains("callback failed"));
}

TEST(CurlTransportLifetime, DestroyingWithPendingRequestsDropsThem) {
  SilentServer silent;
  bool called = false;
  {
    // The inner scope destroys the transport while its request is open; the server and the flag
    // are declared outside and outlive it.
    CurlHttpTransport t;
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/";
    r.timeout = 300ms;
    t.Send(r, [&](const HttpResponse&) { called = true; });
    t.Poll();
  }
  EXPECT_FALSE(called);
}

}  // namespace
