#pragma once
// The local game server: the sign-in, account, storage, profile and time calls of the game
// server's REST protocol on cpp-httplib, with its data in one SQLite file. Tests start it in the
// process on a free port; `velmora_server` runs it as a program. The client speaks to it exactly
// as to the real server.
//
//   server::ServerSettings settings;  // port 0: a free port
//   server::LocalServer local(settings);
//   if (local.Start()) use("http://127.0.0.1:" + std::to_string(local.Port()));
//
// Faults (SetFaults) delay replies or force an error code, so tests can reach the client's
// failure roads.
//
// Limits, as the real server has them: a request body above maxBodyBytes is refused with 400
// and code 3 ("http: request body too large"); a request must arrive whole within its read
// deadline and its answer leave within the write deadline; connections stay open for many
// requests. Requests run on a pool of workers, each reading through a database connection of
// its own beside the one writer; writes of concurrent requests share a commit.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace server {

struct ServerSettings {
  std::string host = "127.0.0.1";
  // 0: any free port (see LocalServer::Port).
  int port = 7350;
  // One SQLite file; ":memory:" keeps nothing: a private temporary file, removed at the end.
  std::string dbPath = ":memory:";
  // The key the sign-in calls send as "Basic base64(key + ':')".
  std::string serverKey = "defaultkey";
  std::int64_t tokenLifetimeSeconds = 7200;
  // Developer-only endpoints (PvP reset, tuning upload) are served only with this set.
  bool developer = false;
  // HTTPS with a self-signed certificate, made at the first start when the files are missing.
  bool tls = false;
  std::string certFile;
  std::string keyFile;
  // The real server's defaults.
  std::size_t maxBodyBytes = 256 * 1024;
  int readTimeoutMs = 10000;
  int writeTimeoutMs = 10000;
  // How long a kept-alive connection may wait for its next request.
  int idleTimeoutMs = 10000;
  // Connections served at once (each holds a worker while it is open).
  int workerThreads = 128;
};

struct FaultSettings {
  // Every reply waits this long first.
  int delayMs = 0;
  // When not 0, requests whose path starts with pathPrefix are answered with this gRPC code.
  int forcedCode = 0;
  std::string pathPrefix;
  // How many requests the forced code hits; -1: all.
  int count = -1;
};

class LocalServer {
 public:
  using Clock = std::function<std::int64_t()>;

  explicit LocalServer(ServerSettings settings);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // Opens the database and starts listening on a thread of its own; false (and a message on
  // stderr) when the database or the port cannot be opened.
  bool Start();
  // Blocks until Stop() from another thread (the program's main loop).
  void Wait();
  void Stop();
  int Port() const { return m_Port; }
  std::string BaseUrl() const;

  void SetFaults(const FaultSettings& faults);
  // Unix seconds used for token expiry and stored times (the system clock unless set).
  void SetClock(Clock clock);
  // Requests served, for tests that check that no request was made.
  int RequestCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
  int m_Port = 0;
};

// Writes a self-signed certificate for "localhost" and 127.0.0.1 and its key (PEM); false on a
// failure.
bool MakeSelfSignedCertificate(const std::string& certFile, const std::string& keyFile);

}  // namespace server
