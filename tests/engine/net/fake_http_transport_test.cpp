/*
 * Checks that the in-memory transport keeps the same contract as a real one: Send only records the
 * request, and callbacks run from Poll. Answers come from a queue, from a handler or from an
 * explicit Respond or TimeOutPending, and a request with none of these stays waiting. Sent
 * requests remain readable, so callers can be tested by what they asked for.
 */
#include "engine/net/fake_http_transport.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"

namespace {

using engine::net::FakeHttpTransport;
using engine::net::HttpMethod;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

HttpRequest Get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  return r;
}

TEST(FakeTransport, CannedAnswersArriveAtTheNextPollInOrder) {
  FakeHttpTransport t;
  // Queued answers are handed out in the order of the sends: the first request gets the body, the
  // second the failure.
  t.EnqueueOk(R"({"epoch_seconds":5})");
  t.EnqueueFailure("connection refused");
  std::vector<std::string> got;
  HttpRequest post = Get("https://h/v2/storage");
  post.method = HttpMethod::Post;
  post.headers = {{"Authorization", "Bearer t"}};
  post.body = "{}";
  t.Send(post, [&](const HttpResponse& r) { got.push_back(r.body); });
  t.Send(Get("https://h/b"), [&](const HttpResponse& r) { got.push_back("error: " + r.error); });
  EXPECT_TRUE(got.empty());  // never inside Send
  t.Poll();
  EXPECT_EQ(got, (std::vector<std::string>{R"({"epoch_seconds":5})", "error: connection refused"}));
  ASSERT_EQ(t.Requests().size(), 2u);
  EXPECT_EQ(t.Requests()[0].method, HttpMethod::Post);
  EXPECT_EQ(t.Requests()[0].body, "{}");
  // Stored as Authorization and found in lower case, so the lookup ignores case.
  EXPECT_EQ(engine::net::FindHeader(t.Requests()[0].headers, "authorization"), "Bearer t");
  EXPECT_EQ(t.LastRequest()->url, "https://h/b");
  EXPECT_EQ(t.PendingCount(), 0u);
}

TEST(FakeTransport, SilentRequestsWaitUntilAnsweredOrTimedOut) {
  FakeHttpTransport t;
  std::optional<HttpResponse> first, second;
  auto a = t.Send(Get("a"), [&](const HttpResponse& r) { first = r; });
  t.Send(Get("b"), [&](const HttpResponse& r) { second = r; });
  t.Poll();
  EXPECT_FALSE(first || second);
  EXPECT_EQ(t.Waiting().size(), 2u);

  HttpResponse ok;
  ok.status = 204;
  EXPECT_TRUE(t.Respond(a, ok));
  EXPECT_FALSE(t.Respond(a, ok));  // already answered
  // Request a already has its answer, so this affects b alone; both callbacks still wait for the
  // Poll below.
  t.TimeOutPending();
  t.Poll();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 204);
  EXPECT_TRUE(first->Succeeded());
  EXPECT_TRUE(second->timedOut);
  EXPECT_FALSE(second->Received());
}

TEST(FakeTransport, HandlerCancelAndRequestsSentFromCallbacks) {
  engine::log::Capture capture;
  FakeHttpTransport t;
  t.SetHandler([](const HttpRequest& r) {
    HttpResponse resp;
    resp.status = 200;
    resp.body = "echo " + r.url;
    return resp;
  });
  std::vector<std::string> got;
  auto dropped = t.Send(Get("x"), [&](const HttpResponse&) { got.push_back("dropped"); });
  EXPECT_TRUE(t.Cancel(dropped));
  // Placed before the next request to show that an exception from one callback is logged and does
  // not stop the rest of the same Poll.
  t.Send(Get("throws"), [&](const HttpResponse&) { throw std::runtime_error("bad callback"); });
  t.Send(Get("first"), [&](const HttpResponse& r) {
    got.push_back(r.body);
    // Sending while Poll is delivering must not disturb the requests being answered.
    t.Send(Get("chained"), [&](const HttpResponse& r2) { got.push_back(r2.body); });
  });
  t.Poll();
  EXPECT_EQ(got, std::vector<std::string>{"echo first"});
  EXPECT_TRUE(capture.Contains("bad callback"));
  t.Poll();  // the request sent from a callback is answered in the next Poll, not the same one
  EXPECT_EQ(got, (std::vector<std::string>{"echo first", "echo chained"}));
}

TEST(HttpTypes, MethodNamesAndHeaderLookup) {
  EXPECT_STREQ(engine::net::MethodName(HttpMethod::Put), "PUT");
  EXPECT_STREQ(engine::net::MethodName(HttpMethod::Delete), "DELETE");
  // A value outside the enum throws and yields no name.
  EXPECT_THROW(engine::net::MethodName(static_cast<HttpMethod>(99)), std::out_of_range);
  engine::net::HttpHeaders h = {{"Content-Type", "a"}, {"content-type", "b"}};
  // Both entries match without regard to case; the first one wins.
  EXPECT_EQ(engine::net::FindHeader(h, "CONTENT-TYPE"), "a");
  EXPECT_EQ(engine::net::FindHeader(h, "Accept"), std::nullopt);
}

}  // namespace
