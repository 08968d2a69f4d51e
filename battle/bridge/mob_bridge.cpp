/*
 * Drives one pooled mob body through its life: set up for a unit, updated while it lives, held on
 * the field after death, and cleaned for the next use. Visual work is passed to the 2D bridge,
 * which may be absent, while death and multiply effects go to the crowd of the unit's team. A
 * giant may also take its team's flag count and carry a flag, and cleaning returns both. Setup and
 * cleaning must stay paired, because the body is reused and would otherwise carry state over.
 */
#include "battle/bridge/mob_bridge.h"

#include "battle/bridge/crowd_controller.h"
#include "battle/bridge/game_controller_bridge.h"
#include "battle/defence/giant_flag_controller.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/scene/game_object.h"

namespace battle {

void MobBridge::Awake() {
  if (!m2d) m2d = GetComponent<UnitOptiBridge2d>();
}

bool MobBridge::ShouldDisappear() const {
  // The waiting flag gates the time, so the -1 left in a living mob's time of death cannot make it
  // disappear.
  return m_IsWaitingToDisappear && GameTime() > m_TimeOfDeath;
}

void MobBridge::SetComponentsInternal(const UnitData& unitData) {
  m_CrowdController =
      EngineBridge() && m_Unit ? EngineBridge()->GetCrowdController(m_Unit->TeamId) : nullptr;
  // Death state is reset here as well as at cleaning; the time of death is reset only here.
  m_IsWaitingToDisappear = false;
  m_TimeOfDeath = -1.0f;
  if (m2d && m_Unit) {
    const auto* mobData = dynamic_cast<const MobData*>(&unitData);
    // Unit data that is not MobData, or a look of another type, gives a null visual, which is
    // still passed to SetData.
    std::shared_ptr<UnitVisualDefinition> visual =
        mobData ? std::dynamic_pointer_cast<UnitVisualDefinition>(mobData->VisualDefinition())
                : nullptr;
    m2d->SetData(m_Unit->TeamId, m_Unit->Type, std::move(visual), m_Movement);
  }
  // The first enemy giant of a team that shows no flag carries its rival's.
  GameControllerBridge* bridge = EngineBridge();
  // TryTake stands last because it claims the team's flag count: it must run only once the body is
  // known to be a giant without a flag.
  if (bridge && m_Unit && m_Unit->Type == UnitType::GIANT && !m_CachedFlag.Get() &&
      bridge->Flags().TryTake(m_Unit->TeamId)) {
    // The flag hangs on the transform the sprite visual offers, or on the body itself when there
    // is none.
    engine::Transform* parent = m2d ? m2d->SetFlag() : nullptr;
    engine::GameObject& holder = parent ? parent->GetGameObject() : GetGameObject();
    // The flag made ahead for the level, or one made now when the play made none.
    GiantFlagController* lent = bridge->LendFlag(m_Unit->TeamId, holder.GetTransform());
    if (!lent) {
      engine::GameObject& flagObject = holder.CreateChild("GiantFlag");
      lent = &flagObject.AddComponent<GiantFlagController>();
      lent->TeamId = m_Unit->TeamId;
      lent->SetMatchMaker(bridge->m_MatchMaker);
    }
    m_CachedFlag = engine::Handle<GiantFlagController>(lent);
    // Remembered apart from the flag object, so the count can be given back even if the flag is
    // gone by then.
    m_FlagTeam = m_Unit->TeamId;
  }
}

void MobBridge::DieInternal() {
  CrowdController* crowd = m_CrowdController.Get();
  if (crowd) {
    crowd->OnUnitDeath(*this);
  } else {
    engine::log::Warning("Mob {} died without a crowd for its team", m_Unit ? m_Unit->EntityId : 0);
  }
  // With a crowd delay of 1.5 and a death at time 12, the time of death is 13.5 and the body may
  // go once the clock passes it. Without a crowd, or with theatrics disabled, -1 lets it go at the
  // next check.
  m_IsWaitingToDisappear = true;
  const bool noTheatrics = !m_CrowdController || m_CrowdController->DisableDeathTheatrics;
  m_TimeOfDeath = noTheatrics ? -1.0f : GameTime() + m_CrowdController->CurrentTimeBeforeDeath;
}

void MobBridge::UpdateUnitFromComponentsDataInternal() {
  if (m2d && m_Movement) m2d->SetForward(m_Movement->Direction);
  if (m_NeedToPlayMultiplyFX) {
    // OnMultiplied only raises the flag, so several calls between two updates play one effect. The
    // flag drops even without a crowd, so an old request cannot play later.
    if (CrowdController* crowd = m_CrowdController.Get()) crowd->OnUnitMultiply(*this);
    m_NeedToPlayMultiplyFX = false;
  }
}

void MobBridge::CleanBeforePoolingInternal() {
  if (m_FlagTeam != 0) {
    GameControllerBridge* bridge = EngineBridge();
    if (bridge) bridge->Flags().GiveBack(m_FlagTeam);
    // A flag the bridge lent goes back to it; one made here goes with this use of the body.
    GiantFlagController* flag = m_CachedFlag.Get();
    // With no bridge, or when the bridge does not accept the flag, the flag's whole object is
    // destroyed rather than left on the pooled body.
    if (flag && !(bridge && bridge->TakeBackFlag(*flag))) engine::Destroy(&flag->GetGameObject());
    // An empty handle is what lets the next giant using this body ask for a flag.
    m_CachedFlag.Reset();
    m_FlagTeam = 0;
  }
  m_CrowdController.Reset();
  m_NeedToPlayMultiplyFX = false;
  m_IsWaitingToDisappear = false;
  SetLocalScale(engine::Vector3::One());
  if (m2d) m2d->ResetVisual();
}

void MobBridge::PlayUnitAnimation(EAnimType type) {
  if (m2d) m2d->PlayUnitAnimation(type);
}

void MobBridge::UpdateAnimationClip(const engine::Quaternion& lookAt, engine::Vector2 cameraForward,
                                    float animationTime) {
  if (m2d) m2d->UpdateCurrentAnimation(lookAt, cameraForward, animationTime);
}

void MobBridge::OnPortalIn() {
  PlayUnitAnimation(EAnimType::PortalIn);
}
void MobBridge::OnPortalOut() {
  PlayUnitAnimation(EAnimType::PortalOut);
}
void MobBridge::OnTurbo() {
  PlayUnitAnimation(EAnimType::Turbo);
}
void MobBridge::OnMultiplied() {
  m_NeedToPlayMultiplyFX = true;
}

void MobBridge::OnAttacked(std::int32_t damage, DamageSource damageSource, DamageType damageType) {
  UnitBridgeBase::OnAttacked(damage, damageSource, damageType);
  PlayUnitAnimation(damageType == DamageType::ChampionAttack ? EAnimType::BigAttacked
                                                             : EAnimType::Attacked);
}

void MobBridge::OnModifierApplied(UnitModifierType type) {
  // A mob shows strength by its modifier animation, not by its size.
  if (type == UnitModifierType::StrengthModifier && m2d) {
    m2d->PlayUnitModifierAnimation(EModifierType::Strength);
  }
}

void MobBridge::OnModifierRemoved(UnitModifierType type) {
  if (type == UnitModifierType::StrengthModifier && m2d) {
    m2d->StopUnitModifierAnimation(EModifierType::Strength);
  }
}

}  // namespace battle
