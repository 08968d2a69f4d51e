/*
 * Counts the player's shields, writing the total to preferences after each gain or loss and
 * reporting it to economy tracking when present. Alongside the saved total run per-match counters,
 * which restart when the match maker announces a set-up.
 */
#include "online/player_shield_manager.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "online/i_match_maker.h"

namespace online {

PlayerShieldManager::PlayerShieldManager(engine::prefs::IPlayerPrefs& prefs, IMatchMaker* matchMaker,
                                         foundation::IEconomyTracking* economyTracking)
    : m_Prefs(prefs), m_EconomyTracking(economyTracking) {
  // A count outside [0, max] can only come from a damaged store; keep it within the slots.
  m_SavedShieldsCount = std::clamp(m_Prefs.GetInt(PrefsCurrentShieldCount, 0), 0, kMaxShieldsCount);
  m_ShieldsCountBeforeMatch = m_SavedShieldsCount;
  if (matchMaker) {
    m_MatchSubscription = engine::ScopedSubscription<void(const game::Match&)>(
        matchMaker->OnMatchMakerSetup, [this](const game::Match&) { ResetShieldStates(); });
  }
}

// The saved total is left alone; it becomes the new starting count for the match.
void PlayerShieldManager::ResetShieldStates() {
  m_ShieldsCollected = 0;
  m_ShieldsRemoved = 0;
  m_ShieldsCountBeforeMatch = m_SavedShieldsCount;
}

// Raises the count first and then cuts it back to the cap. With 3 of 3 held, the full-shields
// event receives 4 while 3 is stored, and m_ShieldsCollected still grows by one. Count listeners
// run before the save.
void PlayerShieldManager::CollectShield() {
  ++m_SavedShieldsCount;
  ++m_ShieldsCollected;
  if (m_SavedShieldsCount > kMaxShieldsCount) {
    const int unclamped = m_SavedShieldsCount;
    m_SavedShieldsCount = kMaxShieldsCount;
    OnShieldCollectedWhenFullShields(unclamped);
  } else {
    OnShieldCountUpdated(m_SavedShieldsCount);
  }
  Save();
  OnShieldCollected();
  if (m_EconomyTracking) m_EconomyTracking->TrackShieldCollection(1, m_SavedShieldsCount);
}

// Lowers the total and adds to the match's losses: removing 1 from 3 leaves 2 saved and raises
// m_ShieldsRemoved by 1. The source argument is not used.
void PlayerShieldManager::RemoveShields(int shieldsAmount, ShieldDestructionSource) {
  m_SavedShieldsCount -= shieldsAmount;
  m_ShieldsRemoved += shieldsAmount;
  OnShieldCountUpdated(m_SavedShieldsCount);
  Save();
  // The base's defence is the only way shields are lost.
  if (m_EconomyTracking) m_EconomyTracking->TrackShieldDestruction(shieldsAmount, m_SavedShieldsCount);
}

void PlayerShieldManager::Save() {
  m_Prefs.SetInt(PrefsCurrentShieldCount, m_SavedShieldsCount);
  // A failed write is only logged; the count in memory stays in force.
  if (!m_Prefs.Save()) engine::log::Error("Shields: the count {} was not saved", m_SavedShieldsCount);
}

}  // namespace online
