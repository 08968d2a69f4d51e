// server_load: the local game server under load, by hand or through `scripts/bench --server-load`
// (not in CI). It starts the server on a free loopback port with its database in a fresh folder
// on this disk, and drives it as the game does, from 1, 8 and 64 clients at once, each on one
// kept-alive connection: a device sign-in, a storage write (with the version of its last
// write), a storage read and a PvP sync. It prints requests per second and the median and 99th
// percentile time of each call, and the writes per second the same storage write reaches on the
// same disk straight through SQLite in one connection (the disk's commit limit), with the
// server's storage writes as a ratio of it. Every loop is bounded; nothing leaves the machine.
//
//   server_load [--requests N] [--dir FOLDER]
// N (default 1000) is the number of each call at each level, spread over the clients.

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/jwt.h"
#include "server/local_server.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

enum CallKind { kSignIn, kWrite, kRead, kPvpSync, kCallKinds };
constexpr const char* kCallNames[] = {"device sign-in", "storage write", "storage read", "PvP sync"};

struct Samples {
  std::vector<double> ms;
  int errors = 0;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// One client: its own device, its own connection, and its last seen storage version.
class Client {
 public:
  Client(int port, int id) : m_Http("127.0.0.1", port), m_Device("load-device-" + std::to_string(id) + "-0000") {
    m_Http.set_keep_alive(true);
    // As the game's transport does (libcurl sets it by default).
    m_Http.set_tcp_nodelay(true);
    m_Http.set_read_timeout(30, 0);
  }

  bool Call(CallKind kind) {
    switch (kind) {
      case kSignIn: {
        auto r = m_Http.Post("/v2/account/authenticate/device?username=&", m_Basic, json{{"id", m_Device}}.dump(),
                             "application/json");
        if (!r || r->status != 200) return false;
        m_Bearer = {{"Authorization", "Bearer " + json::parse(r->body).value("token", std::string())}};
        return true;
      }
      case kWrite: {
        const json object = {{"collection", "PlayerData"},
                             {"key", "PlayerData"},
                             {"value", json{{"coins", ++m_Coins}, {"stars", 12}, {"level", 34}}.dump()},
                             {"version", m_Version}};
        auto r = m_Http.Put("/v2/storage", m_Bearer, json{{"objects", {object}}}.dump(), "application/json");
        if (!r || r->status != 200) return false;
        m_Version = json::parse(r->body)["acks"][0].value("version", std::string());
        return true;
      }
      case kRead: {
        auto r = m_Http.Post("/v2/storage", m_Bearer,
                             R"({"object_ids":[{"collection":"PlayerData","key":"PlayerData"}]})", "application/json");
        return r && r->status == 200 && json::parse(r->body)["objects"].size() == 1;
      }
      case kPvpSync: {
        const json request = {
            {"player_data", {{"diorama_progress", {{"index", 1}, {"segment_index", 2}, {"segment_spent_resources", 30}}},
                             {"shields", 1}}},
            {"battle_results", json::array()},
            {"received_attack_id_acks", json::array()},
            {"player_score", 40}};
        auto r = m_Http.Post("/v2/zyr/pvp/sync", m_Bearer, request.dump(), "application/json");
        return r && r->status == 200;
      }
      default:
        return false;
    }
  }

