#pragma once
// The local server's SQLite access and its refusals, shared by the core calls and the feature
// modules: a prepared statement with bound values, a plain script, and the error a handler throws
// to answer with a gRPC code.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace server {

// A refusal with its gRPC code, turned into the protocol's error answer.
struct ApiError {
  int code;
  std::string message;
};

// One SQLite statement with bound text and integer values. A constraint violation is refused as
// "already exists" (code 6); any other failure is a std::runtime_error (answered with code 13).
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(const std::string& text);
  Statement& Bind(std::int64_t n);
  Statement& BindNull();
  // True while there is a row to read.
  bool Step();
  std::string Text(int column) const;
  bool IsNull(int column) const;
  std::int64_t Int(int column) const;

 private:
  sqlite3_stmt* m_Stmt = nullptr;
  int m_Index = 0;
};

// Runs a script of statements without results; throws std::runtime_error on failure.
void Exec(sqlite3* db, const char* sql);

// Unix seconds as "YYYY-MM-DDTHH:MM:SSZ".
std::string IsoTime(std::int64_t unix);

}  // namespace server
