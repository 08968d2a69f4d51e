/*
 * Keeps one gate's registration in step with three conditions: a linked gate, a found trigger and
 * an active chunk. Awake finds the trigger, so it has to run before Register can succeed; after
 * that Init, OnEnable and ActivateInChunk all try Register, and whichever call meets the last
 * condition registers. Update then sends shape changes out, while touches and cancellations come
 * back in and go on to the gate.
 */
#include "battle/triggers/gate_bridge.h"

#include "battle/core/game_controller.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"

namespace battle {

void GateBridge::Inject(engine::di::Container& container) {
  if (!m_GameController) m_GameController = &container.Resolve<GameController>();
}

void GateBridge::Awake() {
  m_LineTrigger = GetGameObject().GetComponent<IGeoLineTrigger>();
  m_RectangleTrigger = GetGameObject().GetComponent<IGeoRectangleTrigger>();
  if (!m_LineTrigger && !m_RectangleTrigger) {
    engine::log::Error("The Gate has no Trigger");
  } else if (m_LineTrigger && m_RectangleTrigger) {
    engine::log::Error("The Gate has two Triggers");
    // With no trigger at all both pointers stay null, and Register then returns early each time.
    m_RectangleTrigger = nullptr;  // the line is the one the simulation takes
  }
}

void GateBridge::Init(IGate& gate) {
  m_Gate = &gate;
  Register();
}

void GateBridge::Register() {
  if (m_IsRegistered || !m_IsChunkActive || !m_Gate || !m_GameController) return;
  if (!m_LineTrigger && !m_RectangleTrigger) return;
  // The id from the previous registration is handed back in; it is 0 the first time.
  m_EntityId = m_GameController->RegisterGate(m_EntityId, *this);
  m_IsRegistered = true;
}

void GateBridge::Unregister() {
  if (!m_IsRegistered) return;
  m_IsRegistered = false;
  if (m_GameController) m_GameController->UnregisterGate(m_EntityId);
}

void GateBridge::ActivateInChunk(bool activate) {
  m_IsChunkActive = activate;
  if (activate) {
    Register();
  } else {
    Unregister();
  }
}

// Does not touch the registration: a real change raises the trigger's HasBeenUpdated, and the next
// Update while registered sends the new state.
void GateBridge::SetActive(bool active) {
  m_IsActive = active;
  if (auto* line = dynamic_cast<GeoLineTrigger*>(m_LineTrigger)) line->SetActive(active);
  if (auto* rect = dynamic_cast<GeoRectangleTrigger*>(m_RectangleTrigger)) rect->SetActive(active);
}

void GateBridge::Update() {
  // Returning before the flags are read leaves them raised, so a change made while unregistered is
  // sent after the next registration.
  if (!m_IsRegistered || !m_GameController) return;
  if (auto* line = dynamic_cast<GeoLineTrigger*>(m_LineTrigger); line && line->HasBeenUpdated) {
    line->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, m_IsActive, &line->Data());
  }
  if (auto* rect = dynamic_cast<GeoRectangleTrigger*>(m_RectangleTrigger);
      rect && rect->HasBeenUpdated) {
    rect->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, m_IsActive, &rect->Data());
  }
}

int GateBridge::SpawnCopy(const UnitDuplicateParameters& parameters) {
  return m_GameController ? m_GameController->SpawnUnit(parameters) : 0;
}

void GateBridge::OnUnitTouch(const UnitDuplicateParameters& parameters) {
  if (m_Gate) m_Gate->OnUnitTouch(parameters);
}

void GateBridge::CancelSpawning(int teamId) {
  if (m_Gate) m_Gate->CancelSpawning(teamId);
}

}  // namespace battle
