/*
 * Runs the game's account, storage and profile services over HTTP on one SQLite file. Start opens
 * the database, registers the routes, binds the port and listens on a thread of its own. A request
 * passes through Serve, which applies faults, parses the body, lends the thread a read-only
 * connection and calls the handler. Changes go through Write, where waiting requests are gathered
 * into one transaction on the single writer connection. Handlers reach their connection through a
 * thread-local pointer and report refusals by throwing ApiError. Stop must finish before the
 * connections are closed.
 */
#include "server/local_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "online/rpc/nakama_http_records.h"
#include "server/http_server.h"
#include "server/jwt.h"
#include "server/server_db.h"
#include "server/server_module.h"

namespace server {
namespace {

namespace rpc = online::rpc;
using nlohmann::json;

// The connection of the handler running on this thread (ServerContext::Db).
thread_local sqlite3* t_Db = nullptr;
// Set while this thread runs the writer's transaction.
thread_local bool t_InWrite = false;

// Makes a connection the thread's current one for a scope and then restores the former. Scopes
// nest: RunBatch switches a thread from its reader to the writer in the middle of a request, and
// the request has its reader back afterwards.
class CurrentDb {
 public:
  explicit CurrentDb(sqlite3* db) : m_Previous(t_Db) { t_Db = db; }
  ~CurrentDb() { t_Db = m_Previous; }
  CurrentDb(const CurrentDb&) = delete;
  CurrentDb& operator=(const CurrentDb&) = delete;

 private:
  sqlite3* m_Previous;
};

// Several codes share one status, so a client tells them apart by the code in the error body. A
// code not listed gives 500, among them 13, which Serve uses for unexpected exceptions.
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

// Two characters per digest byte, high half first, so the 32 bytes of SHA-256 give 64 characters.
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
  // The result is pasted into SQL text, because a column name cannot be bound as a parameter. It
  // must therefore be one of these literals and never the provider string itself.
  if (provider == "google") return "google_id";
  if (provider == "apple") return "apple_id";
  if (provider == "facebook") return "facebook_id";
  return nullptr;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // "extra" counts the continuation bytes the first byte announces; "code" starts with the
      // bits left in the first byte and gains six from each that follows.
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a character cut off by the end of the
    // text is refused before anything is read past it.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // The least code point for each number of continuation bytes; a smaller one has a shorter
    // form. The bytes C0 80 decode to 0, below 0x80, and are refused. Entry 0 is not reached,
    // since ASCII is handled above.
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Counted in bytes, not characters; the refusal in Authenticate spells out the same number.
constexpr std::size_t kMaxUsernameBytes = 128;

// NOMUTEX leaves the locking to the caller: a connection may be used by one thread at a time. The
// write queue ensures this for the writer, and borrowing from the pool does for the readers.
sqlite3* OpenConnection(const std::string& path) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. It holds the message, so that is
    // copied before the handle is closed.
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot open the database " + path + ": " + message);
  }
  // Another program on the same file (a copy, a backup) waits rather than fails at once.
  sqlite3_busy_timeout(db, 5000);
  return db;
}

// Storage permissions as the protocol means them: read 0 no client reads, 1 the owner only,
// 2 everyone; write 0 no client writes, 1 the owner.
constexpr std::int64_t kDefaultPermission = 1;

}  // namespace

// The state shared by the worker threads, and the context the modules work with. readersMutex
// guards the two reader lists, writeMutex the write queue with its jobs and writerBusy, and
// faultMutex the faults, the clock and stopping. The settings and the signing key are set before
// the server listens and only read afterwards, so they need no lock.
struct LocalServer::Impl final : ServerContext {
  ServerSettings settings;
  // The file in use: settings.dbPath, or a private temporary one for ":memory:".
  std::string dbFile;
  bool temporary = false;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  std::string signingKey;

  // The one writer, used by one thread at a time (the leader of the write queue).
  sqlite3* writer = nullptr;
  // Each worker reads through a connection of its own, taken from here for a request.
  std::mutex readersMutex;
  // Readers not lent out at the moment. The pool grows to the greatest number of requests handled
  // at once and does not shrink before Close.
  std::vector<sqlite3*> idleReaders;
  // Every reader opened, lent or idle, so that Close can find them all.
  std::vector<sqlite3*> allReaders;

  // Writes of concurrent requests: the first waiting thread runs every queued one in one
  // transaction (each in a savepoint of its own) and commits once.
  struct WriteJob {
    // Points to the function passed to Write. Job and function stay alive because the waiting
    // thread does not leave Write before "done" is set.
    const std::function<json()>* work = nullptr;
    json result;
    std::exception_ptr error;
    bool done = false;
  };
  std::mutex writeMutex;
  std::condition_variable writeDone;
  std::vector<WriteJob*> writeQueue;
  // True from the moment a thread takes a batch until all jobs of that batch are marked done.
  bool writerBusy = false;

  std::mutex faultMutex;
  FaultSettings faults;
  std::condition_variable stopWake;
  bool stopping = false;
  Clock clock;
  std::atomic<int> requests{0};
  std::vector<std::unique_ptr<ServerModule>> modules = MakeServerModules();

  ~Impl() { Close(); }

  // Runs from the destructor of LocalServer and again from that of Impl; the emptied lists and the
  // null writer make the second call do nothing. No request may be running. The connections are
  // closed before a temporary file and its two companions are removed, since some platforms refuse
  // to delete an open file.
  void Close() {
    for (sqlite3* reader : allReaders) sqlite3_close(reader);
    allReaders.clear();
    idleReaders.clear();
    if (writer) sqlite3_close(writer);
    writer = nullptr;
    if (temporary) {
      std::error_code ec;
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(dbFile + suffix, ec);
      temporary = false;
    }
  }

