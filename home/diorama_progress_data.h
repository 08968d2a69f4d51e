#pragma once
// The player's saved base record. What the save framework needs of it today is the base-index
// backup kept in the preference store under "dioramaIndexBackup" (log-out writes 0, an account
// switch writes the other account's index), so that the base index never moves back; the record
// itself (fields, index rule, merge) comes with the base-building work.

#include "engine/prefs/player_prefs.h"

namespace home {

class DioramaProgressData {
 public:
  static constexpr const char* DioramaIndexBackUp = "dioramaIndexBackup";

  static void SetBackupValue(engine::prefs::IPlayerPrefs& prefs, int value) {
    prefs.SetInt(DioramaIndexBackUp, value);
  }
  // -1 when absent.
  static int GetBackUp(const engine::prefs::IPlayerPrefs& prefs) {
    return prefs.HasKey(DioramaIndexBackUp) ? prefs.GetInt(DioramaIndexBackUp, -1) : -1;
  }
};

}  // namespace home