 private:
  httplib::Client m_Http;
  std::string m_Device;
  httplib::Headers m_Basic{{"Authorization", "Basic " + server::Base64("defaultkey:")}};
  httplib::Headers m_Bearer;
  std::string m_Version;
  int m_Coins = 0;
};

struct LevelResult {
  int clients = 0;
  Samples samples[kCallKinds];
  double perSecond[kCallKinds] = {};
};

// Every client makes `each` calls of one kind at a time, all clients at once; the kinds follow
// one another, sign-in first.
LevelResult RunLevel(int port, int clients, int each, int firstId) {
  LevelResult result;
  result.clients = clients;
  std::vector<std::unique_ptr<Client>> pool;
  for (int i = 0; i < clients; ++i) pool.push_back(std::make_unique<Client>(port, firstId + i));
  for (int kind = 0; kind < kCallKinds; ++kind) {
    std::vector<Samples> perClient(static_cast<std::size_t>(clients));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
      threads.emplace_back([&, i] {
        Samples& mine = perClient[static_cast<std::size_t>(i)];
        ++ready;
        while (!go) std::this_thread::yield();
        for (int n = 0; n < each; ++n) {
          const auto start = Clock::now();
          const bool ok = pool[static_cast<std::size_t>(i)]->Call(static_cast<CallKind>(kind));
          mine.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
          if (!ok) ++mine.errors;
        }
      });
    }
    while (ready < clients) std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Samples& all = result.samples[kind];
    for (Samples& s : perClient) {
      all.ms.insert(all.ms.end(), s.ms.begin(), s.ms.end());
      all.errors += s.errors;
    }
    result.perSecond[kind] = static_cast<double>(all.ms.size()) / seconds;
  }
  return result;
}

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "server_load: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The server's storage write, straight through SQLite in one connection with the server's
// settings (WAL, full sync): the version check, the version counter and the upsert, one commit
// each.
double SqliteWriteLimit(const std::string& file, int writes) {
  sqlite3* db = nullptr;
  Check(db, sqlite3_open(file.c_str(), &db), "open");
  Check(db, sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
                         "CREATE TABLE storage (user_id TEXT NOT NULL, collection TEXT NOT NULL, key TEXT NOT NULL,"
                         " value TEXT NOT NULL, version TEXT NOT NULL, create_time INTEGER, update_time INTEGER,"
                         " permission_read INTEGER NOT NULL DEFAULT 1, permission_write INTEGER NOT NULL DEFAULT 1,"
                         " PRIMARY KEY (user_id, collection, key));",
                         nullptr, nullptr, nullptr),
        "schema");
  sqlite3_stmt* current = nullptr;
  sqlite3_stmt* bump = nullptr;
  sqlite3_stmt* version = nullptr;
  sqlite3_stmt* upsert = nullptr;
  Check(db, sqlite3_prepare_v2(db, "SELECT version, permission_write FROM storage WHERE user_id = ? AND collection = ? AND key = ?", -1, &current, nullptr), "prepare");
  Check(db, sqlite3_prepare_v2(db, "INSERT INTO meta (k, v) VALUES ('version', '1') ON CONFLICT(k) DO UPDATE SET v = CAST(v AS INTEGER) + 1", -1, &bump, nullptr), "prepare");
  Check(db, sqlite3_prepare_v2(db, "SELECT v FROM meta WHERE k = 'version'", -1, &version, nullptr), "prepare");
  Check(db, sqlite3_prepare_v2(db,
                               "INSERT INTO storage (user_id, collection, key, value, version, create_time, update_time,"
                               " permission_read, permission_write) VALUES (?, 'PlayerData', 'PlayerData', ?, ?, 1, 1, 1, 1)"
                               " ON CONFLICT(user_id, collection, key) DO UPDATE SET value = excluded.value,"
                               " version = excluded.version, update_time = excluded.update_time",
                               -1, &upsert, nullptr),
        "prepare");
  const auto start = Clock::now();
  for (int i = 0; i < writes; ++i) {
    const std::string user = "user-" + std::to_string(i % 64);
    const std::string value = json{{"coins", i}, {"stars", 12}, {"level", 34}}.dump();
    Check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    sqlite3_bind_text(current, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(current, 2, "PlayerData", -1, SQLITE_STATIC);
    sqlite3_bind_text(current, 3, "PlayerData", -1, SQLITE_STATIC);
    Check(db, sqlite3_step(current), "read");
    sqlite3_reset(current);
    Check(db, sqlite3_step(bump), "bump");
    sqlite3_reset(bump);
    Check(db, sqlite3_step(version), "version");
    const std::string v = reinterpret_cast<const char*>(sqlite3_column_text(version, 0));
    sqlite3_reset(version);
    sqlite3_bind_text(upsert, 1, user.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 3, v.c_str(), -1, SQLITE_TRANSIENT);
    Check(db, sqlite3_step(upsert), "upsert");
    sqlite3_reset(upsert);
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (sqlite3_stmt* s : {current, bump, version, upsert}) sqlite3_finalize(s);
  sqlite3_close(db);
  return writes / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  int requests = 1000;
  std::filesystem::path parent = std::filesystem::temp_directory_path();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--requests" && i + 1 < argc) {
      requests = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--dir" && i + 1 < argc) {
      parent = argv[++i];
    } else {
      std::fprintf(stderr, "usage: server_load [--requests N] [--dir FOLDER]\n");
      return 2;
    }
  }
  const std::filesystem::path dir = parent / ("velmora_server_load_" + server::RandomHex(4));
  std::filesystem::create_directories(dir);

  const double limit = SqliteWriteLimit((dir / "limit.db").string(), std::min(requests, 500));

  server::ServerSettings settings;
  settings.port = 0;
  settings.dbPath = (dir / "server.db").string();
  // The load's connections are its own; the pool must not be the limit.
  settings.workerThreads = 128;
  server::LocalServer local(settings);
  if (!local.Start()) return 1;
  std::printf("server_load: %s, database in %s\n", local.BaseUrl().c_str(), dir.c_str());
  std::printf("SQLite limit of the storage write on this disk: %.0f writes/s (one connection, one commit each)\n\n",
              limit);
  std::printf("%7s  %-15s %8s %7s %10s %9s %9s\n", "clients", "call", "requests", "errors", "req/s", "p50 ms",
              "p99 ms");

  std::vector<LevelResult> levels;
  int firstId = 0;
  int errors = 0;
  for (const int clients : {1, 8, 64}) {
    const int each = std::max(1, requests / clients);
    levels.push_back(RunLevel(local.Port(), clients, each, firstId));
    firstId += clients;
    const LevelResult& level = levels.back();
    for (int kind = 0; kind < kCallKinds; ++kind) {
      const Samples& s = level.samples[kind];
      errors += s.errors;
      std::printf("%7d  %-15s %8zu %7d %10.0f %9.2f %9.2f\n", clients, kCallNames[kind], s.ms.size(), s.errors,
                  level.perSecond[kind], Percentile(s.ms, 0.5), Percentile(s.ms, 0.99));
    }
    std::printf("%7d  %-15s %35.2f x the SQLite limit\n", clients, "writes/s ratio", level.perSecond[kWrite] / limit);
  }
  local.Stop();

  const double oneRead = Percentile(levels[0].samples[kRead].ms, 0.5);
  const double ratio8 = levels[1].perSecond[kWrite] / limit;
  const double read99 = Percentile(levels[2].samples[kRead].ms, 0.99);
  const double write99 = Percentile(levels[2].samples[kWrite].ms, 0.99);
  struct Goal {
    const char* what;
    bool met;
  };
  const Goal goals[] = {
      {"one client's read round trip (p50) under 2 ms", oneRead < 2.0},
      {"storage writes at 8 clients at least 0.7 of the SQLite limit", ratio8 >= 0.7},
      {"reads at 64 clients: p99 under 50 ms", read99 < 50.0},
      {"writes at 64 clients: p99 under 100 ms", write99 < 100.0},
      {"no error at any level", errors == 0},
  };
  std::printf("\n");
  bool all = true;
  for (const Goal& g : goals) {
    std::printf("  [%s] %s\n", g.met ? "met" : "MISSED", g.what);
    all = all && g.met;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return all ? 0 : 1;
}
