// The channel's device-side cloud archive (limits, persistence, a corrupt start, save data kept
// out of the log) and its network calls: URLs built from outside text, the network-time queue
// against a local test server, the cached IP address and the area look-up.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/log/log.h"
#include "engine/net/curl_http_transport.h"
#include "engine/prefs/memory_player_prefs.h"
#include "platform/channel/cloud_archive.h"
#include "platform/channel/yavix_network.h"

namespace platform {
namespace {

// The limit counts UTF-16 bytes, not the length of the UTF-8 string. The first value is only 32256
// bytes long in UTF-8, yet it fills the limit because each letter takes two bytes in UTF-16.
TEST(CloudArchive, ContentUpTo64512Utf16BytesIsStoredAndTheLimitLogsNoContent) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  engine::prefs::MemoryPlayerPrefs prefs;
  LocalHostCloudArchiveServer server(prefs);
  server.StartServer(30);

  server.SetData("fits", 1, std::string(32256, 'a'));  // 64512 bytes exactly
  // Two-byte UTF-8 characters are one UTF-16 unit each; four-byte ones are two.
  EXPECT_EQ(LocalHostCloudArchiveServer::Utf16Bytes("é"), 2u);
  // A character outside the basic plane needs a surrogate pair, two units of two bytes.
  EXPECT_EQ(LocalHostCloudArchiveServer::Utf16Bytes("\xF0\x9F\x98\x80"), 4u);
  std::string emoji;
  for (int i = 0; i < 16128; ++i) emoji += "\xF0\x9F\x98\x80";  // 64512 bytes
  EXPECT_NO_THROW(server.SetData("emoji", 2, emoji));

  // One unit over the limit: 6 + 32251 = 32257 units, or 64514 bytes. The marker at the front lets
  // the checks below search the exception text and the log for leaked content.
  const std::string secret = "SECRET" + std::string(32251, 'b');  // 32257 units
  try {
    server.SetData("save", 3, secret);
    // Reached only when nothing was thrown, so a missing exception cannot pass unnoticed.
    ADD_FAILURE() << "an over-size value was stored";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("size:64514>64512"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("key:save"), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos);
  }
  EXPECT_TRUE(log.Contains("key:save"));
  EXPECT_FALSE(log.Contains("SECRET"));
  // The refused value must leave no entry behind, not even an empty one.
  EXPECT_EQ(server.Cloud().Data.count("save"), 0u);

  try {
    server.SetData("v", 0, "x");
    ADD_FAILURE() << "version 0 was stored";
  } catch (const std::invalid_argument& e) {
    // The whole message is compared byte for byte, full-width punctuation included.
    EXPECT_STREQ(e.what(), "version 需要大于0，当前为：0");
  }
  EXPECT_EQ(server.Cloud().Data.count("v"), 0u);
}

TEST(CloudArchive, WritesSurviveARestartAndACorruptStoreStartsEmpty) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  engine::prefs::MemoryPlayerPrefs prefs;
  {
    // The inner scope destroys this server before the next is created, so the preferences alone
    // carry the data across the restart.
    LocalHostCloudArchiveServer server(prefs);
    server.StartServer(0);
    // A requested interval of 0 comes back as 5 seconds.
    EXPECT_EQ(server.AutoSyncTime(), 5.0f);
    server.SetData("b", 2, "two");
    server.SetData("a", 9, "nine");
    // The last write wins even with a lower version: 1 replaces 2, and both version and content
    // change.
    server.SetData("b", 1, "one again");  // the version is not compared
  }
  LocalHostCloudArchiveServer again(prefs);
  again.StartServer(30);
  std::optional<CloudArchiveGetDateResult> got;
  // The callback runs before GetData returns, which is why the result can be checked on the next
  // line without waiting.
  again.GetData("b", [&](const CloudArchiveGetDateResult& r) { got = r; });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Version, 1);
  EXPECT_EQ(got->Content, "one again");
  // An unknown key still gets an answer, with version 0. No stored entry can have that version,
  // since SetData refuses it.
  again.GetData("never", [&](const CloudArchiveGetDateResult& r) { got = r; });
  EXPECT_EQ(got->Key, "never");
  EXPECT_EQ(got->Version, 0);
  EXPECT_EQ(got->Content, "");
  std::vector<std::string> keys;
  again.GetKeys([&](const CloudArchiveGetKeysResult& r) {
    for (const auto& k : r.KeyVersion) keys.push_back(k.key + ":" + std::to_string(k.version));
  });
  // The keys come back sorted, "a" before "b", although "b" was written first.
  EXPECT_EQ(keys, (std::vector<std::string>{"a:9", "b:1"}));

  // Three ways of being unreadable: text that is not JSON, an entry that lacks fields, and an
  // array where an object is expected. The load gives an empty archive for each and does not
  // throw.
  for (const char* stored : {"{not json", R"({"a": {"Key": "a"}})", "[1]"}) {
    prefs.SetString(LocalHostCloudArchiveServer::kPrefsKey, stored);
    LocalHostCloudArchiveServer corrupt(prefs);
    corrupt.StartServer(30);
    EXPECT_TRUE(corrupt.Cloud().Data.empty()) << stored;
    corrupt.SetData("k", 1, "v");  // the next write replaces the stored text
    LocalHostCloudArchiveServer reread(prefs);
    reread.StartServer(30);
    EXPECT_EQ(reread.Cloud().Data.size(), 1u) << stored;
  }
  // One line for each corrupt text. The `reread` servers add none, because the write before them
  // left readable text.
  EXPECT_EQ(log.Count("stored text cannot be read"), 3u);
}

