#pragma once
// The shield count kept on the device (preference "CurrentShieldCount", written after every
// change) and the per-match counters the shield widgets animate. Each match set-up restarts the
// counters. A fourth shield is never kept: collecting at the cap raises only the full-shields
// event and OnShieldCollected.

#include "engine/event.h"
#include "game/progress/match.h"
#include "online/i_player_shield_manager.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IEconomyTracking;
}

namespace online {

class IMatchMaker;

class PlayerShieldManager final : public IPlayerShieldManager {
 public:
  static constexpr const char* PrefsCurrentShieldCount = "CurrentShieldCount";

  // Without a match maker the counters restart only through ResetShieldStates; without an
  // economy tracking the changes are not reported.
  PlayerShieldManager(engine::prefs::IPlayerPrefs& prefs, IMatchMaker* matchMaker,
                      foundation::IEconomyTracking* economyTracking = nullptr);

  int ShieldsCollected() const override { return m_ShieldsCollected; }
  void CollectShield() override;
  int SavedShieldsCount() const override { return m_SavedShieldsCount; }
  int ShieldsCountBeforeMatch() const override { return m_ShieldsCountBeforeMatch; }
  void SetShieldsCountBeforeMatch(int value) override { m_ShieldsCountBeforeMatch = value; }
  int ShieldsRemoved() const override { return m_ShieldsRemoved; }
  void SetShieldsCollected(int value) override { m_ShieldsCollected = value; }
  void SetShieldsRemoved(int value) override { m_ShieldsRemoved = value; }
  void RemoveShields(int shieldsAmount, ShieldDestructionSource source) override;
  void ResetShieldStates();

 private:
  void Save();

  engine::prefs::IPlayerPrefs& m_Prefs;
  foundation::IEconomyTracking* m_EconomyTracking;
  int m_SavedShieldsCount = 0;
  int m_ShieldsCountBeforeMatch = 0;
  int m_ShieldsCollected = 0;
  int m_ShieldsRemoved = 0;
  engine::ScopedSubscription<void(const game::Match&)> m_MatchSubscription;
};

}  // namespace online
