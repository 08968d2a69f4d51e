#pragma once
// Wipes a player's records from the data folder: the preference store, the device's copies of
// the records, the device identity and the session credentials. Only the game's own entries go;
// other files in the folder (the folder may be anything a user named) stay, and an empty path
// or a file-system root is refused.

#include <string>

namespace devtools {

struct ResetSaveResult {
  bool ok = false;
  int removed = 0;
  std::string error;
};

ResetSaveResult ResetSaveFolder(const std::string& dataFolder);

}  // namespace devtools
