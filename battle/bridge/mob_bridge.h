#pragma once
// The body of an ordinary unit (NORMAL, GIANT, STRONGER, ZOMBIE) with its sprite visual. A dead
// mob's body stays on the field for its crowd's delay, then goes back to the pool.

#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/unit_bridge_base.h"
#include "battle/bridge/unit_opti_bridge_2d.h"

namespace battle {

class CrowdController;
class GiantFlagController;

class MobBridge : public UnitBridgeBase {
 public:
  // The sprite visual: found on this object at Awake when not set.
  UnitOptiBridge2d* m2d = nullptr;

  void Awake() override;

  bool ShouldDisappear() const override;
  void OnPortalIn() override;
  void OnPortalOut() override;
  void OnTurbo() override;
  void OnMultiplied() override;
  void OnAttacked(std::int32_t damage, DamageSource damageSource, DamageType damageType) override;
  void OnModifierApplied(UnitModifierType type) override;
  void OnModifierRemoved(UnitModifierType type) override;

  void PlayUnitAnimation(EAnimType type);
  void UpdateAnimationClip(const engine::Quaternion& lookAt, engine::Vector2 cameraForward,
                           float animationTime);

  bool IsWaitingToDisappear() const { return m_IsWaitingToDisappear; }
  float TimeOfDeath() const { return m_TimeOfDeath; }
  CrowdController* Crowd() const { return m_CrowdController.Get(); }
  // The rival flag this body carries (null when none).
  GiantFlagController* Flag() const { return m_CachedFlag.Get(); }

 protected:
  void SetComponentsInternal(const UnitData& unitData) override;
  void DieInternal() override;
  void UpdateUnitFromComponentsDataInternal() override;
  void CleanBeforePoolingInternal() override;

 private:
  engine::Handle<CrowdController> m_CrowdController;
  bool m_IsWaitingToDisappear = false;
  float m_TimeOfDeath = -1.0f;
  bool m_NeedToPlayMultiplyFX = false;
  engine::Handle<GiantFlagController> m_CachedFlag;
  // The team whose flag count this body holds, 0 when none.
  int m_FlagTeam = 0;
};

}  // namespace battle
