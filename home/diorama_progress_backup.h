#pragma once
// The base-index backup of the base progress record, kept in the preference store under
// "dioramaIndexBackup" so that the base index never moves back (log-out writes 0, an account
// switch writes the other account's index).

#include "engine/prefs/player_prefs.h"

namespace home {

struct DioramaProgressBackup {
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
