/*
 * Adapts a CrowdController to the interface opponents fire into. It holds the controller by
 * reference, so the controller must outlive it.
 */
#pragma once
// The battle's enemy crowd as the opponents fire into it.

#include "battle/bridge/crowd_controller.h"
#include "battle/opponents/opponent.h"

namespace battle {

class CrowdOpponentCrowd final : public IOpponentCrowd {
 public:
  explicit CrowdOpponentCrowd(CrowdController& crowd) : m_Crowd(crowd) {}
  int AddUnit(const Vector3& position, const Vector3& direction, UnitType type) override {
    return m_Crowd.AddUnit(position, direction, type);
  }
  void ClearUnits() override { m_Crowd.ClearUnits(); }
  void ClearUnitsQuietly() override {
    // Restores the earlier value, not false, so theatrics that were already disabled stay
    // disabled.
    const bool was = m_Crowd.DisableDeathTheatrics;
    m_Crowd.DisableDeathTheatrics = true;
    m_Crowd.ClearUnits();
    m_Crowd.DisableDeathTheatrics = was;
  }
  int TeamId() const override { return m_Crowd.m_TeamID; }

 private:
  CrowdController& m_Crowd;
};

}  // namespace battle
