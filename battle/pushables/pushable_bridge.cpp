/*
 * Carries data both ways between a Pushable and the game controller: moved face rectangles go out
 * in Update, and summed powers come back through SetUnitsPower. Init supplies the pushable and its
 * faces, and until it has run every attempt to register does nothing.
 */
#include "battle/pushables/pushable_bridge.h"

#include "battle/core/game_controller.h"
#include "battle/pushables/pushable.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/di/container.h"
#include "engine/log/log.h"

namespace battle {

void PushableBridge::Inject(engine::di::Container& container) {
  if (!m_GameController) m_GameController = &container.Resolve<GameController>();
}

void PushableBridge::Init(Pushable& pushable) {
  m_Pushable = &pushable;
  m_AllyTrigger = pushable.AllyTriggerArea;
  m_EnemyTrigger = pushable.EnemyTriggerArea;
  Register();
}

void PushableBridge::Register() {
  // Enabling, Init and chunk activation all try to register; whichever comes when the conditions
  // are met succeeds, and repeated calls return here.
  if (!NeedToRegister() || !m_GameController) return;
  if (!m_AllyTrigger || !m_EnemyTrigger) {
    engine::log::Error("The Pushable has missing Triggers");
    return;
  }
  m_EntityId = m_GameController->RegisterPushable(m_EntityId, AllyTriggerEntityId,
                                                  EnemyTriggerEntityId, *this);
  m_IsRegistered = true;
}

void PushableBridge::Unregister() {
  if (!m_IsRegistered) return;
  m_IsRegistered = false;
  if (m_GameController) m_GameController->UnregisterPushable(m_EntityId);
}

void PushableBridge::ActivateInChunk(bool activate) {
  m_IsChunkActive = activate;
  if (activate) {
    Register();
  } else {
    Unregister();
  }
}

void PushableBridge::Update() {
  if (!m_IsRegistered || !m_GameController) return;
  if (m_AllyTrigger && m_AllyTrigger->HasBeenUpdated) {
    // Clearing the flag sends each move once. While unregistered the flag stays set, so a move
    // made then goes out in the first Update after registration.
    m_AllyTrigger->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(AllyTriggerEntityId, true, &m_AllyTrigger->Data());
  }
  if (m_EnemyTrigger && m_EnemyTrigger->HasBeenUpdated) {
    m_EnemyTrigger->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(EnemyTriggerEntityId, true, &m_EnemyTrigger->Data());
  }
}

const IGeoRectangleTrigger* PushableBridge::AllyTrigger() const { return m_AllyTrigger; }
const IGeoRectangleTrigger* PushableBridge::EnemyTrigger() const { return m_EnemyTrigger; }

// The sums are only stored: the pushable reads them at its next refresh, so values from ticks in
// between are overwritten unused.
void PushableBridge::SetUnitsPower(std::int32_t totalAllyPower, std::int32_t totalEnemyPower) {
  if (!m_Pushable) return;
  m_Pushable->AllyPower = totalAllyPower;
  m_Pushable->EnemyPower = totalEnemyPower;
}

}  // namespace battle
