#pragma once
// The client side against the local game server started in this process on a free port, over
// the real libcurl transport. Frames are driven by hand: Pump() polls the transport until a
// condition holds (waiting on socket activity, never sleeping), Advance() moves the game clock
// so the connection's timers fire without waiting for them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/io/data_path.h"
#include "engine/net/curl_http_transport.h"
#include "engine/prefs/memory_player_prefs.h"
#include "engine/time/time.h"
#include "foundation/clock/i_trusted_time.h"
#include "online/nakama_server.h"
#include "server/local_server.h"

namespace online::test_support {

// Counts and keeps the requests that pass through to the real transport.
class RecordingTransport final : public engine::net::IHttpTransport {
 public:
  explicit RecordingTransport(engine::net::IHttpTransport& inner) : m_Inner(inner) {}
  engine::net::RequestId Send(engine::net::HttpRequest request,
                              engine::net::HttpCallback callback) override {
    requests.push_back(request);
    return m_Inner.Send(std::move(request), std::move(callback));
  }
  bool Cancel(engine::net::RequestId id) override { return m_Inner.Cancel(id); }
  void Poll() override { m_Inner.Poll(); }
  std::size_t PendingCount() const override { return m_Inner.PendingCount(); }
  int CountPath(const std::string& fragment) const {
    int n = 0;
    for (const auto& r : requests) n += r.url.find(fragment) != std::string::npos;
    return n;
  }
  std::vector<engine::net::HttpRequest> requests;

 private:
  engine::net::IHttpTransport& m_Inner;
};

struct WallClock : foundation::ITrustedTime {
  std::int64_t offset = 0;
  std::int64_t Timestamp() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           offset;
  }
};

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    m_Path = std::filesystem::temp_directory_path() / ("velmora-client-" + std::to_string(rd()));
    std::filesystem::create_directories(m_Path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  const std::filesystem::path& Path() const { return m_Path; }

 private:
  std::filesystem::path m_Path;
};

// One device: its data folder, stores and connection to the shared local server.
struct Device {
  Device(engine::net::IHttpTransport& transport, int port, NakamaServer::Reachability reach = {},
         std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
      : dataPath(folder.Path()) {
    NakamaServerSettings settings;
    settings.environments.push_back(
        {NakamaEnvironmentType::Local, "http", "127.0.0.1", port, "testkey"});
    settings.timeout = timeout;
    server = std::make_unique<NakamaServer>(credentials, prefs, &dataPath, transport, time, clock,
                                            settings, std::move(reach));
  }
  void Start(std::vector<std::unique_ptr<NakamaAuthProvider>> providers = {}) {
    server->StartServer("", std::move(providers), NakamaEnvironmentType::Local);
  }

  TempFolder folder;
  engine::io::DataPath dataPath;
  engine::prefs::MemoryPlayerPrefs credentials;
  engine::prefs::MemoryPlayerPrefs prefs;
  engine::Time time;
  WallClock clock;
  std::unique_ptr<NakamaServer> server;
};

class ClientTest : public ::testing::Test {
 protected:
  ClientTest() : transport(curl) {}
  void SetUp() override {
    server::ServerSettings settings;
    settings.port = 0;
    settings.serverKey = "testkey";
    local = std::make_unique<server::LocalServer>(settings);
    ASSERT_TRUE(local->Start());
  }

  // Polls the transport and ticks the devices until `done`, at most `limit` of real time.
  bool Pump(const std::function<bool()>& done,
            std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      curl.WaitForActivity(std::chrono::milliseconds(5));
      transport.Poll();
      for (Device* d : devices) d->server->Tick();
    }
    return true;
  }
  // Moves a device's unscaled clock and runs its timer once.
  void Advance(Device& device, float seconds) {
    device.time.BeginFrame(seconds);
    device.server->Tick();
  }
  Device& NewDevice(NakamaServer::Reachability reach = {},
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(3000),
                    int port = 0) {
    owned.push_back(std::make_unique<Device>(transport, port ? port : local->Port(),
                                             std::move(reach), timeout));
    devices.push_back(owned.back().get());
    return *owned.back();
  }
  bool SignIn(Device& device) {
    device.Start();
    return Pump([&] { return device.server->IsUserAuthenticated(); });
  }

  std::unique_ptr<server::LocalServer> local;
  engine::net::CurlHttpTransport curl;
  RecordingTransport transport;
  std::vector<std::unique_ptr<Device>> owned;
  std::vector<Device*> devices;
};

}  // namespace online::test_support
