// The local server's calls with the bodies a hostile client would send: the first byte picks the
// call (every route, the developer-only ones too), the second who calls (either of two signed-in
// devices, nobody, or an authorisation header of the input's own up to the first newline), the
// rest is the body; a call with a path parameter takes it from the body's first line. The
// server runs in this process on a free port, so its faults reach the sanitizers. Every answer
// must be the protocol's: a success or a refusal of the request (4xx) with its error body; an
// internal error (5xx) or a broken answer stops the run.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "online/rpc/zyr_pvp_records.h"
#include "server/jwt.h"
#include "server/local_server.h"

namespace {

struct Call {
  const char* method;
  std::string path;
  // The path ends in a parameter taken from the input.
  bool parameter = false;
};

const std::vector<Call>& Calls() {
  static const std::vector<Call> calls = [] {
    std::vector<Call> all;
    for (const char* kind : {"device", "email", "google", "apple", "facebook"}) {
      all.push_back({"POST", std::string("/v2/account/authenticate/") + kind});
      all.push_back({"POST", std::string("/v2/account/link/") + kind});
      all.push_back({"POST", std::string("/v2/account/unlink/") + kind});
    }
    for (const char* path :
         {"/v2/account/merge", "/v2/account/delete", "/v2/storage", "/v2/player_profile",
          "/v2/player_profile/update", "/v2/quorintuneconfig", "/v2/piggy_race/join",
          "/v2/piggy_race/sync", "/v2/piggy_race/end", "/v2/scheduled_race/debug/end",
          online::rpc::kZyrPvpSyncPath, online::rpc::kZyrPlayerDataPath, online::rpc::kZyrPvpResetPath,
          online::rpc::kZyrPvpAddReceivedAttackPath, "/v2/zyr/pvp/enabled",
          "/v2/champions_league/scores", "/v2/champions_league/ack"}) {
      all.push_back({"POST", path});
    }
    all.push_back({"PUT", "/v2/storage"});
    all.push_back({"PUT", "/v2/account/associate_quorin_id/", true});
    all.push_back({"GET", "/v2/server_time"});
    return all;
  }();
  return calls;
}

// Every byte but letters and digits percent-escaped: a path parameter of any bytes.
std::string Escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

class Server {
 public:
  Server() {
    server::ServerSettings settings;
    settings.port = 0;
    settings.serverKey = "fuzzkey";
    settings.dbPath = (test_support::FuzzFolder() / "server.db").string();
    settings.developer = true;
    settings.workerThreads = 4;
    m_Server = std::make_unique<server::LocalServer>(settings);
    if (!m_Server->Start()) {
      std::fprintf(stderr, "the local server does not start\n");
      std::abort();
    }
    m_Http = std::make_unique<httplib::Client>("127.0.0.1", m_Server->Port());
    SignIn();
  }

  // Calls that may delete or merge the devices' accounts sign them in again afterwards.
  void SignIn() {
    for (int i = 0; i < 2; ++i) {
      const nlohmann::json id = {{"id", "fuzz-device-" + std::to_string(i)}};
      httplib::Result r = m_Http->Post("/v2/account/authenticate/device",
                                       {{"Authorization", "Basic " + server::Base64("fuzzkey:")}},
                                       id.dump(), "application/json");
      const nlohmann::json reply = r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
      m_Tokens[i] = "Bearer " + (reply.is_object() ? reply.value("token", std::string()) : std::string());
    }
  }

  void Send(const Call& call, std::string_view authorization, std::string_view body,
            std::string_view parameter) {
    httplib::Headers headers;
    if (!authorization.empty()) headers.emplace("Authorization", std::string(authorization));
    const std::string path = call.path + (call.parameter ? Escaped(parameter) : "");
    const std::string text(body);
    const std::string method = call.method;
    httplib::Result r = method == "GET"   ? m_Http->Get(path, headers)
                        : method == "PUT" ? m_Http->Put(path, headers, text, "application/json")
                                          : m_Http->Post(path, headers, text, "application/json");
    if (!r) return;  // a path the client refuses to send
    const nlohmann::json reply = nlohmann::json::parse(r->body, nullptr, false);
    if (r->status >= 500 || reply.is_discarded() || (r->status != 200 && !reply.contains("code"))) {
      std::fprintf(stderr, "%s %s answered %d: %s\n", call.method, path.c_str(), r->status, r->body.c_str());
      std::abort();
    }
  }

  const std::string& Token(int i) const { return m_Tokens[i]; }

 private:
  std::unique_ptr<server::LocalServer> m_Server;
  std::unique_ptr<httplib::Client> m_Http;
  std::string m_Tokens[2];
};

Server& TheServer() {
  static Server server;
  return server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  Server& s = TheServer();
  if (size < 2) return 0;
  const Call& call = Calls()[data[0] % Calls().size()];
  const std::uint8_t caller = data[1] % 4;
  test_support::InputReader in(data + 2, size - 2);
  std::string_view authorization;
  if (caller < 2) authorization = s.Token(caller);
  if (caller == 3) authorization = in.Until('\n');
  const std::string_view parameter = call.parameter ? in.Until('\n') : std::string_view{};
  s.Send(call, authorization, in.Rest(), parameter);
  if (call.path.find("delete") != std::string::npos || call.path.find("merge") != std::string::npos ||
      call.path.find("unlink") != std::string::npos) {
    s.SignIn();
  }
  return 0;
}
