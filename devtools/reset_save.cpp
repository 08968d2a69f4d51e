/*
 * Deletes the game's own entries from the top level of a data folder, matching them by name, and
 * reports how many went or what stopped it. The path is resolved and checked before anything is
 * removed.
 */
#include "devtools/reset_save.h"

#include <filesystem>
#include <system_error>

#include "engine/log/log.h"

namespace devtools {
namespace {

namespace fs = std::filesystem;

// The entries the game writes in its data folder.
bool IsGameEntry(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // A prefix match. Files below match the same way for the preference store, so
  // player_prefs.sqlite-wal goes as well.
  if (entry.is_directory()) return name.rfind("NakamaLocal_", 0) == 0;
  return name.rfind("player_prefs.sqlite", 0) == 0 || name == "device_identity.json" ||
         name == "credentials.json" || name == "events.jsonl";
}

}  // namespace

ResetSaveResult ResetSaveFolder(const std::string& dataFolder) {
  ResetSaveResult result;
  if (dataFolder.empty()) {
    result.error = "no data folder";
    return result;
  }
  std::error_code ec;
  // Resolving first exposes a disguised root: "/data/.." becomes "/" and is refused.
  const fs::path folder = fs::weakly_canonical(fs::path(dataFolder), ec);
  if (ec || folder == folder.root_path()) {
    result.error = "'" + dataFolder + "' is not a data folder the reset may touch";
    return result;
  }
  if (!fs::is_directory(folder, ec)) {
    result.ok = true;  // nothing saved yet
    return result;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (!IsGameEntry(entry)) continue;
    std::error_code removeError;
    const auto count = fs::remove_all(entry.path(), removeError);
    // Stops at the first failure; entries already removed stay removed and counted.
    if (removeError) {
      result.error = entry.path().string() + ": " + removeError.message();
      return result;
    }
    // remove_all also counts a directory's contents, so a folder of five files returns 6 but adds
    // 1 here.
    result.removed += static_cast<int>(count > 0);
  }
  if (ec) {
    result.error = ec.message();
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace devtools
