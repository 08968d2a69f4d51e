#include "engine/prefs/sqlite_player_prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/io/data_path.h"
#include "engine/io/file_system.h"
#include "engine/log/log.h"

namespace engine::prefs {
namespace {

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

// Runs one statement without parameters; returns the SQLite result code.
int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// After a failed open-and-load: is the file itself bad (as opposed to unreachable right now)?
bool IsDamageResult(int code, bool checkFailed) {
  if (checkFailed || IsDamage(code)) return true;
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return false;
    default:
      // A table of another shape, or any other reading error: not a store we can use.
      return true;
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    m_Code = sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr);
  }
  ~Statement() { sqlite3_finalize(m_Stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return m_Code == SQLITE_OK && m_Stmt; }
  int Code() const { return m_Code; }
  sqlite3_stmt* Get() { return m_Stmt; }

 private:
  sqlite3_stmt* m_Stmt = nullptr;
  int m_Code = SQLITE_OK;
};

}  // namespace

SqlitePlayerPrefs::SqlitePlayerPrefs(std::filesystem::path file) : m_File(std::move(file)) {
  if (OpenAndLoad()) return;
  if (m_Refused || !m_Db || !IsDamageResult(sqlite3_errcode(m_Db), m_CheckFailed)) {
    // The file could not be opened or read for a reason that is not damage (rights, a lock held
    // by another process, a full disk): it is left alone.
    Close();
    engine::log::Error("Preferences: cannot open {}; preferences are kept in memory only",
                       m_File.string());
    return;
  }
  MoveAside();
  if (!OpenAndLoad()) {
    Close();
    engine::log::Error("Preferences: cannot create a fresh store at {}; kept in memory only",
                       m_File.string());
  }
}

std::unique_ptr<SqlitePlayerPrefs> SqlitePlayerPrefs::InDataFolder(const io::DataPath& dataPath) {
  return std::make_unique<SqlitePlayerPrefs>(dataPath.Resolve(kFileName));
}

SqlitePlayerPrefs::~SqlitePlayerPrefs() {
  Save();
  Close();
}

// The store and its side files are written in place, so a store that is a link (or a second
// name of another file) would carry every save to a file outside the data folder. It is refused
// and left alone. A side file that is a link is never SQLite's own (it opens them without
// following links, and would fail on every save): the link is removed.
bool SqlitePlayerPrefs::IsSafeToOpen() const {
  struct stat st {};
  if (::lstat(m_File.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode)) {
      // A FIFO or a device would hold the start up for ever in SQLite's open.
      engine::log::Error("Preferences: {} is not a regular file; refused", m_File.string());
      return false;
    }
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1)) {
      engine::log::Error(
          "Preferences: {} is a link to another file; refused, so that nothing outside the data "
          "folder is written",
          m_File.string());
      return false;
    }
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path side = m_File;
    side += suffix;
    if (::lstat(side.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    if (::unlink(side.c_str()) != 0) {
      engine::log::Error("Preferences: cannot remove the link {}: {}", side.string(),
                         std::strerror(errno));
      return false;
    }
    engine::log::Warning("Preferences: removed {}, a link where the store's side file belongs",
                         side.string());
  }
  return true;
}

