// The preference store's typed reads of what a database file holds: rows of any kind and any
// stored type (or a file that is not a database at all) open without a crash, every key reads
// as each type, and the store goes on saving.
//
// Input: a first byte 0xFF means "the rest is the whole file". Otherwise rows, each
// <kind byte><storage byte><key>\x01<value>\x02: the kind as the store numbers it (any value),
// the storage byte choosing how the value column is bound (integer, real, text, blob, null).

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/number_text.h"
#include "engine/prefs/sqlite_player_prefs.h"
#include "fuzz_support.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_prefs_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

void WriteRows(const std::filesystem::path& file, test_support::InputReader& in,
               std::vector<std::string>& keys) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
               "NULL, value)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)", -1,
                     &insert, nullptr);
  while (!in.Empty() && keys.size() < 32) {
    const int kind = static_cast<int>(in.Byte()) - 2;  // -2 .. 253: unknown kinds included
    const int storage = in.Byte() % 5;
    const std::string key(in.Until('\x01'));
    const std::string value(in.Until('\x02'));
    sqlite3_reset(insert);
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, kind);
    switch (storage) {
      case 0:
        sqlite3_bind_int64(insert, 3, engine::json::ParseInt64(value).value_or(
                                          static_cast<sqlite3_int64>(value.size()) << 40));
        break;
      case 1:
        sqlite3_bind_double(insert, 3, engine::json::ParseDouble(value).value_or(1e300));
        break;
      case 2:
        sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        break;
      case 3:
        sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        break;
      default:
        sqlite3_bind_null(insert, 3);
        break;
    }
    sqlite3_step(insert);
    keys.push_back(key);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  std::filesystem::create_directories(Folder(), ec);
  const std::filesystem::path file = Folder() / "prefs.sqlite";
  test_support::InputReader in(data, size);
  std::vector<std::string> keys;
  if (size > 0 && data[0] == 0xFF) {
    in.Byte();
    const std::string_view bytes = in.Rest();
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } else {
    WriteRows(file, in, keys);
  }
  {
    engine::prefs::SqlitePlayerPrefs prefs(file);
    keys.push_back("absent");
    for (const std::string& key : keys) {
      (void)prefs.HasKey(key);
      (void)prefs.GetInt(key, -1);
      (void)prefs.GetFloat(key, -1.0f);
      (void)prefs.GetString(key, "default");
    }
    prefs.SetString("fuzz.string", "text");
    prefs.SetInt("fuzz.int", 7);
    prefs.Save();
  }
  engine::prefs::SqlitePlayerPrefs reopened(file);
  if (reopened.IsPersistent() && reopened.GetInt("fuzz.int", 0) != 7) std::abort();
  return 0;
}
