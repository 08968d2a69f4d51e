#include "server/local_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "online/rpc/nakama_http_records.h"
#include "server/jwt.h"
#include "server/server_db.h"
#include "server/server_module.h"

namespace server {
namespace {

namespace rpc = online::rpc;
using nlohmann::json;

int HttpStatusOf(int grpcCode) {
  switch (grpcCode) {
    case 3:
    case 9:
    case 11:
      return 400;
    case 5:
      return 404;
    case 6:
    case 10:
      return 409;
    case 7:
      return 403;
    case 12:
      return 501;
    case 14:
      return 503;
    case 16:
      return 401;
    default:
      return 500;
  }
}

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

// The identity columns a sign-in provider may own, by the path's last segment.
const char* IdentityColumn(const std::string& provider) {
  if (provider == "google") return "google_id";
  if (provider == "apple") return "apple_id";
  if (provider == "facebook") return "facebook_id";
  return nullptr;
}

}  // namespace

struct LocalServer::Impl final : ServerContext {
  ServerSettings settings;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  sqlite3* db = nullptr;
  std::mutex dbMutex;
  std::string signingKey;

  std::mutex faultMutex;
  FaultSettings faults;
  std::condition_variable stopWake;
  bool stopping = false;
  Clock clock;
  std::atomic<int> requests{0};
  std::vector<std::unique_ptr<ServerModule>> modules = MakeServerModules();

  std::int64_t Now() override {
    std::lock_guard lock(faultMutex);
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void Exec(const char* sql) { server::Exec(db, sql); }

  // ---- what the feature modules see ----

  sqlite3* Db() override { return db; }
  std::string UserOf(const httplib::Request& req) override { return CheckBearer(req).UserId; }
  const ServerSettings& Settings() const override { return settings; }

  void OpenDatabase() {
    if (sqlite3_open(settings.dbPath.c_str(), &db) != SQLITE_OK) {
      throw std::runtime_error("cannot open the database " + settings.dbPath);
    }
    // Password hashes and the token signing key: the user's only.
    if (settings.dbPath != ":memory:") {
      std::error_code ec;
      std::filesystem::permissions(settings.dbPath,
                                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::replace, ec);
    }
    Exec("PRAGMA journal_mode=WAL;");
    Exec(
        "CREATE TABLE IF NOT EXISTS meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, username TEXT UNIQUE NOT NULL,"
        " email TEXT UNIQUE, password TEXT, google_id TEXT UNIQUE, apple_id TEXT UNIQUE,"
        " facebook_id TEXT UNIQUE, quorin_id TEXT, display_name TEXT, avatar_id TEXT,"
        " country_code TEXT, has_profile INTEGER NOT NULL DEFAULT 0, create_time INTEGER);"
        "CREATE TABLE IF NOT EXISTS devices (id TEXT PRIMARY KEY, user_id TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS storage (user_id TEXT NOT NULL, collection TEXT NOT NULL,"
        " key TEXT NOT NULL, value TEXT NOT NULL, version TEXT NOT NULL, create_time INTEGER,"
        " update_time INTEGER, PRIMARY KEY (user_id, collection, key));");
    for (const auto& module : modules) module->Open(*this);
    // The signing key lives with the data, so tokens outlive a restart of the program.
    Statement read(db, "SELECT v FROM meta WHERE k = 'signing_key'");
    if (read.Step()) {
      signingKey = read.Text(0);
    } else {
      signingKey = RandomHex(32);
      Statement write(db, "INSERT INTO meta (k, v) VALUES ('signing_key', ?)");
      write.Bind(signingKey).Step();
    }
  }

  // ---- requests ----

  // Waits the fault delay (cut short by a stop), then answers with the forced code when one
  // applies to this path.
  void ApplyFaults(const std::string& path) {
    FaultSettings now;
    {
      std::unique_lock lock(faultMutex);
      now = faults;
      if (now.forcedCode != 0 && path.rfind(now.pathPrefix, 0) == 0 && faults.count != 0) {
        if (faults.count > 0) --faults.count;
      } else {
        now.forcedCode = 0;
      }
      if (now.delayMs > 0) {
        stopWake.wait_for(lock, std::chrono::milliseconds(now.delayMs), [this] { return stopping; });
      }
    }
    if (now.forcedCode != 0) throw ApiError{now.forcedCode, "Forced by the fault setting"};
  }

  void CheckBasic(const httplib::Request& req) {
    const std::string expected = "Basic " + Base64(settings.serverKey + ":");
    if (req.get_header_value("Authorization") != expected) {
      throw ApiError{16, "Server key invalid"};
    }
  }

  TokenClaims CheckBearer(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) != 0) throw ApiError{16, "Auth token required"};
    auto claims = VerifyToken(header.substr(7), signingKey, Now());
    if (!claims) throw ApiError{16, "Auth token invalid"};
    Statement exists(db, "SELECT 1 FROM users WHERE id = ?");
    if (!exists.Bind(claims->UserId).Step()) throw ApiError{16, "User account not found"};
    return *claims;
  }

