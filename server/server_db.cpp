/*
 * Wraps SQLite's C calls so that failures surface as exceptions. A Statement takes its values
 * through Bind calls in the order of its placeholders, then Step must return true before a row's
 * columns are read. Nothing resets it, so one object serves one run of its query.
 */
#include "server/server_db.h"

#include <ctime>
#include <stdexcept>

namespace server {

Statement::Statement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &m_Stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("SQL: ") + sqlite3_errmsg(db));
  }
}

Statement::~Statement() { sqlite3_finalize(m_Stmt); }

Statement& Statement::Bind(const std::string& text) {
  // SQLite numbers parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes it
  // copy the text, so a temporary string may be gone before Step.
  sqlite3_bind_text(m_Stmt, ++m_Index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(std::int64_t n) {
  sqlite3_bind_int64(m_Stmt, ++m_Index, n);
  return *this;
}

Statement& Statement::BindNull() {
  sqlite3_bind_null(m_Stmt, ++m_Index);
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(m_Stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  if (rc == SQLITE_CONSTRAINT) throw ApiError{6, "Already exists"};
  throw std::runtime_error(std::string("SQL: ") + sqlite3_errmsg(sqlite3_db_handle(m_Stmt)));
}

std::string Statement::Text(int column) const {
  const auto* p = sqlite3_column_text(m_Stmt, column);
  // NULL reads as an empty string; IsNull tells the two apart.
  return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(m_Stmt, column) == SQLITE_NULL; }

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(m_Stmt, column); }

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied first, because sqlite3_free releases the buffer.
    const std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw std::runtime_error("SQL: " + message);
  }
}

std::string IsoTime(std::int64_t unix) {
  const std::time_t t = static_cast<std::time_t>(unix);
  std::tm tm{};
  // The reentrant form, since handlers run on many threads; 0 gives 1970-01-01T00:00:00Z.
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

}  // namespace server