TEST(ChannelUrls, OutsideTextIsEncodedAndAQueryIsExtendedWithAnAmpersand) {
  EXPECT_EQ(UrlEncode("1.2.3.4"), "1.2.3.4");
  // Encoding works on UTF-8 bytes, so the accented letter gives two escapes, %C3%A9. A space
  // becomes %20, not a plus sign.
  EXPECT_EQ(UrlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
  // The suffix has an empty parameter name. It is joined with "?" when the URL has no query yet
  // and with "&" when it has one.
  EXPECT_EQ(AppendQuery("https://h/c.json", "=5"), "https://h/c.json?=5");
  EXPECT_EQ(AppendQuery("https://h/c.json?v=2", "=5"), "https://h/c.json?v=2&=5");
  const std::string url = YavixNetwork::GetUrl("https://h/c.json");
  EXPECT_EQ(url.rfind("https://h/c.json?=", 0), 0u);
  // The base URL contains no "=", so the first one found is directly before the time stamp.
  const std::int64_t stamp = std::stoll(url.substr(url.find('=') + 1));
  // The tolerance allows for the clock moving on between the two calls.
  EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(YavixNetwork::TimeStampNow()), 2.0);
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  // The same date with a zone other than GMT is refused, not converted.
  EXPECT_FALSE(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 CET"));
  EXPECT_FALSE(ParseHttpDate("yesterday"));
}

// A local test server with the endpoints of the channel layer.
class LocalServer {
 public:
  // Registers the routes, binds, and returns only when the server is running, so a test may send
  // requests at once. Handlers that capture `this` read the members on each request, which lets a
  // test change `infoBody` between requests.
  LocalServer() {
    server.Get("/info", [this](const httplib::Request&, httplib::Response& res) {
      ++infoRequests;
      res.set_content(infoBody, "text/plain");
    });
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
    });
    server.Get("/nodate", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server.Get("/baddate", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "not a date");
      res.set_content("hello", "text/plain");
    });
    server.Get("/date", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Date", "Tue, 14 Nov 2023 22:13:20 GMT");
      res.set_content("hello", "text/plain");
    });
    server.Get("/json", [this](const httplib::Request& req, httplib::Response& res) {
      lastIp = req.get_param_value("ip");
      res.set_content(R"({"country":"X","city":"Y","ip":")" + lastIp + R"(","code":200,"desc":"success"})",
                      "application/json");
    });
    // The system picks a free port, so the tests need no fixed one. It must be known before Url()
    // is used.
    port = server.bind_to_any_port("127.0.0.1");
    // The listen call blocks until stop(), so it needs a thread of its own.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~LocalServer() {
    // Stopping comes first because it ends the listen call; joining before it would wait forever.
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::string infoBody = "203.0.113.7|1700000000.75";
  int infoRequests = 0;
  std::string lastIp;
};

