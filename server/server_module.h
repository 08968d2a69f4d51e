#pragma once
// A feature's calls on the local server (PvP, leagues, races...): a module creates its tables
// when the database opens and registers its routes. Handlers run one at a time under the
// server's database lock, so a module needs no locking of its own. The caller is always taken
// from the session token (UserOf), never from the body.
//
//   class LeagueModule final : public ServerModule {
//     void Open(ServerContext& s) override { Exec(s.Db(), "CREATE TABLE IF NOT EXISTS ..."); }
//     void Routes(ServerContext& s) override {
//       s.Route("POST", "/v2/rpc/league_sync", [&s](const httplib::Request& r) {
//         const std::string user = s.UserOf(r);
//         ...
//       });
//     }
//   };

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace server {

struct ServerSettings;

using Handler = std::function<nlohmann::json(const httplib::Request&)>;

class ServerContext {
 public:
  virtual ~ServerContext() = default;
  virtual sqlite3* Db() = 0;
  // Unix seconds of the server's clock (a test's clock when set).
  virtual std::int64_t Now() = 0;
  // The signed-in user of a request; throws ApiError 16 without a valid session token.
  virtual std::string UserOf(const httplib::Request& req) = 0;
  virtual const ServerSettings& Settings() const = 0;
  // Serves METHOD PATH (a regular expression, as cpp-httplib takes it) with the handler; its
  // JSON result is the reply, an ApiError its error reply.
  virtual void Route(const char* method, const std::string& path, Handler handler) = 0;
};

// The request body as a JSON object ({} when empty); ApiError 3 when it is not one.
nlohmann::json RequestBody(const httplib::Request& req);

class ServerModule {
 public:
  virtual ~ServerModule() = default;
  // Creates the module's tables (IF NOT EXISTS) on the opened database.
  virtual void Open(ServerContext& context) = 0;
  // Registers the module's calls; developer-only calls only when Settings().developer is set.
  virtual void Routes(ServerContext& context) = 0;
};

// Every module the server runs, one line each in server_modules.cpp.
std::vector<std::unique_ptr<ServerModule>> MakeServerModules();

}  // namespace server
