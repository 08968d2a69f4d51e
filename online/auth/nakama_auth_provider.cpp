/*
 * Writes a provider's linked state to the preferences and saves at once, so a change outlives an
 * abrupt exit.
 */
#include "online/auth/nakama_auth_provider.h"

#include "engine/prefs/player_prefs.h"

namespace online {

void NakamaAuthProvider::SetLinked() {
  m_Prefs.SetInt(ClassName(), 1);
  m_Prefs.Save();
}

void NakamaAuthProvider::SetUnlinked() {
  m_Prefs.SetInt(ClassName(), -1);
  m_Prefs.Save();
}

bool NakamaAuthProvider::IsLinked() const { return m_Prefs.GetInt(ClassName(), 0) > 0; }

}  // namespace online
