#pragma once
// A feature's calls on the local server (PvP, leagues, races...): a module creates its tables
// when the database opens, registers its routes, and removes a user's rows when the account is
// deleted or merged away. Handlers run on many threads at once, each with a database connection
// of its own (Db()); a handler that changes anything does it inside Write, which runs it in the
// one writer's transaction, one at a time, so a module needs no locking of its own. The body is
// parsed before the handler runs; the caller is always taken from the session token (UserOf),
// never from the body.
//
//   class LeagueModule final : public ServerModule {
//     void Open(ServerContext& s) override { Exec(s.Db(), "CREATE TABLE IF NOT EXISTS ..."); }
//     void Routes(ServerContext& s) override {
//       s.Route("POST", "/v2/rpc/league_sync", [&s](const httplib::Request& r, const nlohmann::json& body) {
//         return s.Write([&] {
//           const std::string user = s.UserOf(r);
//           ...
//         });
//       });
//     }
//     void DeleteUser(ServerContext& s, const std::string& user) override { ... DELETE ... }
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

// A route's handler: the request and its body, parsed (an empty object when there is none).
using Handler = std::function<nlohmann::json(const httplib::Request&, const nlohmann::json& body)>;

class ServerContext {
 public:
  virtual ~ServerContext() = default;
  // The connection of the running handler: the worker's own (reads beside the writer), or the
  // writer's inside Write.
  virtual sqlite3* Db() = 0;
  // Runs `work` in the writer's transaction and returns its result; an exception rolls back what
  // `work` changed (and only that) and is thrown here. Writes of several requests may share one
  // commit, which is why `work` must not keep anything of its own beyond its return. Inside a
  // Write, Write runs `work` at once.
  virtual nlohmann::json Write(const std::function<nlohmann::json()>& work) = 0;
  // Unix seconds of the server's clock (a test's clock when set).
  virtual std::int64_t Now() = 0;
  // The signed-in user of a request; throws ApiError 16 without a valid session token.
  virtual std::string UserOf(const httplib::Request& req) = 0;
  virtual const ServerSettings& Settings() const = 0;
  // Serves METHOD PATH (a regular expression, as cpp-httplib takes it) with the handler; its
  // JSON result is the reply, an ApiError its error reply.
  virtual void Route(const char* method, const std::string& path, Handler handler) = 0;
};

class ServerModule {
 public:
  virtual ~ServerModule() = default;
  // Creates the module's tables (IF NOT EXISTS) on the opened database.
  virtual void Open(ServerContext& context) = 0;
  // Registers the module's calls; developer-only calls only when Settings().developer is set.
  virtual void Routes(ServerContext& context) = 0;
  // Removes every row of the user (inside the writer's transaction of the account's deletion or
  // merge), so that nothing of a deleted account stays visible to other players.
  virtual void DeleteUser(ServerContext& context, const std::string& userId) = 0;
};

// Every module the server runs, one line each in server_modules.cpp.
std::vector<std::unique_ptr<ServerModule>> MakeServerModules();

}  // namespace server