bool SqlitePlayerPrefs::Open() {
  Close();
  io::IgnoreFileSizeSignal();
  const std::filesystem::path parent = m_File.parent_path();
  if (!parent.empty()) io::CreateDirectories(parent);
  m_Refused = !IsSafeToOpen();
  if (m_Refused) return false;
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(m_File.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    engine::log::Error("Preferences: cannot open {}: {}", m_File.string(),
                       db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    return false;
  }
  m_Db = db;
  sqlite3_busy_timeout(m_Db, 1000);
  // One small append to the write-ahead log per save instead of a rollback journal, flushed at
  // checkpoints: a kill loses nothing committed, a power cut at most the last saves.
  if (Exec(m_Db, "PRAGMA journal_mode=WAL") != SQLITE_OK ||
      Exec(m_Db, "PRAGMA synchronous=NORMAL") != SQLITE_OK) {
    engine::log::Warning("Preferences: {} keeps its rollback journal: {}", m_File.string(),
                         sqlite3_errmsg(m_Db));
  }
  return true;
}

// Opens the file, checks it, creates the table and loads every value. False when the file is
// damaged (m_Db then still set) or could not be opened (m_Db null).
bool SqlitePlayerPrefs::OpenAndLoad() {
  m_CheckFailed = false;
  if (!Open()) return false;
  m_Values.clear();

  {
    Statement check(m_Db, "PRAGMA quick_check");
    if (!check.Ok()) {
      engine::log::Error("Preferences: {} is damaged: {}", m_File.string(), sqlite3_errmsg(m_Db));
      return false;
    }
    int rc = sqlite3_step(check.Get());
    const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(check.Get(), 0) : nullptr;
    if (!text || std::string_view(reinterpret_cast<const char*>(text)) != "ok") {
      m_CheckFailed = rc == SQLITE_ROW;
      engine::log::Error("Preferences: {} is damaged: {}", m_File.string(),
                         text ? reinterpret_cast<const char*>(text) : sqlite3_errmsg(m_Db));
      return false;
    }
  }
  int rc = Exec(m_Db,
                "CREATE TABLE IF NOT EXISTS prefs ("
                "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
  if (rc != SQLITE_OK) {
    engine::log::Error("Preferences: {} is damaged: {}", m_File.string(), sqlite3_errmsg(m_Db));
    return false;
  }
  Statement select(m_Db, "SELECT key, kind, value FROM prefs");
  if (!select.Ok()) {
    engine::log::Error("Preferences: {} is damaged: {}", m_File.string(), sqlite3_errmsg(m_Db));
    return false;
  }
  while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
    sqlite3_stmt* s = select.Get();
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const int keyBytes = sqlite3_column_bytes(s, 0);
    if (!key) continue;
    std::string k(key, static_cast<std::size_t>(keyBytes));
    const int stored = sqlite3_column_type(s, 2);
    switch (sqlite3_column_int(s, 1)) {
      case kInt: {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (stored != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max()) {
          engine::log::Warning("Preferences: key \"{}\" does not hold a 32-bit integer; ignored",
                               k);
          break;
        }
        m_Values.insert_or_assign(std::move(k), Value(static_cast<int>(v)));
        break;
      }
      case kFloat:
        // SQLite keeps no NaN: it is written as NULL (see Save) and read back as NaN.
        if (stored == SQLITE_NULL) {
          m_Values.insert_or_assign(std::move(k), Value(std::numeric_limits<float>::quiet_NaN()));
        } else if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) {
          m_Values.insert_or_assign(std::move(k),
                                    Value(static_cast<float>(sqlite3_column_double(s, 2))));
        } else {
          engine::log::Warning("Preferences: key \"{}\" does not hold a number; ignored", k);
        }
        break;
      case kString: {
        const void* blob = sqlite3_column_blob(s, 2);
        const int bytes = sqlite3_column_bytes(s, 2);
        std::string v =
            blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(bytes))
                 : std::string();
        m_Values.insert_or_assign(std::move(k), Value(std::move(v)));
        break;
      }
      default:
        engine::log::Warning("Preferences: key \"{}\" has an unknown kind; ignored", k);
        break;
    }
  }
  if (rc != SQLITE_DONE) {
    engine::log::Error("Preferences: {} is damaged: {}", m_File.string(), sqlite3_errmsg(m_Db));
    m_Values.clear();
    return false;
  }
  return true;
}

void SqlitePlayerPrefs::Close() {
  if (m_Db) sqlite3_close(m_Db);
  m_Db = nullptr;
}

void SqlitePlayerPrefs::MoveAside() {
  Close();
  std::filesystem::path target;
  for (int n = 1;; ++n) {
    target = m_File;
    target += ".damaged-" + std::to_string(n);
    if (!io::Exists(target)) break;
  }
  if (!io::Rename(m_File, target)) {
    engine::log::Error("Preferences: cannot move the damaged file {} aside", m_File.string());
    return;
  }
  // A journal left beside the damaged file belongs to it, not to the fresh store.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path side = m_File;
    side += suffix;
    if (io::Exists(side)) {
      std::filesystem::path sideTarget = target;
      sideTarget += suffix;
      io::Rename(side, sideTarget);
    }
  }
  m_MovedAsideTo = target;
  engine::log::Error("Preferences: damaged file moved aside to {}; starting with a fresh store",
                     target.string());
}