  // Unix seconds. A clock that was set is called with faultMutex held, so it must not call Now,
  // SetClock or SetFaults: the mutex is not recursive.
  std::int64_t Now() override {
    std::lock_guard lock(faultMutex);
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  void Exec(const char* sql) { server::Exec(Db(), sql); }

  // ---- what the feature modules see ----

  sqlite3* Db() override {
    // Holds during a request, and also while modules open, because OpenDatabase makes the writer
    // current for that time.
    if (!t_Db) throw std::logic_error("no database connection outside a request");
    return t_Db;
  }
  std::string UserOf(const httplib::Request& req) override { return CheckBearer(req).UserId; }
  const ServerSettings& Settings() const override { return settings; }

  // Queues the work and waits until it has been committed or has failed. A thread that finds no
  // batch running takes the whole queue and runs it for everyone. If A runs alone and B and C
  // arrive meanwhile, one of those two then runs both with a single commit.
  json Write(const std::function<json()>& work) override {
    // Work that calls Write again joins the transaction already running. Queued instead, it would
    // wait for a batch that cannot end before it does.
    if (t_InWrite) return work();
    WriteJob job;
    job.work = &work;
    std::unique_lock lock(writeMutex);
    writeQueue.push_back(&job);
    while (!job.done) {
      // When no batch is running, a job not yet done is still in the queue, so the batch taken
      // below is sure to hold this thread's own job.
      if (writerBusy) {
        writeDone.wait(lock);
        continue;
      }
      writerBusy = true;
      std::vector<WriteJob*> batch;
      batch.swap(writeQueue);
      // The lock is free while the batch runs, so that new requests can queue up for the next one.
      lock.unlock();
      RunBatch(batch);
      lock.lock();
      // Set under the lock, together with writerBusy, so a waiting thread cannot check its job and
      // then miss the wake-up.
      for (WriteJob* done : batch) done->done = true;
      writerBusy = false;
      writeDone.notify_all();
    }
    lock.unlock();
    // The error is thrown again on the thread that asked, where Serve turns it into that request's
    // answer.
    if (job.error) std::rethrow_exception(job.error);
    return std::move(job.result);
  }

  // Runs the jobs in the order they were queued, on this thread, which is often not the one that
  // queued them. Work passed to Write must therefore get its connection from Db() when it runs and
  // not bring along one taken earlier.
  void RunBatch(const std::vector<WriteJob*>& batch) {
    CurrentDb scope(writer);
    t_InWrite = true;
    // Clears the flag on each way out, also on the early return when the transaction cannot begin.
    // Left set, later writes of this thread would skip the queue and run on its reader.
    struct Leave {
      ~Leave() { t_InWrite = false; }
    } leave;
    try {
      // IMMEDIATE takes SQLite's write lock at once, so waiting for another program happens here,
      // before any work has run.
      server::Exec(writer, "BEGIN IMMEDIATE");
    } catch (...) {
      for (WriteJob* job : batch) job->error = std::current_exception();
      return;
    }
    for (WriteJob* job : batch) {
      try {
        // A savepoint for each job lets one fail without undoing the others: of three jobs whose
        // second throws, the first and third are still committed.
        server::Exec(writer, "SAVEPOINT request");
        try {
          job->result = (*job->work)();
          server::Exec(writer, "RELEASE request");
        } catch (...) {
          job->error = std::current_exception();
          // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; the RELEASE
          // after it removes it, so the next job does not nest inside.
          server::Exec(writer, "ROLLBACK TO request");
          server::Exec(writer, "RELEASE request");
        }
      } catch (...) {
        // The job's own error is kept when undoing it fails as well.
        if (!job->error) job->error = std::current_exception();
      }
    }
    try {
      server::Exec(writer, "COMMIT");
    } catch (...) {
      // Nothing of the batch is stored: every request of it fails.
      const std::exception_ptr error = std::current_exception();
      // Called directly and without looking at the result, so that the answer stays the commit's
      // error and not one from the rollback.
      sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
      for (WriteJob* job : batch) job->error = error;
    }
  }

  sqlite3* AcquireReader() {
    {
      std::lock_guard lock(readersMutex);
      if (!idleReaders.empty()) {
        sqlite3* reader = idleReaders.back();
        idleReaders.pop_back();
        return reader;
      }
    }
    // Opened without holding the lock, so other requests need not wait for the file.
    sqlite3* reader = OpenConnection(dbFile);
    // A reader never writes: a handler that forgets Write fails instead of racing the writer.
    server::Exec(reader, "PRAGMA query_only=1;");
    std::lock_guard lock(readersMutex);
    allReaders.push_back(reader);
    return reader;
  }

  void ReleaseReader(sqlite3* reader) {
    std::lock_guard lock(readersMutex);
    idleReaders.push_back(reader);
  }

  // Opens the writer and brings the file to the present layout. Everything here runs before the
  // server listens, on the writer and outside the write queue.
  void OpenDatabase() {
    temporary = settings.dbPath == ":memory:";
    dbFile = temporary ? (std::filesystem::temp_directory_path() / ("velmora_server_" + RandomHex(8) + ".db")).string()
                       : settings.dbPath;
    writer = OpenConnection(dbFile);
    // Password hashes and the token signing key: the user's only.
    std::error_code ec;
    // The error code is taken but not looked at: a file system without such permissions does not
    // stop the start.
    std::filesystem::permissions(dbFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    // Stays in force to the end of the method, so Exec and the modules' Open work on the writer.
    CurrentDb scope(writer);
    // With a write-ahead log, readers keep their snapshot while the writer commits, which the
    // separate reader connections rely on to work beside it.
    Exec("PRAGMA journal_mode=WAL;");
    // Nothing of a temporary file outlives the program, so it needs no flush to the disk.
    if (temporary) Exec("PRAGMA synchronous=OFF;");
    // Also runs on an existing file, where a table already there is left as it is. A column added
    // to this text alone would not reach such a file; it needs a step like the one for the
    // permissions below. The UNIQUE columns may be null in any number of rows, so accounts without
    // an e-mail do not collide.
    Exec(
        "CREATE TABLE IF NOT EXISTS meta (k TEXT PRIMARY KEY, v TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, username TEXT UNIQUE NOT NULL,"
        " email TEXT UNIQUE, password TEXT, google_id TEXT UNIQUE, apple_id TEXT UNIQUE,"
        " facebook_id TEXT UNIQUE, quorin_id TEXT, display_name TEXT, avatar_id TEXT,"
        " country_code TEXT, has_profile INTEGER NOT NULL DEFAULT 0, create_time INTEGER);"
        "CREATE TABLE IF NOT EXISTS devices (id TEXT PRIMARY KEY, user_id TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS devices_user ON devices (user_id);"
        "CREATE TABLE IF NOT EXISTS storage (user_id TEXT NOT NULL, collection TEXT NOT NULL,"
        " key TEXT NOT NULL, value TEXT NOT NULL, version TEXT NOT NULL, create_time INTEGER,"
        " update_time INTEGER, PRIMARY KEY (user_id, collection, key));");
    // Files from before the permissions were stored: their objects were the owner's only.
    bool permissions = false;
    {
      Statement columns(writer, "SELECT 1 FROM pragma_table_info('storage') WHERE name = 'permission_read'");
      permissions = columns.Step();
    }
    if (!permissions) {
      Exec("ALTER TABLE storage ADD COLUMN permission_read INTEGER NOT NULL DEFAULT 1;"
           "ALTER TABLE storage ADD COLUMN permission_write INTEGER NOT NULL DEFAULT 1;");
    }
    // After the tables above, so that a module finds them in place when it creates its own.
    for (const auto& module : modules) module->Open(*this);
    // The signing key lives with the data, so tokens outlive a restart of the program.
    Statement read(writer, "SELECT v FROM meta WHERE k = 'signing_key'");
    if (read.Step()) {
      signingKey = read.Text(0);
    } else {
      // 32 random bytes, stored and used as their 64 characters of text.
      signingKey = RandomHex(32);
      Statement write(writer, "INSERT INTO meta (k, v) VALUES ('signing_key', ?)");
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
      // An empty prefix fits every path. A count of 2 forces the answer for two matching requests,
      // 0 for none, and a negative one for as long as the setting stands.
      if (now.forcedCode != 0 && path.rfind(now.pathPrefix, 0) == 0 && faults.count != 0) {
        if (faults.count > 0) --faults.count;
      } else {
        now.forcedCode = 0;
      }
      // The delay holds for each path, whether or not the prefix fits. Waiting on the condition
      // variable releases faultMutex, so delayed requests do not hold each other up.
      if (now.delayMs > 0) {
        stopWake.wait_for(lock, std::chrono::milliseconds(now.delayMs), [this] { return stopping; });
      }
    }
    if (now.forcedCode != 0) throw ApiError{now.forcedCode, "Forced by the fault setting"};
  }

  void CheckBasic(const httplib::Request& req) {
    // The server key is the user name and the password is empty, hence the colon at the end.
    const std::string expected = "Basic " + Base64(settings.serverKey + ":");
    if (req.get_header_value("Authorization") != expected) {
      throw ApiError{16, "Server key invalid"};
    }
  }

  // Only session tokens are bearers: a refresh token (longer-lived) is refused.
  TokenClaims CheckBearer(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) != 0) throw ApiError{16, "Auth token required"};
    auto claims = VerifyToken(header.substr(7), signingKey, Now(), TokenKind::Session);
    if (!claims) throw ApiError{16, "Auth token invalid"};
    // A signature stays good after its account is deleted, so the account is looked up each time.
    // Inside a Write this lookup belongs to the same transaction as the change that follows.
    Statement exists(Db(), "SELECT 1 FROM users WHERE id = ?");
    if (!exists.Bind(claims->UserId).Step()) throw ApiError{16, "User account not found"};
    return *claims;
  }