  static json Body(const httplib::Request& req) { return RequestBody(req); }

  std::string NewUsername() {
    for (;;) {
      const std::string name = RandomHex(5);
      Statement taken(db, "SELECT 1 FROM users WHERE username = ?");
      if (!taken.Bind(name).Step()) return name;
    }
  }

  std::string CreateUser(const std::string& username) {
    const std::string id = RandomHex(4) + "-" + RandomHex(2) + "-" + RandomHex(2) + "-" +
                           RandomHex(2) + "-" + RandomHex(6);
    std::string name = username;
    if (!name.empty()) {
      Statement taken(db, "SELECT 1 FROM users WHERE username = ?");
      if (taken.Bind(name).Step()) throw ApiError{6, "Username is already in use."};
    } else {
      name = NewUsername();
    }
    Statement insert(db, "INSERT INTO users (id, username, create_time) VALUES (?, ?, ?)");
    insert.Bind(id).Bind(name).Bind(Now()).Step();
    return id;
  }

  json SessionFor(const std::string& userId, bool created) {
    Statement user(db, "SELECT username FROM users WHERE id = ?");
    if (!user.Bind(userId).Step()) throw ApiError{5, "User account not found"};
    TokenClaims claims{userId, user.Text(0), Now() + settings.tokenLifetimeSeconds};
    rpc::Session session{created, SignToken(claims, signingKey),
                         SignToken(TokenClaims{userId, claims.Username, claims.ExpiresAt + 3600},
                                   signingKey)};
    return session;
  }

  static std::optional<bool> QueryFlag(const httplib::Request& req, const char* name) {
    if (!req.has_param(name)) return std::nullopt;
    const std::string value = req.get_param_value(name);
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
  }

