// velmora_server: the local game server as a program.
//   velmora_server [--host ADDRESS] [--port N] [--db FILE] [--server-key KEY]
//                  [--token-lifetime SECONDS] [--developer] [--tls] [--fault-delay-ms N]
//                  [--fault-code CODE[:PATH]] [--clock-offset SECONDS]
// It listens on 127.0.0.1 unless --host names another address (0.0.0.0: every interface, for
// devices on the network).
// With --tls the certificate and key are FILE.crt and FILE.key beside the database (made at the
// first start); a client trusts it only when its CA setting names FILE.crt. --clock-offset runs
// the server's clock that far ahead of the system's (tests: a schedule reached without waiting).

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "server/local_server.h"

namespace {

// Set by the signal handler; the main thread stops the server (nothing else is safe there).
std::atomic<bool> g_StopRequested{false};

void OnSignal(int) { g_StopRequested = true; }

int Usage() {
  std::fprintf(stderr,
               "usage: velmora_server [--host ADDRESS] [--port N] [--db FILE] [--server-key KEY]"
               " [--token-lifetime SECONDS] [--developer] [--tls] [--fault-delay-ms N]"
               " [--fault-code CODE[:PATH]] [--clock-offset SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  server::ServerSettings settings;
  settings.dbPath = "velmora_server.db";
  server::FaultSettings faults;
  long long clockOffset = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "velmora_server: %s needs a value\n", argv[i]);
        std::exit(Usage());
      }
      return argv[++i];
    };
    try {
      if (arg == "--port") {
        settings.port = std::stoi(value());
      } else if (arg == "--db") {
        settings.dbPath = value();
      } else if (arg == "--server-key") {
        settings.serverKey = value();
      } else if (arg == "--token-lifetime") {
        settings.tokenLifetimeSeconds = std::stoll(value());
      } else if (arg == "--host") {
        settings.host = value();
      } else if (arg == "--developer") {
        settings.developer = true;
      } else if (arg == "--clock-offset") {
        clockOffset = std::stoll(value());
      } else if (arg == "--tls") {
        settings.tls = true;
      } else if (arg == "--fault-delay-ms") {
        faults.delayMs = std::stoi(value());
      } else if (arg == "--fault-code") {
        const std::string text = value();
        const std::size_t colon = text.find(':');
        faults.forcedCode = std::stoi(text.substr(0, colon));
        if (colon != std::string::npos) faults.pathPrefix = text.substr(colon + 1);
      } else {
        return Usage();
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "velmora_server: bad value for %s\n", argv[i - 1]);
      return Usage();
    }
  }
  if (settings.tls) {
    settings.certFile = settings.dbPath + ".crt";
    settings.keyFile = settings.dbPath + ".key";
  }
  server::LocalServer local(settings);
  local.SetFaults(faults);
  if (clockOffset != 0) {
    local.SetClock([clockOffset] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count() +
             clockOffset;
    });
  }
  if (!local.Start()) return 1;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("velmora_server listening on %s (database %s%s)\n", local.BaseUrl().c_str(),
              settings.dbPath.c_str(), settings.developer ? ", developer endpoints on" : "");
  std::fflush(stdout);
  while (!g_StopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  local.Stop();
  std::printf("velmora_server stopped\n");
  return 0;
}
