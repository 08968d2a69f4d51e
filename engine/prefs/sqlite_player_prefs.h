#pragma once
// Preference store in one SQLite database file (normally in the data folder). Values are cached
// in memory; Save() writes the changes since the last save in one transaction, so another
// process (the next start of the game) sees them. The destructor saves too.
//
// A damaged database file is moved aside (renamed to "<file>.damaged-<n>", never deleted), an
// error is logged, and a fresh, empty store is used: the game goes on with default values.
// A file that is a link (or has a second name) is refused and left alone: the store then lives
// in memory only, so that no save lands outside the data folder. A NaN float reads back as NaN.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/prefs/player_prefs.h"
#include "engine/prefs/pref_values.h"

struct sqlite3;

namespace engine::io {
class DataPath;
}

namespace engine::prefs {

class SqlitePlayerPrefs : public IPlayerPrefs {
 public:
  // File name used inside the data folder by InDataFolder.
  static constexpr const char* kFileName = "player_prefs.sqlite";

  explicit SqlitePlayerPrefs(std::filesystem::path file);
  static std::unique_ptr<SqlitePlayerPrefs> InDataFolder(const io::DataPath& dataPath);
  ~SqlitePlayerPrefs() override;
  SqlitePlayerPrefs(const SqlitePlayerPrefs&) = delete;
  SqlitePlayerPrefs& operator=(const SqlitePlayerPrefs&) = delete;

  void SetInt(std::string_view key, int value) override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetFloat(std::string_view key, float value) override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  void SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Save() override;

  const std::filesystem::path& File() const { return m_File; }
  // Where a damaged file was moved at opening, if that happened.
  const std::optional<std::filesystem::path>& MovedAsideTo() const { return m_MovedAsideTo; }
  // False when even a fresh database could not be opened: the store then lives in memory only.
  bool IsPersistent() const { return m_Db != nullptr; }

 private:
  using Value = PrefValue;

  bool IsSafeToOpen() const;
  bool Open();
  bool OpenAndLoad();
  void Close();
  void MoveAside();
  void MarkDirty(std::string_view key);

  std::filesystem::path m_File;
  sqlite3* m_Db = nullptr;
  PrefValues m_Values;
  std::set<std::string, std::less<>> m_Dirty;
  bool m_ClearAll = false;
  bool m_CheckFailed = false;  // the integrity check ran and reported damage
  bool m_Refused = false;      // the file is a link: never opened, never moved aside
  std::optional<std::filesystem::path> m_MovedAsideTo;
};

}  // namespace engine::prefs