// Builds a client against the local server for one channel. `transport` is declared before `http`,
// which is constructed from it, and `network` comes last because it uses both `http` and the
// endpoints.
struct NetworkRun {
  NetworkRun(LocalServer& server, ChannelName channel) : http(transport) {
    endpoints.infoUrl = server.Url("/info");
    // The three failing addresses come first, each failing differently: a 500 status, no date
    // header, an unreadable date. A result can therefore come only from the fourth.
    endpoints.seaTimeUrls = {server.Url("/broken"), server.Url("/nodate"), server.Url("/baddate"),
                             server.Url("/date")};
    endpoints.geoUrl = server.Url("");
    network = std::make_unique<YavixNetwork>(http, endpoints, [channel] { return channel; });
  }
  // Polls until `done` or the local server has had ample time.
  template <class Done>
  void PollUntil(Done done) {
    // The deadline turns a callback that never comes into a failed expectation after 10 seconds
    // instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      transport.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  engine::net::CurlHttpTransport transport;
  YHttpClient http;
  ChannelEndpoints endpoints;
  std::unique_ptr<YavixNetwork> network;
};

TEST(NetworkTime, TheOverseasQueueSkipsFailuresUntilADateHeaderAnswers) {
  LocalServer server;
  NetworkRun run(server, ChannelName::HuaWei_Sea);
  std::optional<std::int64_t> seconds;
  std::optional<std::string> error;
  run.network->GetNTP([&](std::int64_t s) { seconds = s; }, [&](const std::string& e) { error = e; });
  run.PollUntil([&] { return seconds || error; });
  // The message is evaluated only if the expectation fails, and then `error` holds a value.
  EXPECT_FALSE(error) << *error;
  EXPECT_EQ(seconds, 1700000000);

  // Every site fails: the last error is reported, once.
  run.endpoints.seaTimeUrls = {server.Url("/broken"), server.Url("/nodate")};
  NetworkRun failing(server, ChannelName::HuaWei_Sea);
  failing.endpoints.seaTimeUrls = {server.Url("/broken"), server.Url("/nodate")};
  // The constructor has already made a network with the four default addresses, so it is replaced
  // once the list has been changed.
  failing.network = std::make_unique<YavixNetwork>(failing.http, failing.endpoints,
                                                   [] { return ChannelName::HuaWei_Sea; });
  int failures = 0;
  std::string last;
  failing.network->GetNTP([&](std::int64_t) { ADD_FAILURE(); },
                          [&](const std::string& e) {
                            ++failures;
                            last = e;
                          });
  failing.PollUntil([&] { return failures > 0; });
  EXPECT_EQ(failures, 1);
  // This is the error of the second address; the 500 from the first is not the one reported.
  EXPECT_EQ(last, "header no  key:Date");
}

TEST(NetworkTime, TheInformationEndpointGivesTimeAndCachesTheAddress) {
  LocalServer server;
  NetworkRun run(server, ChannelName::Traztian);
  std::optional<std::int64_t> seconds;
  run.network->GetNTP([&](std::int64_t s) { seconds = s; }, [&](const std::string& e) {
    ADD_FAILURE() << e;
  });
  run.PollUntil([&] { return seconds.has_value(); });
  // The body's 1700000000.75 loses its fraction.
  EXPECT_EQ(seconds, 1700000000);  // truncated towards zero
  std::optional<std::string> ip;
  run.network->GetIp([&](const std::string& s) { ip = s; }, {});
  // Nothing is polled between the call and this check, so the callback must have run inside GetIp.
  EXPECT_EQ(ip, "203.0.113.7");  // cached by the time request: at once
  EXPECT_EQ(server.infoRequests, 1);

  std::optional<AreaData> area;
  run.network->GetArea([&](const AreaData& a) { area = a; }, [&](const std::string& e) {
    ADD_FAILURE() << e;
  });
  run.PollUntil([&] { return area.has_value(); });
  ASSERT_TRUE(area);
  EXPECT_EQ(area->city, "Y");
  EXPECT_EQ(area->code, 200);
  // The look-up sent the cached address as its `ip` parameter, and the request count below shows
  // that it was not fetched again.
  EXPECT_EQ(server.lastIp, "203.0.113.7");
  EXPECT_EQ(server.infoRequests, 1);

  // A reply without a time is a failure of that URL, and the queue ends with it.
  server.infoBody = "no-bar-here";
  // A new network has no cached address, so it has to request the changed body.
  NetworkRun fresh(server, ChannelName::Traztian);
  std::optional<std::string> error;
  fresh.network->GetNTP([&](std::int64_t) { ADD_FAILURE(); }, [&](const std::string& e) { error = e; });
  fresh.PollUntil([&] { return error.has_value(); });
  EXPECT_EQ(error, "the reply has no '|'");
}

}  // namespace
}  // namespace platform