  static json ParseBody(const httplib::Request& req) {
    if (req.body.empty()) return json::object();
    // Parsing with exceptions off marks bad JSON as discarded, which gets the same refusal as
    // valid JSON that is not an object. An empty body counts as an empty object.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) throw ApiError{3, "Unable to parse request body"};
    return body;
  }

  static void CheckDeviceId(const std::string& id) {
    if (id.size() < 10 || id.size() > 128) throw ApiError{3, "Device ID invalid, must be 10-128 bytes."};
  }

  static void CheckEmail(const rpc::AccountEmail& account) {
    if (account.Email.find('@') == std::string::npos) throw ApiError{3, "Invalid email address format."};
    if (account.Password.size() < 8) throw ApiError{3, "Password must be at least 8 characters long."};
  }

  std::string NewUsername() {
    // A free name stays free until it is stored only because this runs inside a Write, where no
    // other request can insert in between.
    for (;;) {
      const std::string name = RandomHex(5);
      Statement taken(Db(), "SELECT 1 FROM users WHERE username = ?");
      if (!taken.Bind(name).Step()) return name;
    }
  }

  // Must run inside a Write, as it checks and then inserts. The id has groups of 8, 4, 4, 4 and 12
  // characters, two for each random byte. An empty name gets a random one of ten characters.
  std::string CreateUser(const std::string& username) {
    const std::string id = RandomHex(4) + "-" + RandomHex(2) + "-" + RandomHex(2) + "-" +
                           RandomHex(2) + "-" + RandomHex(6);
    std::string name = username;
    if (!name.empty()) {
      // Asked before inserting, so that a taken name is answered with code 6 and not as a database
      // error.
      Statement taken(Db(), "SELECT 1 FROM users WHERE username = ?");
      if (taken.Bind(name).Step()) throw ApiError{6, "Username is already in use."};
    } else {
      name = NewUsername();
    }
    Statement insert(Db(), "INSERT INTO users (id, username, create_time) VALUES (?, ?, ?)");
    insert.Bind(id).Bind(name).Bind(Now()).Step();
    return id;
  }

  // Only reads, so it serves both a known account on a reader and a new one inside a Write. The
  // refresh token outlives the session token by an hour: with a lifetime of 3600 seconds they end
  // after 3600 and 7200.
  json SessionFor(const std::string& userId, bool created) {
    Statement user(Db(), "SELECT username FROM users WHERE id = ?");
    if (!user.Bind(userId).Step()) throw ApiError{5, "User account not found"};
    const TokenClaims claims{userId, user.Text(0), Now() + settings.tokenLifetimeSeconds, TokenKind::Session};
    const TokenClaims refresh{userId, claims.Username, claims.ExpiresAt + 3600, TokenKind::Refresh};
    rpc::Session session{created, SignToken(claims, signingKey), SignToken(refresh, signingKey)};
    return session;
  }

  // Absent and unreadable values are treated alike: "create=1" gives nullopt, and the caller's
  // default applies.
  static std::optional<bool> QueryFlag(const httplib::Request& req, const char* name) {
    if (!req.has_param(name)) return std::nullopt;
    const std::string value = req.get_param_value(name);
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
  }