void SqlitePlayerPrefs::MarkDirty(std::string_view key) {
  m_Dirty.insert(std::string(key));
}

void SqlitePlayerPrefs::SetInt(std::string_view key, int value) {
  m_Values.insert_or_assign(std::string(key), Value(value));
  MarkDirty(key);
}

int SqlitePlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
  return ReadPref<int>(m_Values, key, defaultValue);
}

void SqlitePlayerPrefs::SetFloat(std::string_view key, float value) {
  m_Values.insert_or_assign(std::string(key), Value(value));
  MarkDirty(key);
}

float SqlitePlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
  return ReadPref<float>(m_Values, key, defaultValue);
}

void SqlitePlayerPrefs::SetString(std::string_view key, std::string_view value) {
  m_Values.insert_or_assign(std::string(key), Value(std::string(value)));
  MarkDirty(key);
}

std::string SqlitePlayerPrefs::GetString(std::string_view key,
                                         std::string_view defaultValue) const {
  return ReadPref<std::string>(m_Values, key, defaultValue);
}

bool SqlitePlayerPrefs::HasKey(std::string_view key) const {
  return m_Values.find(key) != m_Values.end();
}

void SqlitePlayerPrefs::DeleteKey(std::string_view key) {
  auto it = m_Values.find(key);
  if (it == m_Values.end()) return;
  m_Values.erase(it);
  MarkDirty(key);
}

void SqlitePlayerPrefs::DeleteAll() {
  m_Values.clear();
  m_Dirty.clear();
  m_ClearAll = true;
}

bool SqlitePlayerPrefs::Save() {
  if (!m_Db) return false;
  if (m_Dirty.empty() && !m_ClearAll) return true;

  auto write = [this]() -> int {
    int rc = Exec(m_Db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    auto fail = [this](int code) {
      Exec(m_Db, "ROLLBACK");
      return code;
    };
    if (m_ClearAll && (rc = Exec(m_Db, "DELETE FROM prefs")) != SQLITE_OK) return fail(rc);
    Statement upsert(m_Db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(m_Db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.Ok()) return fail(upsert.Code());
    if (!remove.Ok()) return fail(remove.Code());
    for (const std::string& key : m_Dirty) {
      auto it = m_Values.find(key);
      sqlite3_stmt* s = it == m_Values.end() ? remove.Get() : upsert.Get();
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (it != m_Values.end()) {
        const Value& v = it->second;
        if (const int* i = std::get_if<int>(&v)) {
          sqlite3_bind_int(s, 2, kInt);
          sqlite3_bind_int(s, 3, *i);
        } else if (const float* f = std::get_if<float>(&v)) {
          sqlite3_bind_int(s, 2, kFloat);
          if (std::isnan(*f)) {
            sqlite3_bind_null(s, 3);
          } else {
            sqlite3_bind_double(s, 3, static_cast<double>(*f));
          }
        } else {
          const std::string& str = std::get<std::string>(v);
          sqlite3_bind_int(s, 2, kString);
          sqlite3_bind_blob(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
        }
      }
      rc = sqlite3_step(s);
      if (rc != SQLITE_DONE) return fail(rc);
    }
    rc = Exec(m_Db, "COMMIT");
    if (rc != SQLITE_OK) return fail(rc);
    return SQLITE_OK;
  };

  int rc = write();
  if (rc != SQLITE_OK && IsDamage(rc)) {
    // The file went bad under us: set it aside and write everything we hold into a fresh one.
    engine::log::Error("Preferences: {} is damaged: {}", m_File.string(), sqlite3_errstr(rc));
    PrefValues held = std::move(m_Values);
    MoveAside();
    if (!OpenAndLoad()) {
      Close();
      m_Values = std::move(held);
      engine::log::Error("Preferences: cannot create a fresh store at {}; kept in memory only",
                         m_File.string());
      return false;
    }
    m_Values = std::move(held);
    m_Dirty.clear();
    for (const auto& [key, value] : m_Values) m_Dirty.insert(key);
    m_ClearAll = true;
    rc = write();
  }
  if (rc != SQLITE_OK) {
    engine::log::Error("Preferences: saving to {} failed: {}", m_File.string(), sqlite3_errstr(rc));
    return false;
  }
  m_Dirty.clear();
  m_ClearAll = false;
  return true;
}

}  // namespace engine::prefs