  // Sign-in: finds the account of the identity, or creates it unless "create=false".
  json Authenticate(const httplib::Request& req, const std::string& kind) {
    CheckBasic(req);
    const json body = Body(req);
    const bool create = QueryFlag(req, "create").value_or(true);
    const std::string username = req.has_param("username") ? req.get_param_value("username") : "";
    std::optional<std::string> userId;
    std::function<void(const std::string&)> attach;
    if (kind == "device") {
      const auto account = body.get<rpc::AccountDevice>();
      if (account.Id.size() < 10 || account.Id.size() > 128) {
        throw ApiError{3, "Device ID invalid, must be 10-128 bytes."};
      }
      Statement find(db, "SELECT user_id FROM devices WHERE id = ?");
      if (find.Bind(account.Id).Step()) userId = find.Text(0);
      attach = [this, id = account.Id](const std::string& user) {
        Statement s(db, "INSERT INTO devices (id, user_id) VALUES (?, ?)");
        s.Bind(id).Bind(user).Step();
      };
    } else if (kind == "email") {
      const auto account = body.get<rpc::AccountEmail>();
      if (account.Email.find('@') == std::string::npos) throw ApiError{3, "Invalid email address format."};
      if (account.Password.size() < 8) throw ApiError{3, "Password must be at least 8 characters long."};
      Statement find(db, "SELECT id, password FROM users WHERE email = ?");
      if (find.Bind(account.Email).Step()) {
        if (find.Text(1) != Sha256Hex(account.Email + ":" + account.Password)) {
          throw ApiError{16, "Invalid credentials."};
        }
        userId = find.Text(0);
      }
      attach = [this, account](const std::string& user) {
        Statement s(db, "UPDATE users SET email = ?, password = ? WHERE id = ?");
        s.Bind(account.Email).Bind(Sha256Hex(account.Email + ":" + account.Password)).Bind(user).Step();
      };
    } else {
      const char* column = IdentityColumn(kind);
      const auto account = body.get<rpc::AccountToken>();
      // The local stand-in of a sign-in service hands out its identity as the token itself.
      if (account.Token.empty()) throw ApiError{3, "Token is required."};
      Statement find(db, (std::string("SELECT id FROM users WHERE ") + column + " = ?").c_str());
      if (find.Bind(account.Token).Step()) userId = find.Text(0);
      attach = [this, column, token = account.Token](const std::string& user) {
        Statement s(db, (std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").c_str());
        s.Bind(token).Bind(user).Step();
      };
    }
    if (userId) return SessionFor(*userId, false);
    if (!create) throw ApiError{5, "User account not found."};
    const std::string user = CreateUser(username);
    attach(user);
    if (!username.empty()) {
      Statement s(db, "UPDATE users SET display_name = ? WHERE id = ?");
      s.Bind(username).Bind(user).Step();
    }
    return SessionFor(user, true);
  }

  json Link(const httplib::Request& req, const std::string& kind) {
    const TokenClaims claims = CheckBearer(req);
    const json body = Body(req);
    if (kind == "email") {
      const auto account = body.get<rpc::AccountEmail>();
      if (account.Email.find('@') == std::string::npos) throw ApiError{3, "Invalid email address format."};
      if (account.Password.size() < 8) throw ApiError{3, "Password must be at least 8 characters long."};
      Statement owner(db, "SELECT id FROM users WHERE email = ?");
      if (owner.Bind(account.Email).Step() && owner.Text(0) != claims.UserId) {
        throw ApiError{6, "Email is already in use."};
      }
      Statement s(db, "UPDATE users SET email = ?, password = ? WHERE id = ?");
      s.Bind(account.Email).Bind(Sha256Hex(account.Email + ":" + account.Password)).Bind(claims.UserId).Step();
      return json::object();
    }
    if (kind == "device") {
      const auto account = body.get<rpc::AccountDevice>();
      Statement owner(db, "SELECT user_id FROM devices WHERE id = ?");
      if (owner.Bind(account.Id).Step()) {
        if (owner.Text(0) != claims.UserId) throw ApiError{6, "Device ID already in use."};
        return json::object();
      }
      Statement s(db, "INSERT INTO devices (id, user_id) VALUES (?, ?)");
      s.Bind(account.Id).Bind(claims.UserId).Step();
      return json::object();
    }
    const char* column = IdentityColumn(kind);
    if (!column) throw ApiError{5, "Not found"};
    const json account = kind == "facebook" && body.contains("account") ? body["account"] : body;
    const auto token = account.get<rpc::AccountToken>();
    if (token.Token.empty()) throw ApiError{3, "Token is required."};
    Statement owner(db, (std::string("SELECT id FROM users WHERE ") + column + " = ?").c_str());
    if (owner.Bind(token.Token).Step() && owner.Text(0) != claims.UserId) {
      throw ApiError{6, "Identity is already in use."};
    }
    Statement s(db, (std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").c_str());
    s.Bind(token.Token).Bind(claims.UserId).Step();
    return json::object();
  }

  json Unlink(const httplib::Request& req, const std::string& kind) {
    const TokenClaims claims = CheckBearer(req);
    const json body = Body(req);
    if (kind == "email") {
      const auto account = body.get<rpc::AccountEmail>();
      Statement s(db, "UPDATE users SET email = NULL, password = NULL WHERE id = ? AND email = ?");
      s.Bind(claims.UserId).Bind(account.Email).Step();
      return json::object();
    }
    if (kind == "device") {
      const auto account = body.get<rpc::AccountDevice>();
      Statement s(db, "DELETE FROM devices WHERE id = ? AND user_id = ?");
      s.Bind(account.Id).Bind(claims.UserId).Step();
      return json::object();
    }
    const char* column = IdentityColumn(kind);
    if (!column) throw ApiError{5, "Not found"};
    Statement s(db, (std::string("UPDATE users SET ") + column + " = NULL WHERE id = ?").c_str());
    s.Bind(claims.UserId).Step();
    return json::object();
  }

  void DeleteUser(const std::string& userId) {
    for (const char* sql : {"DELETE FROM devices WHERE user_id = ?", "DELETE FROM storage WHERE user_id = ?",
                            "DELETE FROM users WHERE id = ?"}) {
      Statement s(db, sql);
      s.Bind(userId).Step();
    }
  }

  // The account of the given session token is merged into the caller's: its identities move
  // to the caller, and it is deleted with its storage.
  json Merge(const httplib::Request& req) {
    const TokenClaims claims = CheckBearer(req);
    const auto request = Body(req).get<rpc::MergeAccountRequest>();
    auto from = VerifyToken(request.FromAccountSessionToken, signingKey, Now());
    if (!from) throw ApiError{3, "Invalid from-account session token."};
    if (from->UserId == claims.UserId) throw ApiError{3, "Cannot merge an account into itself."};
    Statement other(db, "SELECT email, password, google_id, apple_id, facebook_id FROM users WHERE id = ?");
    if (!other.Bind(from->UserId).Step()) throw ApiError{5, "From-account not found."};
    const std::vector<std::pair<const char*, int>> columns{
        {"email", 0}, {"password", 1}, {"google_id", 2}, {"apple_id", 3}, {"facebook_id", 4}};
    std::vector<std::pair<std::string, std::string>> moved;
    for (const auto& [column, index] : columns) {
      if (!other.IsNull(index)) moved.emplace_back(column, other.Text(index));
    }
    Exec("BEGIN");
    try {
      {
        Statement clear(db, "UPDATE users SET email = NULL, password = NULL, google_id = NULL,"
                            " apple_id = NULL, facebook_id = NULL WHERE id = ?");
        clear.Bind(from->UserId).Step();
      }
      for (const auto& [column, value] : moved) {
        Statement s(db, (std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").c_str());
        s.Bind(value).Bind(claims.UserId).Step();
      }
      {
        Statement devices(db, "UPDATE devices SET user_id = ? WHERE user_id = ?");
        devices.Bind(claims.UserId).Bind(from->UserId).Step();
      }
      DeleteUser(from->UserId);
      Exec("COMMIT");
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
    rpc::MergeAccountResponse response;
    response.Account_ = AccountOf(claims.UserId);
    return response;
  }

  rpc::Account AccountOf(const std::string& userId) {
    rpc::Account account;
    Statement s(db, "SELECT username, display_name, email, google_id FROM users WHERE id = ?");
    if (!s.Bind(userId).Step()) return account;
    rpc::User user;
    user.Id = userId;
    user.Username = s.Text(0);
    user.DisplayName = s.Text(1);
    if (!s.IsNull(2)) account.Email = s.Text(2);
    if (!s.IsNull(3)) user.GoogleId = s.Text(3);
    Statement devices(db, "SELECT id FROM devices WHERE user_id = ? ORDER BY id");
    devices.Bind(userId);
    while (devices.Step()) {
      user.DeviceIds.push_back(devices.Text(0));
      account.Devices.push_back(rpc::AccountDevice{{}, devices.Text(0)});
    }
    account.User_ = user;
    return account;
  }

  std::string NextVersion() {
    Statement bump(db, "INSERT INTO meta (k, v) VALUES ('version', '1') ON CONFLICT(k) DO UPDATE"
                       " SET v = CAST(v AS INTEGER) + 1");
    bump.Step();
    Statement read(db, "SELECT v FROM meta WHERE k = 'version'");
    read.Step();
    // Unique across the file's life, so a re-created object never repeats an old version.
    return Sha256Hex(read.Text(0) + signingKey).substr(0, 32);
  }

  json WriteStorage(const httplib::Request& req) {
    const TokenClaims claims = CheckBearer(req);
    const auto request = Body(req).get<rpc::WriteStorageObjectsRequest>();
    rpc::StorageObjectAcks acks;
    Exec("BEGIN");
    try {
      for (const rpc::WriteStorageObject& object : request.Objects) {
        if (object.Collection.empty() || object.Key.empty()) {
          throw ApiError{3, "Invalid collection or key."};
        }
        if (!json::accept(object.Value) || !json::parse(object.Value).is_object()) {
          throw ApiError{3, "Value must be a JSON object."};
        }
        Statement current(db, "SELECT version FROM storage WHERE user_id = ? AND collection = ? AND key = ?");
        const bool exists = current.Bind(claims.UserId).Bind(object.Collection).Bind(object.Key).Step();
        // An empty version writes unconditionally; "*" only when the object does not exist.
        if (!object.Version.empty()) {
          const bool matches = object.Version == "*" ? !exists : exists && current.Text(0) == object.Version;
          if (!matches) throw ApiError{3, "Storage write rejected - version check failed."};
        }
        const std::string version = NextVersion();
        const std::int64_t now = Now();
        Statement write(db,
                        "INSERT INTO storage (user_id, collection, key, value, version, create_time,"
                        " update_time) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(user_id, collection, key)"
                        " DO UPDATE SET value = excluded.value, version = excluded.version,"
                        " update_time = excluded.update_time");
        write.Bind(claims.UserId).Bind(object.Collection).Bind(object.Key).Bind(object.Value)
            .Bind(version).Bind(now).Bind(now).Step();
        acks.Acks.push_back(rpc::StorageObjectAck{object.Collection, object.Key, version, claims.UserId});
      }
      Exec("COMMIT");
    } catch (...) {
      Exec("ROLLBACK");
      throw;
    }
    return acks;
  }

  json ReadStorage(const httplib::Request& req) {
    const TokenClaims claims = CheckBearer(req);
    const auto request = Body(req).get<rpc::ReadStorageObjectsRequest>();
    rpc::StorageObjects objects;
    for (const rpc::ReadStorageObjectId& id : request.ObjectIds) {
      // Objects are private to their owner.
      const std::string owner = id.UserId.empty() ? claims.UserId : id.UserId;
      if (owner != claims.UserId) continue;
      Statement s(db, "SELECT value, version, create_time, update_time FROM storage WHERE user_id = ?"
                      " AND collection = ? AND key = ?");
      if (!s.Bind(owner).Bind(id.Collection).Bind(id.Key).Step()) continue;
      rpc::StorageObject object;
      object.Collection = id.Collection;
      object.Key = id.Key;
      object.UserId = owner;
      object.Value = s.Text(0);
      object.Version = s.Text(1);
      object.PermissionRead = 1;
      object.PermissionWrite = 1;
      object.CreateTime = IsoTime(s.Int(2));
      object.UpdateTime = IsoTime(s.Int(3));
      objects.Objects.push_back(std::move(object));
    }
    return objects;
  }

  std::optional<rpc::PlayerProfile> ProfileOf(const std::string& userId) {
    Statement s(db, "SELECT display_name, avatar_id, country_code, has_profile FROM users WHERE id = ?");
    if (!s.Bind(userId).Step() || s.Int(3) == 0) return std::nullopt;
    rpc::PlayerProfile profile;
    profile.DisplayName = s.Text(0);
    profile.AvatarId = s.Text(1);
    profile.CountryCode = s.Text(2);
    profile.UserId = userId;
    return profile;
  }

  json UpdateProfile(const httplib::Request& req) {
    const TokenClaims claims = CheckBearer(req);
    const auto request = Body(req).get<rpc::UpdatePlayerProfileReq>();
    rpc::UpdatePlayerProfileResp response;
    if (request.DisplayName && (request.DisplayName->empty() || request.DisplayName->size() > 20)) {
      response.Result = rpc::UpdatePlayerProfileResult::INVALID_DISPLAY_NAME;
    } else if (request.CountryCode && request.CountryCode->size() != 2) {
      response.Result = rpc::UpdatePlayerProfileResult::INVALID_COUNTRY_CODE;
    } else {
      Statement s(db, "UPDATE users SET display_name = COALESCE(?, display_name), avatar_id ="
                      " COALESCE(?, avatar_id), country_code = COALESCE(?, country_code), has_profile = 1"
                      " WHERE id = ?");
      request.DisplayName ? s.Bind(*request.DisplayName) : s.BindNull();
      request.AvatarId ? s.Bind(*request.AvatarId) : s.BindNull();
      request.CountryCode ? s.Bind(*request.CountryCode) : s.BindNull();
      s.Bind(claims.UserId).Step();
    }
    response.PlayerProfile_ = ProfileOf(claims.UserId);
    return response;
  }

  // ---- routing ----

  void Serve(const httplib::Request& req, httplib::Response& res, const Handler& handler) {
    ++requests;
    try {
      ApplyFaults(req.path);
      json answer;
      {
        std::lock_guard lock(dbMutex);
        answer = handler(req);
      }
      res.status = 200;
      res.set_content(rpc::ToWireText(answer), "application/json");
    } catch (const ApiError& e) {
      res.status = HttpStatusOf(e.code);
      res.set_content(rpc::ToWireText(json(rpc::ErrorBody{e.code, e.message})), "application/json");
    } catch (const json::exception& e) {
      res.status = 400;
      res.set_content(rpc::ToWireText(json(rpc::ErrorBody{3, std::string("Bad request: ") + e.what()})),
                      "application/json");
    } catch (const std::exception& e) {
      res.status = 500;
      res.set_content(rpc::ToWireText(json(rpc::ErrorBody{13, e.what()})), "application/json");
    }
  }

  void Route(const char* method, const std::string& path, Handler handler) override {
    auto serve = [this, handler = std::move(handler)](const httplib::Request& req,
                                                      httplib::Response& res) {
      Serve(req, res, handler);
    };
    const std::string m = method;
    if (m == "POST") http->Post(path, serve);
    if (m == "PUT") http->Put(path, serve);
    if (m == "GET") http->Get(path, serve);
  }

  void Routes() {
    for (const std::string kind : {"device", "email", "google", "apple", "facebook"}) {
      Route("POST", "/v2/account/authenticate/" + kind,
            [this, kind](const httplib::Request& r) { return Authenticate(r, kind); });
      Route("POST", "/v2/account/link/" + kind,
            [this, kind](const httplib::Request& r) { return Link(r, kind); });
      Route("POST", "/v2/account/unlink/" + kind,
            [this, kind](const httplib::Request& r) { return Unlink(r, kind); });
    }
    Route("POST", "/v2/account/merge", [this](const httplib::Request& r) { return Merge(r); });
    Route("POST", "/v2/account/delete", [this](const httplib::Request& r) {
      DeleteUser(CheckBearer(r).UserId);
      return json::object();
    });
    Route("PUT", R"(/v2/account/associate_quorin_id/([^/]+))", [this](const httplib::Request& r) {
      const TokenClaims claims = CheckBearer(r);
      const std::string id = r.matches[1];
      Statement s(db, "UPDATE users SET quorin_id = ? WHERE id = ?");
      s.Bind(id).Bind(claims.UserId).Step();
      rpc::QuorinAccount account;
      account.Account_ = AccountOf(claims.UserId);
      account.QuorinIds.push_back(rpc::QuorinId{id});
      return json(account);
    });
    Route("PUT", "/v2/storage", [this](const httplib::Request& r) { return WriteStorage(r); });
    Route("POST", "/v2/storage", [this](const httplib::Request& r) { return ReadStorage(r); });
    Route("POST", "/v2/player_profile", [this](const httplib::Request& r) {
      rpc::GetPlayerProfileResp response;
      response.PlayerProfile_ = ProfileOf(CheckBearer(r).UserId);
      return json(response);
    });
    Route("POST", "/v2/player_profile/update",
          [this](const httplib::Request& r) { return UpdateProfile(r); });
    Route("GET", "/v2/server_time", [this](const httplib::Request&) {
      return json(rpc::ServerTime{Now()});
    });
    if (settings.developer) {
      Route("POST", "/v2/quorintuneconfig", [this](const httplib::Request& r) {
        CheckBearer(r);
        const json body = Body(r);
        Statement s(db, "INSERT INTO meta (k, v) VALUES ('tune_config', ?) ON CONFLICT(k) DO UPDATE"
                        " SET v = excluded.v");
        s.Bind(body.value("config_json", std::string())).Step();
        return json::object();
      });
    }
    for (const auto& module : modules) module->Routes(*this);
    http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.status == 404 && res.body.empty()) {
        res.set_content(rpc::ToWireText(json(rpc::ErrorBody{5, "Not Found"})), "application/json");
      }
    });
  }
};

json RequestBody(const httplib::Request& req) {
  if (req.body.empty()) return json::object();
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw ApiError{3, "Unable to parse request body"};
  return body;
}

LocalServer::LocalServer(ServerSettings settings) : m_Impl(std::make_unique<Impl>()) {
  m_Impl->settings = std::move(settings);
}

LocalServer::~LocalServer() {
  Stop();
  if (m_Impl->db) sqlite3_close(m_Impl->db);
}

bool LocalServer::Start() {
  Impl& impl = *m_Impl;
  try {
    impl.OpenDatabase();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_server: %s\n", e.what());
    return false;
  }
  if (impl.settings.tls) {
    const auto& s = impl.settings;
    if (!std::filesystem::exists(s.certFile) || !std::filesystem::exists(s.keyFile)) {
      if (!MakeSelfSignedCertificate(s.certFile, s.keyFile)) {
        std::fprintf(stderr, "velmora_server: cannot make the certificate %s\n", s.certFile.c_str());
        return false;
      }
    }
    impl.http = std::make_unique<httplib::SSLServer>(s.certFile.c_str(), s.keyFile.c_str());
  } else {
    impl.http = std::make_unique<httplib::Server>();
  }
  if (!impl.http->is_valid()) {
    std::fprintf(stderr, "velmora_server: the HTTP server could not be set up\n");
    return false;
  }
  impl.Routes();
  // A stop waits for open keep-alive connections; keep that wait short.
  impl.http->set_keep_alive_timeout(1);
  if (impl.settings.port == 0) {
    m_Port = impl.http->bind_to_any_port(impl.settings.host);
  } else {
    m_Port = impl.http->bind_to_port(impl.settings.host, impl.settings.port) ? impl.settings.port : -1;
  }
  if (m_Port <= 0) {
    std::fprintf(stderr, "velmora_server: cannot listen on %s:%d\n", impl.settings.host.c_str(),
                 impl.settings.port);
    return false;
  }
  impl.thread = std::thread([&impl] { impl.http->listen_after_bind(); });
  while (!impl.http->is_running() && impl.thread.joinable()) std::this_thread::yield();
  return true;
}

void LocalServer::Wait() {
  if (m_Impl->thread.joinable()) m_Impl->thread.join();
}

void LocalServer::Stop() {
  Impl& impl = *m_Impl;
  {
    std::lock_guard lock(impl.faultMutex);
    impl.stopping = true;
  }
  impl.stopWake.notify_all();
  if (impl.http) impl.http->stop();
  if (impl.thread.joinable() && impl.thread.get_id() != std::this_thread::get_id()) impl.thread.join();
}

std::string LocalServer::BaseUrl() const {
  return std::string(m_Impl->settings.tls ? "https" : "http") + "://" + m_Impl->settings.host + ":" +
         std::to_string(m_Port);
}

void LocalServer::SetFaults(const FaultSettings& faults) {
  std::lock_guard lock(m_Impl->faultMutex);
  m_Impl->faults = faults;
}

void LocalServer::SetClock(Clock clock) {
  std::lock_guard lock(m_Impl->faultMutex);
  m_Impl->clock = std::move(clock);
}

int LocalServer::RequestCount() const { return m_Impl->requests.load(); }

bool MakeSelfSignedCertificate(const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      ok = ok && ext && X509_add_ext(cert, ext, -1);
      if (ext) X509_EXTENSION_free(ext);
    }
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* k = std::fopen(keyFile.c_str(), "wb");
    ok = k && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (k) std::fclose(k);
    std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    FILE* c = std::fopen(certFile.c_str(), "wb");
    ok = ok && c && PEM_write_X509(c, cert);
    if (c) std::fclose(c);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace server