  // Sign-in: finds the account of the identity, or creates it unless "create=false". Everything
  // the request says is checked first, and the account, its identity and its name are stored in
  // one transaction, so a refused sign-in leaves nothing behind.
  json Authenticate(const httplib::Request& req, const json& body, const std::string& kind) {
    // The server key is asked for here and not a bearer token, as the client has no session yet.
    CheckBasic(req);
    const bool create = QueryFlag(req, "create").value_or(true);
    const std::string username = req.has_param("username") ? req.get_param_value("username") : "";
    if (!IsUtf8(username) || username.size() > kMaxUsernameBytes) {
      throw ApiError{3, "Username invalid, must be UTF-8 text of at most 128 bytes."};
    }
    // These two hide the kind of identity from the code at the end. They hold copies of the
    // request's values but fetch Db() when called, so the same "find" can run first on the reader
    // and later on the writer.
    std::function<std::optional<std::string>()> find;
    std::function<void(const std::string&)> attach;
    if (kind == "device") {
      const auto account = body.get<rpc::AccountDevice>();
      CheckDeviceId(account.Id);
      find = [this, id = account.Id]() -> std::optional<std::string> {
        Statement s(Db(), "SELECT user_id FROM devices WHERE id = ?");
        if (s.Bind(id).Step()) return s.Text(0);
        return std::nullopt;
      };
      attach = [this, id = account.Id](const std::string& user) {
        Statement s(Db(), "INSERT INTO devices (id, user_id) VALUES (?, ?)");
        s.Bind(id).Bind(user).Step();
      };
    } else if (kind == "email") {
      const auto account = body.get<rpc::AccountEmail>();
      CheckEmail(account);
      find = [this, account]() -> std::optional<std::string> {
        Statement s(Db(), "SELECT id, password FROM users WHERE email = ?");
        if (!s.Bind(account.Email).Step()) return std::nullopt;
        // A known e-mail with a wrong password throws instead of returning nullopt, which would
        // lead on to creating a second account for it.
        if (s.Text(1) != Sha256Hex(account.Email + ":" + account.Password)) {
          throw ApiError{16, "Invalid credentials."};
        }
        return s.Text(0);
      };
      attach = [this, account](const std::string& user) {
        Statement s(Db(), "UPDATE users SET email = ?, password = ? WHERE id = ?");
        s.Bind(account.Email).Bind(Sha256Hex(account.Email + ":" + account.Password)).Bind(user).Step();
      };
    } else {
      // Not null here, because Routes registers this handler only for the five kinds.
      const char* column = IdentityColumn(kind);
      const auto account = body.get<rpc::AccountToken>();
      // The local stand-in of a sign-in service hands out its identity as the token itself.
      if (account.Token.empty()) throw ApiError{3, "Token is required."};
      find = [this, column, token = account.Token]() -> std::optional<std::string> {
        Statement s(Db(), (std::string("SELECT id FROM users WHERE ") + column + " = ?").c_str());
        if (s.Bind(token).Step()) return s.Text(0);
        return std::nullopt;
      };
      attach = [this, column, token = account.Token](const std::string& user) {
        Statement s(Db(), (std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").c_str());
        s.Bind(token).Bind(user).Step();
      };
    }
    // A known identity needs nothing written: the worker's own connection answers it.
    if (const std::optional<std::string> userId = find()) return SessionFor(*userId, false);
    return Write([&] {
      // Looked up again because another request may have created the account since the first look.
      // Without this, two first sign-ins of one device at the same time would both try to create
      // it.
      if (const std::optional<std::string> userId = find()) return SessionFor(*userId, false);
      if (!create) throw ApiError{5, "User account not found."};
      const std::string user = CreateUser(username);
      attach(user);
      // A name the client chose is also the first display name; a generated one is not shown as
      // such.
      if (!username.empty()) {
        Statement s(Db(), "UPDATE users SET display_name = ? WHERE id = ?");
        s.Bind(username).Bind(user).Step();
      }
      return SessionFor(user, true);
    });
  }

  // The body is checked before the Write, the caller and the present owner of the identity inside
  // it, so nobody can take the identity between that check and the update.
  json Link(const httplib::Request& req, const json& body, const std::string& kind) {
    if (kind == "email") {
      const auto account = body.get<rpc::AccountEmail>();
      CheckEmail(account);
      return Write([&] {
        const TokenClaims claims = CheckBearer(req);
        Statement owner(Db(), "SELECT id FROM users WHERE email = ?");
        // An e-mail the caller already owns passes, and the update then sets the password sent
        // with it.
        if (owner.Bind(account.Email).Step() && owner.Text(0) != claims.UserId) {
          throw ApiError{6, "Email is already in use."};
        }
        Statement s(Db(), "UPDATE users SET email = ?, password = ? WHERE id = ?");
        s.Bind(account.Email).Bind(Sha256Hex(account.Email + ":" + account.Password)).Bind(claims.UserId).Step();
        return json::object();
      });
    }
    if (kind == "device") {
      const auto account = body.get<rpc::AccountDevice>();
      CheckDeviceId(account.Id);
      return Write([&] {
        const TokenClaims claims = CheckBearer(req);
        Statement owner(Db(), "SELECT user_id FROM devices WHERE id = ?");
        if (owner.Bind(account.Id).Step()) {
          if (owner.Text(0) != claims.UserId) throw ApiError{6, "Device ID already in use."};
          // The device id is the table's primary key, so a device already linked to the caller
          // must not be inserted again.
          return json::object();
        }
        Statement s(Db(), "INSERT INTO devices (id, user_id) VALUES (?, ?)");
        s.Bind(account.Id).Bind(claims.UserId).Step();
        return json::object();
      });
    }
    const char* column = IdentityColumn(kind);
    if (!column) throw ApiError{5, "Not found"};
    // For this service the token may come inside an "account" object or directly in the body.
    const json account = kind == "facebook" && body.contains("account") ? body["account"] : body;
    if (!account.is_object()) throw ApiError{3, "Unable to parse request body"};
    const auto token = account.get<rpc::AccountToken>();
    if (token.Token.empty()) throw ApiError{3, "Token is required."};
    return Write([&] {
      const TokenClaims claims = CheckBearer(req);
      Statement owner(Db(), (std::string("SELECT id FROM users WHERE ") + column + " = ?").c_str());
      if (owner.Bind(token.Token).Step() && owner.Text(0) != claims.UserId) {
        throw ApiError{6, "Identity is already in use."};
      }
      Statement s(Db(), (std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").c_str());
      s.Bind(token.Token).Bind(claims.UserId).Step();
      return json::object();
    });
  }

  // The identities that reach the account: its devices, its e-mail and its sign-in services.
  std::int64_t IdentityCount(const std::string& userId) {
    // In SQLite each IS NOT NULL is 1 or 0, so two devices and an e-mail give 3. An unknown user
    // gives no row and counts as 0.
    Statement s(Db(),
                "SELECT (SELECT COUNT(*) FROM devices WHERE user_id = u.id) + (u.email IS NOT NULL) +"
                " (u.google_id IS NOT NULL) + (u.apple_id IS NOT NULL) + (u.facebook_id IS NOT NULL)"
                " FROM users u WHERE u.id = ?");
    return s.Bind(userId).Step() ? s.Int(0) : 0;
  }

  // An account's last identity stays: without it nobody could sign in to the account again.
  json Unlink(const httplib::Request& req, const json& body, const std::string& kind) {
    const char* column = kind == "email" || kind == "device" ? nullptr : IdentityColumn(kind);
    // E-mail and device have no column here, so a null column is an error only for the other
    // kinds.
    if (kind != "email" && kind != "device" && !column) throw ApiError{5, "Not found"};
    const std::string email = kind == "email" ? body.get<rpc::AccountEmail>().Email : std::string();
    const std::string device = kind == "device" ? body.get<rpc::AccountDevice>().Id : std::string();
    return Write([&] {
      const TokenClaims claims = CheckBearer(req);
      bool linked = false;
      if (kind == "email") {
        Statement s(Db(), "SELECT 1 FROM users WHERE id = ? AND email = ?");
        linked = s.Bind(claims.UserId).Bind(email).Step();
      } else if (kind == "device") {
        Statement s(Db(), "SELECT 1 FROM devices WHERE id = ? AND user_id = ?");
        linked = s.Bind(device).Bind(claims.UserId).Step();
      } else {
        Statement s(Db(), (std::string("SELECT 1 FROM users WHERE id = ? AND ") + column + " IS NOT NULL").c_str());
        linked = s.Bind(claims.UserId).Step();
      }
      // Answered as done when there is nothing to remove. This comes before the count, so a caller
      // with one identity who names a different one gets no refusal.
      if (!linked) return json::object();
      if (IdentityCount(claims.UserId) <= 1) {
        throw ApiError{7, "Cannot unlink last account identifier. Check profile exists and is not last link."};
      }
      if (kind == "email") {
        Statement s(Db(), "UPDATE users SET email = NULL, password = NULL WHERE id = ?");
        s.Bind(claims.UserId).Step();
      } else if (kind == "device") {
        Statement s(Db(), "DELETE FROM devices WHERE id = ? AND user_id = ?");
        s.Bind(device).Bind(claims.UserId).Step();
      } else {
        Statement s(Db(), (std::string("UPDATE users SET ") + column + " = NULL WHERE id = ?").c_str());
        s.Bind(claims.UserId).Step();
      }
      return json::object();
    });
  }

  // Inside a Write: every module's rows of the user, then the account itself.
  void DeleteUser(const std::string& userId) {
    // The modules go first, while the account's own rows still exist.
    for (const auto& module : modules) module->DeleteUser(*this, userId);
    for (const char* sql : {"DELETE FROM devices WHERE user_id = ?", "DELETE FROM storage WHERE user_id = ?",
                            "DELETE FROM users WHERE id = ?"}) {
      Statement s(Db(), sql);
      s.Bind(userId).Step();
    }
  }

  // The account of the given session token is merged into the caller's: its identities move
  // to the caller, and it is deleted with its storage and every module's rows.
  json Merge(const httplib::Request& req, const json& body) {
    const auto request = body.get<rpc::MergeAccountRequest>();
    auto from = VerifyToken(request.FromAccountSessionToken, signingKey, Now(), TokenKind::Session);
    if (!from) throw ApiError{3, "Invalid from-account session token."};
    return Write([&] {
      const TokenClaims claims = CheckBearer(req);
      // Merging an account into itself would end in DeleteUser removing the caller.
      if (from->UserId == claims.UserId) throw ApiError{3, "Cannot merge an account into itself."};
      std::vector<std::pair<const char*, std::string>> moved;
      {
        Statement other(Db(), "SELECT email, password, google_id, apple_id, facebook_id FROM users WHERE id = ?");
        if (!other.Bind(from->UserId).Step()) throw ApiError{5, "From-account not found."};
        const std::vector<std::pair<const char*, int>> columns{
            {"email", 0}, {"password", 1}, {"google_id", 2}, {"apple_id", 3}, {"facebook_id", 4}};
        for (const auto& [column, index] : columns) {
          // Only filled columns move; where the other account has none, the caller's value stays.
          if (!other.IsNull(index)) moved.emplace_back(column, other.Text(index));
        }
      }
      {
        // Cleared before the values are given to the caller: the identity columns are UNIQUE, so
        // two rows cannot hold the same one even for a moment.
        Statement clear(Db(), "UPDATE users SET email = NULL, password = NULL, google_id = NULL,"
                              " apple_id = NULL, facebook_id = NULL WHERE id = ?");
        clear.Bind(from->UserId).Step();
      }
      for (const auto& [column, value] : moved) {
        Statement s(Db(), (std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").c_str());
        s.Bind(value).Bind(claims.UserId).Step();
      }
      {
        // Has to come before DeleteUser, which deletes the devices still listed under the old
        // account.
        Statement devices(Db(), "UPDATE devices SET user_id = ? WHERE user_id = ?");
        devices.Bind(claims.UserId).Bind(from->UserId).Step();
      }
      DeleteUser(from->UserId);
      rpc::MergeAccountResponse response;
      response.Account_ = AccountOf(claims.UserId);
      return json(response);
    });
  }

  // An unknown user gives an empty account, not an error. The device ids are filled in twice, in
  // the user and in the account.
  rpc::Account AccountOf(const std::string& userId) {
    rpc::Account account;
    Statement s(Db(), "SELECT username, display_name, email, google_id FROM users WHERE id = ?");
    if (!s.Bind(userId).Step()) return account;
    rpc::User user;
    user.Id = userId;
    user.Username = s.Text(0);
    user.DisplayName = s.Text(1);
    if (!s.IsNull(2)) account.Email = s.Text(2);
    if (!s.IsNull(3)) user.GoogleId = s.Text(3);
    Statement devices(Db(), "SELECT id FROM devices WHERE user_id = ? ORDER BY id");
    devices.Bind(userId);
    while (devices.Step()) {
      user.DeviceIds.push_back(devices.Text(0));
      account.Devices.push_back(rpc::AccountDevice{{}, devices.Text(0)});
    }
    account.User_ = user;
    return account;
  }

  std::string NextVersion() {
    // Starts at 1 and goes up by one with each stored object. It is read back in the next
    // statement, so both must run in the same Write.
    Statement bump(Db(), "INSERT INTO meta (k, v) VALUES ('version', '1') ON CONFLICT(k) DO UPDATE"
                         " SET v = CAST(v AS INTEGER) + 1");
    bump.Step();
    Statement read(Db(), "SELECT v FROM meta WHERE k = 'version'");
    read.Step();
    // Unique across the file's life, so a re-created object never repeats an old version.
    return Sha256Hex(read.Text(0) + signingKey).substr(0, 32);
  }

  // An absent value means the owner only. The highest allowed value is 2 for reading and 1 for
  // writing.
  static std::int64_t PermissionOf(const std::optional<std::int32_t>& value, std::int32_t highest, const char* what) {
    if (!value) return kDefaultPermission;
    if (*value < 0 || *value > highest) {
      throw ApiError{3, std::string("Invalid ") + what + " permission value " + std::to_string(*value) + "."};
    }
    return *value;
  }

  json WriteStorage(const httplib::Request& req, const json& body) {
    const auto request = body.get<rpc::WriteStorageObjectsRequest>();
    // Everything that needs no data is checked before the writer is asked.
    std::vector<std::pair<std::int64_t, std::int64_t>> permissions;
    for (const rpc::WriteStorageObject& object : request.Objects) {
      if (object.Collection.empty() || object.Key.empty()) throw ApiError{3, "Invalid collection or key."};
      const json value = json::parse(object.Value, nullptr, false);
      if (value.is_discarded() || !value.is_object()) throw ApiError{3, "Value must be a JSON object."};
      // Filled in step with the request's objects, so permissions[i] belongs to Objects[i] in the
      // loop below.
      permissions.emplace_back(PermissionOf(object.PermissionRead, 2, "read"),
                               PermissionOf(object.PermissionWrite, 1, "write"));
    }
    // All objects are stored or none: a refusal for the third leaves this work by an exception,
    // and the savepoint takes back the first two. An object named twice meets its own first write
    // the second time, with the new version.
    return Write([&] {
      const TokenClaims claims = CheckBearer(req);
      rpc::StorageObjectAcks acks;
      for (std::size_t i = 0; i < request.Objects.size(); ++i) {
        const rpc::WriteStorageObject& object = request.Objects[i];
        Statement current(Db(), "SELECT version, permission_write FROM storage WHERE user_id = ? AND collection = ?"
                                " AND key = ?");
        const bool exists = current.Bind(claims.UserId).Bind(object.Collection).Bind(object.Key).Step();
        if (exists && current.Int(1) == 0) throw ApiError{3, "Storage write rejected - permission denied."};
        // An empty version writes unconditionally; "*" only when the object does not exist.
        if (!object.Version.empty()) {
          const bool matches = object.Version == "*" ? !exists : exists && current.Text(0) == object.Version;
          if (!matches) throw ApiError{3, "Storage write rejected - version check failed."};
        }
        const std::string version = NextVersion();
        const std::int64_t now = Now();
        // create_time is missing from the update part, so an object keeps the time it was first
        // stored.
        Statement write(Db(),
                        "INSERT INTO storage (user_id, collection, key, value, version, create_time, update_time,"
                        " permission_read, permission_write) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                        " ON CONFLICT(user_id, collection, key) DO UPDATE SET value = excluded.value,"
                        " version = excluded.version, update_time = excluded.update_time,"
                        " permission_read = excluded.permission_read, permission_write = excluded.permission_write");
        write.Bind(claims.UserId).Bind(object.Collection).Bind(object.Key).Bind(object.Value).Bind(version)
            .Bind(now).Bind(now).Bind(permissions[i].first).Bind(permissions[i].second).Step();
        acks.Acks.push_back(rpc::StorageObjectAck{object.Collection, object.Key, version, claims.UserId});
      }
      return json(acks);
    });
  }

  // The owner reads objects of read permission 1 or 2, everyone else those of 2; objects that
  // may not be read are absent, as missing ones are.
  json ReadStorage(const httplib::Request& req, const json& body) {
    const auto request = body.get<rpc::ReadStorageObjectsRequest>();
    const TokenClaims claims = CheckBearer(req);
    rpc::StorageObjects objects;
    // One snapshot: objects written together are read together.
    Exec("BEGIN");
    try {
      for (const rpc::ReadStorageObjectId& id : request.ObjectIds) {
        // An empty user id in the request means the caller's own object.
        const std::string owner = id.UserId.empty() ? claims.UserId : id.UserId;
        Statement s(Db(), "SELECT value, version, create_time, update_time, permission_read, permission_write"
                          " FROM storage WHERE user_id = ? AND collection = ? AND key = ?");
        if (!s.Bind(owner).Bind(id.Collection).Bind(id.Key).Step()) continue;
        const std::int64_t read = s.Int(4);
        // With permission 1 the owner passes, since 1 is not below 1, while everyone else is
        // skipped. With 0 both are skipped.
        if (owner == claims.UserId ? read < 1 : read != 2) continue;
        rpc::StorageObject object;
        object.Collection = id.Collection;
        object.Key = id.Key;
        object.UserId = owner;
        object.Value = s.Text(0);
        object.Version = s.Text(1);
        object.PermissionRead = static_cast<std::int32_t>(read);
        object.PermissionWrite = static_cast<std::int32_t>(s.Int(5));
        object.CreateTime = IsoTime(s.Int(2));
        object.UpdateTime = IsoTime(s.Int(3));
        objects.Objects.push_back(std::move(object));
      }
      Exec("COMMIT");
    } catch (...) {
      // The reader goes back to the pool after this request; with a transaction left open, the
      // next BEGIN on it would fail.
      sqlite3_exec(Db(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    return objects;
  }

  std::optional<rpc::PlayerProfile> ProfileOf(const std::string& userId) {
    Statement s(Db(), "SELECT display_name, avatar_id, country_code, has_profile FROM users WHERE id = ?");
    // A sign-in creates the row with has_profile 0, so a new account has no profile until the
    // first update, even if it has a display name.
    if (!s.Bind(userId).Step() || s.Int(3) == 0) return std::nullopt;
    rpc::PlayerProfile profile;
    profile.DisplayName = s.Text(0);
    profile.AvatarId = s.Text(1);
    profile.CountryCode = s.Text(2);
    profile.UserId = userId;
    return profile;
  }

  json UpdateProfile(const httplib::Request& req, const json& body) {
    const auto request = body.get<rpc::UpdatePlayerProfileReq>();
    return Write([&] {
      const TokenClaims claims = CheckBearer(req);
      rpc::UpdatePlayerProfileResp response;
      // A bad field is reported in the response's result and not as an ApiError. Then nothing is
      // stored, good fields included, and the response carries the profile as it was. The limit
      // counts bytes.
      if (request.DisplayName && (request.DisplayName->empty() || request.DisplayName->size() > 20)) {
        response.Result = rpc::UpdatePlayerProfileResult::INVALID_DISPLAY_NAME;
      } else if (request.CountryCode && request.CountryCode->size() != 2) {
        response.Result = rpc::UpdatePlayerProfileResult::INVALID_COUNTRY_CODE;
      } else {
        // A null parameter makes COALESCE keep the stored value, so fields the client left out do
        // not change.
        Statement s(Db(), "UPDATE users SET display_name = COALESCE(?, display_name), avatar_id ="
                          " COALESCE(?, avatar_id), country_code = COALESCE(?, country_code), has_profile = 1"
                          " WHERE id = ?");
        // The placeholders are filled in order, so an absent field needs its BindNull to keep the
        // later ones in place.
        request.DisplayName ? s.Bind(*request.DisplayName) : s.BindNull();
        request.AvatarId ? s.Bind(*request.AvatarId) : s.BindNull();
        request.CountryCode ? s.Bind(*request.CountryCode) : s.BindNull();
        s.Bind(claims.UserId).Step();
      }
      response.PlayerProfile_ = ProfileOf(claims.UserId);
      return json(response);
    });
  }

  // ---- routing ----

  static void Answer(httplib::Response& res, int code, const std::string& message) {
    res.status = HttpStatusOf(code);
    res.set_content(rpc::ToWireText(json(rpc::ErrorBody{code, message})), "application/json");
  }

  // The body is parsed before the handler runs (and before any database work): a large or
  // malformed body costs its own worker only.
  void Serve(const httplib::Request& req, httplib::Response& res, const Handler& handler) {
    ++requests;
    try {
      // Before parsing and before a reader is taken, so a delayed request does not hold a
      // connection.
      ApplyFaults(req.path);
      const json body = ParseBody(req);
      sqlite3* reader = AcquireReader();
      // Declared before the CurrentDb scope and so destroyed after it: the thread lets go of the
      // reader before another request can borrow it.
      struct Release {
        Impl& impl;
        sqlite3* reader;
        ~Release() { impl.ReleaseReader(reader); }
      } release{*this, reader};
      CurrentDb scope(reader);
      const json answer = handler(req, body);
      res.status = 200;
      res.set_content(rpc::ToWireText(answer), "application/json");
    } catch (const ApiError& e) {
      // The special cases come first, because the last handler takes any standard exception and
      // answers with code 13.
      Answer(res, e.code, e.message);
    } catch (const rpc::WrongFieldType& e) {
      Answer(res, 3, std::string("Bad request: ") + e.what());
    } catch (const json::exception& e) {
      Answer(res, 3, std::string("Bad request: ") + e.what());
    } catch (const std::exception& e) {
      Answer(res, 13, e.what());
    }
  }

  void Route(const char* method, const std::string& path, Handler handler) override {
    auto serve = [this, handler = std::move(handler)](const httplib::Request& req,
                                                      httplib::Response& res) {
      Serve(req, res, handler);
    };
    // A string, because comparing the char pointer with a literal would compare addresses.
    const std::string m = method;
    if (m == "POST") http->Post(path, serve);
    if (m == "PUT") http->Put(path, serve);
    if (m == "GET") http->Get(path, serve);
  }

  void Routes() {
    using R = const httplib::Request&;
    using B = const json&;
    // Each closure takes its own copy of the kind, since the loop's variable is gone by the time a
    // request arrives.
    for (const std::string kind : {"device", "email", "google", "apple", "facebook"}) {
      Route("POST", "/v2/account/authenticate/" + kind, [this, kind](R r, B b) { return Authenticate(r, b, kind); });
      Route("POST", "/v2/account/link/" + kind, [this, kind](R r, B b) { return Link(r, b, kind); });
      Route("POST", "/v2/account/unlink/" + kind, [this, kind](R r, B b) { return Unlink(r, b, kind); });
    }
    Route("POST", "/v2/account/merge", [this](R r, B b) { return Merge(r, b); });
    Route("POST", "/v2/account/delete", [this](R r, B) {
      return Write([&] {
        DeleteUser(CheckBearer(r).UserId);
        return json::object();
      });
    });
    // The path is a regular expression; its group takes the id up to the next slash, and the
    // handler reads it from matches[1].
    Route("PUT", R"(/v2/account/associate_quorin_id/([^/]+))", [this](R r, B) {
      const std::string id = r.matches[1];
      return Write([&] {
        const TokenClaims claims = CheckBearer(r);
        Statement s(Db(), "UPDATE users SET quorin_id = ? WHERE id = ?");
        s.Bind(id).Bind(claims.UserId).Step();
        rpc::QuorinAccount account;
        account.Account_ = AccountOf(claims.UserId);
        account.QuorinIds.push_back(rpc::QuorinId{id});
        return json(account);
      });
    });
    Route("PUT", "/v2/storage", [this](R r, B b) { return WriteStorage(r, b); });
    Route("POST", "/v2/storage", [this](R r, B b) { return ReadStorage(r, b); });
    Route("POST", "/v2/player_profile", [this](R r, B) {
      rpc::GetPlayerProfileResp response;
      response.PlayerProfile_ = ProfileOf(CheckBearer(r).UserId);
      return json(response);
    });
    Route("POST", "/v2/player_profile/update", [this](R r, B b) { return UpdateProfile(r, b); });
    Route("GET", "/v2/server_time", [this](R, B) { return json(rpc::ServerTime{Now()}); });
    if (settings.developer) {
      Route("POST", "/v2/quorintuneconfig", [this](R r, B b) {
        std::string config;
        rpc::Get(b, "config_json", config);
        return Write([&] {
          // Called only for its refusal: the stored text is one value for the whole server, not
          // one per user.
          CheckBearer(r);
          Statement s(Db(), "INSERT INTO meta (k, v) VALUES ('tune_config', ?) ON CONFLICT(k) DO UPDATE"
                            " SET v = excluded.v");
          s.Bind(config).Step();
          return json::object();
        });
      });
    }
    // The library uses the first route that fits, so the routes above win over a module's route
    // for the same path.
    for (const auto& module : modules) module->Routes(*this);
    // The library's own refusals get the protocol's error body.
    http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // The library also calls this for error answers made by Serve; those already have a body and
      // must not be replaced.
      if (!res.body.empty()) return;
      if (res.status == 404) {
        res.set_content(rpc::ToWireText(json(rpc::ErrorBody{5, "Not Found"})), "application/json");
      } else if (res.status == 413) {
        // The real server's answer to a body past its limit.
        Answer(res, 3, "http: request body too large");
      }
    });
  }
};

LocalServer::LocalServer(ServerSettings settings) : m_Impl(std::make_unique<Impl>()) {
  m_Impl->settings = std::move(settings);
}

// Stop waits for the listening thread before the connections are closed, so no handler is left
// using one.
LocalServer::~LocalServer() {
  Stop();
  m_Impl->Close();
}

// The port is bound on the calling thread and only the listening moves to the new one, so a taken
// port is reported as false here. The routes are registered before that, so the first request
// already finds them.
bool LocalServer::Start() {
  Impl& impl = *m_Impl;
  try {
    impl.OpenDatabase();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora_server: %s\n", e.what());
    return false;
  }
  const ServerSettings& s = impl.settings;
  std::optional<TlsFiles> tls;
  if (s.tls) {
    // If either file is missing both are made anew, as a key fits only its own certificate.
    if (!std::filesystem::exists(s.certFile) || !std::filesystem::exists(s.keyFile)) {
      if (!MakeSelfSignedCertificate(s.certFile, s.keyFile)) {
        std::fprintf(stderr, "velmora_server: cannot make the certificate %s\n", s.certFile.c_str());
        return false;
      }
    }
    tls = TlsFiles{s.certFile, s.keyFile};
  }
  HttpLimits limits;
  limits.readTimeout = std::chrono::milliseconds(s.readTimeoutMs);
  limits.writeTimeout = std::chrono::milliseconds(s.writeTimeoutMs);
  limits.idleTimeout = std::chrono::milliseconds(s.idleTimeoutMs);
  limits.workerThreads = static_cast<std::size_t>(std::max(1, s.workerThreads));
  impl.http = MakeHttpServer(limits, tls ? &*tls : nullptr);
  if (!impl.http->is_valid()) {
    std::fprintf(stderr, "velmora_server: the HTTP server could not be set up\n");
    return false;
  }
  impl.http->set_payload_max_length(s.maxBodyBytes);
  impl.Routes();
  // With port 0 the system chooses one, so the result is kept here for BaseUrl.
  m_Port = BindServer(*impl.http, limits, s.host, s.port);
  if (m_Port <= 0) {
    std::fprintf(stderr, "velmora_server: cannot listen on %s:%d\n", s.host.c_str(), s.port);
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
    // Set under the lock: otherwise a delayed request could read false, go to sleep after the
    // notification and wait out its full delay.
    impl.stopping = true;
  }
  impl.stopWake.notify_all();
  if (impl.http) impl.http->stop();
  // A thread cannot join itself, so a call from the listening thread only asks for the stop.
  if (impl.thread.joinable() && impl.thread.get_id() != std::this_thread::get_id()) impl.thread.join();
}

// Gives a usable address only after Start, which sets the port.
std::string LocalServer::BaseUrl() const {
  return std::string(m_Impl->settings.tls ? "https" : "http") + "://" + m_Impl->settings.host + ":" +
         std::to_string(m_Port);
}

void LocalServer::SetFaults(const FaultSettings& faults) {
  std::lock_guard lock(m_Impl->faultMutex);
  // Replaces the remaining count too. A request already in its delay goes on with the copy it
  // took.
  m_Impl->faults = faults;
}

void LocalServer::SetClock(Clock clock) {
  std::lock_guard lock(m_Impl->faultMutex);
  // An empty clock brings back the system time.
  m_Impl->clock = std::move(clock);
}

// Counts requests that reached a route, refused ones included; an unknown path never gets to Serve
// and is not counted.
int LocalServer::RequestCount() const { return m_Impl->requests.load(); }

bool MakeSelfSignedCertificate(const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
    // Valid from an hour ago, so a client whose clock is somewhat behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    // Ten years are 315,360,000 seconds, which fits even where long has 32 bits.
    X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, as the certificate is signed with its own key.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients check the alternative names rather than the common name, so the certificate fits
    // only localhost and 127.0.0.1.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      // X509_add_ext stores a copy, so the extension is freed on each turn, whether adding it
      // worked or not.
      ok = ok && ext && X509_add_ext(cert, ext, -1);
      if (ext) X509_EXTENSION_free(ext);
    }
    // Signed last, because the signature covers the names, dates and extensions set above.
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* k = std::fopen(keyFile.c_str(), "wb");
    // Without a cipher the key is written unencrypted, so the server can load it without a
    // passphrase.
    ok = k && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (k) std::fclose(k);
    std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    FILE* c = std::fopen(certFile.c_str(), "wb");
    ok = ok && c && PEM_write_X509(c, cert);
    if (c) std::fclose(c);
  }
  // Both calls accept null, so this also cleans up when making the key or the certificate failed.
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace server
